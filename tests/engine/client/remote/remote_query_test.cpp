// The query component on a remote session: its statements are prepared and
// run by the server, a SELECT's rows are read through the server's result
// cursor, and a script gives the same results through the server as on
// local files. Statement handles and parameter blocks a client sends are
// checked by the server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/params/rovida_params.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"
#include "tests/engine/client/remote/remote_fixture.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;

class RemoteQueryTest : public ::testing::Test {
 protected:
  RemoteQueryTest() : Server("shop", Folder.Text()) {
    static test_support::TempFolder private_folder;
    GetDefaultSession().SetPrivateDir(private_folder.Text());
    test_support::ActivateRemoteSession(Session, Server, "RemoteQuery");
    Database.SetSessionName("RemoteQuery");
    Database.SetDatabaseName("ShopData");
    Database.SetRemoteDatabase("shop");
    Local.SetDatabaseName("LocalShop");
    Local.SetDirectory(LocalFolder.Text());
  }

  void TearDown() override {
    Local.Close();
    Database.Close();
    Session.SetActive(false);
  }

  test_support::TWorkstationEngine Engine;
  test_support::TempFolder Folder;
  test_support::TempFolder LocalFolder;
  test_support::TestServer Server;
  TROVIDASession Session;
  TROVIDADatabase Database;
  TROVIDADatabase Local;
};

// --- one table of scripts, locally and through the server --------------------

// A query's result as text: the rows, one field value after another, and
// whether it is live; for other statements the rows they affected.
std::string Shown(TROVIDAQuery& Query) {
  if (!Query.Active()) return std::to_string(Query.RowsAffected()) + " rows affected";
  std::string text;
  Query.First();
  while (!Query.Eof()) {
    for (int i = 0; i < Query.FieldCount(); ++i) {
      platform::TField& field = Query.Fields(i);
      text += (i > 0 ? "|" : "") + (field.IsNull() ? std::string("null") : field.AsString());
    }
    text += "; ";
    Query.Next();
  }
  return text + "(" + std::to_string(Query.RecordCount()) + (Query.CanModify() ? ", live)" : ", canned)");
}

// What a series of scripts shows through the query component on that
// database: one line per step, the result or the error it raised.
std::vector<std::string> QueryScripts(const std::string& SessionName, TROVIDADatabase& Database) {
  std::vector<std::string> log;
  auto note = [&](const std::string& Step, const std::string& SQL,
                  const std::function<void(TROVIDAQuery&)>& Prepare = {},
                  const std::function<std::string(TROVIDAQuery&)>& After = {}) {
    TROVIDAQuery query;
    query.SetSessionName(SessionName);
    query.SetDatabaseName(Database.DatabaseName());
    query.SetSQLText(SQL);
    try {
      if (Prepare) Prepare(query);
      query.ExecSQL();
      std::string line = Step + ": " + Shown(query);
      if (After) line += " / " + After(query);
      log.push_back(line);
    } catch (const EROVIDAEngineError& E) {
      log.push_back(Step + ": error " + std::to_string(E.ErrorCode()) + ": " + E.what());
    } catch (const std::exception& E) {
      log.push_back(Step + ": " + E.what());
    }
  };
  note("create", "CREATE TABLE items (ID INTEGER, Name VARCHAR(20), Price MONEY, GroupID INTEGER, Notes MEMO, "
                 "PRIMARY KEY (ID))");
  note("create groups", "CREATE TABLE groups (ID INTEGER, Title VARCHAR(20), PRIMARY KEY (ID))");
  note("insert", "INSERT INTO groups VALUES (1, 'Grãos'); INSERT INTO groups VALUES (2, 'Bebidas');\n"
                 "INSERT INTO items VALUES (1, 'Arroz', 20.5, 1, 'tipo 1');\n"
                 "INSERT INTO items VALUES (2, 'Feijão', 8, 1, NULL);\n"
                 "INSERT INTO items VALUES (3, 'Café', 15.25, 2, 'torrado e moído');\n"
                 "INSERT INTO items VALUES (4, 'Água', 2, 2, NULL)");
  note("where and order", "SELECT ID, Name, Price FROM items WHERE Price > 5 ORDER BY Name",
       [](TROVIDAQuery& Q) { Q.SetGeneratePlan(true); },
       [](TROVIDAQuery& Q) { return std::string(Q.Plan().empty() ? "no plan" : "planned"); });
  note("memo", "SELECT ID, Notes FROM items ORDER BY ID DESC");
  note("join", "SELECT i.Name, g.Title FROM items i INNER JOIN groups g ON i.GroupID = g.ID "
               "ORDER BY g.Title, i.Name");
  note("group", "SELECT GroupID, COUNT(*) AS n, SUM(Price) AS total FROM items GROUP BY GroupID ORDER BY GroupID");
  note("at most two rows", "SELECT ID, Name FROM items ORDER BY ID", [](TROVIDAQuery& Q) { Q.SetMaxRowCount(2); });
  note("update", "UPDATE items SET Price = Price * 2 WHERE GroupID = 1");
  note("delete", "DELETE FROM items WHERE Price < 5");
  note("after changes", "SELECT ID, Price FROM items ORDER BY ID");
  note("create index", "CREATE INDEX ByName ON items (Name)");
  note("alter", "ALTER TABLE items ADD COLUMN Stock INTEGER");
  note("altered", "SELECT * FROM items ORDER BY ID");
  note("rolled back", "START TRANSACTION; INSERT INTO items (ID, Name) VALUES (9, 'Sal'); ROLLBACK", {},
       [&](TROVIDAQuery&) { return std::string(Database.InTransaction() ? "in transaction" : "no transaction"); });
  note("after rollback", "SELECT COUNT(*) AS n FROM items");
  note("left open", "START TRANSACTION; UPDATE items SET Stock = 5", {},
       [&](TROVIDAQuery&) { return std::string(Database.InTransaction() ? "in transaction" : "no transaction"); });
  note("committed", "COMMIT", {},
       [&](TROVIDAQuery&) { return std::string(Database.InTransaction() ? "in transaction" : "no transaction"); });
  note("after commit", "SELECT ID, Stock FROM items ORDER BY ID");
  note("parse error", "SELECT ID FROM items WHERE");
  note("unknown column", "SELECT Nope FROM items");
  note("key violation", "INSERT INTO items (ID, Name) VALUES (1, 'Outro')");
  note("unknown table", "SELECT * FROM nowhere");
  note("parameters", "SELECT ID, Name FROM items WHERE Price >= :low AND GroupID = :grp ORDER BY ID",
       [](TROVIDAQuery& Q) {
         Q.ParamByName("low").SetAsFloat(10);
         Q.ParamByName("grp").SetAsInteger(1);
       });
  note("text parameter", "SELECT ID FROM items WHERE Name = :name", [](TROVIDAQuery& Q) {
    Q.ParamByName("name").SetAsString("Café");
  });
  note("memo parameter", "UPDATE items SET Notes = :notes WHERE ID = 2", [](TROVIDAQuery& Q) {
    Q.ParamByName("notes").SetAsMemo(std::string(3000, 'x') + " fim");
  });
  note("memo written", "SELECT ID, LENGTH(Notes) AS size FROM items ORDER BY ID");
  note("null parameter", "SELECT Name FROM items WHERE GroupID = :grp", [](TROVIDAQuery& Q) {
    Q.ParamByName("grp").SetDataType(platform::TFieldType::ftInteger);
    Q.ParamByName("grp").Clear();
  });
  note("live edit", "SELECT * FROM items WHERE GroupID = 2", [](TROVIDAQuery& Q) { Q.SetRequestLive(true); },
       [](TROVIDAQuery& Q) {
         Q.First();
         Q.Edit();
         Q.FieldByName("Name").SetAsString("Café especial");
         Q.Post();
         Q.Append();
         Q.FieldByName("ID").SetAsInteger(5);
         Q.FieldByName("Name").SetAsString("Chá");
         Q.FieldByName("GroupID").SetAsInteger(2);
         Q.Post();
         return Shown(Q);
       });
  note("after live edit", "SELECT ID, Name FROM items ORDER BY ID");
  note("canned edit", "SELECT DISTINCT GroupID FROM items", {}, [](TROVIDAQuery& Q) {
    Q.Edit();
    return std::string("edited");
  });
  note("saved", "SELECT ID, Name FROM items WHERE GroupID = 2", {}, [](TROVIDAQuery& Q) {
    Q.SaveToTable("", "cheap");
    return std::string("saved");
  });
  note("saved copy", "SELECT * FROM cheap ORDER BY ID");
  note("saved onto itself", "SELECT * FROM items", [](TROVIDAQuery& Q) { Q.SetRequestLive(true); },
       [](TROVIDAQuery& Q) {
         Q.SaveToTable("", "items");
         return std::string("saved");
       });
  note("drop", "DROP TABLE groups");
  note("dropped", "SELECT * FROM groups");
  return log;
}

// What the events of long statements show through the query component:
// progress that can stop a query, the progress and lost-data question of
// a restructure, the steps and log lines of a check.
std::vector<std::string> QueryEvents(const std::string& SessionName, TROVIDADatabase& Database) {
  std::vector<std::string> log;
  auto note = [&](const std::string& Step, const std::string& SQL, const std::function<void(TROVIDAQuery&)>& Wire) {
    TROVIDAQuery query;
    query.SetSessionName(SessionName);
    query.SetDatabaseName(Database.DatabaseName());
    query.SetSQLText(SQL);
    std::string events;
    query.OnQueryProgress = [&](TROVIDAQuery&, std::uint16_t Percent, bool& Abort) {
      events += "progress " + std::to_string(Percent) + (Abort ? " (stop) " : " ");
    };
    query.OnAlterProgress = [&](platform::TDataSet&, std::uint16_t Percent) {
      events += "altering " + std::to_string(Percent) + " ";
    };
    query.OnVerifyProgress = [&](platform::TDataSet&, const std::string& Step, std::uint16_t Percent) {
      events += Step + " " + std::to_string(Percent) + " ";
    };
    // Log lines without the time they carry.
    query.OnVerifyLog = [&](platform::TDataSet&, const std::string& Line) {
      events += "[" + Line.substr(0, Line.find(" at ")) + "] ";
    };
    query.OnDataLost = [&](platform::TDataSet&, TDataLossCause Cause, const std::string& Context, bool& Continue,
                           bool&) {
      events += "lost " + std::to_string(static_cast<int>(Cause)) + " " + Context + " ";
      Continue = false;
    };
    if (Wire) Wire(query);
    try {
      query.ExecSQL();
      log.push_back(Step + ": " + events + "/ " + Shown(query));
    } catch (const EROVIDAEngineError& E) {
      log.push_back(Step + ": " + events + "/ error " + std::to_string(E.ErrorCode()));
    }
  };
  note("create", "CREATE TABLE t (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))", {});
  std::string inserts;
  for (int i = 1; i <= 40; ++i)
    inserts += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'n" + std::to_string(i) + "');\n";
  note("insert", inserts, {});
  note("select", "SELECT ID, Name FROM t WHERE Name <> 'n3' AND ID < 6 ORDER BY Name DESC", {});
  note("update", "UPDATE t SET Name = 'm' WHERE ID > 30", {});
  note("stopped", "UPDATE t SET Name = 'k' WHERE ID > 20", [&](TROVIDAQuery& Q) {
    Q.OnQueryProgress = [&](TROVIDAQuery&, std::uint16_t Percent, bool& Abort) {
      log.push_back("stopping at " + std::to_string(Percent));
      Abort = true;
    };
  });
  note("after stop", "SELECT COUNT(*) AS n FROM t WHERE Name = 'k'", {});
  note("alter", "ALTER TABLE t ADD COLUMN Extra INTEGER", {});
  note("lose a column", "ALTER TABLE t DROP COLUMN Name", {});
  note("verify", "VERIFY TABLE t", {});
  return log;
}

TEST_F(RemoteQueryTest, EventsOfLongStatementsComeFromTheServer) {
  Local.Open();
  Database.Open();
  const std::vector<std::string> here = QueryEvents(GetDefaultSession().SessionName(), Local);
  const std::vector<std::string> there = QueryEvents("RemoteQuery", Database);
  EXPECT_EQ(there, here);
  ASSERT_EQ(here.size(), 10u);
  EXPECT_EQ(here[3].rfind("update: progress 10 progress 20 ", 0), 0u);
  EXPECT_EQ(here[4], "stopping at 5");
  EXPECT_EQ(here[5], "stopped: / 0 rows affected");
  EXPECT_EQ(here[6], "after stop: / 0; (1, canned)");
  EXPECT_EQ(here[8].rfind("lose a column: lost 3 Name ", 0), 0u);
  EXPECT_EQ(here[9].rfind("verify: [Verification of table t started] Verifying headers 0 ", 0), 0u);
}

TEST_F(RemoteQueryTest, AQueryComponentWorksOnTheServerAsOnLocalFiles) {
  Local.Open();
  Database.Open();
  const std::vector<std::string> here = QueryScripts(GetDefaultSession().SessionName(), Local);
  const std::vector<std::string> there = QueryScripts("RemoteQuery", Database);
  EXPECT_EQ(there, here);
  const auto line = [&](const std::string& Step) { return test_support::StepLine(here, Step); };
  EXPECT_EQ(line("insert"), "insert: 6 rows affected");
  EXPECT_EQ(line("where and order"), "where and order: 1|Arroz|20,5; 3|Café|15,25; 2|Feijão|8; (3, canned) / planned");
  EXPECT_EQ(line("update"), "update: 2 rows affected");
  EXPECT_EQ(line("delete"), "delete: 1 rows affected");
  EXPECT_EQ(line("after rollback"), "after rollback: 3; (1, canned)");
  EXPECT_EQ(line("parameters"), "parameters: 1|Arroz; 2|Feijão; (2, canned)");
  EXPECT_EQ(line("key violation").rfind("key violation: error " + std::to_string(ROVIDA_KEYVIOL), 0), 0u);
  EXPECT_EQ(line("parse error").rfind("parse error: error " + std::to_string(ROVIDA_SQLPARSE), 0), 0u);
  EXPECT_EQ(line("saved copy"), "saved copy: 3|Café especial; 5|Chá; (2, canned)");
  EXPECT_NE(line("saved onto itself").find("error " + std::to_string(ROVIDA_OSEACCES)), std::string::npos);
}

// --- handles and parameters a client sends ---------------------------------

// Runs SQL through a statement of the directory with the parameters given
// (as the query component packs them): the rows of the result, or the code
// of the error it raised.
std::string RunStatement(TDataDirectory& Directory, const std::string& SQL, TROVIDAParams& Params) {
  TQueryStatement& statement = TQueryStatement::Create(Directory);
  std::string shown;
  try {
    statement.PrepareStatement(SQL);
    const TPackedParams packed = PackParamList(Params);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, packed.Count(), packed.DefinitionPointers(), packed.Record.data(), false,
                               plan);
    shown = std::to_string(statement.RowsAffected()) + " rows";
    if (result != nullptr) shown += ", result of " + std::to_string(result->RecordCount());
  } catch (const EROVIDAEngineError& E) {
    shown = "error " + std::to_string(E.ErrorCode());
  }
  statement.Destroy();
  return shown;
}

TEST_F(RemoteQueryTest, ParametersOfAnotherCountOrTypeRunAsLocally) {
  for (TROVIDADatabase* database : {&Local, &Database}) {
    database->Open();
    database->Execute("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
    database->Execute("INSERT INTO items VALUES (1, 'Arroz')");
    database->Execute("INSERT INTO items VALUES (2, 'Café')");
  }
  const std::string sql = "SELECT ID FROM items WHERE ID = ? OR Name = ?";
  struct TCase {
    const char* Name;
    std::function<void(TROVIDAParams&)> Fill;
  } cases[] = {
      {"both", [](TROVIDAParams& P) {
         P.CreateParam(platform::TFieldType::ftInteger, "a").SetAsInteger(1);
         P.CreateParam(platform::TFieldType::ftString, "b").SetAsString("Café");
       }},
      {"none", [](TROVIDAParams&) {}},
      {"one of two", [](TROVIDAParams& P) { P.CreateParam(platform::TFieldType::ftInteger, "a").SetAsInteger(2); }},
      {"three of two", [](TROVIDAParams& P) {
         P.CreateParam(platform::TFieldType::ftInteger, "a").SetAsInteger(7);
         P.CreateParam(platform::TFieldType::ftString, "b").SetAsString("Arroz");
         P.CreateParam(platform::TFieldType::ftFloat, "c").SetAsFloat(1.5);
       }},
      {"text for a number", [](TROVIDAParams& P) {
         P.CreateParam(platform::TFieldType::ftString, "a").SetAsString("2");
         P.CreateParam(platform::TFieldType::ftInteger, "b").SetAsInteger(3);
       }},
      {"memo for a number", [](TROVIDAParams& P) {
         P.CreateParam(platform::TFieldType::ftMemo, "a").SetAsMemo("1");
         P.CreateParam(platform::TFieldType::ftBoolean, "b").SetAsBoolean(true);
       }},
      {"null values", [](TROVIDAParams& P) {
         P.CreateParam(platform::TFieldType::ftInteger, "a").Clear();
         P.CreateParam(platform::TFieldType::ftString, "b").Clear();
       }},
  };
  for (const TCase& c : cases) {
    TROVIDAParams local_params(nullptr), remote_params(nullptr);
    c.Fill(local_params);
    c.Fill(remote_params);
    const std::string here = RunStatement(*Local.Handle(), sql, local_params);
    const std::string there = RunStatement(*Database.Handle(), sql, remote_params);
    EXPECT_EQ(there, here) << c.Name;
  }
}

TEST_F(RemoteQueryTest, StatementHandlesAndParameterBlocksAreChecked) {
  Database.Open();
  Database.Execute("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
  Database.Execute("INSERT INTO items VALUES (1, 'Arroz')");
  TDataDirectory& directory = *Database.Handle();
  TSessionChannel own(*Session.RemoteSession());
  auto other_session = Server.Connect();
  TSessionChannel other(*other_session);
  TRemoteDatabase other_database(other, "shop");

  TQueryStatement& statement = TQueryStatement::Create(directory);
  ASSERT_TRUE(statement.IsRemote());
  ASSERT_NE(statement.RemoteID(), 0);
  statement.PrepareStatement("SELECT * FROM items WHERE ID = ?");
  EXPECT_EQ(statement.ParametersCount(), 1);

  auto request = [&](std::int32_t Handle, auto&& More) {
    wire::TWireFrame frame;
    frame.PackInt32(Handle);
    More(frame);
    return frame;
  };
  auto prepare = [](wire::TWireFrame& F) {
    const std::string text = "DELETE FROM items";
    F.PackInt32(static_cast<std::int32_t>(text.size()));
    F.Pack(text.data(), text.size());
    F.PackBool(false);
    F.PackInt32(-1);
    F.PackInt32(1);
    F.PackInt32(1);
  };
  auto no_parameters = [](wire::TWireFrame& F) {
    const std::uint8_t count[2] = {0, 0};
    F.Pack(count, sizeof count);
    for (int i = 0; i < 4; ++i) F.PackBool(false);
  };
  // Another connection's statement is unknown there, whatever it asks.
  EXPECT_EQ(ErrorCodeOf([&] { other.Exchange(wire::REQUEST_PREPARESTMT, request(statement.RemoteID(), prepare)); }),
            ROVIDA_REMOTEINVREQUEST);
  EXPECT_EQ(ErrorCodeOf([&] {
              other.Exchange(wire::REQUEST_EXECUTESTMT, request(statement.RemoteID(), no_parameters));
            }),
            ROVIDA_REMOTEINVREQUEST);
  EXPECT_EQ(ErrorCodeOf([&] { other.Exchange(wire::REQUEST_FREESTMT, request(statement.RemoteID(), [](auto&) {})); }),
            ROVIDA_REMOTEINVREQUEST);
  // Nor is a database handle one.
  EXPECT_EQ(ErrorCodeOf([&] { own.Exchange(wire::REQUEST_PREPARESTMT, request(directory.RemoteID(), prepare)); }),
            ROVIDA_REMOTEINVREQUEST);

  // Parameter blocks that lie about their size are refused whole.
  auto block = [&](std::vector<std::uint8_t> Bytes) {
    return request(statement.RemoteID(), [&](wire::TWireFrame& F) {
      F.Pack(Bytes.data(), Bytes.size());
      for (int i = 0; i < 4; ++i) F.PackBool(false);
    });
  };
  EXPECT_EQ(ErrorCodeOf([&] { own.Exchange(wire::REQUEST_EXECUTESTMT, block({0x10, 0x27})); }), ROVIDA_UNCOMPRESS);
  EXPECT_EQ(ErrorCodeOf([&] { own.Exchange(wire::REQUEST_EXECUTESTMT, block({1, 0})); }), ROVIDA_UNCOMPRESS);
  EXPECT_EQ(ErrorCodeOf([&] { own.Exchange(wire::REQUEST_EXECUTESTMT, block({1})); }), ROVIDA_UNCOMPRESS);

  // The statement still runs, and the table is whole.
  TROVIDAParams params(nullptr);
  params.CreateParam(platform::TFieldType::ftInteger, "id").SetAsInteger(1);
  TPackedParams packed = PackParamList(params);
  TDataCursor* result = nullptr;
  std::string plan;
  statement.ExecuteStatement(result, packed.Count(), packed.DefinitionPointers(), packed.Record.data(), false, plan);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->RecordCount(), 1);
  EXPECT_EQ(statement.ResultTable(), result);

  // A statement the server freed under it answers 11308 and still goes.
  own.Exchange(wire::REQUEST_FREESTMT, request(statement.RemoteID(), [](auto&) {}));
  EXPECT_EQ(ErrorCodeOf([&] {
              statement.ExecuteStatement(result, packed.Count(), packed.DefinitionPointers(), packed.Record.data(),
                                         false, plan);
            }),
            ROVIDA_REMOTEINVREQUEST);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(ErrorCodeOf([&] { statement.PrepareStatement("SELECT * FROM items"); }), ROVIDA_REMOTEINVREQUEST);
  statement.Destroy();
  EXPECT_EQ(Database.Execute("DELETE FROM items"), 1);
}

// A live result is the user's table itself: reading it gives the user no
// rights on the database that the user does not have.
TEST_F(RemoteQueryTest, ALiveResultKeepsTheUsersRights) {
  Database.Open();
  Database.Execute("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
  Database.Execute("INSERT INTO items VALUES (1, 'Arroz')");
  Server.Configuration().AddUser("clerk", "pw", "", false, 10);
  Server.Configuration().AddDatabaseUser("shop", "clerk", 1);
  auto clerk = Server.Connect("clerk", "pw");
  TSessionChannel channel(*clerk);
  TRemoteDatabase shop(channel, "shop");
  for (const bool live : {true, false}) {
    TRemoteStatement select(shop);
    select.SetWantLiveResult(live);
    select.Prepare("SELECT * FROM items");
    std::string plan;
    select.Execute(false, plan);
    EXPECT_EQ(select.IsLiveResult(), live);
    ASSERT_NE(select.Result(), nullptr);
    EXPECT_TRUE(select.Result()->Info().ReadOnly);
    TRemoteCursor& result = *select.Result();
    std::vector<std::uint8_t> record;
    ASSERT_EQ(result.GetNextRecord(record), 0);
    // A canned result is the session's own copy: it may go, the table stays.
    EXPECT_EQ(ErrorCodeOf([&] { result.DeleteRecord(record); }), live ? ROVIDA_REMOTENOTAUTH : 0) << live;
    TRemoteStatement remove(shop);
    EXPECT_EQ(ErrorCodeOf([&] { remove.Prepare("DELETE FROM items"); }), ROVIDA_REMOTENOTAUTH) << live;
  }
  EXPECT_EQ(Database.Execute("DELETE FROM items"), 1);
}

}  // namespace
}  // namespace rovida
