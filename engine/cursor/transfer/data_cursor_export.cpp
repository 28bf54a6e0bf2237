// TDataCursor: writing the cursor's records as a delimited text file, one
// line per record in the cursor's order, range and filters. Lines collect
// in one 64 KB buffer that goes to the file when full and at the end.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime/engine_file.h"
#include "engine/core/text/text_value_buffer.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/transfer/transfer_progress.h"

namespace rovida {

namespace {

// ExportTable checks its arguments, creates the target file and then walks the cursor from its
// first record to the first read that fails. Each field is fetched from the record image, turned
// into text inside one reused value buffer and handed on as an item with its separator already
// attached. TExportOutput gathers these items and writes them out in blocks. It does not flush
// when destroyed, so the walk has to end with an explicit Flush.
constexpr std::size_t kOutputLimit = 65535;
// Room for any stored value and for the longest text a value gives.
constexpr std::size_t kValueBufferSize = 1024;
// Size of the text every other type is converted to.
constexpr std::uint16_t kExportTextSize = 513;

class TExportOutput {
 public:
  explicit TExportOutput(TEngineFile& File) : FFile(File) { FBuffer.reserve(kOutputLimit + 1); }

  // Flushes before an item that would pass the limit, so an item is never split between two
  // writes. With 65000 bytes held, a 600-byte item would make 65600, so the 65000 go out first and
  // the buffer restarts with 600.
  void Append(std::string_view Item) {
    if (FBuffer.size() + Item.size() > kOutputLimit) Flush();
    FBuffer.append(Item);
  }

  void Flush() {
    if (FBuffer.empty()) return;
    FFile.Write(FBuffer.data(), static_cast<std::int32_t>(FBuffer.size()));
    FBuffer.clear();
  }

 private:
  TEngineFile& FFile;
  std::string FBuffer;
};

// A text value in double quotes, each double quote inside doubled.
std::string QuotedText(std::string_view Text) {
  std::string quoted;
  quoted.reserve(Text.size() + 2);
  quoted.push_back('"');
  for (const char c : Text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace

std::int32_t TDataCursor::ExportTable(const std::string& FileName, char Delimiter,
                                      std::uint16_t FieldCount, TTransferFields FieldDefinitions,
                                      const std::string& DateFormat,
                                      const std::string& TimeFormat, char DecSeparator,
                                      bool WriteHeaders, bool /*SendProgress*/) {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = ProperTableName();
  // The argument checks stand before CreateFile, so a refused call leaves the target file alone.
  if (FieldCount == 0) {
    context.message = "No fields specified for export data";
    RaiseError(ROVIDA_EXPORTERROR, context);
  }
  if (FieldCount > kMaxTransferFields || FieldCount > FieldDefinitions.size())
    RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldCount));
  const TTransferFields fields = FieldDefinitions.first(FieldCount);
  for (const TFieldDefinition* definition : fields)
    if (definition == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE);

  TEngineFile file;
  file.SetFileName(FileName);
  file.SetInMemory(false);
  file.SetExclusive(true);
  file.SetReadOnly(false);
  file.CreateFile();

  TExportOutput output(file);
  TTransferProgress progress(*this);
  std::vector<std::uint8_t> record(FRecordSize, 0);
  std::array<std::uint8_t, kValueBufferSize> value{};
  std::string item;
  SetToBegin();
  const std::int32_t total = RecordCount();
  // Pass 0 is the header line and reads no record; pass n writes the nth record, fetched at the
  // end of the pass before.
  std::int32_t n = 0;
  for (;;) {
    if (n > 0 || WriteHeaders) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const TFieldDefinition& definition = *fields[i];
        item.clear();
        if (n == 0) {
          item = definition.FieldName;
        } else if (definition.DataType != kDataTypeBlob) {
          bool blank = true;
          // Clears what the previous field left, since the text's length is later found by its
          // terminating zero.
          value.fill(0);
          GetField(static_cast<std::uint16_t>(definition.FieldNum), record.data(), value.data(),
                   blank);
          if (!blank) {
            // The conversions work in place: the text replaces the stored value in the same
            // buffer.
            const std::span<std::uint8_t> buffer(value);
            bool converted = false;
            switch (definition.DataType) {
              case kDataTypeFloat:
              case kDataTypeBCD:
                converted = NumberValueToTextFmt(buffer, definition.DataType, DecSeparator);
                break;
              case kDataTypeDate:
              case kDataTypeTime:
              case kDataTypeTimeStamp:
                converted =
                    DateTimeValueToTextFmt(buffer, definition.DataType, DateFormat, TimeFormat);
                break;
              default:
                converted = ConvertFieldValue(definition.DataType, definition.DataSize,
                                              definition.DataDecimals, kDataTypeString,
                                              kExportTextSize, 0, buffer);
                break;
            }
            if (!converted) {
              context.field = definition.FieldName;
              context.message = "Error exporting data value";
              RaiseError(ROVIDA_EXPORTERROR, context);
            }
            const auto* text = reinterpret_cast<const char*>(value.data());
            const std::string_view stored(text, strnlen(text, value.size()));
            item = definition.DataType == kDataTypeString ? QuotedText(stored)
                                                           : std::string(stored);
          }
        }
        // Three fields give two delimiters and one line end.
        if (i + 1 < fields.size())
          item.push_back(Delimiter);
        else
          item.append("\r\n");
        output.Append(item);
      }
      if (total > 0) progress.Report(n, total);
    }
    ++n;
    // Any nonzero status ends the walk, not just the end of the records.
    if (GetNextRecord(record.data()) != 0) break;
  }
  output.Flush();
  progress.Finish();
  // The header pass is counted even when no header is written: after 3 records n is 4 and the
  // answer 3; an empty set gives 0.
  return n - 1;
}

}  // namespace rovida
