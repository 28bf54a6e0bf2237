/*
 * Rounds on the absolute value and puts the sign back at the end, so -2.5 and 2.5 both go to an
 * even 2 in size.
 */
#include "platform/rounding.h"

#include <cmath>

namespace platform {

namespace {
constexpr long double kTolerance = 0.00001L;
}  // namespace

double RoundABNT(double value, int digits) {
  if (!std::isfinite(value)) return value;
  if (digits > 15) digits = 15;
  if (digits < -15) digits = -15;
  // Negative digits give a scale below 1: 1350 with -2 becomes 13.5, rounds to the even 14 and
  // returns as 1400.
  const long double scale = std::pow(10.0L, digits);
  const bool negative = value < 0;
  const long double scaled = std::fabs(static_cast<long double>(value)) * scale;
  long double whole = std::floor(scaled);
  const long double rest = scaled - whole;
  if (std::fabs(rest - 0.5L) < kTolerance) {
    // Exactly half: keep the even digit.
    if (std::fmod(whole, 2.0L) != 0.0L) whole += 1.0L;
  } else if (rest > 0.5L) {
    whole += 1.0L;
  }
  const long double result = whole / scale;
  return static_cast<double>(negative ? -result : result);
}

}  // namespace platform
