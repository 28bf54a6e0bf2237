#include "engine/core/runtime/engine_extensions.h"

#include <algorithm>
#include <cstring>

#include "engine/core/runtime/data_session.h"
#include "engine/core/text/nls_locale_compare.h"
#include "engine/core/text/text_index_defaults.h"

namespace rovida {

namespace {

constexpr std::intptr_t kMaxOccurrences = 65535;

// Marks a session as inside the engine for a hook's run and restores the
// mark on every exit.
class InsideEngineMark {
 public:
  explicit InsideEngineMark(TDataSession* session)
      : session_(session), was_set_(session != nullptr && session->InsideEngine()) {
    if (session_) session_->SetInsideEngine(true);
  }
  ~InsideEngineMark() {
    if (session_ && !was_set_) session_->SetInsideEngine(false);
  }
  InsideEngineMark(const InsideEngineMark&) = delete;
  InsideEngineMark& operator=(const InsideEngineMark&) = delete;

 private:
  TDataSession* session_;
  bool was_set_;
};

}  // namespace

void TEngineExtensions::GetDefaultTextIndexParams(std::vector<std::string>& StopWordsList, TCharSet& TextSpaceChars,
                                                  TCharSet& TextIncludeChars) const {
  StopWordsList.reserve(StopWordsList.size() + kDefaultTextIndexStopWords.size());
  for (std::string_view word : kDefaultTextIndexStopWords) StopWordsList.emplace_back(word);
  TextSpaceChars = DefaultTextIndexSpaceChars();
  TextIncludeChars = DefaultTextIndexIncludeChars();
}

TCharSet TEngineExtensions::GetDefaultTextIndexSpaceChars() const { return DefaultTextIndexSpaceChars(); }

TCharSet TEngineExtensions::GetDefaultTextIndexIncludeChars() const { return DefaultTextIndexIncludeChars(); }

void TEngineExtensions::BuildWordList(std::string& TableName, std::string& FieldName, const char* WordBuffer,
                                      std::int32_t WordBufferSize, TTextIndexWordList& WordList,
                                      const TCharSet& SpaceChars, const TCharSet& IncludeChars, bool Occurrences,
                                      bool PartialWords) {
  WordList.Clear();
  if (WordBuffer == nullptr || WordBufferSize <= 0) return;

  std::string word;
  word.reserve(kMaxTextIndexWordLength);
  std::int32_t word_start = 0;

  auto add_word = [&] {
    if (word.empty()) return;
    bool include = true;
    TextIndexTokenFilter(TableName, FieldName, word, include);
    if (include) {
      if (Occurrences) {
        const std::int32_t index = WordList.AddObject(word, 0);
        const std::intptr_t count = WordList.GetObject(index);
        if (count < kMaxOccurrences) WordList.PutObject(index, count + 1);
      } else {
        WordList.AddObject(word, word_start);
      }
    }
    word.clear();
  };

  for (std::int32_t i = 0; i < WordBufferSize; ++i) {
    const auto c = static_cast<unsigned char>(WordBuffer[i]);
    const bool partial_star = PartialWords && c == '*';
    if (SpaceChars.Contains(c) && !partial_star) {
      add_word();
      continue;
    }
    // Anything else that is not kept is skipped without ending the word.
    if ((IncludeChars.Contains(c) || partial_star) && word.size() < kMaxTextIndexWordLength) {
      if (word.empty()) word_start = i;
      word += static_cast<char>(c);
    }
  }
  add_word();
}

void TEngineExtensions::SetTextIndexFilterCallback(std::int32_t ClientData, pTextIndexFilterCallback Callback) noexcept {
  FTextIndexFilterClientData = ClientData;
  FTextIndexFilterCallback = Callback;
}

void TEngineExtensions::SetTextIndexTokenFilterCallback(std::int32_t ClientData,
                                                        pTextIndexTokenFilterCallback Callback) noexcept {
  FTextIndexTokenFilterClientData = ClientData;
  FTextIndexTokenFilterCallback = Callback;
}

void TEngineExtensions::SetCustomFunctionCallback(std::int32_t ClientData, pFunctionCallback Callback) noexcept {
  FFunctionClientData = ClientData;
  FFunctionCallback = Callback;
}

void TEngineExtensions::SetGetCustomFunctionsCallback(std::int32_t ClientData, pGetFunctionsCallback Callback) noexcept {
  FGetFunctionsClientData = ClientData;
  FGetFunctionsCallback = Callback;
}

void TEngineExtensions::SetTriggerCallback(std::int32_t ClientData, pTriggerCallback Callback) noexcept {
  FTriggerClientData = ClientData;
  FTriggerCallback = Callback;
}

TTextIndexBuffer TEngineExtensions::TextIndexFilter(std::string& TableName, std::string& FieldName,
                                                    const char* InBuffer, std::int32_t InBytes) {
  TTextIndexBuffer out;
  out.Buffer = InBuffer;
  out.Bytes = InBytes;
  if (FTextIndexFilterCallback == nullptr) return out;
  try {
    std::string text;
    if (InBuffer != nullptr && InBytes > 0) text.assign(InBuffer, static_cast<std::size_t>(InBytes));
    FTextIndexFilterCallback(FTextIndexFilterClientData, TableName, FieldName, text);
    const auto bytes = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    auto owned = std::make_unique<char[]>(static_cast<std::size_t>(bytes));
    std::memcpy(owned.get(), text.data(), static_cast<std::size_t>(bytes));
    out.Owned = std::move(owned);
    out.Buffer = out.Owned.get();
    out.Bytes = bytes;
  } catch (...) {
    // A failing filter leaves the text as it was.
    out.Owned.reset();
    out.Buffer = InBuffer;
    out.Bytes = InBytes;
  }
  return out;
}

void TEngineExtensions::TextIndexTokenFilter(std::string& TableName, std::string& FieldName,
                                             const std::string& TextIndexToken, bool& Include) {
  Include = true;
  if (FTextIndexTokenFilterCallback == nullptr) return;
  try {
    std::string token = TextIndexToken;
    bool include = true;
    FTextIndexTokenFilterCallback(FTextIndexTokenFilterClientData, TableName, FieldName, token, include);
    Include = include;
  } catch (...) {
    // A failing filter keeps the token.
    Include = true;
  }
}

void TEngineExtensions::CustomFunction(std::string& FunctionName, std::uint8_t ParamCount,
                                       std::span<const TFieldDefinition* const> ParamDefinitions,
                                       const std::uint8_t* ParamValues, std::uint8_t ResultType,
                                       std::int32_t& ResultBytes, std::unique_ptr<std::uint8_t[]>& ResultBuffer) {
  ResultBuffer.reset();
  if (FFunctionCallback == nullptr) return;
  FFunctionCallback(FFunctionClientData, FunctionName, ParamCount, ParamDefinitions, ParamValues, ResultType,
                    ResultBytes, ResultBuffer);
}

const TFunctionDefinition* TEngineExtensions::GetFunctionDefinitionByName(const std::string& NameOfFunction) const {
  for (std::size_t i = 0; i < FFunctionCount; ++i) {
    const TFunctionDefinition* definition = FFunctionDefinitions[i].get();
    if (definition != nullptr && CompareShortText(definition->FunctionName, NameOfFunction) == 0) return definition;
  }
  return nullptr;
}

const TFunctionDefinition* TEngineExtensions::GetFunctionDefinitionByPos(std::uint16_t FunctionIndex) const {
  if (FunctionIndex == 0 || FunctionIndex > FFunctionCount) return nullptr;
  return FFunctionDefinitions[FunctionIndex - 1].get();
}

void TEngineExtensions::LoadFunctionDefinitions() {
  FreeFunctionDefinitions();
  if (FGetFunctionsCallback == nullptr) return;
  std::uint16_t count = 0;
  FGetFunctionsCallback(FGetFunctionsClientData, count, FFunctionDefinitions);
  // A count beyond the array would read past it.
  FFunctionCount = static_cast<std::uint16_t>(std::min<std::size_t>(count, kMaxFunctionDefinitions));
}

void TEngineExtensions::FreeFunctionDefinitions() noexcept {
  for (auto& definition : FFunctionDefinitions) definition.reset();
  FFunctionCount = 0;
}

void TEngineExtensions::CallTrigger(std::uint8_t TriggerType, TDataSession* DataSession, TDataDirectory* DataDirectory,
                                    TDataCursor* DataCursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                                    const std::uint8_t* OldRecordBuffer) {
  InsideEngineMark mark(DataSession);
  FTriggerCallback(FTriggerClientData, TriggerType, DataSession, DataDirectory, DataCursor, RecordNumber, RecordBuffer,
                   OldRecordBuffer);
}

}  // namespace rovida
