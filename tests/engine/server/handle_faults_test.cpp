// Handles a logged-in client must not be able to turn against the server:
// the statements and cursors of a database it closed, a cursor it created
// but never opened, and every data request on every kind of bad handle (of
// another kind, freed, another session's). Each is refused with 11308 and
// the connection goes on; the server answers a real query after each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/error_codes.h"
#include "engine/server/data/data_requests.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/served_database_test.h"
#include "tests/support/working_folder.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;

enum class THandleFirst { hfNone, hfDatabase, hfCursor, hfStatement };

THandleFirst FirstHandleOf(std::uint16_t Code) {
  using namespace wire;
  static const std::set<std::uint16_t> none = {REQUEST_OPENDATADIR, REQUEST_ADDPASSWORD,
                                               REQUEST_DELPASSWORD, REQUEST_DELALLPASSWORDS,
                                               REQUEST_GETDBNAMES};
  static const std::set<std::uint16_t> database = {
      REQUEST_GETTABLENAMES, REQUEST_CLOSEDATADIR, REQUEST_STARTTRANS, REQUEST_COMMITTRANS,
      REQUEST_ROLLBACKTRANS, REQUEST_BACKUP,       REQUEST_BACKUPINFO, REQUEST_RESTORE,
      REQUEST_TABLEEXISTS,   REQUEST_CREATECURSOR, REQUEST_CREATESTMT};
  static const std::set<std::uint16_t> statement = {REQUEST_PREPARESTMT, REQUEST_EXECUTESTMT,
                                                    REQUEST_FREESTMT, REQUEST_SAVERESULT};
  if (none.contains(Code)) return THandleFirst::hfNone;
  if (database.contains(Code)) return THandleFirst::hfDatabase;
  if (statement.contains(Code)) return THandleFirst::hfStatement;
  return THandleFirst::hfCursor;
}

// The requests that move, read or write a cursor's records: refused on a
// cursor that is not open (maintenance works on closed cursors).
bool NeedsOpenCursor(std::uint16_t Code) {
  using namespace wire;
  if (Code >= REQUEST_READNEXTRECORDBLOCK && Code <= REQUEST_DELETERECORDBLOCK) return true;
  if (Code >= REQUEST_SETINDEXNAME && Code <= REQUEST_TABLESIZE && Code != REQUEST_TABLEEXISTS &&
      Code != REQUEST_GETDATAHEADER)
    return true;
  return (Code >= REQUEST_OPENBLOB && Code <= REQUEST_GETBLOBSIZE) ||
         (Code >= REQUEST_ADDEXPRFILTER && Code <= REQUEST_DEACTIVATEFILTER);
}

class HandleFaultsTest : public test_support::ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    Run(*Database, "CREATE TABLE items (ID INTEGER, Qty INTEGER, PRIMARY KEY (ID))");
    Run(*Database, "INSERT INTO items VALUES (1, 10)");
    Run(*Database, "INSERT INTO items VALUES (2, 20)");
  }

  static void Run(TRemoteDatabase& On, const std::string& SQL) {
    TRemoteStatement statement(On);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }

  // The error code of request Code carrying Handle and then Items (0:
  // answered). Callbacks the items may ask for are answered "stop".
  std::uint16_t Send(TSessionChannel& On, std::uint16_t Code, std::int32_t Handle,
                     const std::function<void(wire::TWireFrame&)>& Items = {}) {
    wire::TWireFrame request;
    request.PackInt32(Handle);
    if (Items) Items(request);
    return ErrorCodeOf([&] {
      On.ExchangeServing(Code, request,
                         [](std::uint16_t Type, wire::TWireFrame&, wire::TWireFrame& Answer) {
                           if (Type == 1 || Type == 6) Answer.PackBool(false);
                           if (Type == 6) Answer.PackBool(true);
                         });
    });
  }

  // Items a careless client might send after the handle.
  static void Filler(wire::TWireFrame& W) {
    W.PackInt32(256), W.PackText("items"), W.PackBool(false), W.PackBool(false), W.PackInt32(0);
    W.Pack(std::vector<std::uint8_t>(64, 0)), W.PackBool(false), W.PackBool(false);
  }

  // The server still answers a real query of a new client, with the rows
  // as they were.
  void ExpectServerAnswers() {
    auto client = Server->Connect();
    TSessionChannel channel(*client);
    TRemoteDatabase database(channel, "shop");
    TRemoteStatement select(database);
    select.Prepare("SELECT ID, Qty FROM items");
    std::string plan;
    select.Execute(false, plan);
    ASSERT_NE(select.Result(), nullptr);
    EXPECT_EQ(select.Result()->State().RecordCount, 2);
  }
};

TEST_F(HandleFaultsTest, AClosedDatabaseTakesItsStatementsAndCursorsHandlesWithIt) {
  // A second use of the database, closed while the first stays open, and
  // the first closed last: neither close leaves a handle behind.
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "the database's last use" : "one of two uses");
    if (last) Database.reset();
    auto database = std::make_unique<TRemoteDatabase>(*Channel, "shop");
    const std::int32_t database_handle = database->Handle();
    std::int32_t statement = 0, cursor = 0, result = 0;
    {
      // Left on the server: the client's frees come after the close.
      TRemoteStatement created(*database);
      created.Prepare("SELECT * FROM items");
      std::string plan;
      created.Execute(false, plan);
      statement = created.Handle();
      result = created.Result()->Handle();
      TRemoteCursor opened(*database);
      opened.Open("items");
      cursor = opened.Handle();
      EXPECT_EQ(Send(*Channel, wire::REQUEST_CLOSEDATADIR, database_handle), 0);
      // The objects went with the database: every use is refused.
      EXPECT_EQ(Send(*Channel, wire::REQUEST_PREPARESTMT, statement), ROVIDA_REMOTEINVREQUEST);
      EXPECT_EQ(Send(*Channel, wire::REQUEST_READFIRSTRECORDBLOCK, cursor,
                     [](wire::TWireFrame& W) { W.PackInt32(256); }),
                ROVIDA_REMOTEINVREQUEST);
      EXPECT_EQ(Send(*Channel, wire::REQUEST_READFIRSTRECORDBLOCK, result,
                     [](wire::TWireFrame& W) { W.PackInt32(256); }),
                ROVIDA_REMOTEINVREQUEST);
      EXPECT_EQ(Send(*Channel, wire::REQUEST_CLOSEDATADIR, database_handle),
                ROVIDA_REMOTEINVREQUEST);
    }
    // The statement's and cursor's own frees were refused the same way.
    EXPECT_EQ(Send(*Channel, wire::REQUEST_FREESTMT, statement), ROVIDA_REMOTEINVREQUEST);
    EXPECT_EQ(Send(*Channel, wire::REQUEST_FREECURSOR, cursor), ROVIDA_REMOTEINVREQUEST);
    database.reset();
    ExpectServerAnswers();
  }
  // The session ends with nothing of the closed databases to free twice.
  Client->Logout();
  ExpectServerAnswers();
}

TEST_F(HandleFaultsTest, ACursorNeverOpenedIsNotReadMovedOrWritten) {
  TRemoteCursor unopened(*Database);
  EXPECT_EQ(Send(*Channel, wire::REQUEST_READFIRSTRECORDBLOCK, unopened.Handle(),
                 [](wire::TWireFrame& W) { W.PackInt32(256); }),
            ROVIDA_REMOTEINVREQUEST);
  EXPECT_EQ(Send(*Channel, wire::REQUEST_SETTOBEGIN, unopened.Handle()), ROVIDA_REMOTEINVREQUEST);
  // Closed after it was opened: the same.
  TRemoteCursor closed(*Database);
  closed.Open("items");
  EXPECT_EQ(Send(*Channel, wire::REQUEST_CLOSECURSOR, closed.Handle()), 0);
  EXPECT_EQ(Send(*Channel, wire::REQUEST_READLASTRECORDBLOCK, closed.Handle(),
                 [](wire::TWireFrame& W) { W.PackInt32(256); }),
            ROVIDA_REMOTEINVREQUEST);
  // It opens and reads once asked properly.
  unopened.Open("items");
  EXPECT_EQ(unopened.ReadFirstBlock(10).Count, 2);
  ExpectServerAnswers();
}

TEST_F(HandleFaultsTest, AStatementNeverPreparedIsNotRun) {
  TRemoteStatement unprepared(*Database);
  const auto no_parameters = [](wire::TWireFrame& W) {
    W.PackInt16(0), W.PackBool(false), W.PackBool(false), W.PackBool(false), W.PackBool(false);
  };
  // Nothing to run: answered or refused, it changes nothing.
  Send(*Channel, wire::REQUEST_EXECUTESTMT, unprepared.Handle(), no_parameters);
  EXPECT_NE(
      Send(*Channel, wire::REQUEST_SAVERESULT, unprepared.Handle(),
           [](wire::TWireFrame& W) { W.PackText(""), W.PackText("copy"), W.PackBool(false); }),
      0);
  // A statement whose last result was not a SELECT's saves nothing either.
  TRemoteStatement update(*Database);
  update.Prepare("UPDATE items SET Qty = Qty WHERE ID = 1");
  std::string plan;
  update.Execute(false, plan);
  EXPECT_NE(
      Send(*Channel, wire::REQUEST_SAVERESULT, update.Handle(),
           [](wire::TWireFrame& W) { W.PackText(""), W.PackText("copy"), W.PackBool(false); }),
      0);
  EXPECT_FALSE(Database->TableExists("copy"));
  ExpectServerAnswers();
}

TEST_F(HandleFaultsTest, EveryRequestOnEveryKindOfBadHandleIsRefused) {
  test_support::WorkingFolder working;
  // Handles of another session: valid there, unknown here.
  auto other_client = Server->Connect();
  TSessionChannel other_channel(*other_client);
  TRemoteDatabase other_database(other_channel, "shop");
  TRemoteCursor other_cursor(other_database);
  other_cursor.Open("items");
  TRemoteStatement other_statement(other_database);
  // Handles this session freed.
  std::int32_t freed_database = 0, freed_cursor = 0, freed_statement = 0;
  {
    TRemoteDatabase second(*Channel, "shop");
    freed_database = second.Handle();
  }
  {
    TRemoteCursor cursor(*Database);
    freed_cursor = cursor.Handle();
  }
  {
    TRemoteStatement statement(*Database);
    freed_statement = statement.Handle();
  }
  // Live handles of this session, each used where another kind is asked.
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  TRemoteStatement statement(*Database);
  struct TBad {
    const char* Name;
    std::int32_t Database, Cursor, Statement;
  };
  const TBad kinds[] = {
      {"of another kind", cursor.Handle(), statement.Handle(), Database->Handle()},
      {"freed", freed_database, freed_cursor, freed_statement},
      {"another session's", other_database.Handle(), other_cursor.Handle(),
       other_statement.Handle()},
      {"never issued", 0x5eed1234, 0x5eed1235, 0x5eed1236},
  };
  int refused = 0;
  for (const std::uint16_t code : DataRequestCodes()) {
    const THandleFirst first = FirstHandleOf(code);
    if (first == THandleFirst::hfNone) continue;
    for (const TBad& bad : kinds) {
      SCOPED_TRACE(std::string("request ") + std::to_string(code) + " on a handle " + bad.Name);
      const std::int32_t handle = first == THandleFirst::hfDatabase ? bad.Database
                                  : first == THandleFirst::hfCursor ? bad.Cursor
                                                                    : bad.Statement;
      EXPECT_EQ(Send(*Channel, code, handle, Filler), ROVIDA_REMOTEINVREQUEST);
      ++refused;
    }
    // A cursor created and never opened: refused where records are
    // concerned, and never a fall of the server elsewhere.
    if (first == THandleFirst::hfCursor && code != wire::REQUEST_OPENCURSOR) {
      SCOPED_TRACE(std::string("request ") + std::to_string(code) + " on a cursor never opened");
      TRemoteCursor unopened(*Database);
      const std::uint16_t result = Send(*Channel, code, unopened.Handle(), Filler);
      if (NeedsOpenCursor(code)) {
        EXPECT_EQ(result, ROVIDA_REMOTEINVREQUEST);
      }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectServerAnswers());
  }
  EXPECT_GT(refused, 300);
  // The other session's objects are untouched.
  EXPECT_EQ(other_cursor.ReadFirstBlock(10).Count, 2);
  // This session goes on.
  Run(*Database, "UPDATE items SET Qty = Qty + 1 WHERE ID = 1");
  ExpectServerAnswers();
}

}  // namespace
}  // namespace rovida
