/*
 * Converts the administration types between the application's form (sets, enumerations,
 * application text) and the engine's (bit masks, bytes, engine text), with one function for each
 * direction.
 */
#include "engine/client/components/rovida_server_types.h"

#include "engine/client/params/client_text.h"

namespace rovida {

std::int32_t DatabaseRightsMask(const TDatabaseRights& Rights) {
  std::int32_t mask = 0;
  for (const TDatabaseRight right : Rights) mask |= RightBit(right);
  return mask;
}

TDatabaseRights DatabaseRightsOf(std::int32_t Mask) {
  TDatabaseRights rights;
  // Walks the known rights only, so mask bits outside drRead to drRestore are dropped.
  for (int i = drRead; i <= drRestore; ++i)
    if (HasRight(Mask, static_cast<TDatabaseRight>(i))) rights.insert(static_cast<TDatabaseRight>(i));
  return rights;
}

std::int32_t ProcedureRightsMask(const TProcedureRights& Rights) { return Rights.count(prExecute) != 0 ? 1 : 0; }

TProcedureRights ProcedureRightsOf(std::int32_t Mask) {
  // Only bit 0 counts: a mask of 3 gives prExecute just as 1 does, and 2 gives an empty set.
  return (Mask & 1) != 0 ? TProcedureRights{prExecute} : TProcedureRights{};
}

TServerEventInfo EngineEvent(const TEventSchedule& S) {
  TServerEventInfo e;
  e.EventDescription = ToEngineText(S.Description);
  e.EventRunType = static_cast<std::uint8_t>(S.RunType);
  e.EventStartDate = S.StartDate;
  e.EventEndDate = S.EndDate;
  e.EventStartTime = S.StartTime;
  e.EventEndTime = S.EndTime;
  e.EventInterval = S.Interval;
  e.EventDays = S.Days;
  // The enumerations start at 0 and the engine's numbers at 1: md1st (0) becomes 1 and
  // mdFirstDayOfWeek (31) becomes 32. ScheduleOf subtracts the 1 again. LastRun is not passed on,
  // as only ScheduleOf carries it.
  e.EventDayOfMonth = static_cast<std::uint8_t>(static_cast<std::uint8_t>(S.DayOfMonth) + 1);
  e.EventDayOfWeek = static_cast<std::uint8_t>(static_cast<std::uint8_t>(S.DayOfWeek) + 1);
  e.EventMonths = S.Months;
  return e;
}

TEventSchedule ScheduleOf(const TServerEventInfo& E) {
  TEventSchedule s;
  s.Description = FromEngineText(E.EventDescription);
  s.RunType = static_cast<TEventRunType>(E.EventRunType);
  s.StartDate = E.EventStartDate;
  s.EndDate = E.EventEndDate;
  s.StartTime = E.EventStartTime;
  s.EndTime = E.EventEndTime;
  s.Interval = E.EventInterval;
  s.Days = E.EventDays;
  s.DayOfMonth = static_cast<TEventDayOfMonth>(E.EventDayOfMonth - 1);
  s.DayOfWeek = static_cast<TEventDayOfWeek>(E.EventDayOfWeek - 1);
  s.Months = E.EventMonths;
  s.LastRun = E.EventLastRun;
  return s;
}

}  // namespace rovida
