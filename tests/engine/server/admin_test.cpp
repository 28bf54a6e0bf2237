// The administration port against a server on 127.0.0.1: its handshake,
// the users, databases, procedures and events an administrator manages,
// the settings, the log and the data sessions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/wire/request_codes.h"
#include "tests/support/database_server.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"

namespace {

using rovida::testing_support::ErrorCodeOf;
using test_support::TestServer;

// Runs a server within the test and drives it over its administration port, checking the error
// code of each refusal and the state read back after each change. A test starts its own
// TestServer, takes a session from ConnectAdmin, makes changes through it and then confirms them
// through the same session, through the server's Configuration, or by logging in on the data port,
// for which OpenAs gives one code for the whole route. Tests that restart a server hand the same
// host settings to both, so the configuration file is all that carries over. The log test also
// shares gLog with three callbacks set on the engine, and has to take them off again at its end.
constexpr std::int32_t kRead = 1;
// The rights are bits to be joined with |, so read and insert together are 3. Opening a database
// turns on the read bit: a user holding 2 alone is refused with 11294.
constexpr std::int32_t kInsert = 2;

// Opens the database Name as User on the data port: 0, or the error code.
std::uint16_t OpenAs(TestServer& Server, const std::string& User, const std::string& Password,
                     const std::string& Name = "shop") {
  // Login and opening share one lambda, so a refusal at either point becomes the returned code:
  // 11287 for a bad password, 11294 for a database the user may not read. Each object is built on
  // the one before it, and they go in reverse order when the lambda ends.
  return ErrorCodeOf([&] {
    auto session = Server.Connect(User, Password);
    rovida::TSessionChannel channel(*session);
    rovida::TRemoteDatabase database(channel, Name);
  });
}

// Connecting and logging in are judged apart, since an unencrypted client is turned away at the
// connection, before its name or password counts.
TEST(AdminPort, HandshakeTakesEncryptedAdministratorsOnly) {
  TestServer server;
  server.Configuration().AddUser("clerk", "clerk pw", "", false, 10);
  struct Case {
    const char* User;
    const char* Password;
    bool Encrypted;
    std::uint16_t ConnectCode;
    // A known user who is no administrator gets 11289. A wrong password and an unknown name both
    // get 11287, so the answer does not tell which of the two was wrong. The last row logs in as
    // "admin", showing that case does not matter in user names.
    std::uint16_t LoginCode;
  } cases[] = {{"Admin", test_support::kAdminPassword, false, 11277, 0},
               {"clerk", "clerk pw", true, 0, 11289},
               {"Admin", "wrong", true, 0, 11287},
               {"nobody", "clerk pw", true, 0, 11287},
               {"admin", test_support::kAdminPassword, true, 0, 0}};
  for (const Case& c : cases) {
    auto client = server.Client(c.User, c.Password);
    // The port and the encryption have to be set before Connect, which uses them.
    client->Port = server.AdminPort();
    client->IsEncrypted = c.Encrypted;
    EXPECT_EQ(ErrorCodeOf([&] { client->Connect(); }), c.ConnectCode) << c.User;
    // A refused connection has no login to try, so the LoginCode of the first case is not looked
    // at.
    if (c.ConnectCode != 0) continue;
    EXPECT_EQ(ErrorCodeOf([&] { client->Login(); }), c.LoginCode) << c.User << "/" << c.Password;
  }
}

TEST(AdminPort, DeniedLoginsStillLetAnAdministratorInButNotRequestsOfTheOtherPort) {
  TestServer server;
  rovida::TServerConfigInfo config;
  // The settings are written back as one whole, so they are read first; otherwise the change of
  // DenyLogins would carry blank values for the rest.
  server.Configuration().GetServer(config);
  config.DenyLogins = true;
  server.Configuration().ModifyServer(config);
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect(); }), 11281);
  auto admin = server.ConnectAdmin();
  rovida::TServerConfigInfo read;
  admin->GetRemoteConfig(read);
  EXPECT_TRUE(read.DenyLogins);
  // The administrator lifts the ban over the wire. The data login that follows stands outside
  // ErrorCodeOf, so it would throw and fail the test if the change did not take effect at once.
  read.DenyLogins = false;
  admin->ModifyRemoteConfig(read);
  auto data = server.Connect();
  // Each port serves its own requests only.
  rovida::TStringList users;
  EXPECT_EQ(ErrorCodeOf([&] { data->GetRemoteUserNames(users); }), 11308);
  EXPECT_EQ(ErrorCodeOf([&] { admin->GetRemoteMainThreadCacheSize(); }), 11308);
  EXPECT_EQ(ErrorCodeOf([&] { admin->GetRemoteAdminThreadCacheSize(); }), 11308);
  // Built by hand with no items packed, as an administration session has no call of its own for
  // opening a cursor. The answer is 11308, the same as for the calls above.
  EXPECT_EQ(ErrorCodeOf([&] { rovida::remote::TRemoteRequest r(*admin, rovida::wire::REQUEST_OPENCURSOR); r.SendReceive(); }),
            11308);
  // The session is still good after the refusals.
  admin->GetRemoteUserNames(users);
  // The one user is the administrator the server starts with.
  EXPECT_EQ(users.Count(), 1);
}

TEST(AdminPort, AdministratorAddsAUserPublishesADatabaseAndGrantsAndRevokesRights) {
  test_support::TempFolder folder;
  TestServer server;
  auto admin = server.ConnectAdmin();
  admin->AddRemoteUser("clerk", "clerk pw", "front desk", false, 5);
  admin->AddRemoteDatabase("shop", "the shop", folder.Text());
  rovida::TStringList names;
  admin->GetRemoteUserNames(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Strings(1), "clerk");
  // The outputs start with values that differ from the expected ones, so a call that left them
  // alone would fail the checks below.
  std::string password = "x", description;
  bool administrator = true;
  std::int32_t maxConnections = 0;
  admin->GetRemoteUser("CLERK", password, description, administrator, maxConnections);
  // Passwords are kept as hashes: none comes back.
  EXPECT_EQ(password, "");
  EXPECT_EQ(description, "front desk");
  EXPECT_FALSE(administrator);
  EXPECT_EQ(maxConnections, 5);
  std::string path;
  admin->GetRemoteDatabase("shop", description, path);
  EXPECT_EQ(description, "the shop");

  // No right yet: the database is not there for the clerk.
  EXPECT_EQ(OpenAs(server, "clerk", "clerk pw"), 11294);
  // The grant is to a pattern, not a user: "cl*" covers clerk. The pattern itself is the key of
  // the entry, found again as "CL*" without regard to case.
  admin->AddRemoteDatabaseUser("shop", "cl*", kRead | kInsert);
  EXPECT_EQ(OpenAs(server, "clerk", "clerk pw"), 0);
  std::int32_t rights = 0;
  admin->GetRemoteDatabaseUser("shop", "CL*", rights);
  EXPECT_EQ(rights, kRead | kInsert);
  // Modifying replaces the rights instead of adding to them: 3 becomes 2, the read bit is gone,
  // and the database is hidden from the clerk again.
  admin->ModifyRemoteDatabaseUser("shop", "cl*", kInsert);
  EXPECT_EQ(OpenAs(server, "clerk", "clerk pw"), 11294);
  admin->ModifyRemoteDatabaseUser("shop", "cl*", kRead);
  EXPECT_EQ(OpenAs(server, "clerk", "clerk pw"), 0);
  admin->DeleteRemoteDatabaseUser("shop", "cl*");
  EXPECT_EQ(OpenAs(server, "clerk", "clerk pw"), 11294);
  // The list still holds the two user names from above, so a count of 0 also shows that the call
  // replaces its contents.
  admin->GetRemoteDatabaseUserNames("shop", names);
  EXPECT_EQ(names.Count(), 0);

  // A changed password holds for the next login; a deleted user is gone.
  admin->ModifyRemoteUser("clerk", "new pw", "front desk", false, 5);
  // The old password fails with the code of any wrong password. The same code comes back after the
  // user is deleted, even for the password that was right until then.
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect("clerk", "clerk pw"); }), 11287);
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect("clerk", "new pw"); }), 0);
  admin->DeleteRemoteUser("clerk");
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect("clerk", "new pw"); }), 11287);
  admin->DeleteRemoteDatabase("shop");
  admin->GetRemoteDatabaseNames(names);
  EXPECT_EQ(names.Count(), 0);
}

// One entry of each kind is set up first, so that the duplicate cases have something to collide
// with. The names in those cases mostly differ in case from the stored ones, which shows that
// uniqueness ignores case.
TEST(AdminPort, RefusalsCarryTheirCodesAndChangeNothing) {
  test_support::TempFolder folder;
  TestServer server("shop", folder.Text());
  auto admin = server.ConnectAdmin();
  admin->AddRemoteUser("clerk", "pw", "", false, 5);
  admin->AddRemoteDatabaseUser("shop", "clerk", kRead);
  admin->AddRemoteProcedure("close_day", "");
  admin->AddRemoteProcedureUser("close_day", "clerk", 1);
  rovida::TServerEventInfo event;
  admin->AddRemoteEvent("nightly", event);
  auto& a = *admin;
  const std::string dir = folder.Text();
  struct Case {
    const char* What;
    // The lambdas capture by reference, so the session, the event and the folder text must live
    // until the loop has run them.
    std::function<void()> Action;
    std::uint16_t Code;
  } cases[] = {
      {"empty user", [&] { a.AddRemoteUser("", "pw", "", false, 1); }, 11290},
      {"duplicate user", [&] { a.AddRemoteUser("CLERK", "pw", "", false, 1); }, 11292},
      {"modify missing user", [&] { a.ModifyRemoteUser("nobody", "pw", "", false, 1); }, 11291},
      {"delete missing user", [&] { a.DeleteRemoteUser("nobody"); }, 11291},
      {"database Memory", [&] { a.AddRemoteDatabase("mEmOrY", "", dir); }, 11293},
      {"database Remote_Query", [&] { a.AddRemoteDatabase("REMOTE_query", "", dir); }, 11293},
      {"empty database", [&] { a.AddRemoteDatabase("", "", dir); }, 11293},
      {"duplicate database", [&] { a.AddRemoteDatabase("SHOP", "", dir); }, 11295},
      {"missing database", [&] { a.DeleteRemoteDatabase("nowhere"); }, 11294},
      {"empty database user", [&] { a.AddRemoteDatabaseUser("shop", "", kRead); }, 11296},
      {"database user of missing database", [&] { a.AddRemoteDatabaseUser("nowhere", "x", kRead); }, 11294},
      {"duplicate database user", [&] { a.AddRemoteDatabaseUser("shop", "Clerk", kRead); }, 11298},
      {"missing database user", [&] { a.DeleteRemoteDatabaseUser("shop", "nobody"); }, 11297},
      {"empty procedure", [&] { a.AddRemoteProcedure("", ""); }, 11299},
      {"missing procedure", [&] { a.DeleteRemoteProcedure("nothing"); }, 11300},
      {"duplicate procedure", [&] { a.AddRemoteProcedure("CLOSE_DAY", ""); }, 11301},
      {"empty procedure user", [&] { a.AddRemoteProcedureUser("close_day", "", 1); }, 11302},
      {"missing procedure user", [&] { a.DeleteRemoteProcedureUser("close_day", "nobody"); }, 11303},
      {"duplicate procedure user", [&] { a.AddRemoteProcedureUser("close_day", "clerk", 1); }, 11304},
      {"empty event", [&] { a.AddRemoteEvent("", event); }, 11305},
      {"missing event", [&] { a.DeleteRemoteEvent("never"); }, 11306},
      {"duplicate event", [&] { a.AddRemoteEvent("NIGHTLY", event); }, 11307},
  };
  // All the cases run on one session, so each refusal must also leave it usable for the next.
  // Reserved database names count as invalid in any case and share 11293 with the empty name; a
  // database user of an unknown database gets the database's code, 11294, not the user's.
  for (const Case& c : cases) EXPECT_EQ(ErrorCodeOf(c.Action), c.Code) << c.What;
  rovida::TStringList names;
  a.GetRemoteDatabaseNames(names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names.Strings(0), "shop");
  a.GetRemoteUserNames(names);
  // The administrator and clerk: neither the refused additions nor the refused deletions moved the
  // count.
  EXPECT_EQ(names.Count(), 2);
}

TEST(AdminPort, EventsTravelWithEveryField) {
  TestServer server;
  auto admin = server.ConnectAdmin();
  // The fields get values that differ from one another where they can, so that one lost or swapped
  // on the way shows up in the comparison.
  rovida::TServerEventInfo event;
  event.EventDescription = "end of month";
  event.EventRunType = 4;
  event.EventStartDate = 46000;
  event.EventEndDate = 46365;
  // 0.25 and 0.5 are exact in binary floating point, so they can be compared for plain equality
  // after the trip.
  event.EventStartTime = 0.25;
  event.EventEndTime = 0.5;
  event.EventInterval = 3;
  // The set days are 0, 2 and 6. Read in reverse they would be 0, 4 and 6, so a wrong order would
  // not pass.
  event.EventDays = {true, false, true, false, false, false, true};
  event.EventDayOfMonth = 36;
  event.EventDayOfWeek = 6;
  // Setting the first and last month catches a list cut short or shifted by one.
  event.EventMonths = {true, false, false, false, false, false, false, false, false, false, false, true};
  admin->AddRemoteEvent("month end", event);
  rovida::TServerEventInfo read;
  admin->GetRemoteEvent("MONTH END", read);
  EXPECT_EQ(read.EventDescription, "end of month");
  EXPECT_EQ(read.EventRunType, 4);
  EXPECT_EQ(read.EventStartDate, 46000);
  EXPECT_EQ(read.EventEndDate, 46365);
  EXPECT_EQ(read.EventStartTime, 0.25);
  EXPECT_EQ(read.EventEndTime, 0.5);
  EXPECT_EQ(read.EventInterval, 3);
  EXPECT_EQ(read.EventDays, event.EventDays);
  EXPECT_EQ(read.EventDayOfMonth, 36);
  EXPECT_EQ(read.EventDayOfWeek, 6);
  EXPECT_EQ(read.EventMonths, event.EventMonths);
  // The last run was never set by the caller, and a newly added event reports 0.
  EXPECT_EQ(read.EventLastRun, 0);
  // A modification sends the whole event again, so the filled structure is reused with one field
  // changed.
  event.EventInterval = 9;
  admin->ModifyRemoteEvent("month end", event);
  admin->GetRemoteEvent("month end", read);
  EXPECT_EQ(read.EventInterval, 9);
  admin->DeleteRemoteEvent("month end");
  rovida::TStringList names;
  admin->GetRemoteEventNames(names);
  EXPECT_EQ(names.Count(), 0);
}

TEST(AdminPort, SettingsSurviveARestart) {
  test_support::TempFolder folder;
  rovida::server::TServerHostSettings settings;
  // The file lies in the test's own folder and both servers get the same settings, so the second
  // one starts from what the first one saved.
  settings.ConfigFileName = folder.Text() + "/dbsrvr.scf";
  {
    // The inner scope ends this server before the second is built on the same file.
    TestServer server({}, {}, settings);
    auto admin = server.ConnectAdmin();
    rovida::TServerConfigInfo config;
    admin->GetRemoteConfig(config);
    config.MaxConnections = 40;
    config.ConnectTimeout = 10;  // raised to the minimum of 60
    config.DeadSessionInterval = 45;
    config.DeadSessionExpires = 600;
    config.MaxDeadSessions = 8;
    // Cleared first, so that exactly one entry is expected after the restart whatever the list
    // held before.
    config.AuthorizedAddresses.Clear();
    config.AuthorizedAddresses.Add("127.0.0.*");
    config.BlockedAddresses.Add("10.*");
    admin->ModifyRemoteConfig(config);
    admin->AddRemoteUser("clerk", "clerk pw", "", false, 3);
    admin->AddRemoteDatabase("shop", "", folder.Text());
    admin->AddRemoteDatabaseUser("shop", "clerk", kRead);
    admin->Logout();
  }
  TestServer server({}, {}, settings);
  auto admin = server.ConnectAdmin();
  rovida::TServerConfigInfo config;
  admin->GetRemoteConfig(config);
  EXPECT_EQ(config.MaxConnections, 40);
  // The minimum was applied to the 10 sent above, and it is the raised value that comes back after
  // the restart.
  EXPECT_EQ(config.ConnectTimeout, 60);
  EXPECT_EQ(config.DeadSessionInterval, 45);
  EXPECT_EQ(config.DeadSessionExpires, 600);
  EXPECT_EQ(config.MaxDeadSessions, 8);
  ASSERT_EQ(config.AuthorizedAddresses.Count(), 1);
  EXPECT_EQ(config.AuthorizedAddresses.Strings(0), "127.0.0.*");
  ASSERT_EQ(config.BlockedAddresses.Count(), 1);
  EXPECT_EQ(config.BlockedAddresses.Strings(0), "10.*");
  // One open proves four saved things together: the user, the password, the database with its
  // folder, and the right to read it.
  EXPECT_EQ(OpenAs(server, "clerk", "clerk pw"), 0);
}

// Overwrites bytes 12 to 19 in place. Opening for both reading and writing keeps the rest of the
// file and its length, and creates nothing when the file is missing, so the file must exist
// already.
void Damage(const std::string& FileName) {
  std::fstream file(FileName, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(12);
  file.write("\x5a\x5a\x5a\x5a\x5a\x5a\x5a\x5a", 8);
}

TEST(AdminPort, ADamagedConfigurationFallsBackToItsBackupOrStopsTheServer) {
  test_support::TempFolder folder;
  rovida::server::TServerHostSettings settings;
  settings.ConfigFileName = folder.Text() + "/dbsrvr.scf";
  {
    TestServer server({}, {}, settings);
    auto admin = server.ConnectAdmin();
    // Two separate changes are needed. The save for cook turns the file with clerk alone into the
    // backup, so the backup knows clerk but not cook.
    admin->AddRemoteUser("clerk", "clerk pw", "", false, 3);
    admin->AddRemoteUser("cook", "cook pw", "", false, 3);
  }
  // The backup holds the configuration before the last change.
  Damage(settings.ConfigFileName);
  std::vector<std::string> log;
  // The sink is set before the next server is built, since the message it waits for is written
  // while that server starts. The vector is declared outside the server's scope and so outlives
  // it.
  settings.LogSink = [&log](const rovida::server::TLogEntry& Entry) { log.push_back(Entry.Text); };
  {
    TestServer server({}, {}, settings);
    rovida::TStringList users;
    server.Configuration().GetUserList(users);
    // The administrator and clerk. The cook was only in the damaged file and is lost with it.
    ASSERT_EQ(users.Count(), 2);
    EXPECT_EQ(users.Strings(1), "clerk");
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Configuration file corrupted or invalid, server starting using the backup configuration file"),
              log.end());
    // The next change writes a good file and leaves the good backup.
    auto admin = server.ConnectAdmin();
    admin->AddRemoteUser("baker", "baker pw", "", false, 3);
  }
  {
    TestServer server({}, {}, settings);
    rovida::TStringList users;
    server.Configuration().GetUserList(users);
    // The administrator, clerk and baker: the file written after the fallback is readable again
    // and is the one used.
    EXPECT_EQ(users.Count(), 3);
  }
  Damage(settings.ConfigFileName);
  Damage(folder.Text() + "/dbsrvr.scb");
  // Stays empty unless the constructor throws, so the search for the text below also fails the
  // test when the server starts after all.
  std::string message;
  try {
    TestServer server({}, {}, settings);
  } catch (const rovida::EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 11279);
    message = e.what();
  }
  EXPECT_NE(message.find("is damaged or enciphered with another password, and so is its backup"), std::string::npos) << message;
}

TEST(AdminPort, AdministratorSeesAndEndsDataSessions) {
  TestServer server;
  server.Configuration().AddUser("clerk", "pw", "", false, 5);
  auto admin = server.ConnectAdmin();
  // Administration sessions are not counted, only those on the data port; the caller's own session
  // is missing from the count.
  EXPECT_EQ(admin->GetRemoteSessionCount(), 0);
  auto clerk = server.Connect("clerk", "pw");
  EXPECT_EQ(admin->GetRemoteSessionCount(), 1);
  EXPECT_EQ(admin->GetRemoteConnectedSessionCount(), 1);
  rovida::TServerSessionInfo info;
  // Sessions are numbered from 1. With one session, 1 answers and 2 is past the end.
  ASSERT_TRUE(admin->GetRemoteSessionInfo(1, info));
  EXPECT_EQ(info.SessionID, clerk->RemoteID());
  EXPECT_EQ(info.UserName, "clerk");
  EXPECT_EQ(info.UserAddress, "127.0.0.1");
  rovida::TServerSessionInfo none;
  // A marker, to show that a lookup which finds nothing leaves the caller's structure as it was.
  none.UserName = "untouched";
  EXPECT_FALSE(admin->GetRemoteSessionInfo(2, none));
  EXPECT_EQ(none.UserName, "untouched");

  // A disconnected session is kept for its reconnect; a removed one goes.
  EXPECT_TRUE(admin->DisconnectRemoteSession(clerk->RemoteID()));
  // The connection may take a moment to end after the call returns, so the count is polled every
  // 20 ms for at most 10 seconds. The check after the loop is what reports a timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (admin->GetRemoteConnectedSessionCount() != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(admin->GetRemoteConnectedSessionCount(), 0);
  // The total still includes the disconnected session, while the connected count is 0. Only
  // removal takes it out of both, and removing it a second time answers false.
  EXPECT_EQ(admin->GetRemoteSessionCount(), 1);
  EXPECT_TRUE(admin->RemoveRemoteSession(clerk->RemoteID()));
  EXPECT_EQ(admin->GetRemoteSessionCount(), 0);
  EXPECT_FALSE(admin->RemoveRemoteSession(clerk->RemoteID()));
  EXPECT_FALSE(admin->DisconnectRemoteSession(12345));
}

TEST(AdminPort, ServerFactsAndTheDataPortsStopAndStart) {
  rovida::server::TServerHostSettings settings;
  settings.Name = "BACKOFFICE";
  settings.Description = "the shop's server";
  TestServer server({}, {}, settings);
  auto admin = server.ConnectAdmin();
  EXPECT_EQ(admin->GetRemoteServerName(), "BACKOFFICE");
  EXPECT_EQ(admin->GetRemoteServerDescription(), "the shop's server");
  EXPECT_EQ(admin->GetRemoteMainPort(), server.Port());
  EXPECT_EQ(admin->GetRemoteAdminPort(), server.AdminPort());
  EXPECT_EQ(admin->GetRemoteMainAddress(), "127.0.0.1");
  EXPECT_EQ(admin->GetRemoteAdminAddress(), "127.0.0.1");
  EXPECT_EQ(admin->GetRemoteEngineVersion(), "4.29 Build 1");
  EXPECT_GE(admin->GetRemoteUpTime(), 0);
  // Times are counted in days, so 1/86400 is one second and the two clocks may differ by 5
  // seconds.
  EXPECT_NEAR(admin->GetRemoteUTCDateTime(), server.Host().GetUTCDateTime(), 1.0 / 86400 * 5);
  admin->StopRemoteServer();
  // Only the data port has stopped: the administrator's session goes on answering, and -1 stands
  // for a server that is not running.
  EXPECT_EQ(admin->GetRemoteUpTime(), -1);
  // Any failure will do here, because the connection is refused before the server can give a code
  // of its own.
  EXPECT_NE(ErrorCodeOf([&] { server.Connect(); }), 0);
  admin->StartRemoteServer();
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect(); }), 0);
}

// The log the program keeps: every record the server writes.
std::mutex gLogSection;
// Shared by the three callbacks below. Each holds gLogSection while it touches the vector, since a
// record may arrive while another thread counts or copies.
std::vector<rovida::TDataLogRecord> gLog;

bool KeepRecord(std::int32_t, rovida::TDataLogRecord Record) {
  std::lock_guard<std::mutex> lock(gLogSection);
  gLog.push_back(Record);
  return true;
}
bool CountRecords(std::int32_t, std::int32_t& Count) {
  std::lock_guard<std::mutex> lock(gLogSection);
  Count = static_cast<std::int32_t>(gLog.size());
  return true;
}
// Record numbers run from 1 to the count. Outside that range, as with 0 or count + 1, the answer
// is false and Record is left alone.
bool ReadRecord(std::int32_t, std::int32_t Number, rovida::TDataLogRecord& Record) {
  std::lock_guard<std::mutex> lock(gLogSection);
  if (Number < 1 || Number > static_cast<std::int32_t>(gLog.size())) return false;
  Record = gLog[static_cast<std::size_t>(Number - 1)];
  return true;
}

// Reads a string stored as a length byte followed by its characters. For offset 10 the length is
// at byte 10 and the text starts at 11; with the longest length, 255, it ends at 265, just before
// the version at 266.
std::string ShortText(const rovida::TDataLogRecord& R, std::size_t Offset) {
  return std::string(reinterpret_cast<const char*>(R.Bytes.data() + Offset + 1), R.Bytes[Offset]);
}

TEST(AdminPort, TheLogReadsBackRecordByRecord) {
  TestServer server;
  auto noLog = server.ConnectAdmin();
  // No log kept by the program: a zeroed record.
  EXPECT_EQ(noLog->GetRemoteLogCount(), 0);
  EXPECT_EQ(noLog->GetRemoteLogRecord(1).Bytes, rovida::TDataLogRecord{}.Bytes);
  noLog->Logout();

  rovida::TDataEngine& engine = rovida::GetDataEngine();
  // Emptied before the callbacks are set, while nothing else can be using it, so that records of
  // an earlier run do not count.
  gLog.clear();
  engine.SetServerLogEventCallback(0, KeepRecord);
  engine.SetServerLogCountCallback(0, CountRecords);
  engine.SetServerLogRecordCallback(0, ReadRecord);
  server.Configuration().AddUser("clerk", "pw", "", false, 5);
  {
    // The refused login is made on purpose: it is the source of the "Invalid admin login" record
    // looked for below.
    auto clerk = server.Client("clerk", "pw");
    clerk->Port = server.AdminPort();
    clerk->IsEncrypted = true;
    clerk->Connect();
    EXPECT_EQ(ErrorCodeOf([&] { clerk->Login(); }), 11289);
  }
  auto admin = server.ConnectAdmin();
  // Taken once, so records written while the loop reads do not lengthen it.
  const std::int32_t count = admin->GetRemoteLogCount();
  ASSERT_GE(count, 3);
  bool sawRefusal = false, sawLogin = false;
  for (std::int32_t n = 1; n <= count; ++n) {
    const rovida::TDataLogRecord r = admin->GetRemoteLogRecord(n);
    const std::string text = ShortText(r, 10);
    std::int64_t serverVersion = 0;
    // Copied out byte by byte, because 266 is not a multiple of 8 and the value cannot be read in
    // place as an aligned integer.
    std::memcpy(&serverVersion, r.Bytes.data() + 266, 8);
    EXPECT_EQ(serverVersion, 42900) << text;
    // Records are picked by their text, not by position, as other events may be logged between
    // them. The two flags then make sure that both were really seen.
    if (text == "Invalid admin login") {
      sawRefusal = true;
      EXPECT_EQ(r.Bytes[8], 1);   // warning
      EXPECT_EQ(r.Bytes[9], 12);  // invalid login
      EXPECT_EQ(r.Bytes[343], 1);  // encrypted
      EXPECT_EQ(ShortText(r, 282), "127.0.0.1");
      std::uint16_t request = 0;
      std::memcpy(&request, r.Bytes.data() + 375, 2);
      EXPECT_EQ(request, rovida::wire::REQUEST_LOGIN);
    }
    if (text == "Admin login") {
      sawLogin = true;
      EXPECT_EQ(r.Bytes[8], 0);
      EXPECT_EQ(r.Bytes[9], 6);
      EXPECT_EQ(ShortText(r, 344), "Admin");
      std::uint32_t session = 0;
      std::memcpy(&session, r.Bytes.data() + 412, 4);
      // The login of the first administrator came before the callbacks were set and is not in the
      // log, so the session recorded here can only be the current one.
      EXPECT_EQ(session, admin->RemoteID());
    }
  }
  EXPECT_TRUE(sawRefusal);
  EXPECT_TRUE(sawLogin);
  // The engine outlives this test, so the callbacks are taken off before later tests can write to
  // gLog through it.
  engine.SetServerLogEventCallback(0, nullptr);
  engine.SetServerLogCountCallback(0, nullptr);
  engine.SetServerLogRecordCallback(0, nullptr);
}

TEST(AdminPort, ChangingAPasswordTakesTheOldOneOrAnAdministrator) {
  TestServer server;
  server.Configuration().AddUser("clerk", "old pw", "", false, 5);
  server.Configuration().AddUser("cook", "cook pw", "", false, 5);
  auto clerk = server.Connect("clerk", "old pw");
  // Leaving out the old password counts the same as giving a wrong one.
  EXPECT_EQ(ErrorCodeOf([&] { clerk->ModifyRemoteUserPassword("clerk", "new pw"); }), 11287);
  EXPECT_EQ(ErrorCodeOf([&] { clerk->ModifyRemoteUserPassword("clerk", "new pw", "wrong"); }), 11287);
  // Even the right password of another user does not help: only an administrator may change
  // someone else's, hence 11289 and not 11287.
  EXPECT_EQ(ErrorCodeOf([&] { clerk->ModifyRemoteUserPassword("cook", "mine now", "cook pw"); }), 11289);
  // That "old pw" is still accepted shows that the refused attempts changed nothing.
  EXPECT_EQ(ErrorCodeOf([&] { clerk->ModifyRemoteUserPassword("clerk", "new pw", "old pw"); }), 0);
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect("clerk", "new pw"); }), 0);
  // An administrator needs no old password, for anyone.
  auto admin = server.Connect();
  EXPECT_EQ(ErrorCodeOf([&] { admin->ModifyRemoteUserPassword("cook", "reset"); }), 0);
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect("cook", "reset"); }), 0);
  EXPECT_EQ(ErrorCodeOf([&] { admin->ModifyRemoteUserPassword("nobody", "x"); }), 11291);
}

}  // namespace
