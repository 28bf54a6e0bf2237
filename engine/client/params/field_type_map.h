// The framework's field types against the engine's data types and
// subtypes, both ways, and an engine field definition decoded into what a
// dataset's field definitions hold.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/storage/field_definition.h"
#include "platform/dataset/field_types.h"

namespace rovida {

struct TEngineDataType {
  std::uint8_t DataType = 0;  // 0: no engine type
  std::uint8_t SubType = 0;
};

TEngineDataType EngineTypeOf(platform::TFieldType FieldType);
// The engine type of a result or argument: the BLOB family is BLOB (3) with
// the subtypes of the table above.
TEngineDataType EngineTypeOfValue(platform::TFieldType FieldType);
platform::TFieldType FieldTypeOf(std::uint8_t DataType, std::uint8_t SubType);

// An engine field definition as the components describe it.
struct TDecodedField {
  std::int32_t FieldNo = 0;
  std::string Name;  // UTF-8
  platform::TFieldType DataType = platform::TFieldType::ftUnknown;
  std::int32_t Size = 0;
  bool Required = false;
  std::uint8_t CharCase = 0;
  std::uint8_t Compression = 0;
  std::string Description, Maximum, Minimum, Default;
};

TDecodedField DecodeEngineField(const TFieldDefinition& Definition);

}  // namespace rovida
