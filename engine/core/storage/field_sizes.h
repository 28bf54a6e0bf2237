// Size rules of field data types that need no field definition.
#pragma once

#include <cstdint>

namespace rovida {

// Largest size in bytes of a value of the data type and subtype; 0 for a
// type without a fixed maximum.
std::int32_t GetDataTypeMaximumSize(std::uint8_t DataType, std::uint8_t SubType);

}  // namespace rovida
