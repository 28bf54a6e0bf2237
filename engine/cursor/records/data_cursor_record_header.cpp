// TDataCursor: the 25-byte header of a record buffer and BLOB signatures.
#include "engine/core/base/little_endian.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

constexpr std::size_t kStatusPos = 0;
constexpr std::size_t kRecordNoPos = 1;
constexpr std::size_t kRecordIDPos = 5;
constexpr std::size_t kRecordHashPos = 9;

}  // namespace

std::uint8_t TDataCursor::GetRecordStatus(const std::uint8_t* RecordBuffer) {
  return RecordBuffer[kStatusPos];
}

void TDataCursor::PutRecordStatus(std::uint8_t* RecordBuffer, std::uint8_t RecordStatus) {
  RecordBuffer[kStatusPos] = RecordStatus;
}

std::int32_t TDataCursor::GetRecordNo(const std::uint8_t* RecordBuffer) {
  return GetLittleEndian<std::int32_t>(RecordBuffer + kRecordNoPos);
}

void TDataCursor::PutRecordNo(std::uint8_t* RecordBuffer, std::int32_t Value) {
  PutLittleEndian<std::int32_t>(RecordBuffer + kRecordNoPos, Value);
}

std::int32_t TDataCursor::GetRecordID(const std::uint8_t* RecordBuffer) {
  return GetLittleEndian<std::int32_t>(RecordBuffer + kRecordIDPos);
}

void TDataCursor::PutRecordID(std::uint8_t* RecordBuffer, std::int32_t Value) {
  PutLittleEndian<std::int32_t>(RecordBuffer + kRecordIDPos, Value);
}

TMD5Digest TDataCursor::GetRecordHash(const std::uint8_t* RecordBuffer) {
  const std::uint8_t* p = RecordBuffer + kRecordHashPos;
  return TMD5Digest{GetLittleEndian<std::uint32_t>(p), GetLittleEndian<std::uint32_t>(p + 4),
                    GetLittleEndian<std::uint32_t>(p + 8), GetLittleEndian<std::uint32_t>(p + 12)};
}

void TDataCursor::PutRecordHash(std::uint8_t* RecordBuffer, const TMD5Digest& Value) {
  std::uint8_t* p = RecordBuffer + kRecordHashPos;
  PutLittleEndian<std::uint32_t>(p, Value.A);
  PutLittleEndian<std::uint32_t>(p + 4, Value.B);
  PutLittleEndian<std::uint32_t>(p + 8, Value.C);
  PutLittleEndian<std::uint32_t>(p + 12, Value.D);
}

std::int32_t TDataCursor::GetBlobSignature(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                                           bool UsePhysicalFields) {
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
