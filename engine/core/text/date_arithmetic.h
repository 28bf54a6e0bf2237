// Date arithmetic of the SQL functions and of scheduled events.
#pragma once

#include <cstdint>

#include "engine/core/text/date_time_value.h"

namespace rovida {

// Whole units from B to A, truncated toward zero.
std::int64_t SecondsBetween(TDateTime A, TDateTime B) noexcept;
std::int64_t HoursBetween(TDateTime A, TDateTime B) noexcept;
std::int64_t DaysBetween(TDateTime A, TDateTime B) noexcept;
std::int64_t WeeksBetween(TDateTime A, TDateTime B) noexcept;

int GetDayOfWeekMondayFirst(TDateTime A) noexcept;  // 1 = Monday .. 7 = Sunday
int GetDayOfYear(TDateTime A) noexcept;             // 1 for 1 January
TDateTime GetWeekOneStart(int year) noexcept;       // Monday on or before 4 January
int GetWeekOfYear(TDateTime A) noexcept;            // ISO 8601 week

// Position 32..35 = first..fourth, 36 = last; weekday 1 = Sunday.
bool IsEventDayOfWeekPosition(int position, int weekday, TDateTime A) noexcept;

std::int64_t YearsFromMSecs(std::int64_t M) noexcept;
std::int64_t DaysFromMSecs(std::int64_t M) noexcept;
std::int64_t HoursFromMSecs(std::int64_t M) noexcept;
std::int64_t MinsFromMSecs(std::int64_t M) noexcept;
std::int64_t SecsFromMSecs(std::int64_t M) noexcept;
std::int64_t MSecsFromMSecs(std::int64_t M) noexcept;

}  // namespace rovida
