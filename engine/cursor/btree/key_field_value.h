// One field value in the order-preserving byte form of index keys.
#pragma once

#include <cstdint>

#include "engine/core/storage/field_definition.h"

namespace rovida {

// Bytes the field's value takes in a key: 8 for BCD, else its data size.
inline std::int32_t GetFieldKeySize(const TFieldDefinition& Definition) noexcept {
  return Definition.DataType == kDataTypeBCD ? 8 : Definition.DataSize;
}

// Writes the key form of Value (the field's stored bytes, DataSize of
// them) to Dest, GetFieldKeySize bytes. Dest is zero-filled by the caller.
// Text is upper-cased by the locale for case-insensitive indexes. A BCD
// beyond the currency range takes the nearest end of it; a damaged BCD
// raises std::invalid_argument.
void PutKeyFieldValue(const TFieldDefinition& Definition, const std::uint8_t* Value,
                      std::uint8_t* Dest, std::int32_t LocaleID, bool CaseInsensitive);

}  // namespace rovida
