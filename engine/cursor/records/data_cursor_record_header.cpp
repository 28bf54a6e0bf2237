// TDataCursor: BLOB signatures in a record buffer.
#include "engine/core/base/little_endian.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

// Reads and writes the 32-bit signature kept within a BLOB field's space in a record buffer, as
// little-endian bytes. Both directions take the same path: look up the definition, refuse a field
// that is not a BLOB, check that the field fits the record, then touch the buffer.
std::int32_t TDataCursor::GetBlobSignature(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                                           bool UsePhysicalFields) {
  // FieldNum is looked up in the list UsePhysicalFields picks, so both must follow the same
  // numbering.
  const TFieldDefinition& definition =
      UsePhysicalFields ? *GetPhysicalFieldDefinition(FieldNum) : *GetFieldDefinition(FieldNum);
  if (definition.DataType != kDataTypeBlob) RaiseCursorError(ROVIDA_OUTOFRANGE, definition.FieldName);
  CheckFieldSpace(definition);
  return GetLittleEndian<std::int32_t>(RecordBuffer + definition.Offset + kBlobSignatureOffset);
}

void TDataCursor::PutBlobSignature(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                                   std::int32_t BlobSignature, bool UsePhysicalFields) {
  const TFieldDefinition& definition =
      UsePhysicalFields ? *GetPhysicalFieldDefinition(FieldNum) : *GetFieldDefinition(FieldNum);
  if (definition.DataType != kDataTypeBlob) RaiseCursorError(ROVIDA_OUTOFRANGE, definition.FieldName);
  CheckFieldSpace(definition);
  PutLittleEndian<std::int32_t>(RecordBuffer + definition.Offset + kBlobSignatureOffset, BlobSignature);
}

}  // namespace rovida
