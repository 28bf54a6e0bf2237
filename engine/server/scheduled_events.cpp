/*
 * Decides whether a scheduled event should start at a given moment and which start time that run
 * belongs to. IsEventDue combines the event's time and date windows, both ends included, with a
 * test chosen by its run type. Nothing is stored here: the last run comes in with the event.
 */
#include "engine/server/scheduled_events.h"

#include "engine/core/text/date_arithmetic.h"

namespace rovida::server {

namespace {

bool WithinTime(const TServerEventInfo& E, TDateTime Now) noexcept {
  const std::int32_t now = DateTimeToTimeStamp(Now).Time;
  return now >= DateTimeToTimeStamp(E.EventStartTime).Time && now <= DateTimeToTimeStamp(E.EventEndTime).Time;
}

bool WithinDates(const TServerEventInfo& E, TDateTime Now) noexcept {
  const std::int32_t now = DateTimeToTimeStamp(Now).Date;
  return now >= DateTimeToTimeStamp(E.EventStartDate).Date && now <= DateTimeToTimeStamp(E.EventEndDate).Date;
}

bool DayCondition(const TServerEventInfo& E, TDateTime Now) noexcept {
  const int dayOfMonth = E.EventDayOfMonth;
  if (dayOfMonth >= 1 && dayOfMonth <= 31) {
    int year = 0, month = 0, day = 0;
    DecodeDate(Now, year, month, day);
    return day == dayOfMonth;
  }
  // Values 32 to 36 select a position of EventDayOfWeek instead of a fixed date; anything outside
  // 1 to 36 matches no day.
  if (dayOfMonth >= 32 && dayOfMonth <= 36) return IsEventDayOfWeekPosition(dayOfMonth, E.EventDayOfWeek, Now);
  return false;
}

}  // namespace

bool IsEventDue(const TServerEventInfo& E, TDateTime Now) noexcept {
  const bool windows = WithinTime(E, Now) && WithinDates(E, Now);
  switch (static_cast<TEventRunType>(E.EventRunType)) {
    case TEventRunType::rtOnce:
      // A last run of 0 stands for an event that has not run yet.
      return E.EventLastRun == 0 && windows;
    case TEventRunType::rtHourly:
      return HoursBetween(Now, E.EventLastRun) >= E.EventInterval && windows;
    case TEventRunType::rtDaily:
      return DaysBetween(Now, E.EventLastRun) >= E.EventInterval && windows;
    case TEventRunType::rtWeekly:
      // DayOfWeek counts from 1, the array from 0.
      return WeeksBetween(Now, E.EventLastRun) >= E.EventInterval && windows &&
             E.EventDays[static_cast<std::size_t>(DayOfWeek(Now) - 1)];
    case TEventRunType::rtMonthly: {
      int year = 0, month = 0, day = 0;
      DecodeDate(Now, year, month, day);
      return WithinDates(E, Now) && E.EventMonths[static_cast<std::size_t>(month - 1)] && DayCondition(E, Now) &&
             WithinTime(E, Now);
    }
  }
  return false;
}

// Hourly events use Now itself. For the others, with a start time of 22:00, a call at 23:00 gives
// 22:00 the same day, while one at 01:00 gives 22:00 the day before.
TDateTime EventNominalStart(const TServerEventInfo& E, TDateTime Now) noexcept {
  if (static_cast<TEventRunType>(E.EventRunType) == TEventRunType::rtHourly) return Now;
  TTimeStamp stamp = DateTimeToTimeStamp(Now);
  const std::int32_t start = DateTimeToTimeStamp(E.EventStartTime).Time;
  if (stamp.Time < start) --stamp.Date;
  stamp.Time = start;
  return TimeStampToDateTime(stamp);
}

}  // namespace rovida::server
