// The application's types of server administration, shared by the engine
// component (a server's own configuration) and the session component (a
// remote server's): rights as sets, an event's schedule with its
// enumerations, and the log record. The engine and the wire carry rights as
// bit masks (bit n for value n) and days numbered from 1.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/runtime/data_server.h"
#include "engine/core/runtime/database_right.h"
#include "engine/core/text/date_time_value.h"

namespace rovida {

using TDatabaseRights = std::set<TDatabaseRight>;
enum TProcedureRight : std::uint8_t { prExecute };
using TProcedureRights = std::set<TProcedureRight>;

enum class TEventRunType : std::uint8_t { rtOnce, rtHourly, rtDaily, rtWeekly, rtMonthly };
enum class TEventDayOfWeek : std::uint8_t { wdSunday, wdMonday, wdTuesday, wdWednesday, wdThursday, wdFriday, wdSaturday };
// md1st .. md31st are 0 .. 30.
enum class TEventDayOfMonth : std::uint8_t {
  md1st = 0,
  md31st = 30,
  mdFirstDayOfWeek = 31,
  mdSecondDayOfWeek,
  mdThirdDayOfWeek,
  mdFourthDayOfWeek,
  mdLastDayOfWeek
};
using TEventDays = std::array<bool, 7>;     // Sunday first
using TEventMonths = std::array<bool, 12>;  // January first

// A scheduled event's settings; LastRun is read only.
struct TEventSchedule {
  std::string Description;
  TEventRunType RunType = TEventRunType::rtOnce;
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;
  std::uint16_t Interval = 0;
  TEventDays Days{};
  TEventDayOfMonth DayOfMonth = TEventDayOfMonth::md1st;
  TEventDayOfWeek DayOfWeek = TEventDayOfWeek::wdSunday;
  TEventMonths Months{};
  TDateTime LastRun = 0;
};

// The 416-byte server log record, byte for byte.
using TLogRecord = TDataLogRecord;

std::int32_t DatabaseRightsMask(const TDatabaseRights& Rights);
TDatabaseRights DatabaseRightsOf(std::int32_t Mask);
std::int32_t ProcedureRightsMask(const TProcedureRights& Rights);
TProcedureRights ProcedureRightsOf(std::int32_t Mask);
// Texts converted to the engine's, days numbered from 1.
TServerEventInfo EngineEvent(const TEventSchedule& Schedule);
TEventSchedule ScheduleOf(const TServerEventInfo& Event);

}  // namespace rovida
