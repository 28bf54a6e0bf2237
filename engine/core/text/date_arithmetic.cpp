/*
 * Computes differences, calendar positions and duration parts from date-time values. Dates are
 * first turned into day numbers and milliseconds, so the calendar work is done on whole numbers.
 * Weekdays follow from the day number modulo 7, and the week functions rest on the Monday that
 * begins week one.
 */
#include "engine/core/text/date_arithmetic.h"

namespace rovida {

namespace {

constexpr std::int64_t kYear = 31536000000LL;  // 365 days
constexpr std::int64_t kDay = 86400000;
constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kMinute = 60000;

std::int64_t MSecsBetween(TDateTime A, TDateTime B) {
  // The day difference is widened to 64 bits before the multiplication, which would overflow 32
  // bits beyond 24 days.
  const TTimeStamp a = DateTimeToTimeStamp(A);
  const TTimeStamp b = DateTimeToTimeStamp(B);
  return (static_cast<std::int64_t>(a.Date) - b.Date) * kDay + (a.Time - b.Time);
}

std::int32_t DayNumber(TDateTime A) { return DateTimeToTimeStamp(A).Date; }

std::int32_t WeekOneStartDay(int year) {
  // Takes the first Monday of the year and goes back a week if it lies after 4 January. In 2020
  // that Monday is the 6th, so week one starts on 30 December 2019.
  std::int32_t day = EncodeDayNumber(year, 1, 1);
  while (day % 7 != 1) ++day;  // day 1 of the count is a Monday
  return day <= EncodeDayNumber(year, 1, 4) ? day : day - 7;
}

}  // namespace

std::int64_t SecondsBetween(TDateTime A, TDateTime B) noexcept { return MSecsBetween(A, B) / 1000; }
std::int64_t HoursBetween(TDateTime A, TDateTime B) noexcept { return MSecsBetween(A, B) / kHour; }
std::int64_t DaysBetween(TDateTime A, TDateTime B) noexcept { return MSecsBetween(A, B) / kDay; }
std::int64_t WeeksBetween(TDateTime A, TDateTime B) noexcept {
  return MSecsBetween(A, B) / (7 * kDay);
}

int GetDayOfWeekMondayFirst(TDateTime A) noexcept {
  const int day = DayOfWeek(A);  // 1 = Sunday
  return day == 1 ? 7 : day - 1;
}

int GetDayOfYear(TDateTime A) noexcept {
  int y = 0, m = 0, d = 0;
  DecodeDate(A, y, m, d);
  return DayNumber(A) - EncodeDayNumber(y, 1, 1) + 1;
}

TDateTime GetWeekOneStart(int year) noexcept {
  return static_cast<TDateTime>(WeekOneStartDay(year) - kDateDelta);
}

int GetWeekOfYear(TDateTime A) noexcept {
  int y = 0, m = 0, d = 0;
  DecodeDate(A, y, m, d);
  const std::int32_t day = DayNumber(A);
  // Next year is tried first because late December can belong to its week one, as 30 December 2019
  // does. Early January can still belong to the year before: 1 January 2021 is day 369 from the
  // 2020 start, and (369 + 6) / 7 gives week 53.
  std::int32_t start = WeekOneStartDay(y + 1);
  if (day < start) start = WeekOneStartDay(y);
  if (day < start) start = WeekOneStartDay(y - 1);
  const std::int32_t n = day - start + 1;
  return (n + 6) / 7;
}

bool IsEventDayOfWeekPosition(int position, int weekday, TDateTime A) noexcept {
  int y = 0, m = 0, d = 0;
  DecodeDate(A, y, m, d);
  const std::int32_t first = EncodeDayNumber(y, m, 1);
  auto weekday_of = [](std::int32_t day) { return day % 7 + 1; };  // 1 = Sunday
  if (position >= 32 && position <= 35) {
    int count = 0;
    for (int day = 1; day <= DaysInMonth(y, m); ++day) {
      // Position 33 with weekday 2 matches the second Monday only.
      if (weekday_of(first + day - 1) == weekday && ++count == position - 31) return day == d;
    }
    return false;
  }
  if (position == 36) {
    for (int day = DaysInMonth(y, m); day >= 1; --day) {
      if (weekday_of(first + day - 1) == weekday) return day == d;
    }
  }
  return false;
}

// These six functions split one duration into parts, with a year fixed at 365 days: 90061001 gives
// 0 years and one of each other unit. Parts of a negative duration are negative or zero.
std::int64_t YearsFromMSecs(std::int64_t M) noexcept { return M / kYear; }
std::int64_t DaysFromMSecs(std::int64_t M) noexcept { return (M % kYear) / kDay; }
std::int64_t HoursFromMSecs(std::int64_t M) noexcept { return (M % kYear % kDay) / kHour; }
std::int64_t MinsFromMSecs(std::int64_t M) noexcept { return (M % kYear % kDay % kHour) / kMinute; }
std::int64_t SecsFromMSecs(std::int64_t M) noexcept {
  return (M % kYear % kDay % kHour % kMinute) / 1000;
}
std::int64_t MSecsFromMSecs(std::int64_t M) noexcept { return M % kYear % kDay % kHour % kMinute % 1000; }

}  // namespace rovida
