// The native forms in which datasets keep field and parameter values in
// their record buffers: dates as day numbers (1 January of year 1 is day
// 1), times as milliseconds of the day, date-times as a 64-bit float of
// milliseconds counted the same way, and BCD numbers of 34 bytes.
#pragma once

#include <cstdint>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace platform {

// Day number of 30 December 1899, day 0 of TDateTime.
inline constexpr std::int32_t kDateDelta = 693594;
inline constexpr std::int64_t kMSecsPerDay = 86400000;

std::int32_t DateTimeToNativeDate(TDateTime Value);
std::int32_t DateTimeToNativeTime(TDateTime Value);
double DateTimeToNativeTimeStamp(TDateTime Value);
TDateTime NativeDateToDateTime(std::int32_t DayNumber);
TDateTime NativeTimeToDateTime(std::int32_t MSecs);
TDateTime NativeTimeStampToDateTime(double MSecs);

// A binary-coded decimal: the figures held, sign (bit 7) and decimals
// (bits 0 to 5), then the figures packed two per byte, high half first.
struct TBcd {
  std::uint8_t Precision = 0;
  std::uint8_t SignSpecialPlaces = 0;
  std::uint8_t Fraction[32] = {};
};
static_assert(sizeof(TBcd) == 34);

// Precision 32 with the given decimals (0 to 32); fewer than 4 decimals
// round halves away from zero.
TBcd CurrencyToBcd(Currency Value, int Decimals = 4);
// Precision 0 reads as 0; a damaged value or one outside the currency
// range raises EConvertError.
Currency BcdToCurrency(const TBcd& Value);

}  // namespace platform
