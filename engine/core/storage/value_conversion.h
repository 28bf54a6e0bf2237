// Conversion of one stored value between data types: the general routine
// of CAST, result assignment, statements and table import/export, the
// range-checked numeric routine of constant folding, and small readers.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/text/numeric_helpers.h"

namespace rovida {

// The buffer holds the source value on entry and the destination value on
// return. Texts are read up to their zero byte and written whole with one;
// decimal text uses '.' whatever the machine's locale. False when the value
// does not convert: the buffer then holds a zero value of DestSize bytes.
// Never raises. A buffer shorter than a size involved makes it fail.
bool ConvertFieldValue(std::uint8_t SourceType, std::uint16_t SourceSize, std::uint8_t SourceDecimals,
                       std::uint8_t DestType, std::uint16_t DestSize, std::uint8_t DestDecimals,
                       std::span<std::uint8_t> Buffer) noexcept;

// Folds a constant to the type it is compared with. Out-of-range values
// are clamped and set Invalid. Pairs it does not know write nothing and
// give false. Source and Dest must hold the stored sizes of their types.
bool ConvertNumericValue(std::uint8_t SourceType, std::span<const std::uint8_t> Source, std::uint8_t DestType,
                         bool& Invalid, std::span<std::uint8_t> Dest, std::uint8_t DestDecimals) noexcept;

// 0 and 1 unchanged, anything else 1.
std::uint16_t NormalizeBoolean(std::uint16_t Value) noexcept;
// -1, 0 or 1 by the sign.
std::int32_t NormalizeCompareResult(std::int32_t Value) noexcept;

// Numbers of the integer family, Float and BCD as a float; 0 for others.
TExtended GetFloatValue(std::uint8_t DataType, const std::uint8_t* Value) noexcept;
// SmallInt, Word, Integer and the low 32 bits of a LargeInt; 0 for others.
std::int32_t GetIntegerValue(std::uint8_t DataType, const std::uint8_t* Value) noexcept;

}  // namespace rovida
