// The session and database components: settings, names, databases on a
// folder and in memory, transactions and SQL run through a database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using testing_support::ClientTest;
using testing_support::MessageOf;
using testing_support::TTempFolder;

TEST(SessionComponent, SettingsKeepTheirBoundsAndStateRules) {
  TROVIDASession session;
  session.SetSessionName("Shop");
  session.SetRemoteTimeout(10);
  EXPECT_EQ(session.RemoteTimeout(), 60);
  session.SetRemotePingInterval(5);
  EXPECT_EQ(session.RemotePingInterval(), 30);
  session.SetProgressSteps(150);
  EXPECT_EQ(session.ProgressSteps(), 20);
  EXPECT_EQ(MessageOf([&] { session.AddPassword("secret"); }),
            "Cannot perform this operation on an inactive session");
  session.SetRemoteHost("server");
  session.Open();
  EXPECT_TRUE(GetDefaultSession().Active());
  EXPECT_EQ(MessageOf([&] { session.SetRemoteHost("other"); }), "Cannot perform this operation on an active session");
  EXPECT_EQ(MessageOf([&] { session.SetRemoteHost("server"); }), "");
  session.SetLockWaitTime(250);
  EXPECT_EQ(session.Handle().LockWait(), 250);
  EXPECT_EQ(MessageOf([&] { session.SetSessionName("Default"); }),
            "Cannot perform this operation on an active session");
  session.Close();
  EXPECT_EQ(MessageOf([&] { session.SetSessionName("Default"); }), "Session name 'Default' already exists");
  TROVIDASession nameless;
  EXPECT_EQ(MessageOf([&] { nameless.Open(); }), "Session name is missing");
  EXPECT_FALSE(nameless.Active());
}

TEST(SessionComponent, AnAutoSessionIsNamedAfterItsComponent) {
  platform::TComponent form;
  TROVIDASession session(&form);
  session.SetName("Session1");
  session.SetAutoSessionName(true);
  EXPECT_EQ(session.SessionName(), "Session1_1");
  EXPECT_EQ(MessageOf([&] { session.SetSessionName("Other"); }),
            "Cannot perform this operation on the active auto-session");
  EXPECT_EQ(MessageOf([&] { TROVIDASession second(&form); }), "This auto-session already exists");
  TROVIDADatabase database(&form);
  EXPECT_EQ(database.SessionName(), "Session1_1");
  session.SetAutoSessionName(false);
}

TEST_F(ClientTest, ADatabaseStoresItsNamesAndFoldersAsTheEngineWritesThem) {
  TROVIDADatabase database;
  database.SetDirectory("C:/dados/");
  EXPECT_EQ(database.Directory(), "C:/dados");
  database.SetRemoteDatabase("/banco/");
  EXPECT_EQ(database.RemoteDatabase(), "banco");
  EXPECT_EQ(MessageOf([&] { database.SetDatabaseName("C:\\dados"); }), "Database name 'C:/dados' is not valid");
  EXPECT_EQ(MessageOf([&] { database.SetDatabaseName("test"); }), "Database name 'test' already exists");
  EXPECT_FALSE(database.InTransaction());
  EXPECT_EQ(MessageOf([&] { database.StartTransaction(); }), "Cannot perform this operation on a closed database");
  EXPECT_EQ(MessageOf([&] { Database->SetDirectory("elsewhere"); }),
            "Cannot perform this operation on an open database");
  TROVIDADatabase nameless;
  EXPECT_EQ(MessageOf([&] { nameless.Open(); }), "Database name is missing");
}

TEST_F(ClientTest, TransactionsCommitAndRollBackAScriptWithParameters) {
  Exec("CREATE TABLE item (id INTEGER, name VARCHAR(30), qty INTEGER, PRIMARY KEY (id))");
  auto script = Query(
      "INSERT INTO item VALUES (:id, :name, :qty);\n"
      "UPDATE item SET qty = qty + :qty WHERE id = :id");
  ASSERT_EQ(script->ParamCount(), 3);
  script->ParamByName("id").SetAsInteger(1);
  script->ParamByName("name").SetAsString("Café");
  script->ParamByName("qty").SetAsInteger(5);

  Database->StartTransaction();
  EXPECT_TRUE(Database->InTransaction());
  EXPECT_EQ(MessageOf([&] { Database->StartTransaction(); }), "Database 'Test' already has an active transaction");
  script->ExecSQL();
  EXPECT_EQ(script->RowsAffected(), 2);
  Database->Commit(false);
  EXPECT_FALSE(Database->InTransaction());
  EXPECT_EQ(MessageOf([&] { Database->Commit(); }), "Database 'Test' has no active transaction");

  script->ParamByName("id").SetAsInteger(2);
  script->ParamByName("name").SetAsString("Pão");
  Database->StartTransaction();
  script->ExecSQL();
  Database->Rollback();

  auto check = Query("SELECT id, name, qty FROM item ORDER BY id");
  check->Open();
  EXPECT_EQ(Column(*check, "name"), (std::vector<std::string>{"Café"}));
  EXPECT_EQ(Column(*check, "qty"), (std::vector<std::string>{"10"}));
  // The script shows its first statement again afterwards.
  EXPECT_EQ(script->Text(), "INSERT INTO item VALUES (?, ?, ?)\n");
}

TEST_F(ClientTest, AScriptThatStartedItsOwnTransactionIsRolledBackWhenAStatementFails) {
  Exec("CREATE TABLE item (id INTEGER, PRIMARY KEY (id))");
  Exec("INSERT INTO item VALUES (1)");
  auto script = Query("START TRANSACTION; INSERT INTO item VALUES (2); INSERT INTO item VALUES (1); COMMIT");
  std::uint16_t code = 0;
  MessageOf([&] { script->ExecSQL(); }, &code);
  EXPECT_EQ(code, 9729);
  EXPECT_FALSE(Database->InTransaction());
  EXPECT_EQ(Exec("DELETE FROM item WHERE id = 2"), 0);

  // A transaction the program started is the program's to end.
  Database->StartTransaction();
  auto failing = Query("INSERT INTO item VALUES (3); INSERT INTO item VALUES (1)");
  MessageOf([&] { failing->ExecSQL(); });
  EXPECT_TRUE(Database->InTransaction());
  Database->Rollback();
}

TEST_F(ClientTest, ExecuteRunsSQLWithoutAQueryOfOnesOwn) {
  Exec("CREATE TABLE item (id INTEGER, qty INTEGER)");
  Exec("INSERT INTO item VALUES (1, 1)");
  Exec("INSERT INTO item VALUES (2, 1)");
  EXPECT_EQ(Exec("UPDATE item SET qty = 2"), 2);
  TROVIDAParams params;
  params.CreateParam(platform::TFieldType::ftInteger, "id").SetAsInteger(2);
  EXPECT_EQ(Database->Execute("DELETE FROM item WHERE id = :id", &params), 1);
  std::uint16_t code = 0;
  MessageOf([&] { Exec("SELECT FROM"); }, &code);
  EXPECT_EQ(code, 11949);
  EXPECT_EQ(Database->DataSetCount(), 0);
}

TEST_F(ClientTest, BackupAndRestoreReportTheirStepsAndBringTablesBack) {
  Exec("CREATE TABLE item (id INTEGER, name VARCHAR(20))");
  Exec("INSERT INTO item VALUES (1, 'Caf\u00e9')");
  Exec("CREATE TABLE other (id INTEGER)");
  const std::string file = Folder.Text() + "/backup.bkp";
  std::vector<std::string> steps, log;
  Database->OnBackupProgress = [&](TROVIDADatabase&, const std::string& Step, std::uint16_t) {
    if (steps.empty() || steps.back() != Step) steps.push_back(Step);
  };
  Database->OnBackupLog = [&](TROVIDADatabase&, const std::string& Line) { log.push_back(Line); };
  EXPECT_TRUE(Database->Backup(file, "Fechamento do dia", 6, {"item"}));
  EXPECT_EQ(steps.front(), "item (data)");
  EXPECT_EQ(log.front().rfind("Backup of database ", 0), 0u) << log.front();
  EXPECT_NE(log.front().find(" started at "), std::string::npos) << log.front();
  std::string description;
  double when = 0;
  std::vector<std::string> tables;
  EXPECT_TRUE(Database->BackupInfo(file, description, when, tables));
  EXPECT_EQ(description, "Fechamento do dia");
  EXPECT_EQ(tables, (std::vector<std::string>{"item"}));
  EXPECT_GT(when, 0);

  Exec("DELETE FROM item");
  std::vector<std::string> restore_log;
  Database->OnRestoreLog = [&](TROVIDADatabase&, const std::string& Line) { restore_log.push_back(Line); };
  EXPECT_TRUE(Database->Restore(file, {"item"}));
  EXPECT_FALSE(restore_log.empty());
  auto check = Query("SELECT name FROM item");
  check->Open();
  EXPECT_EQ(check->FieldByName("name").AsString(), "Caf\u00e9");

  // A backup the engine cannot write answers false and says why in the log.
  log.clear();
  EXPECT_FALSE(Database->Backup(Folder.Text() + "/no/such/folder/x.bkp", "", 0, {"item"}));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("Error during backup of database ", 0), 0u) << log.back();
  EXPECT_NE(log.back().find(" - ROVIDA Engine Error # "), std::string::npos) << log.back();
  TROVIDADatabase closed;
  EXPECT_EQ(MessageOf([&] { closed.Backup(file, "", 0, {}); }), "Cannot perform this operation on a closed database");
}

// Table passwords live in the session's memory only: nothing of them
// reaches the database folder.
TEST_F(ClientTest, TablePasswordsStayInTheSessionsMemory) {
  const std::string secret = "segredo-da-loja";
  GetDefaultSession().AddPassword(secret);
  auto table = Table("locked");
  table->FieldDefs().Add("id", platform::TFieldType::ftInteger);
  table->CreateTable(0, 1, 0, true, secret);
  table->Open();
  table->AppendRecord({platform::TVariant(1)});
  table->Close();
  for (const auto& entry : std::filesystem::directory_iterator(Folder.Text())) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
  }
  GetDefaultSession().RemovePassword(secret);
  int asked = 0;
  GetDefaultSession().OnPassword = [&](TROVIDASession&, bool& Continue) {
    ++asked;
    Continue = false;
  };
  std::uint16_t code = 0;
  MessageOf([&] { table->Open(); }, &code);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(code, 0);
  GetDefaultSession().OnPassword = [&](TROVIDASession& Session, bool& Continue) {
    Session.AddPassword(secret);
    Continue = true;
  };
  table->Open();
  EXPECT_EQ(table->RecordCount(), 1);
  table->Close();
  GetDefaultSession().OnPassword = nullptr;
  GetDefaultSession().RemoveAllPasswords();
}

TEST(DatabaseComponent, TheInMemoryDatabaseHoldsTablesWithoutAFolder) {
  TROVIDADatabase memory;
  memory.SetDatabaseName("Memory");
  memory.Open();
  ASSERT_NE(memory.Handle(), nullptr);
  EXPECT_TRUE(memory.Handle()->InMemory());
  memory.Execute("CREATE TABLE scratch (id INTEGER, note VARCHAR(10))");
  memory.Execute("INSERT INTO scratch VALUES (7, 'seven')");
  TROVIDATable table;
  table.SetDatabaseName("Memory");
  table.SetTableName("scratch");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("note").AsString(), "seven");
  std::vector<std::string> names;
  GetDefaultSession().GetTableNames("Memory", names);
  EXPECT_NE(std::find(names.begin(), names.end(), "scratch"), names.end());
}

TEST(DatabaseComponent, KeepConnectionFalseDisconnectsAnUnusedDatabase) {
  TTempFolder folder;
  TROVIDADatabase database;
  database.SetDatabaseName("Spare");
  database.SetDirectory(folder.Text());
  database.Open();
  EXPECT_TRUE(database.Connected());
  database.SetKeepConnection(false);
  EXPECT_FALSE(database.Connected());
}

TEST(DatabaseComponent, ADatabaseOfAGoingSessionMovesToTheDefaultOne) {
  TTempFolder folder;
  TROVIDADatabase database;
  auto session = std::make_unique<TROVIDASession>();
  session->SetSessionName("Short");
  database.SetSessionName("Short");
  database.SetDatabaseName("Moving");
  database.SetDirectory(folder.Text());
  database.Open();
  EXPECT_EQ(database.Session(), session.get());
  session.reset();
  EXPECT_FALSE(database.Connected());
  EXPECT_EQ(database.Session(), &GetDefaultSession());
  EXPECT_EQ(database.SessionName(), "Default");
}

TEST(DatabaseComponent, ASessionOpensAPathAsATemporaryDatabase) {
  TTempFolder folder;
  TROVIDASession session;
  session.SetSessionName("Paths");
  session.SetKeepConnections(false);
  TROVIDADatabase& database = session.OpenDatabase(folder.Text());
  EXPECT_TRUE(database.Temporary());
  EXPECT_EQ(database.Directory(), folder.Text());
  EXPECT_EQ(session.DatabaseCount(), 1);
  session.CloseDatabase(&database);
  EXPECT_EQ(session.DatabaseCount(), 0);
}

}  // namespace
}  // namespace rovida
