// Scheduled events: when each run type is due, and the server running
// them at the times of a clock the test drives, once per period, logging
// a job that fails and going on.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/text/date_time_value.h"
#include "engine/server/scheduled_events.h"
#include "tests/support/database_server.h"

namespace {

using rovida::TDateTime;
using rovida::TServerEventInfo;
using rovida::server::IsEventDue;

TDateTime At(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(rovida::TryEncodeDate(Year, Month, Day, date));
  EXPECT_TRUE(rovida::TryEncodeTime(Hour, Minute, Second, 0, time));
  return date + time;
}

TDateTime Clock(int Hour, int Minute) { return At(1899, 12, 30, Hour, Minute); }

// An event of the whole of 2026, all day, every weekday and month.
TServerEventInfo Event(std::uint8_t RunType, std::uint16_t Interval = 1) {
  TServerEventInfo e;
  e.EventRunType = RunType;
  e.EventInterval = Interval;
  e.EventStartDate = At(2026, 1, 1);
  e.EventEndDate = At(2026, 12, 31);
  e.EventStartTime = Clock(0, 0);
  e.EventEndTime = Clock(23, 59);
  e.EventDays.fill(true);
  e.EventMonths.fill(true);
  return e;
}

TEST(ScheduledEvents, WhenEachRunTypeIsDue) {
  struct Case {
    const char* What;
    TServerEventInfo E;
    TDateTime Now;
    bool Due;
  };
  std::vector<Case> cases;
  cases.push_back({"once, never run", Event(0), At(2026, 5, 4, 10), true});
  {
    TServerEventInfo e = Event(0);
    e.EventLastRun = At(2026, 5, 4, 9);
    cases.push_back({"once, run already", e, At(2026, 5, 4, 10), false});
  }
  cases.push_back({"outside the dates", Event(0), At(2027, 1, 1, 10), false});
  {
    TServerEventInfo e = Event(2);
    e.EventStartTime = Clock(23, 0);
    e.EventEndTime = Clock(1, 0);
    cases.push_back({"a time window past midnight never wraps", e, At(2026, 5, 4, 23, 30), false});
  }
  {
    TServerEventInfo e = Event(0);
    e.EventEndDate = At(2025, 12, 1);
    cases.push_back({"end date before the start", e, At(2026, 5, 4, 10), false});
  }
  {
    TServerEventInfo e = Event(1, 0);
    e.EventLastRun = At(2026, 5, 4, 9, 59);
    cases.push_back({"hourly, interval 0: every check", e, At(2026, 5, 4, 10), true});
  }
  {
    TServerEventInfo e = Event(1, 2);
    e.EventLastRun = At(2026, 5, 4, 8, 1);
    cases.push_back({"hourly 2, one hour 59 later", e, At(2026, 5, 4, 10, 0), false});
    cases.push_back({"hourly 2, two hours later", e, At(2026, 5, 4, 10, 1), true});
  }
  {
    TServerEventInfo e = Event(2);
    e.EventLastRun = At(2026, 5, 4, 2);
    cases.push_back({"daily, same day", e, At(2026, 5, 4, 23), false});
    cases.push_back({"daily, next day", e, At(2026, 5, 5, 2), true});
  }
  {
    TServerEventInfo e = Event(3);
    e.EventDays.fill(false);
    e.EventDays[1] = true;  // Monday
    e.EventLastRun = At(2026, 4, 27, 0);
    cases.push_back({"weekly on Mondays, a Monday a week on", e, At(2026, 5, 4, 10), true});
    cases.push_back({"weekly on Mondays, a Tuesday", e, At(2026, 5, 5, 10), false});
    e.EventLastRun = At(2026, 5, 4, 0);
    cases.push_back({"weekly on Mondays, run this Monday", e, At(2026, 5, 4, 10), false});
  }
  {
    TServerEventInfo e = Event(4);
    e.EventDayOfMonth = 31;
    cases.push_back({"monthly on the 31st, in April", e, At(2026, 4, 30, 10), false});
    cases.push_back({"monthly on the 31st, in May", e, At(2026, 5, 31, 10), true});
    e.EventDayOfMonth = 36;  // the last...
    e.EventDayOfWeek = 6;    // ...Friday
    cases.push_back({"last Friday", e, At(2026, 5, 29, 10), true});
    cases.push_back({"a Friday, not the last", e, At(2026, 5, 22, 10), false});
    e.EventMonths.fill(false);
    cases.push_back({"last Friday of a month not flagged", e, At(2026, 5, 29, 10), false});
  }
  cases.push_back({"unknown run type", Event(9), At(2026, 5, 4, 10), false});
  for (const Case& c : cases) EXPECT_EQ(IsEventDue(c.E, c.Now), c.Due) << c.What;
}

// The job the test's engine runs: counts runs per event; "broken" raises
// and "unfinished" does not complete.
std::mutex gSection;
std::map<std::string, int> gRuns;

bool RunJob(std::int32_t, std::string& Name, bool& Completed) {
  {
    std::lock_guard<std::mutex> lock(gSection);
    ++gRuns[Name];
  }
  if (Name == "broken") throw std::runtime_error("the job failed");
  Completed = Name != "unfinished";
  return true;
}

int Runs(const std::string& Name) {
  std::lock_guard<std::mutex> lock(gSection);
  return gRuns[Name];
}

class ServerEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    gRuns.clear();
    rovida::GetDataEngine().SetServerScheduledEventCallback(0, RunJob);
    rovida::server::TServerHostSettings settings;
    settings.Clock = [this] { return Now.load(); };
    settings.EventCheckIntervalMs = 0;  // the test checks
    settings.LogSink = [this](const rovida::server::TLogEntry& Entry) {
      std::lock_guard<std::mutex> lock(gSection);
      Log.push_back(Entry);
    };
    Server = std::make_unique<test_support::TestServer>(std::string(), std::string(), settings);
  }
  void TearDown() override {
    Server.reset();
    rovida::GetDataEngine().SetServerScheduledEventCallback(0, nullptr);
  }
  void CheckAt(TDateTime When) {
    Now = When;
    Server->Host().CheckScheduledEvents();
    Server->Host().WaitForScheduledEvents();
  }
  bool Logged(const std::string& Text, rovida::server::TLogCategory Category) {
    std::lock_guard<std::mutex> lock(gSection);
    for (const auto& e : Log)
      if (e.Text == Text && e.Category == Category && e.EventType == rovida::server::TLogEventType::leScheduledEvent)
        return true;
    return false;
  }

  std::atomic<TDateTime> Now{0};
  std::vector<rovida::server::TLogEntry> Log;
  std::unique_ptr<test_support::TestServer> Server;
};

TEST_F(ServerEvents, ADailyEventRunsOncePerDayFromItsNominalStart) {
  TServerEventInfo e = Event(2);
  e.EventStartTime = Clock(2, 0);
  e.EventEndTime = Clock(3, 0);
  ASSERT_TRUE(Server->Configuration().AddEvent("nightly", e));
  CheckAt(At(2026, 5, 4, 1, 59));
  EXPECT_EQ(Runs("nightly"), 0);
  CheckAt(At(2026, 5, 4, 2, 0, 30));
  EXPECT_EQ(Runs("nightly"), 1);
  TServerEventInfo read;
  Server->Configuration().GetEvent("nightly", read);
  EXPECT_EQ(read.EventLastRun, At(2026, 5, 4, 2, 0));
  CheckAt(At(2026, 5, 4, 2, 1, 30));
  CheckAt(At(2026, 5, 4, 2, 59));
  EXPECT_EQ(Runs("nightly"), 1);
  CheckAt(At(2026, 5, 5, 2, 0));
  EXPECT_EQ(Runs("nightly"), 2);
  EXPECT_TRUE(Logged("Scheduled event nightly started", rovida::server::TLogCategory::lcInformation));
  EXPECT_TRUE(Logged("Scheduled event nightly completed", rovida::server::TLogCategory::lcInformation));
}

TEST_F(ServerEvents, AFailingOrUnfinishedJobIsLoggedAndTriedAgainAndTheServerGoesOn) {
  ASSERT_TRUE(Server->Configuration().AddEvent("broken", Event(0)));
  ASSERT_TRUE(Server->Configuration().AddEvent("unfinished", Event(0)));
  ASSERT_TRUE(Server->Configuration().AddEvent("fine", Event(0)));
  CheckAt(At(2026, 5, 4, 10));
  CheckAt(At(2026, 5, 4, 10, 1));
  EXPECT_EQ(Runs("broken"), 2);
  EXPECT_EQ(Runs("unfinished"), 2);
  EXPECT_EQ(Runs("fine"), 1);
  EXPECT_TRUE(Logged("Scheduled event broken error [the job failed]", rovida::server::TLogCategory::lcError));
  EXPECT_TRUE(Logged("Scheduled event unfinished did not complete", rovida::server::TLogCategory::lcWarning));
  TServerEventInfo read;
  Server->Configuration().GetEvent("broken", read);
  EXPECT_EQ(read.EventLastRun, 0);
  auto client = Server->Connect();
  EXPECT_TRUE(client->LoggedIn());
}

TEST_F(ServerEvents, ARunningEventIsNotStartedAgain) {
  ASSERT_TRUE(Server->Configuration().AddEvent("long", Event(1, 0)));
  Server->Configuration().ModifyEventInProgress("long", true, At(2026, 5, 4, 9));
  CheckAt(At(2026, 5, 4, 10));
  EXPECT_EQ(Runs("long"), 0);
  Server->Configuration().ModifyEventInProgress("long", false);
  CheckAt(At(2026, 5, 4, 10, 1));
  EXPECT_EQ(Runs("long"), 1);
}

TEST(ScheduledEventTimer, TheServerChecksByItself) {
  gRuns.clear();
  rovida::GetDataEngine().SetServerScheduledEventCallback(0, RunJob);
  rovida::server::TServerHostSettings settings;
  settings.EventCheckIntervalMs = 50;
  {
    test_support::TestServer server({}, {}, settings);
    TServerEventInfo e = Event(0);
    e.EventStartDate = 0;
    e.EventEndDate = At(9999, 12, 31);
    ASSERT_TRUE(server.Configuration().AddEvent("soon", e));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Runs("soon") == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Runs("soon"), 1);
  }
  rovida::GetDataEngine().SetServerScheduledEventCallback(0, nullptr);
}

}  // namespace
