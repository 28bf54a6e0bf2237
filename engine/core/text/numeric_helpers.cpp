/*
 * Cuts and rounds long double values to a number of decimals, and converts numbers to and from
 * text. The two decimal functions scale by a power from FloatPower, drop the fraction and scale
 * back. No state is kept between calls, and AnsiStrToInt reports bad input by an exception, not by
 * a special value.
 */
#include "engine/core/text/numeric_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace rovida {
namespace {

constexpr std::int32_t kMaxDecimals = 20;
constexpr int kGeneralFigures = 15;

std::int32_t ClampDecimals(std::int32_t n) { return n > kMaxDecimals ? kMaxDecimals : n; }

[[noreturn]] void InvalidInteger(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

TExtended TruncateToDecimals(std::int32_t n, TExtended x) {
  if (x == 0) return 0;
  n = ClampDecimals(n);
  if (n <= 0) return FloatInt(x);
  const TExtended power = FloatPower(n, 10);
  // With n = 2, 12.349 becomes 1234.9, then 1234, then 12.34. The range of x shrinks as n grows: 1
  // with n = 20 scales to 1e20 and raises.
  const TExtended scaled = x * power;
  // 2^63 exactly; anything at or past it (or NaN) has no 64-bit integer.
  const TExtended limit = 9223372036854775808.0L;
  if (!(scaled < limit && scaled >= -limit)) throw std::overflow_error("Floating point overflow");
  return static_cast<TExtended>(static_cast<std::int64_t>(scaled)) / power;
}

TExtended RoundToDecimals(std::int32_t n, TExtended x) {
  if (x == 0) return 0;
  // For n <= 0 FloatPower gives 1, so x is rounded to a whole number: 2.5 goes to 3.0 and then 3,
  // and -2.5 to -3.
  const TExtended step = FloatPower(ClampDecimals(n), 0.1L);
  if (x > 0) return FloatInt(x / step + 0.5L) * step;
  return FloatInt(x / step - 0.5L) * step;
}

TExtended FloatInt(TExtended x) { return std::trunc(x); }

TExtended FloatPower(std::int32_t n, TExtended x) {
  TExtended result = 1;
  for (std::int32_t i = 0; i < n; ++i) result *= x;
  return result;
}

std::string AnsiIntToStr(std::int64_t n) { return std::to_string(n); }

std::string AnsiFloatToStr(TExtended x, char DecimalSeparator) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";
  // Figures and exponent of x at 15 significant figures.
  char raw[64];
  std::snprintf(raw, sizeof raw, "%.*Le", kGeneralFigures - 1, x);
  std::string text(raw);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string figures = text.substr(0, 1) + text.substr(2, e - 2);
  while (figures.size() > 1 && figures.back() == '0') figures.pop_back();

  std::string out = negative ? "-" : "";
  // 1234.5 has exponent 3 and figures "12345", so point is 4 and the separator follows the fourth
  // figure. 0.00012 has point -3 and is still written out; 0.000012 has -4 and becomes "1.2E-5".
  const int point = exponent + 1;  // figures before the decimal separator
  if (point > kGeneralFigures || point < -3) {
    out += figures[0];
    if (figures.size() > 1) out += DecimalSeparator + figures.substr(1);
    out += 'E';
    out += std::to_string(exponent);
  } else if (point <= 0) {
    out += '0';
    out += DecimalSeparator;
    out.append(static_cast<std::size_t>(-point), '0');
    out += figures;
  } else {
    if (figures.size() <= static_cast<std::size_t>(point)) {
      out += figures;
      out.append(static_cast<std::size_t>(point) - figures.size(), '0');
    } else {
      out += figures.substr(0, static_cast<std::size_t>(point));
      out += DecimalSeparator;
      out += figures.substr(static_cast<std::size_t>(point));
    }
  }
  return out;
}

std::int32_t AnsiStrToInt(std::string_view Text) {
  std::size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  int base = 10;
  if (i < Text.size() && Text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches empty text, a lone sign and a bare prefix; a trailing blank fails in the loop below.
  if (i == Text.size()) InvalidInteger(Text);
  std::uint64_t value = 0;
  for (; i < Text.size(); ++i) {
    const char c = Text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      InvalidInteger(Text);
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so value stays below 2^32 and the next multiplication cannot
    // overflow 64 bits.
    if (value > 0xFFFFFFFFull) InvalidInteger(Text);
  }
  if (base == 16) {
    // Hexadecimal text gives the 32-bit pattern, as the runtime does.
    const auto bits = static_cast<std::uint32_t>(value);
    // "$FFFFFFFF" gives -1, and "-$10" gives -16.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  if (value > limit) InvalidInteger(Text);
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                  : static_cast<std::int32_t>(value);
}

}  // namespace rovida
