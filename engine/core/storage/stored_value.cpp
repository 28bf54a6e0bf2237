/*
 * Splits a stored timestamp, one double counting milliseconds, into day number and time of day,
 * and joins the two again; both halves of the split round the same way first, so they agree around
 * midnight.
 */
#include "engine/core/storage/stored_value.h"

#include <cmath>

namespace rovida {

namespace {

// Rounded milliseconds of a stored timestamp, kept inside the 64-bit range
// so that damaged values cannot overflow the split below.
std::int64_t RoundedMSecs(double MSecs) noexcept {
  if (std::isnan(MSecs)) return 0;
  constexpr double kLimit = 9.0e18;
  if (MSecs > kLimit) return static_cast<std::int64_t>(kLimit);
  if (MSecs < -kLimit) return -static_cast<std::int64_t>(kLimit);
  return std::llround(MSecs);
}

// Division rounding down, where C++ rounds toward zero. It keeps the time of day from 0 to
// 86,399,999 before day 0 too: -1 ms gives day -1 and time 86,399,999.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::int32_t StoredTimestampDay(double MSecs) noexcept {
  return static_cast<std::int32_t>(FloorDiv(RoundedMSecs(MSecs), kMSecsPerDay));
}

std::int32_t StoredTimestampTime(double MSecs) noexcept {
  const std::int64_t ms = RoundedMSecs(MSecs);
  return static_cast<std::int32_t>(ms - FloorDiv(ms, kMSecsPerDay) * kMSecsPerDay);
}

TDateTime StoredTimestampToDateTime(double MSecs) noexcept {
  return TimeStampToDateTime(TTimeStamp{StoredTimestampTime(MSecs), StoredTimestampDay(MSecs)});
}

double DateTimeToStoredTimestamp(TDateTime Value) noexcept {
  const TTimeStamp stamp = DateTimeToTimeStamp(Value);
  return static_cast<double>(stamp.Date) * static_cast<double>(kMSecsPerDay) + stamp.Time;
}

}  // namespace rovida
