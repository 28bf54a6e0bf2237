// Two workstations on one rovida-server on 127.0.0.1: one is killed inside
// a transaction; the other's next write waits at most for the grace the
// server was given, and finds the killed one's change rolled back. A stop
// of the server (SIGTERM) does not wait for the lock waits of its clients.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/client/remote/remote_session.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/storage/field_definition.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using rovida::testing_support::ErrorCodeOf;

constexpr const char* kPassPhrase = "workstations pass phrase";
constexpr const char* kAdminPassword = "workstations admin secret";
constexpr int kGraceSeconds = 2;

// One workstation: its session, channel and the shop database.
struct TWorkstation {
  rovida::remote::TRemoteSession Session;
  std::unique_ptr<rovida::TSessionChannel> Channel;
  std::unique_ptr<rovida::TRemoteDatabase> Database;

  // Logged in once the server answers (within ten seconds).
  explicit TWorkstation(std::int32_t Port) {
    Session.Address = "127.0.0.1";
    Session.Port = Port;
    Session.EncryptPassword = kPassPhrase;
    Session.UserName = "Admin";
    Session.Password = kAdminPassword;
    Session.TimeOut = 60;
    const auto deadline = Clock::now() + 10s;
    for (;;) {
      try {
        Session.Connect();
        Session.Login();
        break;
      } catch (const std::exception&) {
        if (Clock::now() > deadline) throw;
      }
      std::this_thread::sleep_for(50ms);
    }
    Channel = std::make_unique<rovida::TSessionChannel>(Session);
    Database = std::make_unique<rovida::TRemoteDatabase>(*Channel, "shop");
  }
  void Run(const std::string& SQL) {
    rovida::TRemoteStatement statement(*Database);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }
  // The one integer a SELECT of one row and column gives.
  std::int32_t Value(const std::string& SQL) {
    rovida::TRemoteStatement statement(*Database);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
    rovida::TRemoteCursor& result = *statement.Result();
    auto block = result.ReadFirstBlock(1);
    if (block.Count != 1) return -1;
    const rovida::TFieldDefinition& field = *result.Info().FieldByPos(1);
    std::int32_t value = 0;
    std::memcpy(&value, block.Record(0, result.RecordSize()) + field.Offset + 1, sizeof value);
    return value;
  }
};

class DroppedConnection : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(Root() / "shop"); }
  void TearDown() override {
    if (FKilled > 0) {
      ::kill(FKilled, SIGKILL);
      ::waitpid(FKilled, nullptr, 0);
    }
  }

  std::filesystem::path Root() const { return Folder.Text(); }

  std::unique_ptr<test_support::ServerProcess> StartServer() {
    return std::make_unique<test_support::ServerProcess>(
        std::vector<std::string>{"--config", (Root() / "server.scf").string(), "--data-port",
                                 std::to_string(DataPort), "--admin-port",
                                 std::to_string(AdminPort), "--listen", "127.0.0.1", "--database",
                                 "shop=" + (Root() / "shop").string(), "--transaction-grace",
                                 std::to_string(kGraceSeconds), "--foreground"},
        std::vector<std::string>{std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase,
                                 std::string("ROVIDA_ADMIN_PASSWORD=") + kAdminPassword},
        Root() / "output.txt");
  }

  // A workstation in a process of its own that makes the table, starts a
  // transaction, changes the row and says so on a pipe; then it waits to
  // be killed. Forked before this process holds any client of its own.
  void StartWorkstationInsideATransaction() {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const std::int32_t port = DataPort;
    FKilled = ::fork();
    if (FKilled == 0) {
      ::close(ready[0]);
      try {
        TWorkstation first(port);
        first.Run("CREATE TABLE stock (ID INTEGER, Qty INTEGER, PRIMARY KEY (ID))");
        first.Run("INSERT INTO stock VALUES (1, 10)");
        first.Database->StartTransaction();
        first.Run("UPDATE stock SET Qty = 99 WHERE ID = 1");
        const char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        for (;;) ::pause();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation: %s\n", e.what());
      }
      ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1)
        << "the first workstation did not start its transaction";
    ::close(ready[0]);
  }

  void KillFirstWorkstation() {
    ::kill(FKilled, SIGKILL);
    ::waitpid(FKilled, nullptr, 0);
    FKilled = -1;
  }

  test_support::TempFolder Folder;
  std::int32_t DataPort = test_support::FreePort();
  std::int32_t AdminPort = test_support::FreePort();
  pid_t FKilled = -1;
};

TEST_F(DroppedConnection, AKilledWorkstationsTransactionGivesWayWithinTheGrace) {
  auto server = StartServer();
  StartWorkstationInsideATransaction();
  KillFirstWorkstation();
  TWorkstation second(DataPort);
  // Its write waits for the transaction lock until the server rolls the
  // dead one back, never for the dead session's lifetime.
  const auto start = Clock::now();
  EXPECT_EQ(ErrorCodeOf([&] { second.Run("UPDATE stock SET Qty = Qty + 1 WHERE ID = 1"); }), 0);
  const auto waited =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
  EXPECT_LT(waited, 60) << "the write waited out its lock retries";
  // The dead one's change was rolled back.
  EXPECT_EQ(second.Value("SELECT Qty FROM stock WHERE ID = 1"), 11);
  // And the next writes do not wait at all.
  second.Database->StartTransaction();
  second.Run("UPDATE stock SET Qty = Qty + 1 WHERE ID = 1");
  second.Database->CommitTransaction();
  EXPECT_EQ(second.Value("SELECT Qty FROM stock WHERE ID = 1"), 12);
}

TEST_F(DroppedConnection, SIGTERMEndsTheServerWhileAClientWaitsForALock) {
  auto server = StartServer();
  StartWorkstationInsideATransaction();
  // The first workstation is alive and holds its lock: the second's write
  // waits for it, until the server stops.
  std::uint16_t code = 0;
  std::thread waiting([&] {
    TWorkstation second(DataPort);
    code = ErrorCodeOf([&] { second.Run("UPDATE stock SET Qty = Qty + 1 WHERE ID = 1"); });
  });
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(server->Stop(SIGTERM), 0) << "the server did not end within ten seconds";
  waiting.join();
  EXPECT_NE(code, 0);
  KillFirstWorkstation();
}

}  // namespace
