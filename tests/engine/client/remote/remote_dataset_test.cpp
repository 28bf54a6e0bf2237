// The dataset components on a remote session: the database component of a
// remote session opens the server's published database, and its table
// names, table checks and transactions are the server's.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/blob_buffer.h"
#include "platform/dataset/stream.h"
#include "tests/engine/client/remote/remote_fixture.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"
#include "tests/support/working_folder.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;

// Holds a test server on a temporary folder, a remote session connected to it and, where a test
// wants to compare, a local database. Many tests run the same steps on both sides and expect the
// same log, so the local files serve as the measure for the server.
class RemoteDatasetTest : public ::testing::Test {
 protected:
  // The server needs the folder's path, so Folder has to be declared before Server. The session is
  // connected here, but Database is left closed: tests first create their tables or name another
  // remote database.
  RemoteDatasetTest() : Server("shop", Folder.Text()) {
    Connect(Session, "RemoteData");
    Database.SetSessionName("RemoteData");
    Database.SetDatabaseName("ShopData");
    Database.SetRemoteDatabase("shop");
  }

  // A remote session of that name on the test's server, as Admin.
  void Connect(TROVIDASession& Remote, const std::string& Name) {
    Remote.SetSessionName(Name);
    Remote.SetSessionType(TSessionType::stRemote);
    Remote.SetRemoteAddress("127.0.0.1");
    Remote.SetRemotePort(Server.Port());
    Remote.SetRemoteEncryptionPassword(test_support::kServerPassPhrase);
    Remote.SetRemoteUser("Admin");
    Remote.SetRemotePassword(test_support::kAdminPassword);
    // Comes last, since connecting uses the address, port and passwords set above.
    Remote.SetActive(true);
  }

  // The same statements on a local database "LocalShop" (in LocalFolder)
  // and on the server's.
  void RunOnBothSides(const std::vector<std::string>& Statements) {
    // The local database is opened at the first call, so tests that use the server alone do
    // without it. An empty list of statements just opens it.
    if (Local.Handle() == nullptr) {
      Local.SetDatabaseName("LocalShop");
      Local.SetDirectory(LocalFolder.Text());
      Local.Open();
    }
    for (const std::string& statement : Statements) {
      // Both sides get each statement in the same order, so their rows are also stored in the same
      // order.
      Local.Execute(statement);
      Run(statement);
    }
  }

  // Statements and reads of the test's own, through the session's
  // connection: they share the server session (and its transactions)
  // with the components.
  TRemoteDatabase& Side() {
    // Made at first use and kept for the whole test. The session must be connected by then, and
    // the channel has to exist before the database that works through it.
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
    // The plan is an output the tests have no use for.
    statement.Execute(false, plan);
  }
  std::vector<std::int32_t> Ids(const std::string& Table) {
    TRemoteCursor cursor(Side());
    cursor.Open(Table);
    // Reads a single block of at most 100 rows, which is enough for the small tables here; a
    // longer table would come back cut.
    const auto block = cursor.ReadFirstBlock(100);
    const TFieldDefinition& id = *cursor.Info().FieldByPos(1);
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < block.Count; ++i) {
      std::int32_t value = 0;
      // The value starts one byte after the field's offset and need not be aligned there, so it is
      // copied out instead of read through a pointer.
      std::memcpy(&value, block.Record(i, cursor.RecordSize()) + id.Offset + 1, sizeof value);
      ids.push_back(value);
    }
    return ids;
  }

  // A table "items" of two rows made on the server, open in Table through
  // the remote session.
  void OpenTwoItems(TROVIDATable& Table, bool Exclusive) {
    Run("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
    Run("INSERT INTO items VALUES (1, 'one')");
    Run("INSERT INTO items VALUES (2, 'two')");
    Database.Open();
    Table.SetSessionName("RemoteData");
    Table.SetDatabaseName("ShopData");
    Table.SetTableName("items");
    // Set while the table is still closed, because it decides how Open takes the table.
    Table.SetExclusive(Exclusive);
    Table.Open();
  }

  // The workstation's own lock file is made where the program runs.
  test_support::WorkingFolder Working;
  test_support::TWorkstationEngine Engine;
  test_support::TempFolder Folder;
  // Declared after Folder, whose path it is given, and destroyed before it, so the folder outlives
  // the server that uses it.
  test_support::TestServer Server;
  TROVIDASession Session;
  TROVIDADatabase Database;
  test_support::TempFolder LocalFolder;
  TROVIDADatabase Local;
  // Declared before SideDatabase, which refers to it, so that it is also destroyed later.
  std::unique_ptr<TSessionChannel> SideChannel;
  std::unique_ptr<TRemoteDatabase> SideDatabase;

  void TearDown() override {
    // Taken down from the inside out: the side database uses the channel, the channel uses the
    // session, and the databases are closed while the session can still reach the server.
    SideDatabase.reset();
    SideChannel.reset();
    Local.Close();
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
  // For a remote database this name is the one published on the server, not a folder.
  EXPECT_EQ(directory.ProperDataDirectoryName(), "shop");
  EXPECT_TRUE(directory.DataTableExists("items", false, false));
  EXPECT_FALSE(directory.DataTableExists("customers", false, false));

  std::vector<std::string> names;
  // Goes through the session by the component's DatabaseName, "ShopData", while the names
  // themselves come from the server's "shop".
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
  // The table has no rows. What counts is that it can still be opened and read through the side
  // database after the component has closed its own.
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{}));
}

TEST_F(RemoteDatasetTest, TransactionsOfTheDatabaseComponentRunOnTheServer) {
  Run("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))");
  Run("INSERT INTO items VALUES (1, 'one')");
  Database.Open();

  Database.StartTransaction();
  EXPECT_TRUE(Database.InTransaction());
  // Run uses the component's server session, so this row falls into the component's transaction
  // and the rollback takes it away.
  Run("INSERT INTO items VALUES (2, 'two')");
  Database.Rollback();
  EXPECT_FALSE(Database.InTransaction());
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{1}));

  // Names the tables the transaction covers. Row 3 is committed; with row 2 rolled back before, 1
  // and 3 remain.
  Database.StartTransaction({"items"});
  Run("INSERT INTO items VALUES (3, 'three')");
  Database.Commit();
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{1, 3}));

  // A table the server does not have refuses the transaction with its code.
  EXPECT_EQ(ErrorCodeOf([&] { Database.StartTransaction({"missing"}); }), ROVIDA_OSENOENT);
  // The refused start must leave no half-open transaction in the component.
  EXPECT_FALSE(Database.InTransaction());
}

TEST_F(RemoteDatasetTest, AnUnknownDatabaseIsRefusedWithTheServersCode) {
  Database.SetRemoteDatabase("elsewhere");
  EXPECT_EQ(ErrorCodeOf([&] { Database.Open(); }), ROVIDA_REMOTENODB);
  EXPECT_EQ(Database.Handle(), nullptr);
  // The failed open must not leave a directory behind in the session either.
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
  // Runs one step and logs its result or its engine error, so a failing step does not stop the
  // ones after it. Code and message both go into the log and are compared between the two sides.
  // Exceptions of other kinds pass through and fail the test.
  auto note = [&](const std::string& Step, auto&& Action) {
    try {
      log.push_back(Step + ": " + Action());
    } catch (const EROVIDAEngineError& E) {
      log.push_back(Step + ": error " + std::to_string(E.ErrorCode()) + ": " + E.what());
    }
  };
  // Walks the table from the start and lists what is visible, then the record count, as in "1=one
  // 2=two 3=three (3)". It leaves the cursor at the end, so steps that need a certain record look
  // it up again.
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
  // Changes the second record, ID 2, whose name stays "TWO" for the steps below.
  note("edit", [&] {
    table.First();
    table.Next();
    table.Edit();
    table.FieldByName("Name").SetAsString("TWO");
    table.Post();
    return names();
  });
  // Removes ID 1, which leaves 2, 3 and 4.
  note("delete", [&] {
    table.First();
    table.Delete();
    return names();
  });
  // ID 3 is taken, so Post raises the key violation and the last line of the step is not reached.
  note("duplicate key", [&] {
    table.Append();
    table.FieldByName("ID").SetAsInteger(3);
    table.Post();
    return std::string("stored");
  });
  // The refused Post leaves the record in its insert state; it has to be cancelled before the next
  // step can move the cursor.
  if (table.State() != platform::TDataSetState::dsBrowse) table.Cancel();
  // Marks the last record, moves away and comes back, which gives "four".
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
  // Logs the record the cursor stands on even when nothing was found, so both sides must also
  // agree on where a failed search leaves it.
  auto found = [&](bool Found) { return std::string(Found ? "found " : "missing ") + here(); };
  note("find key", [&] { return found(table.FindKey({platform::TVariant(3)})); });
  note("find missing key", [&] { return found(table.FindKey({platform::TVariant(5)})); });
  // ID 1 was deleted above, so the search has to settle on a neighbouring key.
  note("find nearest", [&] {
    table.FindNearest({platform::TVariant(1)});
    return here();
  });
  note("locate", [&] { return found(table.Locate("Name", platform::TVariant("four"), 0)); });
  // "TH" finds "three": case is ignored and the beginning of the value is enough.
  note("locate partial, any case", [&] {
    return found(table.Locate("Name", platform::TVariant("TH"), static_cast<platform::TLocateOptions>(platform::loCaseInsensitive | platform::loPartialKey)));
  });
  // With several fields, the values come as one array in the order of the field names.
  note("locate two fields", [&] {
    return found(table.Locate("ID;Name", platform::TVariant::FromArray({platform::TVariant(2), platform::TVariant("TWO")}), 0));
  });
  note("locate missing", [&] { return found(table.Locate("Name", platform::TVariant("none"), 0)); });
  // Both ends belong to the range: 3 to 4 shows two records, and the record count follows the
  // range.
  note("range", [&] {
    table.SetRange({platform::TVariant(3)}, {platform::TVariant(4)});
    return names();
  });
  // An empty list of end values leaves the range open upwards.
  note("range from 3", [&] {
    table.SetRange({platform::TVariant(3)}, {});
    return names();
  });
  note("range cancelled", [&] {
    table.CancelRange();
    return names();
  });
  // Of 2, 3 and 4 the first part keeps 3 and 4 and the second drops "four", so "three" alone
  // remains.
  note("filter", [&] {
    table.SetFilterText("ID >= 3 AND Name <> 'four'");
    table.SetFiltered(true);
    return names();
  });
  note("filter off", [&] {
    table.SetFiltered(false);
    return names();
  });
  // The expression names a field the table does not have; the log shows which error comes of it.
  note("bad filter", [&] {
    table.SetFilterText("Nope = 1");
    table.SetFiltered(true);
    return names();
  });
  // Cleared outside the step, because the error above may have cut that step short and a filter
  // left on would spoil the steps below.
  table.SetFiltered(false);
  table.SetFilterText("");
  // Memo values: read whole, written with the record, and dropped with a
  // cancelled edit.
  auto memo = [&] { return table.FieldByName("Notes").AsString(); };
  note("memo read", [&] {
    table.FindKey({platform::TVariant(3)});
    return memo() + "|" + (table.FieldByName("Notes").IsNull() ? "null" : "set");
  });
  // Record 4 was appended without notes. The log tells null from an empty text, which both read as
  // "".
  note("memo empty", [&] {
    table.FindKey({platform::TVariant(4)});
    return memo() + "|" + (table.FieldByName("Notes").IsNull() ? "null" : "set");
  });
  const std::string long_note(7000, 'n');
  note("memo edit", [&] {
    table.FindKey({platform::TVariant(4)});
    table.Edit();
    // The "!" marks the end: 7001 characters in all, and from position 6990 on the last eleven are
    // ten n and the "!". A value cut short anywhere would show.
    table.FieldByName("Notes").SetAsString(long_note + "!");
    table.Post();
    // Leaves the record and comes back, so the memo is read from the stored record and not from
    // what the edit left behind.
    table.First();
    table.FindKey({platform::TVariant(4)});
    return std::to_string(memo().size()) + " " + memo().substr(6990);
  });
  note("memo append", [&] {
    table.Append();
    table.FieldByName("ID").SetAsInteger(7);
    table.FieldByName("Name").SetAsString("seven");
    // Letters outside ASCII must come back from the memo unchanged.
    table.FieldByName("Notes").SetAsString("Açaí, sete");
    table.Post();
    table.First();
    table.FindKey({platform::TVariant(7)});
    return memo();
  });
  // Starts on record 7, where the step before left the cursor.
  note("memo cancelled", [&] {
    table.Edit();
    table.FieldByName("Notes").SetAsString("not kept");
    table.Cancel();
    return memo();
  });
  note("memo cleared", [&] {
    table.Edit();
    // Clear makes the memo null, which the log shows as "|null", rather than empty.
    table.FieldByName("Notes").Clear();
    table.Post();
    table.Refresh();
    table.FindKey({platform::TVariant(7)});
    return memo() + "|" + (table.FieldByName("Notes").IsNull() ? "null" : "set");
  });
  // Locks, record numbers, copies, sizes and the hidden fields: the
  // server's cursor does them.
  note("lock table", [&] {
    table.LockTable();
    // Asked once while the lock is held and again after its release, so a lock that was not taken
    // and one left behind both show.
    const bool locked = table.TableIsLocked();
    table.UnlockTable();
    return std::string(locked ? "locked" : "free") + (table.TableIsLocked() ? ", still locked" : ", then free");
  });
  note("lock table twice", [&] {
    table.LockTable();
    try {
      table.LockTable();
    } catch (...) {
      // The first lock is still held when the second is refused. It is released before the error
      // goes on to the log, or the table would stay locked for the later steps.
      table.UnlockTable();
      throw;
    }
    return std::string("locked twice");
  });
  // Edit takes the record's lock by itself and Cancel gives it back, without an explicit lock
  // call.
  note("edit locks the record", [&] {
    table.FindKey({platform::TVariant(3)});
    table.Edit();
    const bool locked = table.RecordIsLocked();
    table.Cancel();
    return std::string(locked ? "locked" : "free") + (table.RecordIsLocked() ? ", still locked" : ", then free");
  });
  note("lock record", [&] {
    table.FindKey({platform::TVariant(2)});
    TDataCursor& cursor = *table.Handle();
    // 0 stands for the current record, as the check below shows; the unlock is given the physical
    // number instead.
    cursor.LockRecord(0);
    const bool locked = table.RecordIsLocked();
    cursor.UnlockRecord(cursor.PhysicalRecordNumber());
    return std::string(locked ? "locked" : "free") + (table.RecordIsLocked() ? ", still locked" : ", then free");
  });
  // No lock is held here. Whatever comes of it is logged, and the server has to answer as the
  // local files do.
  note("unlock a free record", [&] {
    table.Handle()->UnlockRecord(table.Handle()->PhysicalRecordNumber());
    return std::string("unlocked");
  });
  note("semaphore", [&] {
    const bool locked = table.LockSemaphore(5);
    return std::string(locked ? "locked" : "refused") + (table.UnlockSemaphore(5) ? ", unlocked" : ", kept");
  });
  note("record number", [&] {
    // Record numbers count places in the current order and are not IDs: with 2, 3, 4 and 7 in the
    // table, number 3 is "4 four".
    table.SetRecNo(3);
    return here() + " at " + std::to_string(table.RecNo());
  });
  note("copy on insert", [&] {
    table.FindKey({platform::TVariant(4)});
    // The new record starts as a copy of record 4, memo included: name "four" and 7001 bytes of
    // notes. Its ID has to change to 8, as 4 is already a key.
    table.SetCopyOnAppend(true);
    table.Insert();
    table.FieldByName("ID").SetAsInteger(8);
    table.Post();
    table.SetCopyOnAppend(false);
    table.FindKey({platform::TVariant(8)});
    const std::string copy = here() + ", " + std::to_string(memo().size()) + " bytes of notes";
    // The copy goes again, so the later steps still find 2, 3, 4 and 7.
    table.Delete();
    return copy;
  });
  // Logs whether there is any size at all, not the figure itself.
  note("table size", [&] { return std::string(table.TableSize() > 0 ? "some bytes" : "none"); });
  note("flush", [&] {
    table.FlushBuffers();
    return std::string("flushed");
  });
  note("hidden fields", [&] {
    TDataCursor& cursor = *table.Handle();
    // Negative positions reach the fields the engine adds to each record: -1 gives RecordID at
    // offset 5 and -2 RecordHash right behind its four bytes, at 9.
    const TFieldDefinition& id = *cursor.GetPhysicalFieldDefinitionByPos(-1);
    const TFieldDefinition& hash = *cursor.GetPhysicalFieldDefinitionByPos(-2);
    return id.FieldName + " at " + std::to_string(id.Offset) + ", " + hash.FieldName + " at " +
           std::to_string(hash.Offset) + " (" + std::to_string(hash.DataSize) + ")";
  });
  note("header", [&] {
    return table.VersionNum() + ", version " + std::to_string(table.UserMajorVersion()) + "." +
           std::to_string(table.UserMinorVersion()) + ", pages " + std::to_string(table.IndexPageSize()) +
           ", blocks " + std::to_string(table.BlobBlockSize()) + ", " + (table.Encrypted() ? "encrypted" : "plain") +
           ", \"" + table.Description() + "\"";
  });
  note("full-text parameters", [&] {
    return "fields \"" + table.TextIndexFields() + "\", " + std::to_string(table.TextIndexStopWords().size()) +
           " stop words, spaces \"" +
           table.TextIndexSpaceChars().substr(0, 8) + "\"";
  });
  // A filter the program answers record by record, alone and beside an
  // expression.
  const auto even = [](platform::TDataSet& Set, bool& Accept) { Accept = Set.FieldByName("ID").AsInteger() % 2 == 0; };
  // The function keeps even IDs: of 2, 3, 4 and 7 the records 2 and 4 remain.
  note("callback filter", [&] {
    table.SetOnFilterRecord(even);
    table.SetFiltered(true);
    return names();
  });
  // The callback is still active from the step before, and a record has to pass both: the
  // expression keeps 3, 4 and 7, the callback only 4 of these.
  note("callback and expression", [&] {
    table.SetFilterText("ID > 2");
    return names();
  });
  note("callback filter off", [&] {
    table.SetFiltered(false);
    table.SetFilterText("");
    table.SetOnFilterRecord(nullptr);
    return names();
  });
  note("rolled back", [&] {
    // Database must be the component the table was opened through, otherwise the appended record
    // would not belong to this transaction.
    Database.StartTransaction();
    table.Append();
    table.FieldByName("ID").SetAsInteger(9);
    table.FieldByName("Name").SetAsString("nine");
    table.Post();
    Database.Rollback();
    // The rollback happens beneath the table component, which is told to read its records again.
    table.Refresh();
    return names();
  });
  // Cached updates: the changes wait in a copy here and go to the table
  // together.
  note("cached updates", [&] {
    table.BeginCachedUpdates();
    table.FindKey({platform::TVariant(3)});
    table.Edit();
    table.FieldByName("Name").SetAsString("cached");
    table.Post();
    table.Append();
    table.FieldByName("ID").SetAsInteger(10);
    table.FieldByName("Name").SetAsString("ten");
    table.Post();
    table.FindKey({platform::TVariant(2)});
    table.Delete();
    // Listed before and after the apply: the component shows 3 renamed, 10 added and 2 gone while
    // the changes still wait, and the same once they are in the table.
    const std::string cached = names();
    table.ApplyCachedUpdates();
    return cached + " -> " + names();
  });
  // Deletes record 3 in the cache, which leaves three records; cancelling brings it back and there
  // are four again.
  note("cached updates cancelled", [&] {
    table.BeginCachedUpdates();
    table.First();
    table.Delete();
    const std::string cached = names();
    table.CancelCachedUpdates();
    return cached + " -> " + names();
  });
  // Another component's record, found by this one's index.
  TROVIDATable other;
  other.SetSessionName(SessionName);
  other.SetDatabaseName(DatabaseName);
  other.SetTableName("items");
  note("go to another's record", [&] {
    other.Open();
    other.FindKey({platform::TVariant(7)});
    table.First();
    table.GotoCurrent(other);
    return here();
  });
  // Record 4 lies outside the range 7 to 10, so going to it is refused, although the table has it.
  note("go to a record outside the range", [&] {
    other.FindKey({platform::TVariant(4)});
    table.SetRange({platform::TVariant(7)}, {platform::TVariant(10)});
    try {
      table.GotoCurrent(other);
    } catch (...) {
      // The range has to end on the error path as well, before the error is passed on to the log.
      table.CancelRange();
      throw;
    }
    table.CancelRange();
    return here();
  });
  other.Close();
  table.Close();
  return log;
}

TEST_F(RemoteDatasetTest, ATableComponentWorksOnTheServerAsOnLocalFiles) {
  const std::string create = "CREATE TABLE items (ID INTEGER, Name VARCHAR(20), Notes MEMO, PRIMARY KEY (ID))";
  RunOnBothSides({create, "INSERT INTO items VALUES (1, 'one', 'first')", "INSERT INTO items VALUES (2, 'two', NULL)",
                  "INSERT INTO items VALUES (3, 'three', 'third one')"});
  Database.Open();

  const std::vector<std::string> here = TableOperations(GetDefaultSession().SessionName(), Local);
  // The same steps against the server. Database, not Local, is passed, because the rollback step
  // needs the transaction of this side.
  const std::vector<std::string> there = TableOperations("RemoteData", Database);
  EXPECT_EQ(there, here);
  // Equal logs could still be equally wrong, so selected local lines are also held against fixed
  // results.
  EXPECT_EQ(here.at(1), "read: 1=one 2=two 3=three (3)");
  // A search from the end limited to position 0 tests whether the line starts with this text. The
  // wording of the message after the code is left open.
  EXPECT_EQ(here.at(6).rfind("duplicate key: error " + std::to_string(ROVIDA_KEYVIOL) + ": ", 0), 0u);
  const auto line = [&](const std::string& Step) { return test_support::StepLine(here, Step); };
  EXPECT_EQ(line("locate partial, any case"), "locate partial, any case: found 3 three");
  EXPECT_EQ(line("range"), "range: 3=three 4=four (2)");
  EXPECT_EQ(line("filter"), "filter: 3=three (1)");
  EXPECT_EQ(line("memo edit"), "memo edit: 7001 nnnnnnnnnn!");
  EXPECT_EQ(line("memo cleared"), "memo cleared: |null");
  EXPECT_EQ(line("lock table twice").rfind("lock table twice: error " + std::to_string(ROVIDA_LOCKED) + ": ", 0), 0u);
  EXPECT_EQ(line("edit locks the record"), "edit locks the record: locked, then free");
  EXPECT_EQ(line("lock record"), "lock record: locked, then free");
  EXPECT_EQ(line("record number"), "record number: 4 four at 3");
  EXPECT_EQ(line("copy on insert"), "copy on insert: 8 four, 7001 bytes of notes");
  EXPECT_EQ(line("hidden fields"), "hidden fields: RecordID at 5, RecordHash at 9 (16)");
  EXPECT_EQ(line("callback filter"), "callback filter: 2=TWO 4=four (2)");
  // The values in these lines are not fixed here; it is enough that the steps ended without an
  // error.
  for (const char* step : {"header", "full-text parameters", "table size", "flush", "semaphore"})
    EXPECT_EQ(line(step).find("error"), std::string::npos) << line(step);
  EXPECT_NE(line("header").find(", version 1.0, pages "), std::string::npos) << line("header");
  EXPECT_EQ(line("callback and expression"), "callback and expression: 4=four (1)");
  EXPECT_EQ(line("rolled back"), "rolled back: 2=TWO 3=three 4=four 7=seven (4)");
  EXPECT_EQ(line("cached updates"),
            "cached updates: 3=cached 4=four 7=seven 10=ten (4) -> 3=cached 4=four 7=seven 10=ten (4)");
  EXPECT_EQ(line("cached updates cancelled"),
            "cached updates cancelled: 4=four 7=seven 10=ten (3) -> 3=cached 4=four 7=seven 10=ten (4)");
  EXPECT_EQ(line("go to another's record"), "go to another's record: 7 seven");
  EXPECT_EQ(line("go to a record outside the range")
                .rfind("go to a record outside the range: error " + std::to_string(ROVIDA_RECNOTFOUND), 0),
            0u)
      << line("go to a record outside the range");
  // Read from the server past the component: the applied changes are really stored, and the
  // cancelled deletion of 3 did not reach the table.
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{3, 4, 7, 10}));
}

// --- a table's maintenance, locally and through the server -------------------

// A table made, changed, checked, copied, renamed and dropped through a
// table component, as lines: each operation and what came of it (values
// read, or the error it raised).
std::vector<std::string> TableMaintenance(const std::string& SessionName, const std::string& DatabaseName) {
  using platform::TFieldType;
  using platform::TVariant;
  std::vector<std::string> log;
  // Makes a closed table component for this side's database; the caller owns it.
  auto component = [&](const std::string& Name) {
    auto made = std::make_unique<TROVIDATable>();
    made->SetSessionName(SessionName);
    made->SetDatabaseName(DatabaseName);
    made->SetTableName(Name);
    return made;
  };
  // Catches other standard exceptions besides engine errors. The engine's type comes first,
  // because the general handler would otherwise take it and lose the code.
  auto note = [&](const std::string& Step, auto&& Action) {
    try {
      log.push_back(Step + ": " + Action());
    } catch (const EROVIDAEngineError& E) {
      log.push_back(Step + ": error " + std::to_string(E.ErrorCode()) + ": " + E.what());
    } catch (const std::exception& E) {
      log.push_back(Step + ": error: " + E.what());
    }
  };
  auto table = component("made");
  // Lists one field in the current order, followed by the record count, so a single line shows the
  // order, the filter and the range at work.
  auto column = [&](const std::string& Field) {
    std::string all;
    for (table->First(); !table->Eof(); table->Next()) all += table->FieldByName(Field).AsString() + " ";
    return all + "(" + std::to_string(table->RecordCount()) + ")";
  };
  // Asks through a new component, so the answer does not rest on what the main one remembers.
  auto exists = [&](const std::string& Name) { return std::string(component(Name)->Exists() ? "yes" : "no"); };
  // Fills in the same structure for any component. The index with the empty name is the primary
  // one, over "code"; "by_name" ignores case.
  auto define = [&](TROVIDATable& Made) {
    Made.FieldDefs().Add("code", TFieldType::ftInteger, 0, true);
    Made.FieldDefs().Add("name", TFieldType::ftString, 20);
    Made.FieldDefs().Add("city", TFieldType::ftString, 20);
    Made.FieldDefs().Add("notes", TFieldType::ftMemo);
    Made.IndexDefs().Add("by_name", "name", platform::ixCaseInsensitive);
    Made.IndexDefs().Add("", "code", platform::ixPrimary | platform::ixUnique);
  };
  note("create", [&] {
    define(*table);
    table->CreateTable();
    return "exists " + exists("made");
  });
  // The same structure under a name that exists: the create must be refused and not replace the
  // table.
  note("create again", [&] {
    auto again = component("made");
    define(*again);
    again->CreateTable();
    return std::string("created");
  });
  note("fill", [&] {
    // Taken exclusively, as the index changes and the emptying below are made on the open table.
    table->SetExclusive(true);
    table->Open();
    const char* names[] = {"Bia", "ana", "Caio"};
    const char* cities[] = {"Recife", "Olinda", "Recife"};
    for (int i = 0; i < 3; ++i)
      table->AppendRecord({TVariant(i + 1), TVariant(names[i]), TVariant(cities[i]), TVariant("n")});
    return column("name");
  });
  note("add index", [&] {
    // Descending by city, then name: Recife with Caio and Bia comes before Olinda with ana, so the
    // order is "Caio Bia ana".
    table->AddIndex("by_city", "city;name", platform::ixDescending);
    table->SetIndexName("by_city");
    return column("name");
  });
  note("index list", [&] {
    // Reads the definitions back from the table, so the list shows the indexes it really has.
    table->IndexDefs().Update();
    std::string all;
    for (int i = 0; i < table->IndexDefs().Count(); ++i)
      all += "\"" + table->IndexDefs().Items(i).Name() + "\" " + table->IndexDefs().Items(i).Fields() + ", ";
    return all;
  });
  note("delete index", [&] {
    // The index is found although its name is written in another case. It was the active one, so
    // the table falls back to the primary order, 1 2 3, with an empty index name.
    table->DeleteIndex("BY_CITY");
    return "index \"" + table->IndexName() + "\" " + column("code");
  });
  note("delete missing index", [&] {
    table->DeleteIndex("nowhere");
    return std::string("deleted");
  });
  // Index changes of the open table keep its filters (an expression and
  // one the program answers), active or not, and end its range.
  const auto in_recife = [](platform::TDataSet& Set, bool& Accept) {
    Accept = Set.FieldByName("city").AsString() == "Recife";
  };
  note("add index with a filter on", [&] {
    table->SetFilterText("code > 1");
    // The expression keeps codes 2 and 3 and the function keeps Recife, codes 1 and 3; together
    // they leave 3. The same single record must show after the index is added and after it is
    // chosen.
    table->SetOnFilterRecord(in_recife);
    table->SetFiltered(true);
    table->AddIndex("by_code_down", "code", platform::ixDescending);
    std::string result = column("code");
    table->SetIndexName("by_code_down");
    return result + ", by_code_down " + column("code");
  });
  note("delete index with a filter on", [&] {
    // The active index goes while both filters are on. Code 3 stays the only record, all three
    // show with the filter off, and switching it on again brings back the same one.
    table->DeleteIndex("by_code_down");
    std::string result = "index \"" + table->IndexName() + "\" " + column("code");
    table->SetFiltered(false);
    result += ", filter off " + column("code");
    table->SetFiltered(true);
    return result + ", on again " + column("code");
  });
  note("add index with a filter off", [&] {
    // Here the filters are set but inactive when the index is added; they must survive and give
    // code 3 once switched on.
    table->SetFiltered(false);
    table->AddIndex("by_code_down", "code", platform::ixDescending);
    std::string result = column("code");
    table->SetFiltered(true);
    result += ", filter on " + column("code");
    table->SetFiltered(false);
    table->SetFilterText("");
    table->SetOnFilterRecord(nullptr);
    return result;
  });
  note("add index with a range set", [&] {
    // Back to the primary index first, as the range values below are codes.
    table->SetIndexName("");
    table->SetRange({TVariant(2)}, {TVariant(3)});
    const std::string before = column("code");
    // The range shows codes 2 and 3 before the index is added, and all three records after it.
    table->AddIndex("by_city_up", "city", 0);
    std::string result = before + ", " + column("code");
    table->CancelRange();
    return result + ", range cancelled " + column("code");
  });
  note("delete index with a range set", [&] {
    table->SetRange({TVariant(1)}, {TVariant(2)});
    // "by_city_up" is not the active index, yet deleting it ends the range too: 1 2 3 instead of 1
    // 2.
    table->DeleteIndex("by_city_up");
    std::string result = column("code");
    table->CancelRange();
    // Left over from the filter steps; removed so that the later steps start without it.
    table->DeleteIndex("by_code_down");
    return result + ", range cancelled " + column("code");
  });
  note("unique index over repeats", [&] {
    int lost = 0;
    // Recife occurs twice, so one record does not fit a unique index. The handler counts the
    // question and declines, which gives up the index without an error and keeps all three
    // records.
    table->OnDataLost = [&](platform::TDataSet&, TDataLossCause, const std::string&, bool& Continue, bool&) {
      ++lost;
      Continue = false;
    };
    try {
      table->AddIndex("unique_city", "city", platform::ixUnique);
    } catch (...) {
      // The handler refers to the local counter, so it must be taken off on both ways out of the
      // step.
      table->OnDataLost = nullptr;
      throw;
    }
    table->OnDataLost = nullptr;
    table->IndexDefs().Update();
    return std::to_string(lost) + " asked, " + (table->IndexDefs().FindDef("unique_city") ? "made" : "not made") +
           ", " + column("code");
  });
  // The percentages a long operation reports, through the server as here.
  std::string percents;
  const auto progress = [&](platform::TDataSet&, std::uint16_t Percent) {
    percents += std::to_string(Percent) + "% ";
  };
  // Returns the percentages gathered so far and empties the list, so each operation is logged with
  // its own progress.
  const auto reported = [&] {
    std::string all = percents.empty() ? std::string("no progress") : "progress " + percents;
    percents.clear();
    return all;
  };
  note("copy", [&] {
    table->OnCopyProgress = progress;
    // The empty first argument keeps the copy in the table's own database. With three records the
    // progress runs 33%, 66%, 100%.
    table->CopyTable("", "made_copy");
    table->OnCopyProgress = nullptr;
    return "exists " + exists("made_copy") + ", " + reported();
  });
  note("stream saved and loaded", [&] {
    platform::TMemoryStream stream;
    table->OnSaveToStreamProgress = progress;
    table->SaveToStream(stream);
    table->OnSaveToStreamProgress = nullptr;
    // Collected before loading starts, or the percentages of both operations would run together.
    const std::string saved = reported();
    // Empties the table first, so the records listed at the end can have come from the stream
    // alone.
    table->EmptyTable();
    table->OnLoadFromStreamProgress = progress;
    table->LoadFromStream(stream);
    table->OnLoadFromStreamProgress = nullptr;
    return "saved with " + saved + ", loaded with " + reported() + ", " + column("code");
  });
  note("empty", [&] {
    table->EmptyTable();
    return column("code");
  });
  note("delete all indexes", [&] {
    // Takes the primary index too; the log then shows how many are left and which one the table
    // stands on.
    table->DeleteAllIndexes();
    table->IndexDefs().Update();
    return std::to_string(table->IndexDefs().Count()) + " indexes, index \"" + table->IndexName() + "\"";
  });
  // The table is still open here. It must outlast this step, as verify, repair and rename below go
  // on with it.
  note("delete open table", [&] {
    table->DeleteTable();
    return std::string("deleted");
  });
  // Closed and no longer exclusive, because the operations that follow work on the table as a
  // whole, not on open records.
  table->Close();
  table->SetExclusive(false);
  note("verify", [&] {
    int lines = 0;
    // Notes that something was logged, not how much. The handler refers to a local of this step
    // and is removed before the step ends.
    table->OnVerifyLog = [&](platform::TDataSet&, const std::string&) { ++lines; };
    const bool valid = table->VerifyTable();
    table->OnVerifyLog = nullptr;
    return std::string(valid ? "valid" : "damaged") + (lines > 0 ? ", logged" : ", silent");
  });
  note("repair", [&] { return std::string(table->RepairTable() ? "valid" : "damaged"); });
  // The copy was made before the table was emptied and lost its indexes, so it still has all three
  // records.
  auto copy = component("made_copy");
  note("alter", [&] {
    // Loads the four fields the copy has, so the new one is added to them and the altered table
    // has five.
    copy->FieldDefs().Update();
    copy->FieldDefs().Add("phone", TFieldType::ftString, 15);
    copy->OnAlterProgress = progress;
    copy->AlterTable();
    copy->OnAlterProgress = nullptr;
    copy->Open();
    const std::string result = std::to_string(copy->FieldCount()) + " fields, " +
                               (copy->FieldByName("phone").IsNull() ? "phone empty" : "phone set");
    copy->Close();
    return result + ", " + reported();
  });
  note("optimize", [&] {
    copy->OnOptimizeProgress = progress;
    // The empty index name gives the primary order, so the names follow the codes: Bia, ana, Caio.
    copy->OptimizeTable("");
    copy->OnOptimizeProgress = nullptr;
    copy->Open();
    std::string all;
    for (copy->First(); !copy->Eof(); copy->Next()) all += copy->FieldByName("name").AsString() + " ";
    copy->Close();
    return all + reported();
  });
  note("upgrade", [&] {
    copy->UpgradeTable();
    return std::string("current");
  });
  note("rename", [&] {
    // The component takes over the new name itself; the old one must be gone from the database.
    table->RenameTable("made_old");
    return table->TableName() + ", made " + exists("made") + ", made_old " + exists("made_old");
  });
  // The target exists already. The answer is logged and has to be the same on both sides.
  note("rename onto another", [&] {
    table->RenameTable("made_copy");
    return std::string("renamed");
  });
  note("delete", [&] {
    copy->DeleteTable();
    return "made_copy " + exists("made_copy");
  });
  // The step before has removed this table, so there is nothing left to delete.
  note("delete missing", [&] {
    copy->DeleteTable();
    return std::string("deleted");
  });
  note("alter missing", [&] {
    copy->AlterTable();
    return std::string("altered");
  });
  return log;
}

TEST_F(RemoteDatasetTest, ATableIsMadeAndKeptOnTheServerAsOnLocalFiles) {
  // No statements: the call just opens the local database, since the table is made by the
  // components themselves.
  RunOnBothSides({});
  Database.Open();
  std::vector<std::string> here = TableMaintenance(GetDefaultSession().SessionName(), "LocalShop");
  std::vector<std::string> there = TableMaintenance("RemoteData", "ShopData");
  // A missing file's error names it with its folder; the server does not
  // tell its folders.
  for (auto* side : {&here, &there})
    for (std::string& entry : *side)
      if (entry.rfind("delete missing: ", 0) == 0) entry = entry.substr(0, entry.find(':', 17));
  // At this point the "delete missing" entries are cut behind the error code; the other lines are
  // compared in full, messages included.
  EXPECT_EQ(there, here);
  const auto line = [&](const std::string& Step) { return test_support::StepLine(here, Step); };
  EXPECT_EQ(line("create"), "create: exists yes");
  EXPECT_EQ(line("create again").rfind("create again: error " + std::to_string(ROVIDA_TABLEEXISTS), 0), 0u);
  EXPECT_EQ(line("add index"), "add index: Caio Bia ana (3)");
  EXPECT_EQ(line("delete index"), "delete index: index \"\" 1 2 3 (3)");
  EXPECT_EQ(line("add index with a filter on"), "add index with a filter on: 3 (1), by_code_down 3 (1)");
  EXPECT_EQ(line("delete index with a filter on"),
            "delete index with a filter on: index \"\" 3 (1), filter off 1 2 3 (3), on again 3 (1)");
  EXPECT_EQ(line("add index with a filter off"), "add index with a filter off: 1 2 3 (3), filter on 3 (1)");
  EXPECT_EQ(line("add index with a range set"),
            "add index with a range set: 2 3 (2), 1 2 3 (3), range cancelled 1 2 3 (3)");
  EXPECT_EQ(line("delete index with a range set"), "delete index with a range set: 1 2 3 (3), range cancelled 1 2 3 (3)");
  EXPECT_EQ(line("unique index over repeats"), "unique index over repeats: 1 asked, not made, 1 2 3 (3)");
  EXPECT_EQ(line("empty"), "empty: (0)");
  EXPECT_EQ(line("verify"), "verify: valid, logged");
  // The four fields and the added one; existing records get null in the new field.
  EXPECT_EQ(line("alter"), "alter: 5 fields, phone empty, progress 33% 66% 100% ");
  EXPECT_EQ(line("optimize"), "optimize: Bia ana Caio progress 33% 66% 100% ");
  EXPECT_EQ(line("copy"), "copy: exists yes, progress 33% 66% 100% ");
  // Loading reports other percentages than saving, yet they too must be the same through the
  // server as here.
  EXPECT_EQ(line("stream saved and loaded"), "stream saved and loaded: saved with progress 33% 66% 100% , "
                                             "loaded with progress 15% 23% 51% 75% 100% , 1 2 3 (3)");
  EXPECT_EQ(line("delete missing"), "delete missing: error " + std::to_string(ROVIDA_OSENOENT));
  EXPECT_EQ(line("rename"), "rename: made_old, made no, made_old yes");
  EXPECT_EQ(line("delete"), "delete: made_copy no");
}

// Locks one session holds stop another session's edit with the engine's
// lock error, through the server as on local files, until released.
std::string EditWhileLocked(TROVIDATable& Holder, TROVIDATable& Other) {
  std::string log;
  // Tries to write the step's own name into the first record. A success therefore logs the name
  // twice, as in "record released: record released", and a refusal logs the code.
  auto edit_other = [&](const std::string& Step) {
    try {
      Other.First();
      Other.Edit();
      Other.FieldByName("Name").SetAsString(Step);
      Other.Post();
      log += Step + ": " + Other.FieldByName("Name").AsString() + "\n";
    } catch (const EROVIDAEngineError& E) {
      log += Step + ": error " + std::to_string(E.ErrorCode()) + ": " + E.what() + "\n";
      // A refused attempt may leave the component editing; it has to be cancelled before the next
      // try.
      if (Other.State() != platform::TDataSetState::dsBrowse) Other.Cancel();
    }
  };
  Holder.Open();
  Other.Open();
  Holder.First();
  // Both components have the first record in view; starting the edit here locks it for the other
  // session.
  Holder.Edit();
  edit_other("record held");
  Holder.Cancel();
  edit_other("record released");
  // A lock on the whole table must stop the edit of a single record as well.
  Holder.LockTable();
  edit_other("table held");
  Holder.UnlockTable();
  edit_other("table released");
  Other.Close();
  Holder.Close();
  return log;
}

TEST_F(RemoteDatasetTest, ALockOfOneSessionStopsAnotherSessionsEdit) {
  RunOnBothSides({"CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))",
                  "INSERT INTO items VALUES (1, 'one')"});
  Database.Open();
  // A session of its own is needed on each side, since the locks to be tested are those between
  // sessions.
  TROVIDASession second_local;
  second_local.SetSessionName("SecondLocal");
  second_local.SetActive(true);
  TROVIDASession second_remote;
  Connect(second_remote, "SecondRemote");
  auto table = [](const std::string& Session, const std::string& DatabaseName) {
    auto made = std::make_unique<TROVIDATable>();
    made->SetSessionName(Session);
    made->SetDatabaseName(DatabaseName);
    made->SetTableName("items");
    return made;
  };
  auto local_holder = table(GetDefaultSession().SessionName(), "LocalShop");
  // The second local session has no database component, so the folder's path is given in place of
  // a database name.
  auto local_other = table("SecondLocal", LocalFolder.Text());
  const std::string here = EditWhileLocked(*local_holder, *local_other);
  TROVIDADatabase other_database;
  other_database.SetSessionName("SecondRemote");
  // The second remote session reaches the same published database under another component name.
  other_database.SetDatabaseName("OtherShop");
  other_database.SetRemoteDatabase("shop");
  other_database.Open();
  auto remote_holder = table("RemoteData", "ShopData");
  auto remote_other = table("SecondRemote", "OtherShop");
  EXPECT_EQ(EditWhileLocked(*remote_holder, *remote_other), here);
  EXPECT_EQ(here.rfind("record held: error " + std::to_string(ROVIDA_RECLOCKFAILED) + ": ", 0), 0u) << here;
  // Only the beginning of the table lock's error is checked here; its code is compared through the
  // equality of both logs.
  EXPECT_NE(here.find("record released: record released\ntable held: error "), std::string::npos) << here;
  EXPECT_NE(here.find("table released: table released\n"), std::string::npos) << here;
  // Closed while its session is still connected.
  other_database.Close();
  second_remote.SetActive(false);
}

// Every memo of a table longer than the server's limit of open BLOBs per
// cursor, read and rewritten through one table component: each value
// opened on the server is let go again.
std::string MemoScan(const std::string& SessionName, const std::string& DatabaseName) {
  TROVIDATable table;
  table.SetSessionName(SessionName);
  table.SetDatabaseName(DatabaseName);
  table.SetTableName("notes");
  table.Open();
  std::string log;
  // Names the pass under way, so an error in the log tells where it happened.
  std::string step;
  try {
    step = "read";
    for (table.First(); !table.Eof(); table.Next()) log += table.FieldByName("Notes").AsString() + " ";
    step = "edit";
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      // Reads and writes the memo within the same edit, so each record opens its value for both.
      table.FieldByName("Notes").SetAsString(table.FieldByName("Notes").AsString() + "+");
      table.Post();
    }
    step = "read back";
    for (table.Last(); !table.Bof(); table.Prior()) {
      const std::string value = table.FieldByName("Notes").AsString();
      // Logs the records whose change did not arrive; a good pass adds nothing to the log.
      if (value.empty() || value.back() != '+') log += "unchanged " + table.FieldByName("ID").AsString() + " ";
    }
    step = "cancel";
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      // The value opened for writing has to be let go by Cancel too, not just by Post.
      table.FieldByName("Notes").SetAsString("x");
      table.Cancel();
    }
  } catch (const EROVIDAEngineError& E) {
    log += "| " + step + " at " + table.FieldByName("ID").AsString() + ": error " + std::to_string(E.ErrorCode()) + " ";
  }
  log += "| open BLOBs " + std::to_string(table.Handle()->OpenBlobCount());
  table.Close();
  return log;
}

TEST_F(RemoteDatasetTest, ALongScanOfMemosLeavesNoBlobOpen) {
  std::vector<std::string> statements = {"CREATE TABLE notes (ID INTEGER, Notes MEMO, PRIMARY KEY (ID))"};
  // 300 records, so that values left open would pile up beyond what the server allows one cursor.
  for (int id = 1; id <= 300; ++id)
    statements.push_back("INSERT INTO notes VALUES (" + std::to_string(id) + ", 'note " + std::to_string(id) + "')");
  RunOnBothSides(statements);
  Database.Open();
  const std::string here = MemoScan(GetDefaultSession().SessionName(), "LocalShop");
  EXPECT_EQ(MemoScan("RemoteData", "ShopData"), here);
  EXPECT_EQ(here.substr(0, 14), "note 1 note 2 ");
  // The text goes straight from the last value read to the count, which shows that no record was
  // unchanged and no error came between.
  EXPECT_NE(here.find("note 300 | open BLOBs 0"), std::string::npos) << here.substr(here.size() - 60);
}

// BLOBs the engine opens for itself (freed by every record write) go on
// the server too, although the server opens every BLOB as a caller's.
TEST_F(RemoteDatasetTest, BlobsTheEngineOpensForItselfAreFreedOnTheServer) {
  Run("CREATE TABLE notes (ID INTEGER, Notes MEMO, PRIMARY KEY (ID))");
  Run("INSERT INTO notes VALUES (1, 'start')");
  Database.Open();
  TROVIDATable table;
  table.SetSessionName("RemoteData");
  table.SetDatabaseName("ShopData");
  table.SetTableName("notes");
  table.Open();
  // Works on the engine's cursor beneath the component, because the component would manage the
  // BLOBs itself.
  TDataCursor& cursor = *table.Handle();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  cursor.SetToBegin();
  // 0 means the record was read.
  ASSERT_EQ(cursor.GetNextRecord(record.data()), 0);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(cursor.GetCurrentRecord(record.data(), true), 0);
    std::int32_t size = 0;
    // Field 2 is Notes. No call in this loop frees the BLOB again: writing the record must do it.
    cursor.OpenBlob(2, record.data(), kBlobOpenWrite, false, true, size);
    const std::string value = "round " + std::to_string(i);
    cursor.PutBlob(2, record.data(), false, 0, value.data(), static_cast<std::int32_t>(value.size()));
    // If the write left the BLOB open on the server, the open ones would add up over the 200
    // rounds; the number shown on failure is the round.
    ASSERT_NO_THROW(cursor.ModifyRecord(record.data(), true, false, false)) << i;
  }
  EXPECT_EQ(cursor.OpenBlobCount(), 0u);
  // The records were written past the component, so it has to read them again before its field
  // shows the last round.
  table.Refresh();
  EXPECT_EQ(table.FieldByName("Notes").AsString(), "round 199");
}

// Cached changes (the first row renamed, a row of that ID appended)
// applied between Before and After, as a line: how the apply ended, what
// After tells, whether the cache stays, and the table's rows.
std::string ApplyCached(const std::string& SessionName, const std::string& DatabaseName, const std::string& Name,
                        std::int32_t ID, const std::function<void()>& Before,
                        const std::function<std::string()>& After = {}) {
  TROVIDATable table;
  table.SetSessionName(SessionName);
  table.SetDatabaseName(DatabaseName);
  table.SetTableName("items");
  table.Open();
  table.BeginCachedUpdates();
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString(Name);
  table.Post();
  table.AppendRecord({platform::TVariant(ID), platform::TVariant("mine")});
  // Runs when the changes are already waiting in the cache but not yet applied: the moment for
  // another session's insert or for starting a transaction.
  Before();
  std::string log;
  try {
    table.ApplyCachedUpdates();
    log = "applied";
  } catch (const EROVIDAEngineError& E) {
    log = "error " + std::to_string(E.ErrorCode());
  }
  // After is optional; it runs before the rows are listed, so they show what a commit or rollback
  // left.
  if (After) log += ", " + After();
  table.Refresh();
  // Tells whether the component is still caching after the apply, failed or not.
  log += std::string(table.CachingUpdates() ? ", still cached:" : ", not cached:");
  for (table.First(); !table.Eof(); table.Next())
    log += " " + table.FieldByName("ID").AsString() + "=" + table.FieldByName("Name").AsString();
  table.Close();
  return log;
}

// Cached changes of which the table refuses one (a key another session
// took meanwhile): none of them stays, and the table keeps the other
// session's row.
TEST_F(RemoteDatasetTest, CachedChangesTheServerRefusesGoTogether) {
  RunOnBothSides({"CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))",
                  "INSERT INTO items VALUES (1, 'one')", "INSERT INTO items VALUES (2, 'two')"});
  Database.Open();
  const std::string other = "INSERT INTO items VALUES (3, 'other')";
  const std::string here =
      ApplyCached(GetDefaultSession().SessionName(), "LocalShop", "uno", 3, [&] { Local.Execute(other); });
  EXPECT_EQ(ApplyCached("RemoteData", "ShopData", "uno", 3, [&] { Run(other); }), here);
  EXPECT_EQ(here, "error " + std::to_string(ROVIDA_KEYVIOL) + ", not cached: 1=one 2=two 3=other");
}

// Cached changes applied inside the program's own transaction: they stay
// when it commits and go when it rolls back; the cache is emptied either
// way.
TEST_F(RemoteDatasetTest, CachedChangesAppliedInTheProgramsTransactionFollowIt) {
  RunOnBothSides({"CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))",
                  "INSERT INTO items VALUES (1, 'one')", "INSERT INTO items VALUES (2, 'two')"});
  Database.Open();
  const std::string local_session = GetDefaultSession().SessionName();
  // Committing comes first. The second pass uses another name and ID 6, so anything it left behind
  // after the rollback would show.
  for (const bool commit : {true, false}) {
    const auto apply = [&](const std::string& Session, TROVIDADatabase& Target) {
      return ApplyCached(Session, Target.DatabaseName(), commit ? "uno" : "um", commit ? 5 : 6,
                         [&] { Target.StartTransaction(); },
                         [&] {
                           // Asked before the transaction is ended: applying the cache must not
                           // have closed a transaction the program started.
                           const std::string state = Target.InTransaction() ? "in transaction" : "no transaction";
                           if (commit)
                             Target.Commit();
                           else
                             Target.Rollback();
                           return state;
                         });
    };
    const std::string here = apply(local_session, Local);
    EXPECT_EQ(apply("RemoteData", Database), here) << commit;
    // The rolled-back pass leaves the committed one's rows.
    EXPECT_EQ(here, "applied, in transaction, not cached: 1=uno 2=two 5=mine") << commit;
  }
  EXPECT_EQ(Ids("items"), (std::vector<std::int32_t>{1, 2, 5}));
  // Reads the names through a new component, so the check does not depend on the one that applied
  // the changes.
  const auto rows = [&](const std::string& Session, TROVIDADatabase& Database) {
    TROVIDATable table;
    table.SetSessionName(Session);
    table.SetDatabaseName(Database.DatabaseName());
    table.SetTableName("items");
    table.Open();
    std::string all;
    for (table.First(); !table.Eof(); table.Next()) all += table.FieldByName("Name").AsString() + " ";
    return all;
  };
  EXPECT_EQ(rows(local_session, Local), "uno two mine ");
  EXPECT_EQ(rows("RemoteData", Database), "uno two mine ");
}

// An enciphered table's changes wait in a copy enciphered with a password
// of the workstation's own: the table's password stays on the server.
TEST_F(RemoteDatasetTest, AnEncipheredTablesCachedChangesReachTheServer) {
  // The session has to know the password before the enciphered table can be opened.
  Session.AddPassword("segredo");
  Database.Open();
  TROVIDATable table;
  table.SetSessionName("RemoteData");
  table.SetDatabaseName("ShopData");
  table.SetTableName("vault");
  table.FieldDefs().Add("ID", platform::TFieldType::ftInteger, 0, true);
  table.FieldDefs().Add("Name", platform::TFieldType::ftString, 20);
  table.IndexDefs().Add("", "ID", platform::ixPrimary | platform::ixUnique);
  table.CreateTable(0, 1, 0, true, "segredo");
  table.Open();
  table.AppendRecord({platform::TVariant(1), platform::TVariant("one")});
  // From here the changes wait on the workstation; record 1 was stored on the server before.
  table.BeginCachedUpdates();
  table.AppendRecord({platform::TVariant(2), platform::TVariant("two")});
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString("uno");
  table.Post();
  // The renamed record and the new one have to arrive readable under the table's own password,
  // though the cache was enciphered with another.
  table.ApplyCachedUpdates();
  std::string rows;
  for (table.First(); !table.Eof(); table.Next())
    rows += table.FieldByName("ID").AsString() + "=" + table.FieldByName("Name").AsString() + " ";
  EXPECT_EQ(rows, "1=uno 2=two ");
  EXPECT_TRUE(table.Encrypted());
  table.Close();
}

// What the server does not serve to a table component (a lock on a record
// other than the current one) is refused with 11308 and leaves the table
// as it was.
TEST_F(RemoteDatasetTest, ALockOfAnotherRecordIsRefused) {
  TROVIDATable table;
  // Opened shared, not exclusive, so that record locks are of use.
  OpenTwoItems(table, false);
  table.Last();
  ASSERT_NE(table.Handle(), nullptr);
  // The server locks the record its cursor stands on, and no other.
  TDataCursor& cursor = *table.Handle();
  // Picks whichever of the two physical numbers the cursor does not stand on.
  EXPECT_EQ(ErrorCodeOf([&] { cursor.LockRecord(cursor.PhysicalRecordNumber() == 1 ? 2 : 1); }),
            ROVIDA_REMOTEINVREQUEST);
  // The refusal must not have locked the current record instead.
  EXPECT_FALSE(table.RecordIsLocked());
  table.First();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "one");
}

// An index change of an open table whose range is set on a table the
// server made with a key of its own: the range ends, the index stays.
TEST_F(RemoteDatasetTest, AnIndexAddedUnderARangeEndsTheRange) {
  TROVIDATable table;
  OpenTwoItems(table, true);
  // A filter is set, used and taken away first, so the index change meets a table that had one.
  table.SetFilterText("ID > 0");
  table.SetFiltered(true);
  table.SetFiltered(false);
  table.SetFilterText("");
  table.SetRange({platform::TVariant(2)}, {platform::TVariant(2)});
  // The range held record 2 alone. Adding the index ends it, so the CancelRange that follows finds
  // none and must do no harm.
  table.AddIndex("by_name", "Name", 0);
  table.CancelRange();
  table.IndexDefs().Update();
  EXPECT_NE(table.IndexDefs().FindDef("by_name"), nullptr);
  table.Last();
  EXPECT_EQ(table.FieldByName("ID").AsInteger(), 2);
  table.First();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "one");
  // The same for deletion: the range now lies on the very index that is removed. The table returns
  // to the primary order and shows both records.
  table.SetIndexName("by_name");
  table.SetRange({platform::TVariant("two")}, {platform::TVariant("two")});
  table.DeleteIndex("by_name");
  std::string rows;
  for (table.First(); !table.Eof(); table.Next()) rows += table.FieldByName("Name").AsString() + " ";
  EXPECT_EQ(rows, "one two ");
}

// Orders of a table whose records were stored out of key order: back on
// the primary index after another one, physical order, and going to
// another cursor's record in each, as lines.
std::vector<std::string> OrdersAndGoingToARecord(const std::string& SessionName, const std::string& DatabaseName) {
  std::vector<std::string> log;
  TROVIDATable table;
  TROVIDATable other;
  // Two components on the same table: one is moved about, the other supplies the record to go to.
  for (TROVIDATable* each : {&table, &other}) {
    each->SetSessionName(SessionName);
    each->SetDatabaseName(DatabaseName);
    each->SetTableName("items");
    each->Open();
  }
  auto note = [&](const std::string& Step, auto&& Action) {
    try {
      log.push_back(Step + ": " + Action());
    } catch (const EROVIDAEngineError& E) {
      log.push_back(Step + ": error " + std::to_string(E.ErrorCode()));
    }
  };
  auto names = [&] {
    std::string all;
    for (table.First(); !table.Eof(); table.Next()) all += table.FieldByName("Name").AsString() + " ";
    return all;
  };
  // The engine cursor is used directly in the last step, after the index changes made through the
  // component.
  TDataCursor& cursor = *table.Handle();
  // The record the engine cursor stands on: its ID, and its physical number.
  auto current = [&] {
    std::vector<std::uint8_t> record(cursor.RecordSize());
    // Any result but 0 means there is no current record to show.
    if (cursor.GetCurrentRecord(record.data(), false) != 0) return std::string("none");
    std::int32_t id = 0;
    // Position 1 is the ID; its value follows one byte after the field's offset.
    std::memcpy(&id, record.data() + cursor.GetFieldDefinitionByPos(1)->Offset + 1, sizeof id);
    return std::to_string(id) + " at " + std::to_string(cursor.PhysicalRecordNumber());
  };
  note("by name", [&] {
    table.SetIndexName("by_name");
    return names();
  });
  // The empty index name leads back to the primary order: caio with 1, bia with 2, ana with 3.
  note("primary again", [&] {
    table.SetIndexName("");
    return names();
  });
  note("find on the primary", [&] {
    const bool found = table.FindKey({platform::TVariant(2)});
    return std::string(found ? "found " : "missing ") + table.FieldByName("Name").AsString();
  });
  note("range on the primary", [&] {
    table.SetRange({platform::TVariant(1)}, {platform::TVariant(2)});
    const std::string result = names();
    // Ends the range, so the next steps can reach all the records.
    table.CancelRange();
    return result;
  });
  note("go to another's record by key", [&] {
    other.FindKey({platform::TVariant(1)});
    table.GotoCurrent(other);
    return table.FieldByName("Name").AsString();
  });
  note("go to another's record in physical order", [&] {
    // Set on the cursor itself, past the component. Records now follow the order in which they
    // were stored, and no key helps to find the other's record.
    cursor.SetIndexPos(kIndexPosPhysical);
    other.FindKey({platform::TVariant(2)});
    cursor.SetToDataCursor(*other.Handle());
    return current();
  });
  other.Close();
  table.Close();
  return log;
}

TEST_F(RemoteDatasetTest, OrdersAndGoingToAnotherComponentsRecordAreAsOnLocalFiles) {
  // The IDs are stored as 3, 1, 2, so key order and physical order differ. The record with ID 2
  // was the third one stored, hence "2 at 3" in the last line.
  RunOnBothSides({"CREATE TABLE items (ID INTEGER, Name VARCHAR(20), PRIMARY KEY (ID))",
                  "CREATE INDEX by_name ON items (Name)", "INSERT INTO items VALUES (3, 'ana')",
                  "INSERT INTO items VALUES (1, 'caio')", "INSERT INTO items VALUES (2, 'bia')"});
  Database.Open();
  const std::vector<std::string> here = OrdersAndGoingToARecord(GetDefaultSession().SessionName(), "LocalShop");
  EXPECT_EQ(OrdersAndGoingToARecord("RemoteData", "ShopData"), here);
  EXPECT_EQ(here, (std::vector<std::string>{
                      "by name: ana bia caio ", "primary again: caio bia ana ", "find on the primary: found bia",
                      "range on the primary: caio bia ", "go to another's record by key: caio",
                      "go to another's record in physical order: 2 at 3"}));
}

}  // namespace
}  // namespace rovida
