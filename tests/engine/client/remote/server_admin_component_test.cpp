// The session component administering a remote server through its
// administration port: rights sets and event enumerations converted on the
// way, a session past the last one, and a local or inactive session.
#include <gtest/gtest.h>

#include "engine/client/components/rovida_session.h"
#include "tests/engine/client/remote/remote_fixture.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace rovida;

class ServerAdminComponent : public test_support::RemoteComponentTest {
 protected:
  // Points the session at the fixture server's administration port rather than its ordinary one.
  // SetActive comes last because connecting and logging in happen inside it, so the address, port,
  // pass phrase and credentials must already be set. The caller names the session beforehand.
  void Activate(TROVIDASession& Session) {
    Session.SetSessionType(TSessionType::stRemote);
    Session.SetRemoteAddress("127.0.0.1");
    Session.SetRemotePort(Server.AdminPort());
    Session.SetRemoteEncryption(true);
    Session.SetRemoteEncryptionPassword(test_support::kServerPassPhrase);
    Session.SetRemoteUser("Admin");
    Session.SetRemotePassword(test_support::kAdminPassword);
    Session.SetActive(true);
  }
};

// Database rights and events are written through the session, then checked in the server's own
// configuration, which shows the converted numbers. Reading them back through the session checks
// the opposite conversion.
TEST_F(ServerAdminComponent, RightsAndEventsTravelConverted) {
  test_support::TempFolder folder;
  TROVIDASession session;
  session.SetSessionName("Admin1");
  Activate(session);
  session.AddRemoteDatabase("shop", "the shop", folder.Text());
  session.AddRemoteDatabaseUser("shop", "clerk", {drRead, drUpdate, drBackup});
  std::int32_t mask = 0;
  Server.Configuration().GetDatabaseUser("shop", "clerk", mask);
  // 517 is 1 + 4 + 512, one bit for each of the three rights in the set.
  EXPECT_EQ(mask, 517);
  TDatabaseRights rights;
  session.GetRemoteDatabaseUser("shop", "clerk", rights);
  EXPECT_EQ(rights, (TDatabaseRights{drRead, drUpdate, drBackup}));

  session.AddRemoteProcedure("close_day", "");
  session.AddRemoteProcedureUser("close_day", "clerk", {prExecute});
  TProcedureRights procedureRights;
  session.GetRemoteProcedureUser("close_day", "clerk", procedureRights);
  EXPECT_EQ(procedureRights, TProcedureRights{prExecute});

  TEventSchedule schedule;
  schedule.Description = "fechamento às 23h";
  schedule.RunType = TEventRunType::rtMonthly;
  schedule.DayOfMonth = TEventDayOfMonth::mdLastDayOfWeek;
  schedule.DayOfWeek = TEventDayOfWeek::wdFriday;
  session.AddRemoteEvent("month end", schedule);
  TServerEventInfo stored;
  ASSERT_TRUE(Server.Configuration().GetEvent("month end", stored));
  // The last-day-of-week choice is stored as 36, beyond the 31 real dates, so it can't be mistaken
  // for one. Weekdays count from Sunday as 1, which makes Friday 6.
  EXPECT_EQ(stored.EventDayOfMonth, 36);
  EXPECT_EQ(stored.EventDayOfWeek, 6);
  // The low end of both enumerations: the first day and Sunday must each be stored as 1, not 0.
  schedule.DayOfMonth = TEventDayOfMonth::md1st;
  schedule.DayOfWeek = TEventDayOfWeek::wdSunday;
  session.ModifyRemoteEvent("month end", schedule);
  ASSERT_TRUE(Server.Configuration().GetEvent("month end", stored));
  EXPECT_EQ(stored.EventDayOfMonth, 1);
  EXPECT_EQ(stored.EventDayOfWeek, 1);
  TEventSchedule read;
  session.GetRemoteEvent("month end", read);
  EXPECT_EQ(read.Description, "fechamento às 23h");
  EXPECT_EQ(read.RunType, TEventRunType::rtMonthly);
  EXPECT_EQ(read.DayOfMonth, TEventDayOfMonth::md1st);
  EXPECT_EQ(read.DayOfWeek, TEventDayOfWeek::wdSunday);

  TServerSessionInfo info;
  // A marker value: asking for a position that has no session must return false and leave the
  // caller's record as it was.
  info.UserName = "untouched";
  EXPECT_FALSE(session.GetRemoteSessionInfo(5, info));
  EXPECT_EQ(info.UserName, "untouched");
  EXPECT_EQ(session.GetRemoteEngineVersion(), "4.29 Build 1");
  session.SetActive(false);
}

TEST_F(ServerAdminComponent, LocalSessionsAnswerEmptyAndInactiveOnesRefuse) {
  TROVIDASession session;
  session.SetSessionName("Local1");
  // The leftover entry shows that a local session clears the list it is given, instead of
  // returning without touching it.
  std::vector<std::string> names{"stale"};
  EXPECT_THROW(session.GetRemoteUserNames(names), std::exception);
  // No session type was set, so activation here needs no server address or login.
  session.SetActive(true);
  session.GetRemoteUserNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(session.GetRemoteSessionCount(), 0);
  EXPECT_EQ(session.GetRemoteServerName(), "");
  session.SetActive(false);
}

}  // namespace
