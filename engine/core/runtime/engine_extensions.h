// TEngineExtensions: the engine's full-text, custom function and trigger
// services. Each forwards to a hook the application installs (client data
// and routine); without a hook the engine's own default applies.
// TDataEngine derives from it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/text/char_set.h"
#include "engine/core/runtime/function_definition.h"
#include "engine/core/text/text_index_word_list.h"

namespace rovida {

class TDataSession;
class TDataDirectory;
class TDataCursor;
struct TFieldDefinition;

// Trigger kinds passed by the record writes.
inline constexpr std::uint8_t kTriggerBeforeInsert = 0;
inline constexpr std::uint8_t kTriggerAfterInsert = 1;
inline constexpr std::uint8_t kTriggerBeforeUpdate = 2;
inline constexpr std::uint8_t kTriggerAfterUpdate = 3;
inline constexpr std::uint8_t kTriggerBeforeDelete = 4;
inline constexpr std::uint8_t kTriggerAfterDelete = 5;

// Record number of the before-insert trigger: the record has none yet.
inline constexpr std::int32_t kTriggerNoRecord = -1;

// The hooks' Boolean answers are ignored.
using pTextIndexFilterCallback = bool (*)(std::int32_t ClientData, std::string& TableName, std::string& FieldName,
                                          std::string& TextToIndex);
using pTextIndexTokenFilterCallback = bool (*)(std::int32_t ClientData, std::string& TableName,
                                               std::string& FieldName, std::string& TextIndexToken, bool& Include);
using pGetFunctionsCallback = bool (*)(std::int32_t ClientData, std::uint16_t& FunctionCount,
                                       TFunctionDefinitions& FunctionDefinitions);
// ResultBuffer left empty means NULL.
using pFunctionCallback = bool (*)(std::int32_t ClientData, std::string& FunctionName, std::uint8_t ParamCount,
                                   std::span<const TFieldDefinition* const> ParamDefinitions,
                                   const std::uint8_t* ParamValues, std::uint8_t ResultType,
                                   std::int32_t& ResultBytes, std::unique_ptr<std::uint8_t[]>& ResultBuffer);
using pTriggerCallback = bool (*)(std::int32_t ClientData, std::uint8_t TriggerType, TDataSession* DataSession,
                                  TDataDirectory* DataDirectory, TDataCursor* DataCursor, std::int32_t RecordNumber,
                                  std::uint8_t* RecordBuffer, const std::uint8_t* OldRecordBuffer);

// Text handed on for indexing: the caller's bytes, or the filter hook's
// text held in Owned.
struct TTextIndexBuffer {
  const char* Buffer = nullptr;
  std::int32_t Bytes = 0;
  std::unique_ptr<char[]> Owned;
};

class TEngineExtensions {
 public:
  TEngineExtensions() = default;
  TEngineExtensions(const TEngineExtensions&) = delete;
  TEngineExtensions& operator=(const TEngineExtensions&) = delete;

  // Text-index defaults for tables without parameters of their own.
  void GetDefaultTextIndexParams(std::vector<std::string>& StopWordsList, TCharSet& TextSpaceChars,
                                 TCharSet& TextIncludeChars) const;
  TCharSet GetDefaultTextIndexSpaceChars() const;
  TCharSet GetDefaultTextIndexIncludeChars() const;

  // Empties WordList and fills it with the words of the buffer: with
  // Occurrences, each word with its count; else with the 0-based position
  // of its first kept byte. Stop words stay.
  void BuildWordList(std::string& TableName, std::string& FieldName, const char* WordBuffer,
                     std::int32_t WordBufferSize, TTextIndexWordList& WordList, const TCharSet& SpaceChars,
                     const TCharSet& IncludeChars, bool Occurrences, bool PartialWords);

  void SetTextIndexFilterCallback(std::int32_t ClientData, pTextIndexFilterCallback Callback) noexcept;
  void SetTextIndexTokenFilterCallback(std::int32_t ClientData, pTextIndexTokenFilterCallback Callback) noexcept;
  void SetCustomFunctionCallback(std::int32_t ClientData, pFunctionCallback Callback) noexcept;
  void SetGetCustomFunctionsCallback(std::int32_t ClientData, pGetFunctionsCallback Callback) noexcept;
  void SetTriggerCallback(std::int32_t ClientData, pTriggerCallback Callback) noexcept;

  // Without a hook, or when it fails, the input bytes themselves.
  TTextIndexBuffer TextIndexFilter(std::string& TableName, std::string& FieldName, const char* InBuffer,
                                   std::int32_t InBytes);
  // Include stays true without a hook or when it fails; the hook's changes
  // to the token are not kept.
  void TextIndexTokenFilter(std::string& TableName, std::string& FieldName, const std::string& TextIndexToken,
                            bool& Include);

  // Calls the Function hook; an empty ResultBuffer means NULL. Exceptions
  // of the hook reach the caller.
  void CustomFunction(std::string& FunctionName, std::uint8_t ParamCount,
                      std::span<const TFieldDefinition* const> ParamDefinitions, const std::uint8_t* ParamValues,
                      std::uint8_t ResultType, std::int32_t& ResultBytes,
                      std::unique_ptr<std::uint8_t[]>& ResultBuffer);

  std::uint16_t FunctionCount() const noexcept { return FFunctionCount; }
  // Case-insensitive; nullptr when no definition has the name.
  const TFunctionDefinition* GetFunctionDefinitionByName(const std::string& NameOfFunction) const;
  // 1-based; nullptr for 0 or past FunctionCount.
  const TFunctionDefinition* GetFunctionDefinitionByPos(std::uint16_t FunctionIndex) const;

  // Asks the GetFunctions hook for the definitions (at Initialize).
  void LoadFunctionDefinitions();
  // Frees the definitions (at Reset).
  void FreeFunctionDefinitions() noexcept;

  bool HasTriggerHook() const noexcept { return FTriggerCallback != nullptr; }
  // Runs the Trigger hook with the session marked as inside the engine;
  // exceptions of the hook reach the caller. Inline: every record written
  // asks twice, nearly always with no hook set.
  void Trigger(std::uint8_t TriggerType, TDataSession* DataSession, TDataDirectory* DataDirectory,
               TDataCursor* DataCursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
               const std::uint8_t* OldRecordBuffer) {
    if (FTriggerCallback != nullptr)
      CallTrigger(TriggerType, DataSession, DataDirectory, DataCursor, RecordNumber, RecordBuffer, OldRecordBuffer);
  }

 protected:
  std::uint16_t FFunctionCount = 0;
  TFunctionDefinitions FFunctionDefinitions;

  std::int32_t FTextIndexFilterClientData = 0;
  pTextIndexFilterCallback FTextIndexFilterCallback = nullptr;
  std::int32_t FTextIndexTokenFilterClientData = 0;
  pTextIndexTokenFilterCallback FTextIndexTokenFilterCallback = nullptr;
  std::int32_t FFunctionClientData = 0;
  pFunctionCallback FFunctionCallback = nullptr;
  std::int32_t FGetFunctionsClientData = 0;
  pGetFunctionsCallback FGetFunctionsCallback = nullptr;
  std::int32_t FTriggerClientData = 0;
  pTriggerCallback FTriggerCallback = nullptr;

 private:
  void CallTrigger(std::uint8_t TriggerType, TDataSession* DataSession, TDataDirectory* DataDirectory,
                   TDataCursor* DataCursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                   const std::uint8_t* OldRecordBuffer);
};

}  // namespace rovida
