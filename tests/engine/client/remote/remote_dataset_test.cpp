// The dataset components on a remote session: the database component of a
// remote session opens the server's published database, and its table
// names, table checks and transactions are the server's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/tables/data_directory.h"
#include "tests/engine/client/remote/remote_fixture.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;

class RemoteDatasetTest : public ::testing::Test {
 protected:
  RemoteDatasetTest() : Server("shop", Folder.Text()) {
    Session.SetSessionName("RemoteData");
    Session.SetSessionType(TSessionType::stRemote);
    Session.SetRemoteAddress("127.0.0.1");
    Session.SetRemotePort(Server.Port());
    Session.SetRemoteEncryptionPassword(test_support::kServerPassPhrase);
    Session.SetRemoteUser("Admin");
    Session.SetRemotePassword(test_support::kAdminPassword);
    Session.SetActive(true);
    Database.SetSessionName("RemoteData");
    Database.SetDatabaseName("ShopData");
    Database.SetRemoteDatabase("shop");
  }

  // Statements and reads of the test's own, through the session's
  // connection: they share the server session (and its transactions)
  // with the components.
  TRemoteDatabase& Side() {
    if (!SideDatabase) {
      SideChannel = std::make_unique<TSessionChannel>(*Session.RemoteSession());
      SideDatabase = std::make_unique<TRemoteDatabase>(*SideChannel, "shop");
    }
    return *SideDatabase;
  }
  void Run(const std::string& SQL) {
    TRemoteStatement statement(Side());
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }
  std::vector<std::int32_t> Ids(const std::string& Table) {
    TRemoteCursor cursor(Side());
    cursor.Open(Table);
    const auto block = cursor.ReadFirstBlock(100);
    const TFieldDefinition& id = *cursor.Info().FieldByPos(1);
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < block.Count; ++i) {
      std::int32_t value = 0;
      std::memcpy(&value, block.Record(i, cursor.RecordSize()) + id.Offset + 1, sizeof value);
      ids.push_back(value);
    }
    return ids;
  }

  test_support::TWorkstationEngine Engine;
  test_support::TempFolder Folder;
  test_support::TestServer Server;
  TROVIDASession Session;
  TROVIDADatabase Database;
  std::unique_ptr<TSessionChannel> SideChannel;
  std::unique_ptr<TRemoteDatabase> SideDatabase;

  void TearDown() override {
    SideDatabase.reset();
    SideChannel.reset();
    Database.Close();
    Session.SetActive(false);
  }
};

TEST_F(RemoteDatasetTest, TheDatabaseOfARemoteSessionIsTheServers) {
  Run("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
  Run("CREATE TABLE orders (ID INTEGER, PRIMARY KEY (ID))");
  Database.Open();
  ASSERT_NE(Database.Handle(), nullptr);
  TDataDirectory& directory = *Database.Handle();
  EXPECT_TRUE(directory.IsRemote());
  EXPECT_NE(directory.RemoteID(), 0);
  EXPECT_FALSE(directory.ReadOnly());
  EXPECT_EQ(directory.ProperDataDirectoryName(), "shop");
  EXPECT_TRUE(directory.DataTableExists("items", false, false));
  EXPECT_FALSE(directory.DataTableExists("customers", false, false));

  std::vector<std::string> names;
  Session.GetTableNames("ShopData", names);
  EXPECT_EQ(names, (std::vector<std::string>{"items", "orders"}));

  // Tables do not open on files of the workstation: until the server
  // opens them, a table component of the session is refused.
  TROVIDATable table;
  table.SetSessionName("RemoteData");
  table.SetDatabaseName("ShopData");
  table.SetTableName("items");
  EXPECT_TRUE(table.Exists());
  EXPECT_EQ(ErrorCodeOf([&] { table.Open(); }), ROVIDA_REMOTEINVREQUEST);
  EXPECT_FALSE(table.Active());

  // Closed, the database's handle on the server goes: another handle of
  // the session still works.
  Database.Close();
  EXPECT_EQ(Database.Handle(), nullptr);
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{}));
}

TEST_F(RemoteDatasetTest, TransactionsOfTheDatabaseComponentRunOnTheServer) {
  Run("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
  Run("INSERT INTO items VALUES (1, 'one')");
  Database.Open();

  Database.StartTransaction();
  EXPECT_TRUE(Database.InTransaction());
  Run("INSERT INTO items VALUES (2, 'two')");
  Database.Rollback();
  EXPECT_FALSE(Database.InTransaction());
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{1}));

  Database.StartTransaction({"items"});
  Run("INSERT INTO items VALUES (3, 'three')");
  Database.Commit();
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{1, 3}));

  // A table the server does not have refuses the transaction with its code.
  EXPECT_EQ(ErrorCodeOf([&] { Database.StartTransaction({"missing"}); }), ROVIDA_OSENOENT);
  EXPECT_FALSE(Database.InTransaction());
}

TEST_F(RemoteDatasetTest, AnUnknownDatabaseIsRefusedWithTheServersCode) {
  Database.SetRemoteDatabase("elsewhere");
  EXPECT_EQ(ErrorCodeOf([&] { Database.Open(); }), ROVIDA_REMOTENODB);
  EXPECT_EQ(Database.Handle(), nullptr);
  EXPECT_EQ(Session.Handle().DataDirectoryCount(), 0u);
}

}  // namespace
}  // namespace rovida
