// The engine towards the database server of its process: pass-through to
// the configuration, its errors, and the server hooks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/runtime/data_engine.h"

namespace rovida {
namespace {

// A configuration that keeps users, databases and procedures in maps.
class FakeConfiguration : public TConfiguration {
 public:
  std::map<std::string, TServerUserInfo> users;
  // The inner map holds each user's rights, so removing a database removes its users' rights too.
  std::map<std::string, std::map<std::string, std::int32_t>> databases;  // name -> users
  std::map<std::string, std::map<std::string, std::int32_t>> procedures;
  std::map<std::string, TServerEventInfo> events;
  TServerConfigInfo server;
  // Counts calls to the four methods for a single database user, so that a test can show the
  // engine never got that far.
  int user_lookups = 0;

  // The list methods here only append, so emptying an old list is left to the engine. Names come
  // out sorted, as the map keeps them.
  void GetUserList(TStringList& List) override {
    for (auto& [name, _] : users) List.Add(name);
  }
  // Returns false for an unknown name and leaves the output as it was. The engine turns a false
  // answer into the error code that fits the call.
  bool GetUser(const std::string& n, TServerUserInfo& u) override {
    auto it = users.find(n);
    if (it == users.end()) return false;
    u = it->second;
    return true;
  }
  bool AddUser(const std::string& n, const std::string& p, const std::string& d, bool a,
               std::int32_t m) override {
    // emplace does not overwrite, so a second add of a name returns false and the stored user
    // stays as it was.
    return users.emplace(n, TServerUserInfo{p, d, a, m}).second;
  }
  bool ModifyUser(const std::string& n, const std::string& p, const std::string& d, bool a,
                  std::int32_t m) override {
    // Checked first, because users[n] would create the missing user.
    if (!users.contains(n)) return false;
    users[n] = {p, d, a, m};
    return true;
  }
  bool ModifyUserPassword(const std::string& n, const std::string& p) override {
    if (!users.contains(n)) return false;
    users[n].UserPassword = p;
    return true;
  }
  bool DeleteUser(const std::string& n) override { return users.erase(n) > 0; }

  void GetAllDatabaseList(TStringList& List) override {
    for (auto& [name, _] : databases) List.Add(name);
  }
  bool GetDatabase(const std::string& n, std::string&, std::string&) override {
    return databases.contains(n);
  }
  // Two kinds of refusal share the false result, and directory_error tells them apart: the path
  // "/refused" leads to 11293, a name already there to 11295. A refused path stores nothing, since
  // the emplace is then not reached.
  bool AddDatabase(const std::string& n, const std::string&, const std::string& path,
                   bool& directory_error) override {
    directory_error = path == "/refused";
    return !directory_error && databases.emplace(n, std::map<std::string, std::int32_t>{}).second;
  }
  // Stores nothing and only answers. The directory is judged before the name, as in AddDatabase.
  bool ModifyDatabase(const std::string& n, const std::string&, const std::string& path,
                      bool& directory_error) override {
    directory_error = path == "/refused";
    return !directory_error && databases.contains(n);
  }
  bool DeleteDatabase(const std::string& n) override { return databases.erase(n) > 0; }
  // False means that the database is missing; one without users gives true and adds no names.
  bool GetDatabaseUserList(const std::string& n, TStringList& List) override {
    if (!databases.contains(n)) return false;
    for (auto& [u, _] : databases[n]) List.Add(u);
    return true;
  }
  bool GetDatabaseUser(const std::string& d, const std::string& u, std::int32_t& r) override {
    ++user_lookups;
    // Both names are tested before the index operators run, as those would add an empty database
    // or a user with rights 0. The count above goes up even when the answer is false.
    if (!databases.contains(d) || !databases[d].contains(u)) return false;
    r = databases[d][u];
    return true;
  }
  bool AddDatabaseUser(const std::string& d, const std::string& u, std::int32_t r) override {
    ++user_lookups;
    return databases.contains(d) && databases[d].emplace(u, r).second;
  }
  bool ModifyDatabaseUser(const std::string& d, const std::string& u, std::int32_t r) override {
    ++user_lookups;
    if (!databases.contains(d) || !databases[d].contains(u)) return false;
    databases[d][u] = r;
    return true;
  }
  bool DeleteDatabaseUser(const std::string& d, const std::string& u) override {
    ++user_lookups;
    return databases.contains(d) && databases[d].erase(u) > 0;
  }

  void GetAllProcedureList(TStringList& List) override {
    for (auto& [name, _] : procedures) List.Add(name);
  }
  bool GetProcedure(const std::string& n, std::string&) override { return procedures.contains(n); }
  bool AddProcedure(const std::string& n, const std::string&) override {
    return procedures.emplace(n, std::map<std::string, std::int32_t>{}).second;
  }
  bool ModifyProcedure(const std::string& n, const std::string&) override {
    return procedures.contains(n);
  }
  bool DeleteProcedure(const std::string& n) override { return procedures.erase(n) > 0; }
  // Answers only whether the procedure exists and adds no names to the list.
  bool GetProcedureUserList(const std::string& n, TStringList&) override {
    return procedures.contains(n);
  }
  bool GetProcedureUser(const std::string& p, const std::string& u, std::int32_t& r) override {
    if (!procedures[p].contains(u)) return false;
    r = procedures[p][u];
    return true;
  }
  // An unknown procedure is not refused here but created. The 11300 expected for rights on a
  // missing procedure can therefore only come from a check the engine makes before this call.
  bool AddProcedureUser(const std::string& p, const std::string& u, std::int32_t r) override {
    return procedures[p].emplace(u, r).second;
  }
  // The rights are not stored, so a later GetProcedureUser returns the old ones.
  bool ModifyProcedureUser(const std::string& p, const std::string& u, std::int32_t) override {
    return procedures[p].contains(u);
  }
  bool DeleteProcedureUser(const std::string& p, const std::string& u) override {
    return procedures[p].erase(u) > 0;
  }

  void GetEventList(TStringList& List) override {
    for (auto& [name, _] : events) List.Add(name);
  }
  bool GetEvent(const std::string& n, TServerEventInfo& e) override {
    if (!events.contains(n)) return false;
    e = events[n];
    return true;
  }
  bool AddEvent(const std::string& n, const TServerEventInfo& e) override {
    return events.emplace(n, e).second;
  }
  bool ModifyEvent(const std::string& n, const TServerEventInfo& e) override {
    if (!events.contains(n)) return false;
    events[n] = e;
    return true;
  }
  bool DeleteEvent(const std::string& n) override { return events.erase(n) > 0; }

  // The settings are copied whole in both directions, so a test can read in server exactly what
  // the engine passed on after its own changes.
  void GetServer(TServerConfigInfo& c) override { c = server; }
  void ModifyServer(const TServerConfigInfo& c) override { server = c; }
};

// Stands in for the server object with fixed answers, each unlike the zero or false of an engine
// without a server, so a call that was not passed on shows up. The configuration is a public
// member, for tests to fill and inspect directly.
class FakeServer : public TDataServer {
 public:
  explicit FakeServer(std::string name) : name_(std::move(name)) {}
  FakeConfiguration config;
  // Starts at -1 to show that no interval has been set yet.
  std::int32_t dead_interval = -1;
  int main_starts = 0;

  const std::string& Name() const override { return name_; }
  TConfiguration& Configuration() override { return config; }
  void SetDeadSessionInterval(std::int32_t ms) override { dead_interval = ms; }
  void StartAdminServer() override {}
  void StopAdminServer() override {}
  void StartMainServer() override { ++main_starts; }
  void StopMainServer() override {}
  double GetUTCDateTime() override { return 45000.5; }
  std::int64_t GetUpTime() override { return 1234; }
  double GetMemoryUsage() override { return 1.5; }
  std::int32_t GetServerSessionCount() override { return 3; }
  std::int32_t GetServerConnectedSessionCount() override { return 2; }
  // Only number 1 counts as a session. The id is filled in either way, so callers must go by the
  // result.
  bool GetServerSessionInfo(std::int32_t n, TServerSessionInfo& info) override {
    info.SessionID = 99;
    return n == 1;
  }
  bool DisconnectServerSession(std::uint32_t id) override { return id == 99; }
  bool RemoveServerSession(std::uint32_t id) override { return id == 99; }

 private:
  std::string name_;
};

// Lies outside the fixture because the factory captures nothing. SetUp puts it back to 0.
int g_servers_made = 0;

class ServerEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    g_servers_made = 0;
    // The factory and the server flag must be in place before Initialize, as that call makes the
    // server object. The name in the settings becomes the server's name, which the error texts
    // then quote.
    SetDataServerFactory([](TDataEngine&, const TServerSettings& s) -> std::unique_ptr<TDataServer> {
      ++g_servers_made;
      return std::make_unique<FakeServer>(s.ServerName);
    });
    engine.SetIsServer(true);
    TServerSettings settings;
    settings.ServerName = "MainSrv";
    engine.Initialize("rovida.lck", settings);
    // The cast holds because the factory above makes nothing but FakeServer. The engine owns the
    // object, so this pointer is of no use once the engine has been reset.
    server = static_cast<FakeServer*>(engine.Server());
  }
  // The factory is shared by the whole process and would otherwise serve the engines of later
  // tests.
  void TearDown() override { SetDataServerFactory(nullptr); }

  // Returns 0 when the call raised nothing. The text is written only on an engine error, and
  // exceptions of other types pass through.
  std::uint16_t CodeOf(const std::function<void()>& call, std::string* text = nullptr) {
    try {
      call();
    } catch (const EROVIDAEngineError& e) {
      if (text) *text = e.ErrorText();
      return e.ErrorCode();
    }
    return 0;
  }

  TDataEngine engine;
  FakeServer* server = nullptr;
};

TEST_F(ServerEngine, SecondInitializeKeepsTheOneServer) {
  ASSERT_NE(server, nullptr);
  // The empty settings would give a server without a name if a second one were made.
  engine.Initialize("rovida.lck", {});
  EXPECT_EQ(g_servers_made, 1);
  EXPECT_EQ(engine.Server(), server);
  engine.Reset();
  EXPECT_EQ(engine.Server(), nullptr);
}

TEST_F(ServerEngine, RefusalsBecomeServerErrors) {
  // One entry of each kind is enough: the duplicate rows add it again, and the missing rows use
  // other names or ask for rights nobody has been given.
  server->config.users["ann"] = {};
  server->config.databases["shop"] = {};
  server->config.procedures["close_day"] = {};
  std::string text;
  // A missing database or procedure is reported as such, even when the call is about one of its
  // users. Empty names, the two reserved names in any case and a refused directory share 11293 for
  // databases.
  const struct {
    const char* what;
    std::function<void()> call;
    std::uint16_t code;
  } rows[] = {
      {"empty user", [&] { engine.AddServerUser("", "p", "", false, 1); }, 11290},
      {"duplicate user", [&] { engine.AddServerUser("ann", "p", "", false, 1); }, 11292},
      {"missing user", [&] { engine.DeleteServerUser("bob"); }, 11291},
      {"missing user password", [&] { engine.ModifyServerUserPassword("bob", "x"); }, 11291},
      {"empty database", [&] { engine.AddServerDatabase("", "", ""); }, 11293},
      {"Memory", [&] { engine.AddServerDatabase("mEmOrY", "", ""); }, 11293},
      {"Remote_Query", [&] { engine.AddServerDatabase("REMOTE_QUERY", "", ""); }, 11293},
      {"refused directory", [&] { engine.AddServerDatabase("new", "", "/refused"); }, 11293},
      {"duplicate database", [&] { engine.AddServerDatabase("shop", "", ""); }, 11295},
      {"modify refused directory", [&] { engine.ModifyServerDatabase("shop", "", "/refused"); }, 11293},
      {"modify missing database", [&] { engine.ModifyServerDatabase("none", "", ""); }, 11294},
      {"rights on missing database", [&] { engine.AddServerDatabaseUser("none", "ann", 1); }, 11294},
      {"missing database user", [&] { engine.DeleteServerDatabaseUser("shop", "ann"); }, 11297},
      {"empty procedure", [&] { engine.AddServerProcedure("", ""); }, 11299},
      {"duplicate procedure", [&] { engine.AddServerProcedure("close_day", ""); }, 11301},
      {"missing procedure", [&] { engine.DeleteServerProcedure("open_day"); }, 11300},
      {"rights on missing procedure", [&] { engine.AddServerProcedureUser("x", "ann", 1); }, 11300},
      {"missing procedure user", [&] { engine.DeleteServerProcedureUser("close_day", "ann"); }, 11303},
      {"empty event", [&] { engine.AddServerEvent("", {}); }, 11305},
      {"missing event", [&] { engine.DeleteServerEvent("nightly"); }, 11306},
  };
  for (const auto& r : rows) EXPECT_EQ(CodeOf(r.call), r.code) << r.what;

  // Comes after the loop, because the row for a missing database user needs "ann" to have no
  // rights on "shop". The same call then succeeds once and is refused the second time.
  EXPECT_EQ(CodeOf([&] { engine.AddServerDatabaseUser("shop", "ann", 3); }), 0);
  EXPECT_EQ(CodeOf([&] { engine.AddServerDatabaseUser("shop", "ann", 3); }, &text), 11298);
  EXPECT_EQ(text,
            "The database user 'ann' already exists for the database 'shop' on the database "
            "server at 'MainSrv'");
  // Likewise later than the row that deletes "nightly" and expects it to be missing.
  EXPECT_EQ(CodeOf([&] { engine.AddServerEvent("nightly", {}); }), 0);
  EXPECT_EQ(CodeOf([&] { engine.AddServerEvent("nightly", {}); }, &text), 11307);
  EXPECT_EQ(text, "The event 'nightly' already exists on the database server at 'MainSrv'");
}

// The database is checked before its user, so the caller learns that the database is missing, not
// that the user is. The counter proves that the user was not asked for.
TEST_F(ServerEngine, MissingDatabaseIsReportedBeforeTheUserIsLookedAt) {
  server->config.user_lookups = 0;
  std::int32_t rights = 0;
  EXPECT_EQ(CodeOf([&] { engine.GetServerDatabaseUser("none", "ann", rights); }), 11294);
  EXPECT_EQ(server->config.user_lookups, 0);
}

// A connect timeout below 60 is raised to 60, so 30 is stored as 60 while 300 stays. The dead
// session interval is given in seconds and reaches the server in milliseconds: 45 becomes 45000.
TEST_F(ServerEngine, ModifyServerConfigRaisesShortTimeoutsAndRestartsTheTimer) {
  TServerConfigInfo c;
  c.ConnectTimeout = 30;
  c.DeadSessionInterval = 45;
  c.MaxConnections = 7;
  engine.ModifyServerConfig(c);
  EXPECT_EQ(server->config.server.ConnectTimeout, 60);
  EXPECT_EQ(server->config.server.MaxConnections, 7);
  EXPECT_EQ(server->dead_interval, 45000);
  c.ConnectTimeout = 300;
  engine.ModifyServerConfig(c);
  TServerConfigInfo back;
  engine.GetServerConfig(back);
  EXPECT_EQ(back.ConnectTimeout, 300);
}

TEST_F(ServerEngine, ListsAreEmptiedThenFilled) {
  server->config.users["ann"] = {};
  TStringList list;
  // The fake only appends, so a count of 1 shows that the engine emptied the list first.
  list.Add("stale");
  engine.GetServerUserNames(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Strings(0), "ann");
}

TEST_F(ServerEngine, ServerObjectCallsPassThrough) {
  engine.StartMainServer();
  EXPECT_EQ(server->main_starts, 1);
  EXPECT_EQ(engine.GetServerUpTime(), 1234);
  EXPECT_EQ(engine.GetServerSessionCount(), 3);
  EXPECT_EQ(engine.GetServerConnectedSessionCount(), 2);
  TServerSessionInfo info;
  EXPECT_TRUE(engine.GetServerSessionInfo(1, info));
  // Shows that the engine hands on the server's false as it is and does not raise an error.
  EXPECT_FALSE(engine.GetServerSessionInfo(0, info));
  EXPECT_TRUE(engine.RemoveServerSession(99));
}

// Without the server flag the calls return quietly with zero or false, and names are not even
// checked: an empty user name, refused with 11290 on a server, passes here. A list is still
// emptied, so no old names are left in it.
TEST(ServerPassThrough, EngineThatIsNotAServerDoesNothing) {
  TDataEngine engine;
  TStringList list;
  list.Add("stale");
  engine.GetServerUserNames(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(engine.GetServerUpTime(), 0);
  EXPECT_EQ(engine.GetServerSessionCount(), 0);
  EXPECT_NO_THROW(engine.AddServerUser("", "", "", false, 0));
  EXPECT_NO_THROW(engine.AddServerDatabase("Memory", "", ""));
  TServerSessionInfo info;
  EXPECT_FALSE(engine.GetServerSessionInfo(1, info));
  EXPECT_FALSE(engine.DisconnectServerSession(1));
}

// An engine marked as a server but without a server object must raise an error and not stay quiet
// like the plain engine above. Initialize fails too when no factory is set, and the engine then
// does not count as initialized.
TEST(ServerPassThrough, ServerEngineWithoutServerObjectRefuses) {
  SetDataServerFactory(nullptr);
  TDataEngine engine;
  engine.SetIsServer(true);
  try {
    engine.AddServerUser("ann", "", "", false, 0);
    FAIL() << "a missing server must not report success";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_REMOTEINVREQUEST);
  }
  EXPECT_THROW(engine.Initialize("rovida.lck", {}), EROVIDAEngineError);
  EXPECT_FALSE(engine.Initialized());
}

// --- notifications --------------------------------------------------------

int g_starts = 0;
bool CountStart(std::int32_t ClientData) {
  // Adds the client data instead of 1, so a total of 5 shows both that the hook ran once and that
  // it was given its own number.
  g_starts += ClientData;
  return true;
}

bool FillLogRecord(std::int32_t, std::int32_t Number, TDataLogRecord& Record) {
  // Writes one byte only; the rest of the record is as the engine prepared it.
  Record.Bytes[0] = static_cast<std::uint8_t>(Number);
  return true;
}

bool InsideProcedure(std::int32_t, TDataSession* Session, const std::string&, std::int32_t,
                     std::span<const std::uint8_t>, std::int32_t& OutCount,
                     std::vector<std::uint8_t>& Out) {
  // Reports through the count whether the session was marked during the call, which can't be seen
  // from outside afterwards.
  OutCount = Session->InsideEngine() ? 1 : 0;
  Out.assign({1, 2, 3});
  return true;
}

// Hooks may be set before the engine becomes a server. They are kept but not called, and start to
// work once the flag is set, with no need to set them again.
TEST(ServerNotifications, HooksRunOnlyOnAServer) {
  TDataEngine engine;
  engine.SetServerStartCallback(5, CountStart);
  engine.SetServerLogRecordCallback(0, FillLogRecord);
  g_starts = 0;
  engine.ServerStart();
  EXPECT_EQ(g_starts, 0);
  // The log hook would have written 7, so 0 shows that it did not run.
  EXPECT_EQ(engine.GetServerLogRecord(7).Bytes[0], 0);

  engine.SetIsServer(true);
  engine.ServerStart();
  EXPECT_EQ(g_starts, 5);
  EXPECT_EQ(engine.GetServerLogRecord(7).Bytes[0], 7);
}

// Being a server is not enough: without hooks a log record is all zeros, a connection gets no
// session, and a scheduled event leaves completed at true, so it does not look unfinished.
TEST(ServerNotifications, WithoutHooksAnswersAreZero) {
  TDataEngine engine;
  engine.SetIsServer(true);
  const TDataLogRecord record = engine.GetServerLogRecord(1);
  for (std::uint8_t b : record.Bytes) ASSERT_EQ(b, 0);
  EXPECT_EQ(engine.GetServerLogCount(), 0);
  std::string address = "10.0.0.1";
  EXPECT_EQ(engine.ServerConnect(false, address), nullptr);
  bool completed = true;
  std::string event = "nightly";
  engine.ServerScheduledEvent(event, completed);
  EXPECT_TRUE(completed);
}

TEST(ServerNotifications, ProcedureMarksTheSessionAndClearsResultsFirst) {
  TDataEngine engine;
  TDataSession& session = engine.StartDataSession();
  // Filled with old values, so the checks show that both results are cleared even when no hook
  // runs, as on this engine that is not yet a server.
  std::int32_t out_count = 9;
  std::vector<std::uint8_t> out = {7, 7};
  engine.ServerProcedure(&session, "p", 0, {}, out_count, out);
  EXPECT_EQ(out_count, 0);
  EXPECT_TRUE(out.empty());

  engine.SetIsServer(true);
  engine.SetServerProcedureCallback(0, InsideProcedure);
  engine.ServerProcedure(&session, "p", 0, {}, out_count, out);
  // The 1 comes from the hook and means that the session was marked while it ran. The last check
  // shows that the mark is gone once the call is over.
  EXPECT_EQ(out_count, 1);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_FALSE(session.InsideEngine());
}

}  // namespace
}  // namespace rovida
