/*
 * Builds a hidden field's definition on demand from the record header's offset and size constants,
 * so it follows that layout.
 */
#include "engine/core/storage/hidden_fields.h"

#include "engine/core/storage/data_file.h"
#include "engine/core/storage/record_header.h"

namespace rovida {

TFieldDefinition HiddenFieldDefinition(std::int32_t FieldPos) {
  TFieldDefinition d;
  d.FieldNum = static_cast<std::int16_t>(FieldPos);
  if (FieldPos == kRecordIDFieldPos) {
    d.FieldName = "RecordID";
    d.DataType = kDataTypeInteger;
    d.DataSize = 4;
    d.Offset = static_cast<std::uint16_t>(kRecordIDAt);
  } else {
    // Ordinary field positions would land here too, so callers must pass only hidden ones.
    d.FieldName = "RecordHash";
    d.DataType = kDataTypeBytes;
    d.SubType = kSubTypeRecordHash;
    d.Length = static_cast<std::uint16_t>(kRecordHashSize);
    d.DataSize = static_cast<std::uint16_t>(kRecordHashSize);
    d.Offset = static_cast<std::uint16_t>(kRecordHashAt);
  }
  return d;
}

}  // namespace rovida
