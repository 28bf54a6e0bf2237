/*
 * Converts TDateTime and Currency values to the numeric and BCD forms named in the header, and
 * back. A TDateTime carries the day in its whole part and the time of day as the size of its
 * fraction, so -1.25 is day -1 at 06:00. The functions therefore truncate rather than floor and
 * take the fraction's absolute value. Currency travels as a 64-bit count of ten-thousandths, and
 * its BCD conversions work on an unsigned magnitude with the sign kept apart.
 */
#include "platform/dataset/native_values.h"

#include <cmath>
#include <string>

#include "platform/dataset/database_error.h"

namespace platform {

namespace {

// Indexed by the number of currency decimals to drop, 4 - decimals.
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

}  // namespace

std::int32_t DateTimeToNativeDate(TDateTime Value) {
  return static_cast<std::int32_t>(std::trunc(Value)) + kDateDelta;
}

std::int32_t DateTimeToNativeTime(TDateTime Value) {
  const double fraction = std::fabs(Value - std::trunc(Value));
  auto msecs = static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(kMSecsPerDay)));
  // A fraction just below 1 can round up to 86400000. A time alone has no day to carry into, so it
  // stays at the last millisecond.
  if (msecs >= kMSecsPerDay) msecs = kMSecsPerDay - 1;
  return static_cast<std::int32_t>(msecs);
}

double DateTimeToNativeTimeStamp(TDateTime Value) {
  std::int64_t day = static_cast<std::int64_t>(std::trunc(Value)) + kDateDelta;
  std::int64_t msecs = std::llround(std::fabs(Value - std::trunc(Value)) * static_cast<double>(kMSecsPerDay));
  // Here the rounded-up millisecond count can carry, so the value becomes midnight of the
  // following day.
  if (msecs >= kMSecsPerDay) {
    msecs -= kMSecsPerDay;
    ++day;
  }
  return static_cast<double>(day * kMSecsPerDay + msecs);
}

TDateTime NativeDateToDateTime(std::int32_t DayNumber) {
  return static_cast<double>(DayNumber - kDateDelta);
}

TDateTime NativeTimeToDateTime(std::int32_t MSecs) {
  return static_cast<double>(MSecs) / static_cast<double>(kMSecsPerDay);
}

TDateTime NativeTimeStampToDateTime(double MSecs) {
  const auto total = static_cast<std::int64_t>(std::llround(MSecs));
  // Undoes the sum of DateTimeToNativeTimeStamp: day number 693593 plus 21600000 ms gives day -1
  // and time 0.25, hence -1.25.
  const std::int64_t day = total / kMSecsPerDay - kDateDelta;
  const double time = static_cast<double>(total % kMSecsPerDay) / static_cast<double>(kMSecsPerDay);
  // Days before 30 December 1899 keep the time as a positive fraction.
  return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

TBcd CurrencyToBcd(Currency Value, int Decimals) {
  const int decimals = Decimals < 0 ? 0 : (Decimals > 32 ? 32 : Decimals);
  const std::int64_t raw = Value.raw();
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude does
  // not fit the signed type.
  unsigned long long magnitude = raw < 0 ? 0ull - static_cast<unsigned long long>(raw)
                                         : static_cast<unsigned long long>(raw);
  std::string figures;
  if (decimals < 4) {
    const auto divisor = static_cast<unsigned long long>(kPow10[4 - decimals]);
    // Adding half the divisor rounds halves up in magnitude, which is away from zero. With 2
    // decimals the divisor is 100, and raw 12350 (1.2350) becomes (12350 + 50) / 100 = 124.
    magnitude = (magnitude + divisor / 2) / divisor;
    if (magnitude != 0) figures = std::to_string(magnitude);
  } else if (magnitude != 0) {
    figures = std::to_string(magnitude);
    figures.append(static_cast<std::size_t>(decimals - 4), '0');
  }
  // Up to 19 figures plus 28 appended zeros can exceed the 32 places, so this check must precede
  // the subtraction below.
  if (figures.size() > 32) throw EConvertError("BCD overflow");
  figures.insert(0, 32 - figures.size(), '0');
  TBcd bcd;
  bcd.Precision = 32;
  bcd.SignSpecialPlaces = static_cast<std::uint8_t>(decimals);
  // A negative amount that rounds to nothing, such as raw -1 at 2 decimals, is stored without a
  // sign.
  if (raw < 0 && magnitude != 0) bcd.SignSpecialPlaces |= 0x80;
  for (int i = 0; i < 32; ++i) {
    const auto figure = static_cast<std::uint8_t>(figures[static_cast<std::size_t>(i)] - '0');
    bcd.Fraction[i / 2] |= static_cast<std::uint8_t>((i % 2 == 0) ? figure << 4 : figure);
  }
  return bcd;
}

Currency BcdToCurrency(const TBcd& Value) {
  const int precision = Value.Precision;
  if (precision == 0) return Currency();
  // Fraction has 32 bytes of two figures, so a larger precision would index past it.
  if (precision > 64) throw EConvertError("Invalid BCD value");
  const int scale = Value.SignSpecialPlaces & 0x3F;
  const bool negative = (Value.SignSpecialPlaces & 0x80) != 0;
  // The magnitude of the smallest 64-bit value, which is one more than the largest positive value.
  constexpr unsigned long long kLimit = 1ull << 63;
  unsigned long long magnitude = 0;
  bool round_away = false;
  for (int i = 0; i < precision; ++i) {
    const std::uint8_t byte = Value.Fraction[i / 2];
    const int figure = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
    if (figure > 9) throw EConvertError("Invalid BCD value");
    // With precision 5 and scale 4 the first figure has exponent 0 (units) and the last has -4.
    const int exponent = precision - scale - 1 - i;  // of the figure as ten-thousandths
    if (exponent >= -4) {
      // Tested before multiplying, so the product below cannot wrap.
      if (magnitude > (kLimit - static_cast<unsigned>(figure)) / 10) throw EConvertError("BCD overflow");
      magnitude = magnitude * 10 + static_cast<unsigned>(figure);
    } else if (exponent == -5) {
      // The first dropped figure alone decides the rounding; later ones are still checked to be
      // decimal.
      round_away = figure >= 5;
    }
  }
  // Scales the value up to ten-thousandths when it holds fewer than 4 decimals: 12.34 gives 1234,
  // then two rounds make it 123400.
  for (int e = -scale; e > -4; --e) {
    if (magnitude > kLimit / 10) throw EConvertError("BCD overflow");
    magnitude *= 10;
  }
  if (round_away) ++magnitude;
  if (magnitude > kLimit || (!negative && magnitude == kLimit)) throw EConvertError("BCD overflow");
  const auto signed_value = negative ? static_cast<std::int64_t>(0ull - magnitude)
                                     : static_cast<std::int64_t>(magnitude);
  return Currency::from_raw(signed_value);
}

}  // namespace platform
