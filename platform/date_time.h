// TDateTime: the date-time of the fiscal model, days since 30 December 1899
// with the time of day as the fraction (0 means none).
#pragma once

#include <string>

namespace platform {

using TDateTime = double;

struct DateTimeParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0);
// The parts of a date-time, to the nearest millisecond.
DateTimeParts DecodeDateTime(TDateTime value);

// Day of the week, 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// The computer's current local date and time.
TDateTime Now();

// Seconds since 1970-01-01 00:00:00 of a date-time taken as UTC, and back.
long long ToUnixSeconds(TDateTime value);
TDateTime FromUnixSeconds(long long seconds);

}  // namespace platform
