/*
 * Converts between calendar dates, day numbers and floating-point date-times, and reads the local
 * clock. Decoding a value goes through its day number and milliseconds, where it is clamped and
 * rounded to a whole millisecond, so date, time and weekday agree with each other. The encoders
 * that return a flag check their ranges, while the plain day-number conversions do not. The clock
 * reading keeps its last local time per thread.
 */
#include "engine/core/text/date_time_value.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace rovida {

namespace {

// Day 1 is 1 January of year 1; 1 January 1970 is day 719163.
constexpr std::int64_t kUnixDayNumber = 719163;

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year, so January and
  // February belong to the year before. A 400-year cycle has 146097 days, and the final shift
  // makes 1 January 1970 day 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // For months after February the -3 becomes a large unsigned number, and the addition wraps to m
  // - 3 as intended.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: it finds the 400-year cycle, the year in it, then the March-based
// month and day.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(y + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

}  // namespace

bool IsLeapYear(int year) noexcept {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) noexcept {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::int32_t EncodeDayNumber(int year, int month, int day) noexcept {
  return static_cast<std::int32_t>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      kUnixDayNumber);
}

void DecodeDayNumber(std::int32_t day_number, int& year, int& month, int& day) noexcept {
  CivilFromDays(static_cast<std::int64_t>(day_number) - kUnixDayNumber, year, month, day);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) noexcept {
  // On false the value is left as it was, which Now relies on.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  value = EncodeDayNumber(year, month, day) - kDateDelta;
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) noexcept {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999)
    return false;
  value = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

TTimeStamp DateTimeToTimeStamp(TDateTime value) noexcept {
  // Outside years 1..9999 (or not a number) the value is clamped, so that
  // no conversion below overflows.
  if (!(value > -kDateDelta)) value = std::isnan(value) ? 0.0 : -kDateDelta + 1;
  if (value > 2958466.0) value = 2958466.0;
  const std::int64_t ms = std::llround(value * kMSecsPerDay);
  TTimeStamp t;
  // The division truncates toward zero and the time takes the absolute remainder: -1.25 gives 29
  // December 1899, 06:00. Values between -1 and 0 share the day of 0, so -0.25 reads the same as
  // 0.25.
  t.Date = static_cast<std::int32_t>(kDateDelta + ms / kMSecsPerDay);
  t.Time = static_cast<std::int32_t>(std::llabs(ms) % kMSecsPerDay);
  return t;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) noexcept {
  const double date = static_cast<double>(stamp.Date) - kDateDelta;
  const double time = static_cast<double>(stamp.Time) / kMSecsPerDay;
  // Before day 0 the time is subtracted, to match the split above: day -1 at 06:00 is -1.25.
  return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) noexcept {
  DecodeDayNumber(DateTimeToTimeStamp(value).Date, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) noexcept {
  std::int32_t ms = DateTimeToTimeStamp(value).Time;
  hour = ms / 3600000;
  ms %= 3600000;
  minute = ms / 60000;
  ms %= 60000;
  second = ms / 1000;
  msec = ms % 1000;
}

// Day 1 is a Monday, so it yields 2.
int DayOfWeek(TDateTime value) noexcept { return DateTimeToTimeStamp(value).Date % 7 + 1; }

TDateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The local time of a second is worked out once: a table made for each
  // look-up stamps its header with the time each time.
  thread_local std::time_t last_second = 0;
  thread_local bool has_last = false;
  thread_local std::tm local{};
  if (!has_last || t != last_second) {
    // On failure the zeroed structure has day 0 of the month, which TryEncodeDate refuses, so the
    // date part stays 0.
    if (localtime_r(&t, &local) == nullptr) local = std::tm{};
    last_second = t;
    has_last = true;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  TDateTime date = 0;
  TDateTime time = 0;
  TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
  // A leap second reported as 60 is folded into 59, as TryEncodeTime would refuse it.
  TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
                static_cast<int>(ms.count()), time);
  return date + time;
}

int CurrentYear() {
  int y = 0, m = 0, d = 0;
  DecodeDate(Now(), y, m, d);
  return y;
}

}  // namespace rovida
