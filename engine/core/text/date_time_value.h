// Date-time values of the engine: 64-bit floats counting days since
// 30 December 1899, the fraction being the time of day; and their split
// form, a day number (1 = 1 January of year 1) and milliseconds of the day.
#pragma once

#include <cstdint>

namespace rovida {

using TDateTime = double;

struct TTimeStamp {
  std::int32_t Time = 0;  // milliseconds since midnight
  std::int32_t Date = 0;  // day number, 1 = 1 January of year 1
};

inline constexpr std::int32_t kDateDelta = 693594;  // day number of 30 December 1899
inline constexpr std::int64_t kMSecsPerDay = 86400000;

bool IsLeapYear(int year) noexcept;
int DaysInMonth(int year, int month) noexcept;

// False for a date or time that does not exist (years 1..9999).
bool TryEncodeDate(int year, int month, int day, TDateTime& value) noexcept;
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) noexcept;
void DecodeDate(TDateTime value, int& year, int& month, int& day) noexcept;
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) noexcept;

// Negative values count whole days back, the fraction still being the time.
TTimeStamp DateTimeToTimeStamp(TDateTime value) noexcept;
TDateTime TimeStampToDateTime(const TTimeStamp& stamp) noexcept;
// Year, month and day of a day number.
void DecodeDayNumber(std::int32_t day_number, int& year, int& month, int& day) noexcept;
std::int32_t EncodeDayNumber(int year, int month, int day) noexcept;

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value) noexcept;
// Local date and time of this machine.
TDateTime Now();
int CurrentYear();

}  // namespace rovida
