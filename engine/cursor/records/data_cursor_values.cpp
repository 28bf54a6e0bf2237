// TDataCursor: field values in record buffers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

// Moves field values between a caller's buffer and a record buffer, where a visible field is a
// flag byte (0 for blank) followed by its data and a hidden field is data alone. Reads and writes
// check the field's extent before they touch the record. A write to an ordinary field ends by
// recalculating the expression fields, whose results come back through the same write. Their
// evaluator is one function pointer shared by all cursors.
TDataCursor::pEvaluateExpressionField& ExpressionFieldEvaluator() {
  static TDataCursor::pEvaluateExpressionField evaluator = nullptr;
  return evaluator;
}

}  // namespace

// Passing null turns the calculation off: expression fields then keep the bytes they have.
void TDataCursor::SetExpressionFieldEvaluator(pEvaluateExpressionField Evaluator) noexcept {
  ExpressionFieldEvaluator() = Evaluator;
}

void TDataCursor::CheckFieldSpace(const TFieldDefinition& Definition) const {
  // A definition that reaches past the record buffer is damaged or foreign:
  // refuse it rather than touch memory beyond the buffer.
  const std::uint32_t flag = IsHiddenField(Definition) ? 0u : 1u;
  const std::uint32_t size =
      Definition.DataType == kDataTypeBlob && !IsHiddenField(Definition) ? 8u : Definition.DataSize;
  // A visible BLOB counts as 8 data bytes whatever its DataSize: at offset 10 it needs a record of
  // at least 10 + 1 + 8 = 19 bytes.
  if (FRecordSize != 0 && Definition.Offset + flag + size > FRecordSize)
    RaiseCursorError(ROVIDA_OUTOFRANGE, Definition.FieldName);
}

void TDataCursor::ReadFieldValue(const TFieldDefinition& Definition, const std::uint8_t* RecordBuffer,
                                 bool& IsBlank, void* FieldBuffer) {
  CheckFieldSpace(Definition);
  if (IsHiddenField(Definition)) {
    IsBlank = false;
    if (FieldBuffer != nullptr)
      std::memcpy(FieldBuffer, RecordBuffer + Definition.Offset, Definition.DataSize);
    return;
  }
  IsBlank = RecordBuffer[Definition.Offset] == 0;
  // A null FieldBuffer asks for the blank flag alone.
  if (FieldBuffer == nullptr) return;
  const std::size_t size = Definition.DataType == kDataTypeBlob ? 4 : Definition.DataSize;
  std::memcpy(FieldBuffer, RecordBuffer + Definition.Offset + 1, size);
}

void TDataCursor::WriteFieldValue(const TFieldDefinition& Definition, std::uint8_t* RecordBuffer,
                                  bool BlobEmpty, bool WriteToExpressions, const void* FieldBuffer) {
  if (IsHiddenField(Definition)) return;
  if (Definition.ExpressionField && !WriteToExpressions) return;
  CheckFieldSpace(Definition);
  std::uint8_t& flag = RecordBuffer[Definition.Offset];
  std::uint8_t* data = RecordBuffer + Definition.Offset + 1;
  const std::size_t data_size = Definition.DataSize;
  if (FieldBuffer != nullptr) {
    switch (Definition.DataType) {
      case kDataTypeString: {
        // One byte stays free for the closing zero: a DataSize of 11 holds at most 10 bytes of
        // text.
        const std::size_t room = data_size > 0 ? data_size - 1 : 0;
        const auto* source = static_cast<const char*>(FieldBuffer);
        std::string text(source, strnlen(source, room));
        // Trailing spaces go, so a value of spaces alone becomes empty and is flagged blank below;
        // a fixed-length field keeps them and is not blank.
        if (Definition.SubType != kSubTypeFixedChar) {
          const std::size_t last = text.find_last_not_of(' ');
          text.erase(last == std::string::npos ? 0 : last + 1);
        }
        if (Definition.CharCase == TFieldCharCase::fcLowerCase)
          LocaleLowerCase(FLocaleID, text);
        else if (Definition.CharCase == TFieldCharCase::fcUpperCase)
          LocaleUpperCase(FLocaleID, text);
        std::memset(data, 0, data_size);
        std::memcpy(data, text.data(), std::min(text.size(), room));
        flag = text.empty() ? 0 : 1;
        break;
      }
      case kDataTypeBlob: {
        std::memcpy(data, FieldBuffer, 4);
        std::int32_t reference = 0;
        std::memcpy(&reference, FieldBuffer, 4);
        // Just a negative reference sets the flag here; with any other the flag stays as it was.
        if (reference < 0) flag = BlobEmpty ? 0 : 1;
        break;
      }
      case kDataTypeBoolean: {
        std::memcpy(data, FieldBuffer, data_size);
        // Any nonzero byte means true and is stored as a leading 1: 00 02 becomes 01 00.
        const bool value = std::any_of(data, data + data_size, [](std::uint8_t b) { return b != 0; });
        std::memset(data, 0, data_size);
        if (value && data_size > 0) data[0] = 1;
        flag = 1;
        break;
      }
      default:
        // The common sizes copied inline, not through a call (each value
        // of an INSERT or UPDATE comes here).
        if (data_size == 8)
          std::memcpy(data, FieldBuffer, 8);
        else if (data_size == 4)
          std::memcpy(data, FieldBuffer, 4);
        else
          std::memcpy(data, FieldBuffer, data_size);
        flag = 1;
        break;
    }
  } else {
    // A BLOB set to blank keeps its data bytes; just its flag is cleared.
    if (Definition.DataType != kDataTypeBlob) std::memset(data, 0, data_size);
    flag = 0;
  }
  // Skipped for an expression field, or storing a result would start the calculation again.
  if (!Definition.ExpressionField) CalculateExpressionFields(RecordBuffer);
}

void TDataCursor::CalculateExpressionFields(std::uint8_t* RecordBuffer) {
  if (!FHasExpressionFields || FCalculatingFields) return;
  const pEvaluateExpressionField evaluator = ExpressionFieldEvaluator();
  if (evaluator == nullptr) return;
  std::vector<std::uint8_t> value;
  // Results are stored as the loop goes, so the evaluator is handed a record that already holds
  // those of earlier fields.
  for (std::uint16_t pos = 1; pos <= FFieldCount; ++pos) {
    const TFieldDefinition* definition = FieldDefinitionSlot(pos - 1u);
    if (definition == nullptr || !definition->ExpressionField || definition->ExpressionTokens == 0)
      continue;
    value.assign(definition->DataSize, 0);
    const bool has_value = evaluator(*this, *definition, RecordBuffer, value);
    // The evaluator may leave the vector shorter, while the write copies up to DataSize bytes from
    // it.
    value.resize(std::max<std::size_t>(value.size(), definition->DataSize), 0);
    WriteFieldValue(*definition, RecordBuffer, false, true, has_value ? value.data() : nullptr);
  }
}

}  // namespace rovida
