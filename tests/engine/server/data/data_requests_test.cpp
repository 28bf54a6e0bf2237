// Database, cursor, record-block and statement requests served in process:
// a client's remote database, cursors and statements against the handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_result_copy.h"
#include "engine/client/remotedata/remote_session_calls.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"
#include "tests/engine/server/data/loopback_server.h"
#include "tests/support/data_engine_start.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;

// Runs the client's remote classes against the server's request handlers in one process, with a
// loopback channel in place of a socket. SetUp builds a chain in which each part rests on the one
// before: session, scope, channel, then the open database "shop" in a temporary folder. Tests fill
// an items table through Run and MakeItems, then read and write it with remote cursors and
// statements, or send hand-packed requests where the exact bytes or a wrong value matter. The
// record images they handle keep a flag byte at each field's offset, with the value right after
// it.
class DataRequestsTest : public ::testing::Test {
 protected:
  // The folder has to be entered under "shop" before the database is opened, since a name the
  // scope does not know is refused with ROVIDA_REMOTENODB.
  void SetUp() override {
    TDataEngine& engine = test_support::StartedDataEngine();
    Session = std::make_unique<TDataSession>(engine);
    Scope = std::make_unique<testing_support::TLoopbackScope>(*Session);
    Scope->Folders["shop"] = Temp.Text();
    Channel = std::make_unique<testing_support::TLoopbackChannel>(*Scope);
    Database = std::make_unique<TRemoteDatabase>(*Channel, "shop");
  }

  // Taken down in the reverse of the order of SetUp, so that each object can still use the one it
  // was built on while it closes. The folder goes last, with the fixture itself.
  void TearDown() override {
    Database.reset();
    Channel.reset();
    Scope.reset();
    Session.reset();
  }

  // Runs one statement and drops it, ignoring its plan. It works through Database, so it takes
  // part in a transaction that is open there; an error is thrown on to the test.
  void Run(const std::string& SQL) {
    TRemoteStatement statement(*Database);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }

  // A table of Rows rows, ID 1 to Rows, with a name and a memo.
  void MakeItems(int Rows) {
    // The columns are fields 1 to 3 in this order, the numbers used throughout the tests. Row 3,
    // for example, holds 3, 'item 3' and 'note 3'; with Rows 0 only the empty table is made.
    Run("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), Note MEMO, PRIMARY KEY (ID))");
    for (int i = 1; i <= Rows; ++i)
      Run("INSERT INTO items VALUES (" + std::to_string(i) + ", 'item " + std::to_string(i) + "', 'note " +
          std::to_string(i) + "')");
  }

  // Skips the flag byte and copies the four bytes after it, as the value need not be aligned in
  // the record. The flag is not looked at, so this suits only records whose ID is set.
  static std::int32_t IdOf(const TRemoteCursor& Cursor, const std::uint8_t* Record) {
    const TFieldDefinition& id = *Cursor.Info().FieldByPos(1);
    std::int32_t value = 0;
    std::memcpy(&value, Record + id.Offset + 1, sizeof value);
    return value;
  }

  // Keeps the order of the block. Records are counted from 0 and lie RecordSize bytes apart; an
  // empty block gives an empty list.
  std::vector<std::int32_t> Ids(const TRemoteCursor& Cursor, const TRemoteCursor::TBlock& Block) {
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < Block.Count; ++i) ids.push_back(IdOf(Cursor, Block.Record(i, Cursor.RecordSize())));
    return ids;
  }

  // Declared first and so destroyed last, after everything that keeps files open in the folder.
  test_support::TempFolder Temp;
  std::unique_ptr<TDataSession> Session;
  std::unique_ptr<testing_support::TLoopbackScope> Scope;
  std::unique_ptr<testing_support::TLoopbackChannel> Channel;
  std::unique_ptr<TRemoteDatabase> Database;
};

TEST_F(DataRequestsTest, ReadBlocksStopAtTheEndsOfTheView) {
  MakeItems(20);
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  EXPECT_EQ(cursor.State().RecordCount, 20);

  // A block can bring records and an end code together: 50 are asked for, 20 come, and the result
  // says the end was reached. A result other than 0 therefore does not mean an empty block.
  const auto all = cursor.ReadFirstBlock(50);
  EXPECT_EQ(all.Count, 20);
  EXPECT_EQ(all.Result, ROVIDA_EOF);
  EXPECT_EQ(all.Bookmarks.size(), 20u * cursor.BookmarkSize());

  const auto fourth = cursor.ReadAbsoluteBlock(4, 1);
  ASSERT_EQ(fourth.Count, 1);
  EXPECT_EQ(IdOf(cursor, fourth.Record(0, cursor.RecordSize())), 4);
  // Continues from record 4, where the read before left the cursor. Only three records lie ahead
  // of it, and they come in the order of the view, not in the order of stepping back.
  const auto prior = cursor.ReadPriorBlock(10);
  EXPECT_EQ(prior.Result, ROVIDA_BOF);
  EXPECT_EQ(Ids(cursor, prior), (std::vector<std::int32_t>{1, 2, 3}));

  const auto last = cursor.ReadLastBlock(3);
  // All three records asked for were there, so no end is reported, although the block reaches the
  // last record.
  EXPECT_EQ(last.Result, 0);
  EXPECT_EQ(Ids(cursor, last), (std::vector<std::int32_t>{18, 19, 20}));

  // From a bookmark: offset 0 starts at the bookmarked record, 1 after it.
  const std::vector<std::uint8_t> fifth(all.Bookmarks.begin() + 4 * cursor.BookmarkSize(),
                                        all.Bookmarks.begin() + 5 * cursor.BookmarkSize());
  // The bookmark was cut from position 4 counted from 0, which is the record with ID 5.
  EXPECT_EQ(Ids(cursor, cursor.ReadBookmarkBlock(0, fifth, false, 2)), (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(Ids(cursor, cursor.ReadBookmarkBlock(1, fifth, false, 2)), (std::vector<std::int32_t>{6, 7}));

  // The bookmark of a deleted record reads nothing.
  const std::vector<std::uint8_t> fifth_record(all.Records.begin() + 4 * cursor.RecordSize(),
                                               all.Records.begin() + 5 * cursor.RecordSize());
  // Takes the record image as well as the bookmark, and returns how many records were deleted.
  EXPECT_EQ(cursor.DeleteRecords(fifth_record, fifth, 1), 1);
  // The read does not slide on to ID 6, though records 6 to 20 are still there.
  const auto gone = cursor.ReadBookmarkBlock(0, fifth, false, 5);
  EXPECT_EQ(gone.Count, 0);
  EXPECT_EQ(gone.Result, ROVIDA_EOF);
}

TEST_F(DataRequestsTest, ReadFirstBlockRepliesInTheFixedItemLayout) {
  MakeItems(3);
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  // cursor handle, capacity: two 4-byte items.
  std::vector<std::uint8_t> request = {4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 10, 0, 0, 0};
  const std::int32_t handle = cursor.Handle();
  // Each item is a 4-byte length followed by its data, so the handle goes into bytes 4 to 7. The
  // capacity of 10 is already in place at byte 12.
  std::memcpy(request.data() + 4, &handle, 4);
  wire::TWireFrame in, out;
  in.LoadItems(wire::REQUEST_READFIRSTRECORDBLOCK, request);
  out.BeginPack(0);
  // Called directly instead of through the channel, so that the reply can be checked as the bytes
  // it is packed in.
  ASSERT_TRUE(HandleDataRequest(wire::REQUEST_READFIRSTRECORDBLOCK, *Scope, in, out));
  const std::vector<std::uint8_t> reply(out.PackedItems().begin(), out.PackedItems().end());
  // The result 8706 (end of table) first, then the record number.
  ASSERT_GE(reply.size(), 14u);
  // Low bytes come first: 02 22 is 0x2202, or 8706. Before it stands the length 2, and after it
  // the length 4 of the next item.
  EXPECT_EQ(std::vector<std::uint8_t>(reply.begin(), reply.begin() + 10),
            (std::vector<std::uint8_t>{2, 0, 0, 0, 0x02, 0x22, 4, 0, 0, 0}));
  // The tail: count 3, three records, three bookmarks.
  const std::size_t records = 3u * cursor.RecordSize(), bookmarks = 3u * cursor.BookmarkSize();
  // Measured from the end, so the items in the middle need not be known here: 8 bytes for the
  // count with its length, then a 4-byte length before the records and another before the
  // bookmarks.
  const std::size_t tail = 8 + 4 + records + 4 + bookmarks;
  ASSERT_GT(reply.size(), tail);
  const std::uint8_t* count = reply.data() + reply.size() - tail;
  EXPECT_EQ(std::vector<std::uint8_t>(count, count + 8), (std::vector<std::uint8_t>{4, 0, 0, 0, 3, 0, 0, 0}));
}

TEST_F(DataRequestsTest, AddedRecordsCarryTheirBlobsAndReportFailuresPerEntry) {
  MakeItems(1);
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  std::vector<std::uint8_t> record = cursor.NewRecord();
  const TFieldDefinition& id = *cursor.Info().FieldByPos(1);
  const TFieldDefinition& name = *cursor.Info().FieldByPos(2);
  const TFieldDefinition& note = *cursor.Info().FieldByPos(3);
  const std::int32_t value = 7;
  // The flag has to be set along with the value, or the field would count as blank whatever bytes
  // follow it.
  record[id.Offset] = 1;
  std::memcpy(record.data() + id.Offset + 1, &value, 4);
  record[name.Offset] = 1;
  std::memcpy(record.data() + name.Offset + 1, "seven", 5);
  // The memo travels beside the record, paired with its field number, because the record image
  // does not hold the text itself.
  ASSERT_TRUE(cursor.AddRecord(record, {{static_cast<std::uint16_t>(note.FieldNum), std::string(5000, 'n')}}));
  EXPECT_EQ(cursor.State().RecordCount, 2);

  // Fetched right after the write it belongs to, and kept for both the read and the later
  // deletion.
  const std::vector<std::uint8_t> written = cursor.WrittenBookmark();
  const auto block = cursor.ReadBookmarkBlock(0, written, true, 1);
  ASSERT_EQ(block.Count, 1);
  EXPECT_EQ(cursor.ReadBlob(static_cast<std::uint16_t>(note.FieldNum), block.Record(0, cursor.RecordSize())),
            std::string(5000, 'n'));

  // The same key again: nothing stored, status 2 and the key violation.
  std::vector<std::uint8_t> again = record;
  // A refused entry answers false instead of throwing. The reason is written into the record
  // passed in, whose status and record number then hold the error, so the caller must look there.
  EXPECT_FALSE(cursor.AddRecord(again));
  EXPECT_EQ(TDataCursor::GetRecordStatus(again.data()), 2);
  EXPECT_EQ(TDataCursor::GetRecordNo(again.data()), 9729);
  EXPECT_EQ(cursor.State().RecordCount, 2);

  // An update of a record that went answers status 1 and 8708.
  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(block.Records.begin(), block.Records.end());
  // Deleted first, so that the bookmark used for the update below points at a record that no
  // longer exists.
  EXPECT_EQ(cursor.DeleteRecords(image, written, 1), 1);
  std::vector<std::uint8_t> stale = record;
  EXPECT_FALSE(cursor.UpdateRecord(written, stale));
  EXPECT_EQ(TDataCursor::GetRecordStatus(stale.data()), 1);
  EXPECT_EQ(TDataCursor::GetRecordNo(stale.data()), 8708);
}

TEST_F(DataRequestsTest, BlockWritesNeedTheRightsOfSingleRecordWrites) {
  MakeItems(2);
  // Narrowed only after the rows are in, as the inserts need more than the right to read, and
  // before the second opening of the database, which is the one under test.
  Scope->Rights = RightBit(drRead);
  TRemoteDatabase readonly(*Channel, "shop");
  TRemoteCursor cursor(readonly);
  cursor.Open("items");
  EXPECT_TRUE(cursor.Info().ReadOnly);
  const auto block = cursor.ReadFirstBlock(2);
  ASSERT_EQ(block.Count, 2);
  std::vector<std::uint8_t> record(block.Records.begin(), block.Records.begin() + cursor.RecordSize());
  const std::vector<std::uint8_t> bookmark(block.Bookmarks.begin(), block.Bookmarks.begin() + cursor.BookmarkSize());
  // Missing rights are thrown as an error for the whole request, unlike a key violation, which is
  // reported within the record.
  EXPECT_EQ(ErrorCodeOf([&] { cursor.AddRecord(record); }), ROVIDA_REMOTENOTAUTH);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.UpdateRecord(bookmark, record); }), ROVIDA_REMOTENOTAUTH);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.DeleteRecords(record, bookmark, 1); }), ROVIDA_REMOTENOTAUTH);
  // Asks for more than the two rows, so that a record added in spite of the refusal would show as
  // well as one deleted.
  EXPECT_EQ(cursor.ReadFirstBlock(5).Count, 2);
}

TEST_F(DataRequestsTest, BackupFilesStayInsideTheDatabaseFolder) {
  MakeItems(3);
  // The names cover a step to the parent, an absolute path, a drive prefix and an empty name. In
  // "sub/../../escape.bkp" the first step up only leaves sub and the second leaves the database
  // folder, so looking at the start of the name is not enough.
  for (const char* outside : {"../escape.bkp", "/tmp/escape.bkp", "sub/../../escape.bkp", "C:escape.bkp", ""})
    EXPECT_EQ(ErrorCodeOf([&] { Database->Backup(outside, "d", 0, {"items"}); }), ROVIDA_REMOTEINVREQUEST)
        << outside;
  EXPECT_TRUE(Database->Backup("daily.bkp", "daily", 6, {"items"}));
  const auto info = Database->BackupInfo("daily.bkp");
  EXPECT_TRUE(info.Read);
  EXPECT_EQ(info.Description, "daily");
  EXPECT_EQ(info.Tables, (std::vector<std::string>{"items"}));
  // Empties the table, so the three rows counted at the end can only have come from the backup.
  Run("DELETE FROM items");
  EXPECT_TRUE(Database->Restore("daily.bkp", {"items"}));
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  EXPECT_EQ(cursor.State().RecordCount, 3);
}

TEST_F(DataRequestsTest, DatabasesTransactionsAndHandles) {
  MakeItems(2);
  EXPECT_EQ(Database->TableNames(), (std::vector<std::string>{"items"}));
  EXPECT_TRUE(Database->TableExists("items"));
  EXPECT_EQ(ErrorCodeOf([&] { TRemoteDatabase unknown(*Channel, "elsewhere"); }), ROVIDA_REMOTENODB);
  // This name needs no entry among the scope's folders. It is a database of its own, and the items
  // table of "shop" does not appear in it.
  TRemoteDatabase memory(*Channel, "memory");
  EXPECT_TRUE(memory.TableNames().empty());

  Database->StartTransaction();
  Run("INSERT INTO items VALUES (3, 'three', NULL)");
  Database->RollbackTransaction();
  // Names its tables this time, while the transaction before gave none; the rows left at the end
  // show that both forms take effect.
  Database->StartTransaction({"items"});
  Run("INSERT INTO items VALUES (4, 'four', NULL)");
  Database->CommitTransaction();
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  // Row 3 went with the rollback and row 4 stayed with the commit.
  EXPECT_EQ(Ids(cursor, cursor.ReadFirstBlock(10)), (std::vector<std::int32_t>{1, 2, 4}));

  // A freed cursor's handle names nothing any more.
  std::int32_t freed = 0;
  {
    TRemoteCursor other(*Database);
    // Only the number is kept. The cursor is freed at the end of the block, before the number is
    // used again.
    freed = other.Handle();
  }
  wire::TWireFrame request;
  request.PackInt32(freed);
  // Sent straight through the channel, since a cursor object cannot be made to use a handle that
  // is no longer its own.
  EXPECT_EQ(ErrorCodeOf([&] { Channel->Exchange(wire::REQUEST_SETTOBEGIN, request); }), ROVIDA_REMOTEINVREQUEST);
}

TEST_F(DataRequestsTest, SingleRecordWritesCarryTheirBlobs) {
  MakeItems(2);
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  const TFieldDefinition& id = *cursor.Info().FieldByPos(1);
  std::vector<std::uint8_t> record = cursor.NewRecord();
  const std::int32_t ten = 10;
  record[id.Offset] = 1;
  std::memcpy(record.data() + id.Offset + 1, &ten, sizeof ten);
  const std::string memo(5000, 'n');
  cursor.AppendRecord(record, {{3, memo}});

  // The new row, last by the primary key: locked, changed to a short
  // note, read back.
  const TRemoteCursor::TBlock added = cursor.ReadLastBlock(1);
  // 10 is above the keys 1 and 2, so the new row is the last one. The read also leaves the cursor
  // standing on it, which the locking call below depends on.
  ASSERT_EQ(added.Count, 1);
  record.assign(added.Record(0, cursor.RecordSize()), added.Record(0, cursor.RecordSize()) + cursor.RecordSize());
  // Reads the current record afresh with a lock, and 0 means that it was obtained. The change that
  // follows is made to this locked record.
  ASSERT_EQ(cursor.GetCurrentRecord(record, true), 0);
  EXPECT_EQ(IdOf(cursor, record.data()), 10);
  EXPECT_EQ(cursor.ReadBlob(3, record.data()), memo);
  cursor.ModifyRecord(record, {{3, "short"}});
  // A second cursor, so the short note is read back independently of anything the first one still
  // holds.
  TRemoteCursor reader(*Database);
  reader.Open("items");
  const TRemoteCursor::TBlock block = reader.ReadLastBlock(1);
  ASSERT_EQ(block.Count, 1);
  EXPECT_EQ(IdOf(reader, block.Record(0, reader.RecordSize())), 10);
  EXPECT_EQ(reader.ReadBlob(3, block.Record(0, reader.RecordSize())), "short");

  // A BLOB list naming no open BLOB of the record is refused, and nothing
  // is added.
  std::vector<std::uint8_t> forged = cursor.NewRecord();
  const std::int32_t eleven = 11;
  forged[id.Offset] = 1;
  std::memcpy(forged.data() + id.Offset + 1, &eleven, sizeof eleven);
  wire::TWireFrame request;
  // Packed by hand, because the cursor's own calls would not send a BLOB handle that was never
  // opened. Items are read by position, so their order here matters.
  request.PackInt32(cursor.Handle());
  request.Pack(cursor.State().Bookmark);
  request.PackBool(false);
  request.PackBool(false);
  request.Pack(forged);
  request.PackBool(false);
  request.PackInt32(1);
  request.PackInt32(-7);
  request.PackBool(false);
  request.PackInt32(3);
  request.Pack("abc", 3);
  EXPECT_EQ(ErrorCodeOf([&] { Channel->Exchange(wire::REQUEST_APPENDRECORD, request); }), ROVIDA_REMOTEINVREQUEST);
  TRemoteCursor counter(*Database);
  counter.Open("items");
  // Two rows from the start and the one with ID 10. The row with ID 11 was refused as a whole, not
  // stored without its memo.
  EXPECT_EQ(counter.State().RecordCount, 3);
}

TEST_F(DataRequestsTest, StatementParametersTravelWithTheirValues) {
  MakeItems(0);
  // An integer, a string and a memo, laid out as a local statement takes
  // them: a BLOB slot holds the length and the address of the bytes.
  TFieldDefinition id, name, note;
  // The offset of the first field stays 0. Each slot takes one flag byte more than its data, so
  // the string starts at 0 + 1 + 4 = 5 and the memo at 5 + 1 + 21 = 27.
  id.DataType = kDataTypeInteger;
  id.DataSize = 4;
  name.DataType = kDataTypeString;
  name.DataSize = 21;
  name.Offset = 5;
  note.DataType = kDataTypeBlob;
  note.SubType = kSubTypeMemo;
  note.DataSize = wire::kLocalBlobValueSize;
  note.Offset = 27;
  const std::vector<const TFieldDefinition*> definitions = {&id, &name, &note};
  const std::string memo(5000, 'm');
  // Builds the value buffer for one execution. A null pointer leaves the flag at 0, and the
  // parameter is then sent as NULL.
  auto slots = [&](std::int32_t Id, const char* Name, const std::string* Memo) {
    std::vector<std::uint8_t> values(note.Offset + note.DataSize + 1u, 0);
    values[0] = 1;
    std::memcpy(values.data() + 1, &Id, sizeof Id);
    if (Name != nullptr) {
      values[name.Offset] = 1;
      std::memcpy(values.data() + name.Offset + 1, Name, std::strlen(Name));
    }
    if (Memo != nullptr) {
      const auto length = static_cast<std::int32_t>(Memo->size());
      const char* data = Memo->data();
      values[note.Offset] = 1;
      std::memcpy(values.data() + note.Offset + 1, &length, sizeof length);
      // The length fills the four bytes after the flag, so the address follows at offset 5. It is
      // the address that is copied, not the text, so the memo must still exist when the statement
      // is executed.
      std::memcpy(values.data() + note.Offset + 5, &data, sizeof data);
    }
    return values;
  };
  TRemoteStatement insert(*Database);
  insert.Prepare("INSERT INTO items VALUES (?, ?, ?)");
  EXPECT_EQ(insert.ParametersCount(), 3);
  std::string plan;
  insert.Execute(false, plan, definitions, slots(7, "seven", &memo).data());
  EXPECT_EQ(insert.RowsAffected(), 1);
  // The prepared statement is used again with other values; only the buffer changes.
  insert.Execute(false, plan, definitions, slots(8, nullptr, nullptr).data());

  TFieldDefinition key;
  key.DataType = kDataTypeInteger;
  key.DataSize = 4;
  const std::vector<const TFieldDefinition*> keys = {&key};
  TRemoteStatement select(*Database);
  select.Prepare("SELECT Name, Note FROM items WHERE ID = ?");
  for (const std::int32_t wanted : {7, 8}) {
    // The first byte is the flag and the other four take the ID.
    std::uint8_t value[5] = {1};
    std::memcpy(value + 1, &wanted, sizeof wanted);
    select.Execute(false, plan, keys, value);
    ASSERT_NE(select.Result(), nullptr);
    // Fetched again after each execution, as the result belongs to the latest one.
    TRemoteCursor& rows = *select.Result();
    const TRemoteCursor::TBlock block = rows.ReadFirstBlock(10);
    ASSERT_EQ(block.Count, 1) << wanted;
    const std::uint8_t* record = block.Record(0, rows.RecordSize());
    const TFieldDefinition& got = *rows.Info().FieldByPos(1);
    const std::string text(reinterpret_cast<const char*>(record + got.Offset + 1));
    // NULL is told by the flag byte alone, since the bytes of a blank name could also be read as
    // an empty string.
    EXPECT_EQ(record[got.Offset] != 0 ? text : std::string("<null>"), wanted == 7 ? "seven" : "<null>");
    // Field 2 here is the memo's place in the select list, not in the table, where it is 3. A NULL
    // memo reads as an empty string.
    EXPECT_EQ(rows.ReadBlob(2, record), wanted == 7 ? memo : std::string());
  }
}

TEST_F(DataRequestsTest, StatementResultsCopyToALocalTable) {
  MakeItems(3);
  TRemoteStatement statement(*Database);
  statement.Prepare("SELECT ID, Name, Note FROM items WHERE ID >= 2 ORDER BY ID DESC");
  EXPECT_EQ(statement.StatementType(), 1);
  std::string plan;
  // With true the plan is asked for, and it must then not be empty.
  statement.Execute(true, plan);
  EXPECT_FALSE(plan.empty());
  ASSERT_NE(statement.Result(), nullptr);
  // For a query this is the number of rows found: IDs 2 and 3.
  EXPECT_EQ(statement.RowsAffected(), 2);

  // A separate local session that holds the copy, apart from the one that serves the requests.
  TDataSession client(GetDataEngine());
  TDataDirectory& memory = client.OpenDataDirectory("Memory", "", false, false, false);
  TDataCursor& copy = CopyRemoteRows(*statement.Result(), memory, "result");
  std::vector<std::uint8_t> record(copy.RecordSize());
  std::vector<std::string> rows;
  copy.SetToBegin();
  while (copy.GetNextRecord(record.data()) == 0) {
    char name[32] = {};
    bool blank = false;
    copy.GetField(2, record.data(), name, blank);
    std::int32_t size = 0;
    // Opening the BLOB gives its size, which the buffer needs before the bytes are fetched. It is
    // freed again before the cursor moves on to the next record.
    copy.OpenBlob(3, record.data(), kBlobOpenRead, false, false, size);
    std::string note(static_cast<std::size_t>(size), '\0');
    std::int32_t read = 0;
    copy.GetBlob(3, record.data(), false, 0, note.data(), size, read);
    copy.FreeBlob(3, record.data(), false, false);
    rows.push_back(std::string(name) + "|" + note);
  }
  copy.Destroy();
  // The copy keeps the descending order of the query as well as its values.
  EXPECT_EQ(rows, (std::vector<std::string>{"item 3|note 3", "item 2|note 2"}));

  // Errors come back with the engine's code and positions.
  TRemoteStatement broken(*Database);
  EXPECT_EQ(ErrorCodeOf([&] { broken.Prepare("SELECT FROM", 3, 5); }), ROVIDA_SQLPARSE);
}

// A client's engine session that stands for a server session: its calls
// go to the server's databases and transactions.
TEST_F(DataRequestsTest, ARemoteSessionReachesTheServersDatabasesThroughItsCalls) {
  MakeItems(2);
  TDataSession client(GetDataEngine());
  EXPECT_FALSE(client.IsRemote());
  // The session takes over the calls object, which works through the fixture's channel. The
  // session is local to the test and so ends before that channel does.
  client.SetRemoteCalls(std::make_unique<TRemoteSessionCalls>(*Channel));
  ASSERT_TRUE(client.IsRemote());
  TRemoteCalls& calls = *client.RemoteCalls();

  // Starts as true, so the check below shows that the call really wrote its answer.
  bool read_only = true;
  const std::int32_t shop = calls.OpenDatabase("shop", false, read_only);
  EXPECT_FALSE(read_only);
  EXPECT_EQ(calls.TableNames(shop), (std::vector<std::string>{"items"}));
  EXPECT_TRUE(calls.TableExists(shop, "items"));
  EXPECT_FALSE(calls.TableExists(shop, "orders"));
  EXPECT_EQ(ErrorCodeOf([&] { calls.OpenDatabase("elsewhere", false, read_only); }), ROVIDA_REMOTENODB);

  calls.StartTransaction(shop, {});
  // Run uses the fixture's database, not the handle in shop. The rollback still undoes the row, so
  // the transaction covers both ways into the same database.
  Run("INSERT INTO items VALUES (3, 'three', NULL)");
  calls.RollbackTransaction(shop);
  calls.StartTransaction(shop, {"items"});
  Run("INSERT INTO items VALUES (4, 'four', NULL)");
  calls.CommitTransaction(shop, false);
  TRemoteCursor cursor(*Database);
  cursor.Open("items");
  EXPECT_EQ(Ids(cursor, cursor.ReadFirstBlock(10)), (std::vector<std::int32_t>{1, 2, 4}));

  calls.CloseDatabase(shop);
  // Closing ends the handle itself, so using it is an invalid request and not an unknown database.
  EXPECT_EQ(ErrorCodeOf([&] { calls.TableNames(shop); }), ROVIDA_REMOTEINVREQUEST);
}

}  // namespace
}  // namespace rovida
