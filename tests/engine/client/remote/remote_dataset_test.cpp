// The dataset components on a remote session: the database component of a
// remote session opens the server's published database, and its table
// names, table checks and transactions are the server's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/filters/data_filter.h"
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

  TROVIDATable table;
  table.SetSessionName("RemoteData");
  table.SetDatabaseName("ShopData");
  table.SetTableName("items");
  EXPECT_TRUE(table.Exists());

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

// --- one table of component operations, locally and through the server ------

// What a table component shows and does, as lines: each operation and what
// came of it (values read, or the engine code of the error it raised).
std::vector<std::string> TableOperations(const std::string& SessionName, TROVIDADatabase& Database) {
  const std::string& DatabaseName = Database.DatabaseName();
  std::vector<std::string> log;
  TROVIDATable table;
  table.SetSessionName(SessionName);
  table.SetDatabaseName(DatabaseName);
  table.SetTableName("items");
  auto note = [&](const std::string& Step, auto&& Action) {
    try {
      log.push_back(Step + ": " + Action());
    } catch (const EROVIDAEngineError& E) {
      log.push_back(Step + ": error " + std::to_string(E.ErrorCode()) + ": " + E.what());
    }
  };
  auto names = [&] {
    std::string all;
    table.First();
    while (!table.Eof()) {
      all += std::to_string(table.FieldByName("ID").AsInteger()) + "=" + table.FieldByName("Name").AsString() + " ";
      table.Next();
    }
    return all + "(" + std::to_string(table.RecordCount()) + ")";
  };
  note("open", [&] {
    table.Open();
    return std::to_string(table.FieldCount()) + " fields";
  });
  note("read", names);
  note("backwards", [&] {
    std::string all;
    table.Last();
    while (!table.Bof()) {
      all += table.FieldByName("Name").AsString() + " ";
      table.Prior();
    }
    return all;
  });
  note("append", [&] {
    table.Append();
    table.FieldByName("ID").SetAsInteger(4);
    table.FieldByName("Name").SetAsString("four");
    table.Post();
    return names();
  });
  note("edit", [&] {
    table.First();
    table.Next();
    table.Edit();
    table.FieldByName("Name").SetAsString("TWO");
    table.Post();
    return names();
  });
  note("delete", [&] {
    table.First();
    table.Delete();
    return names();
  });
  note("duplicate key", [&] {
    table.Append();
    table.FieldByName("ID").SetAsInteger(3);
    table.Post();
    return std::string("stored");
  });
  if (table.State() != platform::TDataSetState::dsBrowse) table.Cancel();
  note("bookmark", [&] {
    table.Last();
    const auto mark = table.GetBookmark();
    table.First();
    table.GotoBookmark(mark);
    return table.FieldByName("Name").AsString();
  });
  // Searches, ranges and filters: the server's cursor moves and limits,
  // the component follows.
  auto here = [&] { return table.FieldByName("ID").AsString() + " " + table.FieldByName("Name").AsString(); };
  auto found = [&](bool Found) { return std::string(Found ? "found " : "missing ") + here(); };
  note("find key", [&] { return found(table.FindKey({platform::TVariant(3)})); });
  note("find missing key", [&] { return found(table.FindKey({platform::TVariant(5)})); });
  note("find nearest", [&] {
    table.FindNearest({platform::TVariant(1)});
    return here();
  });
  note("locate", [&] { return found(table.Locate("Name", platform::TVariant("four"), 0)); });
  note("locate partial, any case", [&] {
    return found(table.Locate("Name", platform::TVariant("TH"), static_cast<platform::TLocateOptions>(platform::loCaseInsensitive | platform::loPartialKey)));
  });
  note("locate two fields", [&] {
    return found(table.Locate("ID;Name", platform::TVariant::FromArray({platform::TVariant(2), platform::TVariant("TWO")}), 0));
  });
  note("locate missing", [&] { return found(table.Locate("Name", platform::TVariant("none"), 0)); });
  note("range", [&] {
    table.SetRange({platform::TVariant(3)}, {platform::TVariant(4)});
    return names();
  });
  note("range from 3", [&] {
    table.SetRange({platform::TVariant(3)}, {});
    return names();
  });
  note("range cancelled", [&] {
    table.CancelRange();
    return names();
  });
  note("filter", [&] {
    table.SetFilterText("ID >= 3 AND Name <> 'four'");
    table.SetFiltered(true);
    return names();
  });
  note("filter off", [&] {
    table.SetFiltered(false);
    return names();
  });
  note("bad filter", [&] {
    table.SetFilterText("Nope = 1");
    table.SetFiltered(true);
    return names();
  });
  table.SetFiltered(false);
  table.SetFilterText("");
  // Memo values: read whole, written with the record, and dropped with a
  // cancelled edit.
  auto memo = [&] { return table.FieldByName("Notes").AsString(); };
  note("memo read", [&] {
    table.FindKey({platform::TVariant(3)});
    return memo() + "|" + (table.FieldByName("Notes").IsNull() ? "null" : "set");
  });
  note("memo empty", [&] {
    table.FindKey({platform::TVariant(4)});
    return memo() + "|" + (table.FieldByName("Notes").IsNull() ? "null" : "set");
  });
  const std::string long_note(7000, 'n');
  note("memo edit", [&] {
    table.FindKey({platform::TVariant(4)});
    table.Edit();
    table.FieldByName("Notes").SetAsString(long_note + "!");
    table.Post();
    table.First();
    table.FindKey({platform::TVariant(4)});
    return std::to_string(memo().size()) + " " + memo().substr(6990);
  });
  note("memo append", [&] {
    table.Append();
    table.FieldByName("ID").SetAsInteger(7);
    table.FieldByName("Name").SetAsString("seven");
    table.FieldByName("Notes").SetAsString("Açaí, sete");
    table.Post();
    table.First();
    table.FindKey({platform::TVariant(7)});
    return memo();
  });
  note("memo cancelled", [&] {
    table.Edit();
    table.FieldByName("Notes").SetAsString("not kept");
    table.Cancel();
    return memo();
  });
  note("memo cleared", [&] {
    table.Edit();
    table.FieldByName("Notes").Clear();
    table.Post();
    table.Refresh();
    table.FindKey({platform::TVariant(7)});
    return memo() + "|" + (table.FieldByName("Notes").IsNull() ? "null" : "set");
  });
  note("rolled back", [&] {
    Database.StartTransaction();
    table.Append();
    table.FieldByName("ID").SetAsInteger(9);
    table.FieldByName("Name").SetAsString("nine");
    table.Post();
    Database.Rollback();
    table.Refresh();
    return names();
  });
  table.Close();
  return log;
}

TEST_F(RemoteDatasetTest, ATableComponentWorksOnTheServerAsOnLocalFiles) {
  const std::string create = "CREATE TABLE items (ID INTEGER, Name VARCHAR(20), Notes MEMO, PRIMARY KEY (ID))";
  const std::vector<std::string> rows = {"INSERT INTO items VALUES (1, 'one', 'first')",
                                         "INSERT INTO items VALUES (2, 'two', NULL)",
                                         "INSERT INTO items VALUES (3, 'three', 'third one')"};
  test_support::TempFolder local_folder;
  TROVIDADatabase local;
  local.SetDatabaseName("LocalShop");
  local.SetDirectory(local_folder.Text());
  local.Open();
  local.Execute(create);
  for (const std::string& row : rows) local.Execute(row);
  Run(create);
  for (const std::string& row : rows) Run(row);
  Database.Open();

  const std::vector<std::string> here = TableOperations(GetDefaultSession().SessionName(), local);
  const std::vector<std::string> there = TableOperations("RemoteData", Database);
  EXPECT_EQ(there, here);
  EXPECT_EQ(here.at(1), "read: 1=one 2=two 3=three (3)");
  EXPECT_EQ(here.at(6).rfind("duplicate key: error " + std::to_string(ROVIDA_KEYVIOL) + ": ", 0), 0u);
  const auto line = [&](const std::string& Step) {
    for (const std::string& entry : here)
      if (entry.rfind(Step + ": ", 0) == 0) return entry;
    return std::string();
  };
  EXPECT_EQ(line("locate partial, any case"), "locate partial, any case: found 3 three");
  EXPECT_EQ(line("range"), "range: 3=three 4=four (2)");
  EXPECT_EQ(line("filter"), "filter: 3=three (1)");
  EXPECT_EQ(line("memo edit"), "memo edit: 7001 nnnnnnnnnn!");
  EXPECT_EQ(line("memo cleared"), "memo cleared: |null");
  EXPECT_EQ(here.back(), "rolled back: 2=TWO 3=three 4=four 7=seven (4)");
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{2, 3, 4, 7}));
}

// What the server does not serve yet to a table component (filters
// answered by the client record by record) is refused with 11308 and
// leaves the table as it was.
TEST_F(RemoteDatasetTest, WhatATableCannotDoOnTheServerYetIsRefused) {
  Run("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
  Run("INSERT INTO items VALUES (1, 'one')");
  Run("INSERT INTO items VALUES (2, 'two')");
  Database.Open();
  TROVIDATable table;
  table.SetSessionName("RemoteData");
  table.SetDatabaseName("ShopData");
  table.SetTableName("items");
  table.Open();
  table.Last();
  ASSERT_NE(table.Handle(), nullptr);
  TFilter* filter = nullptr;
  EXPECT_EQ(ErrorCodeOf([&] {
              table.Handle()->AddFilter(0, "", nullptr, false, [](std::int32_t, std::int32_t, void*, std::int32_t) { return true; },
                                        false, false, false, false, filter);
            }),
            ROVIDA_REMOTEINVREQUEST);
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
  table.First();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "one");
}

}  // namespace
}  // namespace rovida
