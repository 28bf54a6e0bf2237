// Currency: exact fixed-point amount with four decimal places, held as a
// signed 64-bit count of ten-thousandths. Every rounding takes halves away
// from zero; leaving the range raises EBalcException.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Currency {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Currency() = default;

  static constexpr Currency from_raw(std::int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  // The decimal the double stands for (its shortest round-trip text),
  // rounded to four places; NaN, infinities and values out of range raise.
  static Currency from_double(double value);
  // Optional sign, digits and at most one decimal separator ('.' or ','),
  // rounded to four places; anything else raises.
  static Currency parse(std::string_view text);

  constexpr std::int64_t raw() const { return raw_; }
  double to_double() const { return static_cast<double>(raw_) / kScale; }
  // Always four decimals with '.', e.g. "-12.3450".
  std::string to_string() const;

  friend constexpr bool operator==(Currency, Currency) = default;
  friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) {
    return a.raw_ <=> b.raw_;
  }

  Currency operator-() const;
  Currency& operator+=(Currency other);
  Currency& operator-=(Currency other);
  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  // Products and quotients are rounded to four places.
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator*(Currency a, std::int64_t factor);
  friend Currency operator/(Currency a, Currency b);

 private:
  std::int64_t raw_ = 0;
};

}  // namespace platform
