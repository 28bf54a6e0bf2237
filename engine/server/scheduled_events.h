// When a scheduled event is due: its run type, its date and time windows,
// its interval since the last completed run, its weekdays, months and day
// of the month. The server's event check asks this of every idle event.
#pragma once

#include "engine/core/runtime/data_server.h"
#include "engine/core/text/date_time_value.h"

namespace rovida::server {

enum class TEventRunType : std::uint8_t { rtOnce = 0, rtHourly, rtDaily, rtWeekly, rtMonthly };

// Whether Event is due at Now (local date-time).
bool IsEventDue(const TServerEventInfo& Event, TDateTime Now) noexcept;

// The nominal start of a run begun at Now: Now itself for an hourly event,
// else the start time on today's date, or on yesterday's when Now is
// before the start time. A completed run's last run becomes this, so a
// daily job that ends late is still due at the same time next day.
TDateTime EventNominalStart(const TServerEventInfo& Event, TDateTime Now) noexcept;

}  // namespace rovida::server
