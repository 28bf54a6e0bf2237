// Currency values (amount x 10,000 in a signed 64-bit integer), their
// rounding, and the stored binary-coded decimal of BCD fields.
#pragma once

#include <cstdint>

namespace rovida {

using TCurrency = std::int64_t;

// One unit (1.0000) as a raw currency value.
inline constexpr TCurrency kCurrencyOne = 10000;

// Stored BCD: precision (figures held), sign and scale (bit 7 negative,
// bits 0..5 decimals), then packed figures, two per byte, high half first.
struct TStoredBCD {
  std::uint8_t Precision = 0;
  std::uint8_t SignSpecialPlaces = 0;
  std::uint8_t Fraction[32] = {};
};
static_assert(sizeof(TStoredBCD) == 34);

// c cut / rounded to n decimals (n limited to 0..4); rounding takes halves
// away from zero. Raises std::overflow_error past the currency range.
TCurrency TruncateCurrency(std::int32_t n, TCurrency c);
TCurrency RoundCurrency(std::int32_t n, TCurrency c);
// The whole part of c.
TCurrency CurrencyInt(TCurrency c);
// c^n, each product rounded to 4 decimals; 1 for n <= 0.
TCurrency CurrencyPower(std::int32_t n, TCurrency c);

// c as a stored BCD of precision 32 with the given decimals (0..32); fewer
// than 4 decimals round halves away from zero. Raises std::overflow_error
// when the figures do not fit.
void CurrencyToBCD(std::int32_t Decimals, TStoredBCD& BCD, TCurrency c);
// The currency value of a stored BCD, 0 for precision 0; decimals past the
// fourth round halves away from zero. Raises std::invalid_argument for a
// damaged BCD and std::overflow_error outside the currency range.
TCurrency BCDToCurrency(const TStoredBCD& BCD);

inline TCurrency MaxCurrency(TCurrency a, TCurrency b) { return a > b ? a : b; }
inline TCurrency MinCurrency(TCurrency a, TCurrency b) { return a < b ? a : b; }

}  // namespace rovida
