// Numeric helpers of the engine and of the SQL functions ROUND and TRUNC,
// number text, and the minimum/maximum helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rovida {

// Floating-point work runs in extended precision (80-bit on x86).
using TExtended = long double;

// x cut to n decimals (n limited to 20). Raises std::overflow_error when
// x x 10^n lies outside the 64-bit integer range.
TExtended TruncateToDecimals(std::int32_t n, TExtended x);
// x rounded to n decimals (n limited to 20), halves away from zero.
TExtended RoundToDecimals(std::int32_t n, TExtended x);
// x with its fraction cut off, toward zero.
TExtended FloatInt(TExtended x);
// x^n by repeated multiplication; 1 for n <= 0.
TExtended FloatPower(std::int32_t n, TExtended x);

std::string AnsiIntToStr(std::int64_t n);
// General format with 15 significant figures, the decimal separator given.
std::string AnsiFloatToStr(TExtended x, char DecimalSeparator = '.');
// Decimal (or "$"/"0x" hexadecimal) text to a 32-bit integer; raises
// std::invalid_argument "'<text>' is not a valid integer value" otherwise.
std::int32_t AnsiStrToInt(std::string_view Text);

inline std::int32_t MaxInteger(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
inline std::int32_t MinInteger(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
inline std::int64_t MaxLargeInt(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
inline std::int64_t MinLargeInt(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
inline std::uint16_t MaxWord(std::uint16_t a, std::uint16_t b) { return a > b ? a : b; }
inline std::uint16_t MinWord(std::uint16_t a, std::uint16_t b) { return a < b ? a : b; }
inline std::int16_t MaxSmallInt(std::int16_t a, std::int16_t b) { return a > b ? a : b; }
inline std::int16_t MinSmallInt(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
inline double MaxFloat(double a, double b) { return a > b ? a : b; }
inline double MinFloat(double a, double b) { return a < b ? a : b; }
inline std::uint8_t MaxByte(std::uint8_t a, std::uint8_t b) { return a > b ? a : b; }

}  // namespace rovida
