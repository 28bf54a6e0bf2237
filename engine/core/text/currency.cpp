/*
 * Does fixed-point arithmetic on amounts held as ten-thousandths and converts them to and from
 * packed decimal figures. Rounding and powers work in 128 bits and are range-checked when narrowed
 * back to 64. Cutting, rounding and packing share one table of divisors, indexed by the number of
 * decimals to drop.
 */
#include "engine/core/text/currency.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace rovida {
namespace {

using Wide = __int128;

constexpr TCurrency kPow10[] = {1, 10, 100, 1000, 10000};

TCurrency Narrow(Wide v) {
  if (v > std::numeric_limits<TCurrency>::max() || v < std::numeric_limits<TCurrency>::min())
    throw std::overflow_error("Currency overflow");
  return static_cast<TCurrency>(v);
}

std::int32_t ClampDecimals(std::int32_t n) { return n < 0 ? 0 : (n > 4 ? 4 : n); }

// c divided by m, halves away from zero.
Wide DivideRounded(Wide c, Wide m) {
  // The divisor m must be positive. The remainder carries the sign of c, so its size is compared:
  // -25 by 10 gives -2 rest -5, twice 5 reaches 10, and the result steps away from zero to -3.
  Wide q = c / m;
  const Wide r = c % m;
  if (2 * (r < 0 ? -r : r) >= m) q += c < 0 ? -1 : 1;
  return q;
}

}  // namespace

TCurrency TruncateCurrency(std::int32_t n, TCurrency c) {
  const TCurrency m = kPow10[4 - ClampDecimals(n)];
  // The remainder has the sign of c, so the cut goes toward zero: with n = 2, -123456 becomes
  // -123400.
  return c - c % m;
}

TCurrency RoundCurrency(std::int32_t n, TCurrency c) {
  const TCurrency m = kPow10[4 - ClampDecimals(n)];
  return Narrow(DivideRounded(c, m) * m);
}

TCurrency CurrencyInt(TCurrency c) { return TruncateCurrency(0, c); }

TCurrency CurrencyPower(std::int32_t n, TCurrency c) {
  Wide result = kCurrencyOne;
  for (std::int32_t i = 0; i < n; ++i) {
    // The product holds 8 decimals; round it back to 4, halves to even as
    // the runtime's currency multiplication does.
    const Wide product = result * c;
    Wide q = product / kCurrencyOne;
    const Wide r = product % kCurrencyOne;
    const Wide twice = 2 * (r < 0 ? -r : r);
    if (twice > kCurrencyOne || (twice == kCurrencyOne && q % 2 != 0)) q += product < 0 ? -1 : 1;
    // Narrowing in each round keeps the next 128-bit product from overflowing.
    result = Narrow(q);
  }
  return static_cast<TCurrency>(result);
}

void CurrencyToBCD(std::int32_t Decimals, TStoredBCD& BCD, TCurrency c) {
  const std::int32_t decimals = Decimals < 0 ? 0 : (Decimals > 32 ? 32 : Decimals);
  // Widened before negating, since the lowest 64-bit value has no positive counterpart in 64 bits.
  Wide magnitude = c < 0 ? -Wide(c) : Wide(c);
  std::string figures;
  if (decimals < 4) {
    magnitude = DivideRounded(magnitude, kPow10[4 - decimals]);
    figures = magnitude == 0 ? "" : std::to_string(static_cast<std::uint64_t>(magnitude));
  } else {
    figures = magnitude == 0 ? "" : std::to_string(static_cast<std::uint64_t>(magnitude));
    if (!figures.empty()) figures.append(static_cast<std::size_t>(decimals - 4), '0');
  }
  // The value 1.0000 with 32 decimals needs 5 + 28 = 33 figures and is refused here, before BCD is
  // touched.
  if (figures.size() > 32) throw std::overflow_error("BCD overflow");
  figures.insert(0, 32 - figures.size(), '0');
  BCD = TStoredBCD{};
  BCD.Precision = 32;
  BCD.SignSpecialPlaces = static_cast<std::uint8_t>(decimals);
  // An amount that rounds to zero gets no sign: -0.0040 at 2 decimals is stored as plain zero.
  if (c < 0 && magnitude != 0) BCD.SignSpecialPlaces |= 0x80;
  for (int i = 0; i < 32; ++i) {
    const auto figure = static_cast<std::uint8_t>(figures[i] - '0');
    BCD.Fraction[i / 2] |= (i % 2 == 0) ? figure << 4 : figure;
  }
}

TCurrency BCDToCurrency(const TStoredBCD& BCD) {
  const std::int32_t precision = BCD.Precision;
  if (precision == 0) return 0;
  if (precision > 64) throw std::invalid_argument("Invalid BCD value");
  const std::int32_t scale = BCD.SignSpecialPlaces & 0x3F;
  const bool negative = (BCD.SignSpecialPlaces & 0x80) != 0;
  const Wide limit = Wide(1) << 63;
  Wide magnitude = 0;
  bool roundAway = false;
  for (std::int32_t i = 0; i < precision; ++i) {
    const std::uint8_t byte = BCD.Fraction[i / 2];
    const int figure = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
    if (figure > 9) throw std::invalid_argument("Invalid BCD value");
    // Power of ten of this figure, and of the figure as ten-thousandths.
    const std::int32_t exponent = precision - scale - 1 - i;
    // Figures down to the fourth decimal are accumulated, and the fifth alone decides the
    // rounding. Later ones are still checked to be decimal digits.
    if (exponent >= -4) {
      magnitude = magnitude * 10 + figure;
      if (magnitude > limit) throw std::overflow_error("Currency overflow");
    } else if (exponent == -5) {
      roundAway = figure >= 5;
    }
  }
  // Fewer than four stored decimals are scaled up: 1.23 arrives as 123 and two rounds make it
  // 12300.
  for (std::int32_t e = -scale; e > -4; --e) {
    magnitude *= 10;
    if (magnitude > limit) throw std::overflow_error("Currency overflow");
  }
  if (roundAway) ++magnitude;
  return Narrow(negative ? -magnitude : magnitude);
}

}  // namespace rovida
