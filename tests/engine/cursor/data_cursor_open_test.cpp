// Opening and closing cursors, their guards, names, sizes, change
// detection, bookmarks in physical order and cursor locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include "cursor_folder_fixture.h"
#include "engine/core/tables/cache_miss_hook.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::LayOut;
using testing_support::MakeField;
using testing_support::ErrorCodeOf;

class CursorOpenTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    CreateTable("items", LayOut({MakeField("Code", kDataTypeInteger),
                                 MakeField("Name", kDataTypeString, 0, 20),
                                 MakeField("Notes", kDataTypeBlob, kSubTypeMemo)}));
  }

  TDataCursor& NewCursor(const std::string& Table = "items") {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Table);
    return cursor;
  }
};

TEST_F(CursorOpenTest, OpensCopiesDefinitionsAndClosesTwiceHarmlessly) {
  TDataCursor& cursor = NewCursor();
  cursor.OpenCursor();
  cursor.OpenCursor();  // already open: nothing happens
  EXPECT_TRUE(cursor.IsOpen());
  ASSERT_NE(cursor.DataTable(), nullptr);
  EXPECT_EQ(cursor.FieldCount(), 3);
  EXPECT_EQ(cursor.LocaleID(), 1046);
  EXPECT_FALSE(cursor.ReadOnly());
  EXPECT_FALSE(cursor.MarkedReadOnly());
  EXPECT_NE(cursor.CurrentRecordBuffer(), nullptr);
  const TFieldDefinition* name = cursor.GetFieldDefinitionByPos(2);
  EXPECT_EQ(name->FieldOrigin, "items.Name");
  EXPECT_EQ(name->OriginFieldNum, 2);
  // The cursor's copy is its own.
  EXPECT_NE(name, cursor.GetPhysicalFieldDefinitionByPos(2));

  cursor.CloseCursor();
  cursor.CloseCursor();
  EXPECT_FALSE(cursor.IsOpen());
  EXPECT_EQ(cursor.DataTable(), nullptr);
  EXPECT_EQ(cursor.FieldCount(), 0);
  EXPECT_EQ(cursor.CurrentRecordBuffer(), nullptr);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.GetFieldDefinitionByPos(1); }), ROVIDA_OUTOFRANGE);
  cursor.Destroy();
}

// A field's origin is its table's name, a dot and its own name, cut to 100
// characters.
TEST_F(CursorOpenTest, FieldOriginsAreCutToAHundredCharacters) {
  const std::string field(60, 'f');
  const struct {
    std::size_t table_length;
    std::string origin_after_table;
  } cases[] = {{5, "." + field}, {39, "." + field}, {50, "." + std::string(49, 'f')}, {60, "." + std::string(39, 'f')}};
  for (const auto& c : cases) {
    const std::string table(c.table_length, 't');
    CreateTable(table, LayOut({MakeField("Code", kDataTypeInteger), MakeField(field, kDataTypeInteger)}));
    TDataCursor& cursor = NewCursor(table);
    cursor.OpenCursor();
    const std::string expected = table.substr(0, 100) + c.origin_after_table;
    EXPECT_EQ(cursor.GetFieldDefinitionByPos(2)->FieldOrigin, expected) << c.table_length;
    EXPECT_EQ(cursor.GetFieldDefinitionByPos(1)->FieldOrigin, (table + ".Code").substr(0, 100)) << c.table_length;
    cursor.Destroy();
  }
}

TEST_F(CursorOpenTest, CursorsMadeAfterOthersWereFreedAreEachTheirOwn) {
  // Freed cursors leave their memory to the next ones this thread makes.
  std::vector<TDataCursor*> cursors;
  for (int i = 0; i < 3; ++i) cursors.push_back(&NewCursor());
  for (TDataCursor* cursor : cursors) cursor->Destroy();
  cursors.clear();
  for (int i = 0; i < 3; ++i) {
    cursors.push_back(&NewCursor());
    cursors.back()->OpenCursor();
  }
  std::vector<TDataCursor*> sorted = cursors;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (TDataCursor* cursor : cursors) {
    EXPECT_TRUE(cursor->IsOpen());
    EXPECT_EQ(cursor->FieldCount(), 3);
    cursor->Destroy();
  }
  // A thread that ends gives back what it kept (the sanitizer build checks).
  std::thread([&] { NewCursor().Destroy(); }).join();
}

TEST_F(CursorOpenTest, FailedOpenLeavesTheCursorClosed) {
  TDataCursor& cursor = NewCursor("missing");
  EXPECT_NE(ErrorCodeOf([&] { cursor.OpenCursor(); }), 0);
  EXPECT_FALSE(cursor.IsOpen());
  EXPECT_EQ(cursor.DataTable(), nullptr);
  cursor.SetTableName("items");
  cursor.OpenCursor();
  EXPECT_TRUE(cursor.IsOpen());
  cursor.Destroy();
}

TEST_F(CursorOpenTest, ExclusiveCursorShutsOthersOutAndTakesNoLocks) {
  TDataCursor& owner = NewCursor();
  owner.SetExclusive(true);
  owner.OpenCursor();
  TDataCursor& other = NewCursor();
  EXPECT_EQ(ErrorCodeOf([&] { other.OpenCursor(); }), ROVIDA_OSEACCES);
  EXPECT_FALSE(other.IsOpen());

  EXPECT_FALSE(owner.PerformChangeDetection());
  EXPECT_NO_THROW(owner.LockTable());
  EXPECT_FALSE(owner.TableIsLocked());
  EXPECT_NO_THROW(owner.LockRecord(1));
  EXPECT_FALSE(owner.DataTable()->RecordIsLocked(1));
  EXPECT_NO_THROW(owner.ReadLockTable());
  EXPECT_FALSE(owner.ReadLockTableIfShared());
  // Semaphores still lock on an exclusive cursor.
  EXPECT_TRUE(owner.LockSemaphore(3));
  EXPECT_TRUE(owner.UnlockSemaphore(3));
  EXPECT_NO_THROW(owner.CheckExclusive());
  other.Destroy();
  owner.Destroy();
}

TEST_F(CursorOpenTest, SharedCursorsLockTheTableAndRecords) {
  TDataCursor& first = NewCursor();
  first.OpenCursor();
  TDataCursor& second = NewCursor();
  second.OpenCursor();
  EXPECT_EQ(first.DataTable(), second.DataTable());
  first.LockTable();
  EXPECT_TRUE(first.TableIsLocked());
  first.UnlockTable();
  EXPECT_FALSE(first.TableIsLocked());
  first.LockSemaphore(2);
  EXPECT_TRUE(first.DataTable()->SemaphoreLocks().IsBitSet(2));
  first.UnlockSemaphore(2);
  EXPECT_EQ(ErrorCodeOf([&] { first.CheckExclusive(); }), ROVIDA_NEEDEXCLACCESS);
  second.Destroy();
  first.Destroy();
}

TEST_F(CursorOpenTest, GuardsReportTheirCodesWithNames) {
  TDataCursor& cursor = NewCursor();
  cursor.SetReadOnly(true);
  try {
    cursor.CheckNotReadOnly();
    ADD_FAILURE() << "read-only cursor passed the guard";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_OSEACCES);
    EXPECT_EQ(e.ErrorTableName(), "items");
    EXPECT_EQ(e.ErrorDatabaseName(), Directory->ProperDataDirectoryName());
  }
  cursor.OpenCursor();
  EXPECT_TRUE(cursor.ReadOnly());
  EXPECT_EQ(ErrorCodeOf([&] { cursor.CheckNotOpen(); }), ROVIDA_TABLEOPEN);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.SetTableName("other"); }), ROVIDA_TABLEOPEN);
  EXPECT_EQ(cursor.TableName(), "items");
  cursor.Destroy();
}

TEST_F(CursorOpenTest, TableNamesLoseFolderAndDataExtension) {
  TDataCursor& cursor = TDataCursor::Create(*Directory);
  const struct {
    std::string given;
    std::string stored;
  } cases[] = {
      {"items", "items"},
      {"C:\\loja\\dados\\Items.DAT", "Items"},
      {"D:vendas.dat", "vendas"},
      {"notas.txt", "notas.txt"},
      {"a.dat.dat", "a.dat"},
      {std::string(70, 'x'), std::string(60, 'x')},
      {"Tmp.dAt", "Tmp"},
      {"query (12)", "query (12)"},
      {"vendas.da", "vendas.da"},
      {"dat", "dat"},
      {"x.dat ", "x.dat "},
  };
  for (const auto& c : cases) {
    cursor.SetTableName(c.given);
    EXPECT_EQ(cursor.TableName(), c.stored) << c.given;
  }
  cursor.SetTableName("tmp0001");
  EXPECT_EQ(cursor.ProperTableName(), "tmp0001");
  cursor.SetErrorTableName("C:\\loja\\Clientes.dat");
  EXPECT_EQ(cursor.ProperTableName(), "Clientes");
  cursor.Destroy();
}

TEST_F(CursorOpenTest, SizesAndBufferSizes) {
  CreateTable("big", LayOut({MakeField("Code", kDataTypeInteger)}), 1024, 8192);
  TDataCursor& cursor = NewCursor();
  EXPECT_EQ(cursor.TableSize(), 0);
  // Closed: from the data header.
  EXPECT_EQ(cursor.BlobBlockSize(), 512);
  EXPECT_EQ(cursor.IndexPageSize(), 4096);
  EXPECT_EQ(cursor.VersionNum(), "4.00");
  cursor.OpenCursor();
  EXPECT_EQ(cursor.BlobBlockBufferSize(), 494);
  EXPECT_EQ(cursor.IndexPageBufferSize(), 4083);
  EXPECT_EQ(cursor.VersionNum(), "4.00");
  EXPECT_GT(cursor.TableSize(), 0);
  EXPECT_EQ(cursor.TableSize(),
            cursor.DataFileSize() + cursor.IndexFileSize() + cursor.BlobFileSize());
  cursor.CloseCursor();
  EXPECT_EQ(cursor.TableSize(), 0);
  cursor.SetTableName("big");
  cursor.OpenCursor();
  EXPECT_EQ(cursor.BlobBlockBufferSize(), 1024 - 18);
  EXPECT_EQ(cursor.IndexPageBufferSize(), 8192 - 13);
  cursor.Destroy();
}

TEST_F(CursorOpenTest, ClosingDropsTheCallbacks) {
  static int calls = 0;
  calls = 0;
  TDataCursor& cursor = NewCursor();
  cursor.OpenCursor();
  cursor.SetProgressCallback(7, [](std::int32_t ClientData, std::uint16_t) {
    calls += ClientData;
    return true;
  });
  cursor.DoProgress(10);
  EXPECT_EQ(calls, 7);
  cursor.CloseCursor();
  cursor.OpenCursor();
  cursor.DoProgress(20);
  EXPECT_EQ(calls, 7);
  cursor.Destroy();
}

TEST_F(CursorOpenTest, SourceTableCursorOpensInPhysicalOrder) {
  TDataCursor& cursor = NewCursor();
  cursor.SetSourceTable(true);
  cursor.OpenCursor();
  EXPECT_EQ(cursor.IndexPos(), 255);
  EXPECT_TRUE(cursor.IsPhysicalNavigation());

  // Physical bookmarks are record numbers.
  std::array<std::uint8_t, 4> seven{7, 0, 0, 0};
  std::array<std::uint8_t, 4> nine{9, 0, 0, 0};
  EXPECT_EQ(cursor.CompareBookmarks(seven.data(), nine.data()), -1);
  EXPECT_EQ(cursor.CompareBookmarks(nine.data(), seven.data()), 1);
  EXPECT_EQ(cursor.CompareBookmarks(nine.data(), nine.data()), 0);
  std::array<std::uint8_t, 6> cleared{};
  cleared.fill(0xCC);
  cursor.ClearBookmark(cleared.data());
  EXPECT_EQ(cleared, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0xCC, 0xCC}));
  cursor.Destroy();
}

// Codes of the records a physical-order cursor opened now sees, read
// through to the end.
std::vector<std::int32_t> CodesInPhysicalOrder(TDataDirectory& Directory, const std::string& Table = "items") {
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName(Table);
  cursor.SetSourceTable(true);
  cursor.OpenCursor();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  std::vector<std::int32_t> codes;
  cursor.SetToBegin();
  while (cursor.GetNextRecord(record.data()) == 0) {
    std::int32_t code = 0;
    bool blank = false;
    cursor.GetField(1, record.data(), &code, blank);
    codes.push_back(code);
  }
  cursor.Destroy();
  return codes;
}

void AppendCodes(TDataDirectory& Directory, std::int32_t First, std::int32_t Last,
                 const std::string& Table = "items") {
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName(Table);
  cursor.OpenCursor();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  for (std::int32_t code = First; code <= Last; ++code) {
    cursor.InitRecord(record.data());
    cursor.PutField(1, record.data(), &code);
    cursor.AppendRecord(record.data());
  }
  cursor.Destroy();
}

// A cursor opened in physical order sees what another session committed
// since this session last read the table, although opening it reads no
// record: with every slot live and with a free slot among them.
TEST_F(CursorOpenTest, PhysicalOrderSeesWhatAnotherSessionCommitted) {
  AppendCodes(*Directory, 1, 3);
  EXPECT_EQ(CodesInPhysicalOrder(*Directory), (std::vector<std::int32_t>{1, 2, 3}));
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  AppendCodes(other, 4, 5);
  EXPECT_EQ(CodesInPhysicalOrder(*Directory), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  {
    TDataCursor& cursor = TDataCursor::Create(other);
    cursor.SetTableName("items");
    cursor.OpenCursor();
    std::vector<std::uint8_t> record(cursor.RecordSize());
    cursor.SetToBegin();
    ASSERT_EQ(cursor.GetNextRecord(record.data()), 0);
    cursor.DeleteRecord(record.data());
    cursor.Destroy();
  }
  AppendCodes(*Directory, 6, 6);
  std::vector<std::int32_t> codes = CodesInPhysicalOrder(*Directory);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
}

// The same while another cursor of this session keeps the table open, so
// that the new cursor shares the table's caches: opening still catches up
// with what the other session committed, an append and then a delete.
TEST_F(CursorOpenTest, PhysicalOrderBesideAnOpenCursorSeesWhatAnotherSessionCommitted) {
  AppendCodes(*Directory, 1, 3);
  TDataCursor& keeper = NewCursor();
  keeper.OpenCursor();
  EXPECT_EQ(CodesInPhysicalOrder(*Directory), (std::vector<std::int32_t>{1, 2, 3}));
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  AppendCodes(other, 4, 5);
  EXPECT_EQ(CodesInPhysicalOrder(*Directory), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  // The other session deletes the record at slot 3.
  TDataCursor& deleter = TDataCursor::Create(other);
  deleter.SetTableName("items");
  deleter.SetSourceTable(true);
  deleter.OpenCursor();
  std::vector<std::uint8_t> third(deleter.RecordSize());
  deleter.SetToBegin();
  for (int slot = 1; slot <= 3; ++slot) ASSERT_EQ(deleter.GetNextRecord(third.data()), 0) << slot;
  deleter.DeleteRecord(third.data());
  deleter.Destroy();
  EXPECT_EQ(CodesInPhysicalOrder(*Directory), (std::vector<std::int32_t>{1, 2, 4, 5}));
  keeper.Destroy();
}

// Deletes the record of the given code.
void DeleteCode(TDataDirectory& Directory, const std::string& Table, std::int32_t Code) {
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName(Table);
  cursor.SetSourceTable(true);
  cursor.OpenCursor();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  cursor.SetToBegin();
  while (cursor.GetNextRecord(record.data()) == 0) {
    std::int32_t code = 0;
    bool blank = false;
    cursor.GetField(1, record.data(), &code, blank);
    if (code == Code) cursor.DeleteRecord(record.data());
  }
  cursor.Destroy();
}

// A freed cursor leaves its physical-order set to the next one: that
// cursor's set is still its own table's, whether the left set was full
// and its table has a free slot among as many slots, or the other way
// round, or the set is the same table's and nothing changed.
TEST_F(CursorOpenTest, PhysicalOrderIsTheTablesOwnAfterAnotherCursorWent) {
  CreateTable("others", LayOut({MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20),
                                MakeField("Notes", kDataTypeBlob, kSubTypeMemo)}));
  AppendCodes(*Directory, 1, 5);
  DeleteCode(*Directory, "items", 3);
  AppendCodes(*Directory, 11, 15, "others");
  const std::vector<std::int32_t> items{1, 2, 4, 5};
  const std::vector<std::int32_t> others{11, 12, 13, 14, 15};
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(CodesInPhysicalOrder(*Directory, "others"), others) << round;
    EXPECT_EQ(CodesInPhysicalOrder(*Directory, "items"), items) << round;
    EXPECT_EQ(CodesInPhysicalOrder(*Directory, "items"), items) << round;
    EXPECT_EQ(CodesInPhysicalOrder(*Directory, "others"), others) << round;
    EXPECT_EQ(CodesInPhysicalOrder(*Directory, "others"), others) << round;
  }
  // A larger table after a smaller one, and a smaller one after it.
  AppendCodes(*Directory, 16, 40, "others");
  std::vector<std::int32_t> more = others;
  for (std::int32_t code = 16; code <= 40; ++code) more.push_back(code);
  EXPECT_EQ(CodesInPhysicalOrder(*Directory, "others"), more);
  EXPECT_EQ(CodesInPhysicalOrder(*Directory, "items"), items);
  EXPECT_EQ(CodesInPhysicalOrder(*Directory, "others"), more);
}

// Another session of a busy server: whenever this one, having missed its
// cache, looks whether the table changed, the other has just committed one
// more record (a few times at most).
class TBusyOtherSession {
 public:
  TBusyOtherSession(TDataDirectory& Other, int Commits) {
    FOther = &Other;
    FCommitsLeft = Commits;
    SetCacheMissHook(&CommitOneMore);
  }
  ~TBusyOtherSession() {
    SetCacheMissHook(nullptr);
    FOther = nullptr;
  }
  TBusyOtherSession(const TBusyOtherSession&) = delete;
  TBusyOtherSession& operator=(const TBusyOtherSession&) = delete;
  static int CommitsLeft() { return FCommitsLeft; }

 private:
  static void CommitOneMore() {
    // The other session's own cache misses come here too.
    if (FOther == nullptr || FCommitting || FCommitsLeft == 0) return;
    FCommitting = true;
    struct TDone {
      ~TDone() { FCommitting = false; }
    } done;
    --FCommitsLeft;
    AppendCodes(*FOther, 100 + FCommitsLeft, 100 + FCommitsLeft);
  }

  static inline TDataDirectory* FOther = nullptr;
  static inline int FCommitsLeft = 0;
  static inline bool FCommitting = false;
};

// A record fetch that finds the table changed is made again, and answers
// however many commits come between: it once failed with "Data record
// buffers corrupt" when one came between the two tries.
TEST_F(CursorOpenTest, AFetchAnswersHoweverManyCommitsComeBetween) {
  AppendCodes(*Directory, 1, 3);
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  TDataCursor& cursor = NewCursor();
  cursor.SetSourceTable(true);
  {
    TBusyOtherSession busy(other, 5);
    // Opening catches up with the table and reads the first record.
    cursor.OpenCursor();
    EXPECT_LT(TBusyOtherSession::CommitsLeft(), 4);
  }
  std::vector<std::uint8_t> record(cursor.RecordSize());
  ASSERT_EQ(cursor.GetNextRecord(record.data()), 0);
  std::int32_t code = 0;
  bool blank = false;
  cursor.GetField(1, record.data(), &code, blank);
  EXPECT_EQ(code, 1);
  cursor.Destroy();
}

// Walks the cursor from the beginning: codes 1 .. Records in order, in a
// few reads of the data file (runs read ahead, not a record at a time).
void ExpectWalkReadsAhead(TDataCursor& Cursor, std::int32_t Records) {
  std::vector<std::uint8_t> record(Cursor.RecordSize());
  std::int32_t seen = 0;
  while (Cursor.GetNextRecord(record.data()) == 0) {
    std::int32_t code = 0;
    bool blank = false;
    Cursor.GetField(1, record.data(), &code, blank);
    EXPECT_EQ(code, ++seen);
  }
  EXPECT_EQ(seen, Records);
  EXPECT_LT(Cursor.DataTable()->DataFile().Reads(), Records / 10);
}

// Opening a cursor reads its first record and nothing past it, in physical
// and in index order (a statement that opens a table to search it would
// pay for a run of records never used); a walk from there still reads
// ahead, a few reads for the whole table.
TEST_F(CursorOpenTest, OpeningReadsTheFirstRecordAloneAndAWalkStillReadsAhead) {
  constexpr std::int32_t kRecords = 600;
  AppendCodes(*Directory, 1, kRecords);
  for (const bool physical : {true, false}) {
    SCOPED_TRACE(physical ? "physical order" : "index order");
    // No cursor holds the table: this one opens it with an empty cache.
    TDataCursor& cursor = NewCursor();
    cursor.SetSourceTable(physical);
    cursor.OpenCursor();
    const TDataFile& file = cursor.DataTable()->DataFile();
    EXPECT_EQ(file.Reads(), 1);
    EXPECT_LE(file.TotalReads(), file.IOBlockSize());
    ExpectWalkReadsAhead(cursor, kRecords);
    cursor.Destroy();
  }
}

// Catching up with another session's commits re-reads the record the
// cursor comes to stand on, and only that one, even in physical order
// where a run would reach to the table's end (a statement prepared before
// the rows came paid for one at its first execution); a walk from there
// still reads ahead.
TEST_F(CursorOpenTest, CatchingUpRereadsTheRecordStoodOnAlone) {
  constexpr std::int32_t kRecords = 600;
  // Every read looks for other sessions' commits first.
  Session->SetStrictChangeDetection(true);
  TDataCursor& cursor = NewCursor();
  cursor.SetSourceTable(true);
  cursor.OpenCursor();
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  AppendCodes(other, 1, kRecords);
  const TDataFile& file = cursor.DataTable()->DataFile();
  const std::int64_t before = file.TotalReads();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  cursor.GetCurrentRecord(record.data(), false);
  EXPECT_LE(file.TotalReads() - before, file.IOBlockSize());
  cursor.SetToBegin();
  ExpectWalkReadsAhead(cursor, kRecords);
  cursor.Destroy();
}

TEST_F(CursorOpenTest, PrimaryIndexCursorOpensOnIndexZero) {
  TDataCursor& cursor = NewCursor();
  cursor.OpenCursor();
  EXPECT_EQ(cursor.IndexPos(), 0);
  EXPECT_FALSE(cursor.IsPhysicalNavigation());
  cursor.Destroy();
}

TEST_F(CursorOpenTest, DirectoryFreesCursorsStillRegistered) {
  TDataCursor& cursor = NewCursor();
  cursor.OpenCursor();
  const auto handle = cursor.Handle();
  EXPECT_TRUE(TSafeObject::IsObject(handle));
  Directory.reset();
  EXPECT_FALSE(TSafeObject::IsObject(handle));
}

TEST_F(CursorOpenTest, FlushOnExclusiveCursorWritesNoDataBuffers) {
  TDataCursor& cursor = NewCursor();
  cursor.SetExclusive(true);
  cursor.OpenCursor();
  const std::int32_t writes = cursor.DataTable()->DataWrites();
  cursor.FlushBuffers(false, false, true, false, false);
  EXPECT_EQ(cursor.DataTable()->DataWrites(), writes);
  EXPECT_FALSE(cursor.PerformChangeDetection());
  cursor.Destroy();
}

}  // namespace
}  // namespace rovida
