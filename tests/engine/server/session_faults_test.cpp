// Sessions a careless or hostile client may leave behind: a password with
// NUL bytes (refused at log-in and when set, the stored hash still good),
// and a connection dropped inside a transaction, whose locks go after the
// grace while the reconnection is told its transaction was rolled back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "engine/client/remote/remote_session.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/storage/field_definition.h"
#include "tests/support/data_engine_start.h"
#include "tests/support/database_server.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"

namespace {

using rovida::testing_support::ErrorCodeOf;
using test_support::TestServer;

TEST(SessionFaults, APasswordWithNulBytesNeverLogsIn) {
  TestServer server;
  const std::string right = test_support::kAdminPassword;
  struct TCase {
    const char* Name;
    std::string Password;
    std::uint16_t Expected;
  };
  const TCase cases[] = {
      {"the password", right, 0},
      {"one NUL after it", right + std::string(1, '\0'), rovida::ROVIDA_REMOTEINVLOGIN},
      {"twenty NULs after it", right + std::string(20, '\0'), rovida::ROVIDA_REMOTEINVLOGIN},
      {"a NUL and a letter after it", right + std::string(1, '\0') + "x",
       rovida::ROVIDA_REMOTEINVLOGIN},
      {"a NUL inside it", right.substr(0, 3) + std::string(1, '\0') + right.substr(3),
       rovida::ROVIDA_REMOTEINVLOGIN},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto client = server.Client("Admin", c.Password);
    EXPECT_EQ(ErrorCodeOf([&] {
                client->Connect();
                client->Login();
              }),
              c.Expected);
  }
}

TEST(SessionFaults, APasswordWithANulIsNotStored) {
  TestServer server;
  auto admin = server.ConnectAdmin();
  const std::string with_nul = std::string("cashier", 7) + std::string(1, '\0');
  EXPECT_NE(ErrorCodeOf([&] { admin->AddRemoteUser("Cashier", with_nul, "", false, 2); }), 0);
  admin->AddRemoteUser("Cashier", "cashier pass", "", false, 2);
  EXPECT_NE(ErrorCodeOf([&] { admin->ModifyRemoteUser("Cashier", with_nul, "", false, 2); }), 0);
  // On the data port, the user's own change with the old password.
  auto cashier = server.Connect("Cashier", "cashier pass");
  EXPECT_NE(
      ErrorCodeOf([&] { cashier->ModifyRemoteUserPassword("Cashier", with_nul, "cashier pass"); }),
      0);
  EXPECT_FALSE(server.Configuration().ModifyUserPassword("Cashier", with_nul));
  // The stored password is the one set, and still logs in.
  EXPECT_TRUE(server.Configuration().LoginUser("Cashier", "cashier pass"));
  EXPECT_EQ(ErrorCodeOf([&] { server.Connect("Cashier", "cashier pass"); }), 0);
}

// A workstation of a server whose dropped connections keep their
// transactions for Grace seconds.
class DroppedTransaction : public ::testing::Test {
 protected:
  void Start(std::int32_t Grace) {
    test_support::StartedDataEngine();
    rovida::server::TServerHostSettings settings;
    settings.TransactionGraceSeconds = Grace;
    Server = std::make_unique<TestServer>("shop", Served.Text(), settings);
    First = Server->Connect();
    FirstChannel = std::make_unique<rovida::TSessionChannel>(*First);
    FirstDatabase = std::make_unique<rovida::TRemoteDatabase>(*FirstChannel, "shop");
    Run(*FirstDatabase, "CREATE TABLE stock (ID INTEGER, Qty INTEGER, PRIMARY KEY (ID))");
    Run(*FirstDatabase, "INSERT INTO stock VALUES (1, 10)");
  }
  void TearDown() override {
    FirstDatabase.reset();
    FirstChannel.reset();
    First.reset();
    Server.reset();
  }

  static void Run(rovida::TRemoteDatabase& On, const std::string& SQL) {
    rovida::TRemoteStatement statement(On);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }
  static std::int32_t Qty(rovida::TRemoteDatabase& On) {
    rovida::TRemoteStatement statement(On);
    statement.Prepare("SELECT Qty FROM stock WHERE ID = 1");
    std::string plan;
    statement.Execute(false, plan);
    rovida::TRemoteCursor& result = *statement.Result();
    auto block = result.ReadFirstBlock(1);
    if (block.Count != 1) return -1;
    std::int32_t value = 0;
    std::memcpy(&value,
                block.Record(0, result.RecordSize()) + result.Info().FieldByPos(1)->Offset + 1,
                sizeof value);
    return value;
  }

  test_support::TempFolder Served;
  std::unique_ptr<TestServer> Server;
  std::unique_ptr<rovida::remote::TRemoteSession> First;
  std::unique_ptr<rovida::TSessionChannel> FirstChannel;
  std::unique_ptr<rovida::TRemoteDatabase> FirstDatabase;
};

TEST_F(DroppedTransaction, TheReconnectionIsToldItsTransactionWasRolledBack) {
  Start(1);
  FirstDatabase->StartTransaction();
  Run(*FirstDatabase, "UPDATE stock SET Qty = 99 WHERE ID = 1");
  First->Disconnect();
  // Another workstation writes once the grace is over.
  auto second = Server->Connect();
  rovida::TSessionChannel channel(*second);
  rovida::TRemoteDatabase database(channel, "shop");
  EXPECT_EQ(ErrorCodeOf([&] { Run(database, "UPDATE stock SET Qty = Qty + 1 WHERE ID = 1"); }), 0);
  EXPECT_EQ(Qty(database), 11);
  // The first one comes back: its first request hears of the rollback,
  // naming the database; the session goes on after it.
  First->Reconnect();
  std::string message;
  try {
    Run(*FirstDatabase, "UPDATE stock SET Qty = 50 WHERE ID = 1");
  } catch (const rovida::EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), rovida::ROVIDA_REMOTEUNKNOWN);
    message = e.what();
  }
  EXPECT_NE(message.find("rolled back"), std::string::npos) << message;
  EXPECT_NE(message.find("shop"), std::string::npos) << message;
  EXPECT_EQ(Qty(*FirstDatabase), 11);
  Run(*FirstDatabase, "UPDATE stock SET Qty = 50 WHERE ID = 1");
  EXPECT_EQ(Qty(database), 50);
}

TEST_F(DroppedTransaction, AReconnectionWithinTheGraceKeepsItsTransaction) {
  Start(600);
  FirstDatabase->StartTransaction();
  Run(*FirstDatabase, "UPDATE stock SET Qty = 99 WHERE ID = 1");
  First->Disconnect();
  First->Reconnect();
  FirstDatabase->CommitTransaction();
  EXPECT_EQ(Qty(*FirstDatabase), 99);
}

TEST_F(DroppedTransaction, NoGraceRollsBackAsTheConnectionDrops) {
  Start(0);
  FirstDatabase->StartTransaction();
  Run(*FirstDatabase, "UPDATE stock SET Qty = 99 WHERE ID = 1");
  First->Disconnect();
  auto second = Server->Connect();
  rovida::TSessionChannel channel(*second);
  rovida::TRemoteDatabase database(channel, "shop");
  Run(database, "UPDATE stock SET Qty = Qty + 5 WHERE ID = 1");
  EXPECT_EQ(Qty(database), 15);
}

}  // namespace
