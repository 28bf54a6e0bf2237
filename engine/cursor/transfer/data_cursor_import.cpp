// TDataCursor: appending the lines of a delimited text file as records.
//
// The file is read in 64 KB chunks into one buffer and parsed in place; a
// chunk ends after its last complete line and the unparsed tail moves to
// the buffer's front for the next one. The whole text is parsed and
// converted once before anything is appended, so a malformed file is
// refused with the table untouched.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime/engine_file.h"
#include "engine/core/text/import_parser.h"
#include "engine/core/os/os_files.h"
#include "engine/core/text/text_value_buffer.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/transfer/transfer_progress.h"

namespace rovida {

namespace {

constexpr std::int32_t kChunkSize = 65536;
// Longer values are cut to their first 512 characters.
constexpr std::size_t kMaxValueText = 512;
// Room for a value's text and its terminator, or for any stored value.
constexpr std::size_t kValueBufferSize = 1024;
constexpr const char* kImportContext = "import data";

// Characters the tokenizer gives another meaning (line ends, the end of the
// text, token kinds, skipped blanks, quotes) cannot separate values.
bool IsUsableDelimiter(char Delimiter) {
  switch (Delimiter) {
    case TImportParser::kTokenEnd:
    case TImportParser::kTokenValue:
    case TImportParser::kTokenSingleQuoted:
    case TImportParser::kTokenDoubleQuoted:
    case TImportParser::kTokenLineFeed:
    case TImportParser::kTokenCarriageReturn:
    case ' ':
    case '"':
    case '\'':
      return false;
    default:
      return true;
  }
}

struct TImportSettings {
  char Delimiter = ',';
  std::string DateFormat;
  std::string TimeFormat;
  char DecSeparator = '.';
  bool ReadHeaders = false;
};

// One pass over the file. A checking pass parses and converts every value
// into a scratch record; the appending pass does the same and appends.
class TImportPass {
 public:
  TImportPass(TDataCursor& Cursor, TEngineFile& File, const TImportSettings& Settings,
              std::uint16_t FieldCount, TDataCursor::TTransferFields FieldDefinitions,
              bool Append)
      : FCursor(Cursor),
        FFile(File),
        FSettings(Settings),
        FAppend(Append),
        FParser(&Cursor),
        FText(static_cast<std::size_t>(kChunkSize) + 1, '\0'),
        FRecord(Cursor.RecordSize(), 0),
        FSlots(TDataCursor::kMaxTransferFields, nullptr) {
    const std::size_t count =
        std::min<std::size_t>(FieldCount, TDataCursor::kMaxTransferFields);
    for (std::size_t i = 0; i < count && i < FieldDefinitions.size(); ++i)
      FSlots[i] = FieldDefinitions[i];
    FFieldCount = static_cast<std::int32_t>(count);
    FParser.FFieldDelimiter = Settings.Delimiter;
    FParser.FErrorCode = ROVIDA_IMPORTERROR;
    FParser.FErrorTableName = Cursor.ProperTableName();
    FParser.FErrorDBName = Cursor.ProperDataDirectoryName();
    FParser.FErrorContext = kImportContext;
  }

  std::int32_t Run() {
    const std::int64_t total = FFile.GetSize();
    TTransferProgress progress(FCursor);
    FFile.Seek(0, kSeekFromStart);
    std::int32_t kept = 0;
    std::int32_t consumed = 0;
    std::int64_t read = 0;
    bool last = false;
    FCursor.InitRecord(FRecord.data());
    while (!last) {
      std::int32_t asked = kChunkSize;
      std::int32_t got = 0;
      if (kept == 0) {
        got = FFile.Read(FText.data(), asked, true);
      } else {
        std::memmove(FText.data(), FText.data() + consumed, static_cast<std::size_t>(kept));
        asked = consumed;
        got = FFile.Read(FText.data() + kept, asked, true);
      }
      const std::int32_t length = kept + got;
      std::memset(FText.data() + length, 0, FText.size() - static_cast<std::size_t>(length));
      last = got < asked;
      read += got;
      const std::int32_t tail = ParseChunk(length, last);
      if (tail >= 0) {
        kept = length - tail;
        consumed = tail;
      } else {
        kept = 0;
      }
      if (FAppend) progress.Report(read, total);
    }
    if (FAppend) progress.Finish();
    return FRecords;
  }

 private:
  // Answers where the kept tail starts, or -1 when the chunk was parsed to
  // its end. The parser counts lines from 1 in every chunk: its errors get
  // the lines of the earlier chunks added.
  std::int32_t ParseChunk(std::int32_t Length, bool Last) {
    try {
      return ParseTokens(Length, Last);
    } catch (const EROVIDAEngineError& E) {
      if (E.ErrorCode() != ROVIDA_IMPORTERROR || FLinesBefore == 0) throw;
      ErrorContext Context = E.Context();
      Context.line += FLinesBefore;
      RaiseError(ROVIDA_IMPORTERROR, Context);
    }
  }

  std::int32_t ParseTokens(std::int32_t Length, bool Last) {
    const std::string_view text(FText.data(), static_cast<std::size_t>(Length));
    FParser.SetExpression(FText.data());
    // The parser's current line starts here; kept in step with it to know
    // where a line ends.
    std::size_t line_start = 0;
    std::int32_t lines = 0;
    char token = FParser.NextToken();
    if (FFieldCount == 0 && !FSettings.ReadHeaders) FParser.InvalidError("No fields specified");
    for (;;) {
      if (token == TImportParser::kTokenCarriageReturn) {
        if (FParser.NextToken() != TImportParser::kTokenLineFeed)
          FParser.ExpectedTokenError(TImportParser::kTokenLineFeed);
        // The line feed is the current token: just behind it starts the
        // next line.
        const std::size_t next_line =
            line_start + static_cast<std::size_t>(FParser.CurrentColumn());
        FParser.IncLine();
        line_start = next_line;
        ++lines;
        EndLine();
        if (!Last && text.find("\r\n", next_line) == std::string_view::npos) {
          FLinesBefore += lines;
          return static_cast<std::int32_t>(next_line);
        }
      } else if (token == TImportParser::kTokenEnd) {
        if (!Last) FParser.InvalidExpressionError();
        if (FContent && !FHeaderLine) AppendLine();
        return -1;
      } else if (token == TImportParser::kTokenLineFeed) {
        // A line feed outside a line end would be taken as a value and
        // shift the rest of the line.
        FParser.InvalidExpressionError();
      } else if (token == FSettings.Delimiter) {
        FContent = true;
        ++FColumn;
      } else if (FHeaderLine) {
        TakeHeaderName();
      } else {
        TakeValue();
      }
      token = FParser.NextToken();
    }
  }

  void EndLine() {
    if (FContent) {
      if (!FHeaderLine) AppendLine();
    } else if (FHeaderLine) {
      FParser.InvalidError("No fields specified");
    }
    FHeaderLine = false;
    FCursor.InitRecord(FRecord.data());
    FColumn = 0;
    FContent = false;
  }

  void AppendLine() {
    if (FAppend) FCursor.AppendRecord(FRecord.data(), false, true, false, false, false);
    ++FRecords;
  }

  void TakeHeaderName() {
    FContent = true;
    if (FColumn >= static_cast<std::int32_t>(TDataCursor::kMaxTransferFields))
      FParser.InvalidError("Invalid number of fields");
    std::string name = FParser.TokenAsString();
    if (name.size() > 255) name.resize(255);
    auto definition = std::make_unique<TFieldDefinition>(*FCursor.GetFieldDefinitionByName(name));
    FSlots[static_cast<std::size_t>(FColumn)] = definition.get();
    FHeaderDefinitions.push_back(std::move(definition));
    // A column without a name is skipped, not the names behind it.
    FFieldCount = std::max(FFieldCount, FColumn + 1);
  }

  void TakeValue() {
    if (FColumn >= FFieldCount) FParser.InvalidError("Invalid number of fields");
    const TFieldDefinition* slot = FSlots[static_cast<std::size_t>(FColumn)];
    if (slot == nullptr) return;
    FContent = true;
    const auto field = static_cast<std::uint16_t>(slot->FieldNum);
    if (slot->DataType == kDataTypeBlob) {
      FCursor.PutField(field, FRecord.data(), nullptr);
      return;
    }
    std::string text = FParser.TokenAsString();
    if (text.size() > kMaxValueText) text.resize(kMaxValueText);
    FValue.fill(0);
    std::memcpy(FValue.data(), text.data(), text.size());
    const std::span<std::uint8_t> value(FValue);
    bool converted = false;
    switch (slot->DataType) {
      case kDataTypeFloat:
      case kDataTypeBCD:
        converted = TextToNumberValueFmt(value, slot->DataType, slot->DataDecimals,
                                         FSettings.DecSeparator);
        break;
      case kDataTypeDate:
      case kDataTypeTime:
      case kDataTypeTimeStamp:
        converted = TextToDateTimeValueFmt(value, slot->DataType, FSettings.DateFormat,
                                           FSettings.TimeFormat);
        break;
      default:
        converted = ConvertFieldValue(kDataTypeString, static_cast<std::uint16_t>(text.size()), 0,
                                      slot->DataType, slot->DataSize, slot->DataDecimals, value);
        break;
    }
    if (!converted) FParser.InvalidExpressionError();
    FCursor.PutField(field, FRecord.data(), FValue.data());
  }

  TDataCursor& FCursor;
  TEngineFile& FFile;
  const TImportSettings& FSettings;
  const bool FAppend;
  TImportParser FParser;
  std::vector<char> FText;
  std::vector<std::uint8_t> FRecord;
  std::array<std::uint8_t, kValueBufferSize> FValue{};
  std::vector<const TFieldDefinition*> FSlots;
  std::vector<std::unique_ptr<TFieldDefinition>> FHeaderDefinitions;
  std::int32_t FFieldCount = 0;
  std::int32_t FColumn = 0;
  bool FContent = false;
  bool FHeaderLine = FSettings.ReadHeaders;
  std::int32_t FRecords = 0;
  std::int32_t FLinesBefore = 0;
};

// The cursor sees the new records however the import ends.
class TRefreshOnExit {
 public:
  explicit TRefreshOnExit(TDataCursor& Cursor) : FCursor(Cursor) {}
  ~TRefreshOnExit() {
    try {
      FCursor.ForceRefresh();
    } catch (...) {
      // The error that ends the import is the one to report.
    }
  }
  TRefreshOnExit(const TRefreshOnExit&) = delete;
  TRefreshOnExit& operator=(const TRefreshOnExit&) = delete;

 private:
  TDataCursor& FCursor;
};

}  // namespace

std::int32_t TDataCursor::ImportTable(const std::string& FileName, char Delimiter,
                                      std::uint16_t FieldCount, TTransferFields FieldDefinitions,
                                      const std::string& DateFormat,
                                      const std::string& TimeFormat, char DecSeparator,
                                      bool ReadHeaders, bool /*SendProgress*/) {
  TRefreshOnExit refresh(*this);
  TEngineFile file;
  file.SetFileName(FileName);
  file.SetInMemory(false);
  file.SetExclusive(true);
  file.SetReadOnly(true);
  file.OpenFile();

  const TImportSettings settings{Delimiter, DateFormat, TimeFormat, DecSeparator, ReadHeaders};
  if (!IsUsableDelimiter(Delimiter)) {
    TImportParser parser(this);
    parser.FErrorCode = ROVIDA_IMPORTERROR;
    parser.FErrorTableName = ProperTableName();
    parser.FErrorDBName = ProperDataDirectoryName();
    parser.FErrorContext = kImportContext;
    parser.SetExpression(nullptr);
    parser.InvalidError("Invalid delimiter");
  }
  TImportPass(*this, file, settings, FieldCount, FieldDefinitions, false).Run();
  return TImportPass(*this, file, settings, FieldCount, FieldDefinitions, true).Run();
}

}  // namespace rovida
