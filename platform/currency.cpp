// Exact four-place amounts: parsing, conversion and checked arithmetic.
#include "platform/currency.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/balc_exception.h"

namespace platform {
namespace {

using Wide = __int128;

[[noreturn]] void RaiseOutOfRange() {
  throw EBalcException("Valor monetário fora da faixa permitida");
}

[[noreturn]] void RaiseInvalid(std::string_view text) {
  throw EBalcException("Valor monetário inválido: \"" + std::string(text) + "\"");
}

// Brings a 128-bit intermediate back to 64 bits or raises. The arithmetic below works in Wide
// first, so an overflow is caught here instead of wrapping.
std::int64_t Narrow(Wide value) {
  if (value > std::numeric_limits<std::int64_t>::max() ||
      value < std::numeric_limits<std::int64_t>::min())
    RaiseOutOfRange();
  return static_cast<std::int64_t>(value);
}

// numerator / denominator, halves away from zero.
Wide DivideRounded(Wide numerator, Wide denominator) {
  // Integer division truncates toward zero and the remainder takes the numerator's sign, hence the
  // absolute values. For 25 / -10 the quotient is -2 and the remainder 5; 5 * 2 reaches 10, so the
  // result moves to -3.
  Wide quotient = numerator / denominator;
  Wide remainder = numerator % denominator;
  if (remainder < 0) remainder = -remainder;
  Wide magnitude = denominator < 0 ? -denominator : denominator;
  // The direction comes from the operands because the quotient may be 0 and carry no sign: -6 / 10
  // has to become -1.
  if (remainder * 2 >= magnitude) quotient += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
  return quotient;
}

}  // namespace

Currency Currency::parse(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

  Wide magnitude = 0;
  int fraction_digits = 0;
  int digits = 0;
  bool separator = false;
  bool round_up = false;
  // The magnitude of the lowest 64-bit value, one more than that of the highest.
  const Wide limit = Wide{std::numeric_limits<std::int64_t>::max()} + 1;
  for (; pos < text.size(); ++pos) {
    char ch = text[pos];
    if (ch == '.' || ch == ',') {
      if (separator) RaiseInvalid(text);
      separator = true;
      continue;
    }
    if (ch < '0' || ch > '9') RaiseInvalid(text);
    ++digits;
    if (separator && fraction_digits >= 4) {
      // Only the fifth decimal decides; the rest cannot move a half.
      if (fraction_digits == 4) round_up = ch >= '5';
      ++fraction_digits;
      continue;
    }
    magnitude = magnitude * 10 + (ch - '0');
    if (separator) ++fraction_digits;
    // Stops a long run of digits before it can overflow Wide; the exact range is left to Narrow.
    if (magnitude > limit * kScale) RaiseOutOfRange();
  }
  if (digits == 0) RaiseInvalid(text);
  // Scales to four places: "1,5" has left 15 with one decimal and becomes 15000.
  for (int i = std::min(fraction_digits, 4); i < 4; ++i) magnitude *= 10;
  // Rounding acts on the magnitude, before the sign, so "-1.00005" gives a raw value of -10001.
  if (round_up) ++magnitude;
  return from_raw(Narrow(negative ? -magnitude : magnitude));
}

Currency Currency::from_double(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e15) RaiseOutOfRange();
  char buffer[64];
  // Without a precision this writes the shortest round-trip digits, so 0.1 arrives as "0.1"; the
  // fixed format keeps out exponents, which parse rejects.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) RaiseOutOfRange();
  return parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::string Currency::to_string() const {
  // Widened before negation because the lowest 64-bit value has no positive counterpart.
  Wide magnitude = raw_ < 0 ? -Wide{raw_} : Wide{raw_};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s%llu.%04llu", raw_ < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / kScale),
                static_cast<unsigned long long>(magnitude % kScale));
  return buffer;
}

Currency Currency::operator-() const { return from_raw(Narrow(-Wide{raw_})); }

Currency& Currency::operator+=(Currency other) {
  // The field is assigned after the check, so an overflow leaves the amount unchanged.
  raw_ = Narrow(Wide{raw_} + other.raw_);
  return *this;
}

Currency& Currency::operator-=(Currency other) {
  raw_ = Narrow(Wide{raw_} - other.raw_);
  return *this;
}

Currency operator*(Currency a, Currency b) {
  // The raw product carries the scale twice: 1.5 * 2.5 is 15000 * 25000 = 375000000, and one
  // division by the scale gives 37500.
  return Currency::from_raw(Narrow(DivideRounded(Wide{a.raw_} * b.raw_, Currency::kScale)));
}

Currency operator*(Currency a, std::int64_t factor) {
  return Currency::from_raw(Narrow(Wide{a.raw_} * factor));
}

Currency operator/(Currency a, Currency b) {
  if (b.raw_ == 0) throw EBalcException("Divisão por zero");
  // Scaling the dividend first keeps the decimals: 2 / 3 is 20000 * 10000 / 30000, rounded to
  // 6667.
  return Currency::from_raw(Narrow(DivideRounded(Wide{a.raw_} * Currency::kScale, b.raw_)));
}

}  // namespace platform
