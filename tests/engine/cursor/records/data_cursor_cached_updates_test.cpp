// Cached updates: the private copy a cursor collects its changes in, their
// apply to the real table, cancelling, and the error callback's answers
// for a change that fails. A failed apply leaves the table as it was and
// the cache as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/customer_table_fields.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_hooks.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/records/write_abort.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;
using testing_support::customer_table::EmailOf;
using testing_support::customer_table::GetNotes;
using testing_support::customer_table::GetText;
using testing_support::customer_table::kCode;
using testing_support::customer_table::kEmail;
using testing_support::customer_table::kName;
using testing_support::customer_table::kNotes;
using testing_support::customer_table::PutNotes;
using testing_support::customer_table::PutText;
using Bytes = std::vector<std::uint8_t>;

// What the error callback can put in Response for a failed change. The tests below pin the
// outcome: kRaise ends the apply with the engine's own error, kAbort ends it with EROVIDAAbort,
// kRetry tries the same change again, and kSkip leaves it out and goes on with the rest.
constexpr std::uint8_t kRaise = 0;
constexpr std::uint8_t kAbort = 1;
constexpr std::uint8_t kRetry = 2;
constexpr std::uint8_t kSkip = 3;

// The defaulted comparison takes in RecordID, so two equal row lists also mean that no record was
// given a new ID. Where new records are expected, WithoutNewIDs blanks that field first.
struct TRow {
  std::int32_t Code = 0;
  std::string Email, Name, Notes;
  std::int32_t RecordID = 0;
  bool operator==(const TRow&) const = default;
};
using TRows = std::vector<TRow>;

// GoogleTest picks this up to print rows on a mismatch. Notes appear by length only, so record 3
// with its long memo prints as 700 and not as 700 letters.
std::ostream& operator<<(std::ostream& Out, const TRow& Row) {
  return Out << Row.Code << "/" << Row.Email << "/" << Row.Name << "/" << Row.Notes.size() << "/#"
             << Row.RecordID;
}

std::int32_t GetCode(TDataCursor& C, const std::uint8_t* Record) {
  std::int32_t code = 0;
  bool blank = false;
  C.GetField(kCode, Record, &code, blank);
  return code;
}

// The rows a cursor shows, in primary key order.
TRows Rows(TDataCursor& C) {
  // Walks the unnamed index, which is the primary key on Code, and then puts the caller's index
  // back. The cursor's position is not put back, so seek again before using the current record.
  TRows rows;
  Bytes record(C.RecordSize());
  const std::string index = C.IndexName();
  C.SetIndexName("");
  C.SetToBegin();
  // The cap of 1000 rows ends the loop even if an index chain were to run in a circle; the test
  // then fails on the comparison instead of hanging.
  while (C.GetNextRecord(record.data()) == 0 && rows.size() < 1000) {
    TRow row;
    row.Code = GetCode(C, record.data());
    row.Email = GetText(C, kEmail, record.data());
    row.Name = GetText(C, kName, record.data());
    row.Notes = GetNotes(C, record.data());
    row.RecordID = TDataCursor::GetRecordID(record.data());
    rows.push_back(row);
  }
  C.SetIndexName(index);
  return rows;
}

// The pointer leads into the given vector and dies with any insert or erase there. Callers that
// use it unchecked name a code they know is present; the others test for null.
TRow* RowOf(TRows& Rows, std::int32_t Code) {
  for (TRow& row : Rows)
    if (row.Code == Code) return &row;
  return nullptr;
}

// Puts C on the record of Code; with Lock, starts an edit of it (the
// locking read).
void Seek(TDataCursor& C, std::int32_t Code, Bytes& Record, bool Lock) {
  // The buffer is sized here, so callers can pass an empty one. The search goes through every
  // record in the cursor's current index, so it works whichever index is active.
  Record.assign(C.RecordSize(), 0);
  C.SetToBegin();
  while (C.GetNextRecord(Record.data()) == 0)
    if (GetCode(C, Record.data()) == Code) {
      // A failed ASSERT, like the FAIL below, returns from this function only; the caller carries
      // on with whatever the buffer holds.
      ASSERT_EQ(C.GetCurrentRecord(Record.data(), Lock), 0);
      return;
    }
  FAIL() << "no record " << Code;
}

// The edit stays open until ModifyRecord or CancelRecord ends it. RecordLockedByAnotherCursor
// relies on this to keep record 5 locked.
void Edit(TDataCursor& C, std::int32_t Code, Bytes& Record) { Seek(C, Code, Record, true); }

// Works alike on a table's cursor and on its cache; on the cache the change only waits there for
// the apply.
void Rename(TDataCursor& C, std::int32_t Code, const std::string& Name) {
  Bytes record;
  Edit(C, Code, record);
  PutText(C, kName, record.data(), Name);
  C.ModifyRecord(record.data());
}

// No locking read comes first: DeleteRecord is handed the image that was just read.
void Delete(TDataCursor& C, std::int32_t Code) {
  Bytes record;
  Seek(C, Code, record, false);
  C.DeleteRecord(record.data());
}

void Insert(TDataCursor& C, std::int32_t Code, const std::string& Email, const std::string& Name,
            const std::string& Notes = {}) {
  Bytes record(C.RecordSize());
  C.InitRecord(record.data());
  C.PutField(kCode, record.data(), &Code);
  PutText(C, kEmail, record.data(), Email);
  PutText(C, kName, record.data(), Name);
  // Putting a memo opens a BLOB value on this record image, so it is released after the append
  // below, and only when one was put.
  if (!Notes.empty()) PutNotes(C, record.data(), Notes);
  C.AppendRecord(record.data());
  if (!Notes.empty()) C.FreeBlob(kNotes, record.data(), false, false);
}

// What the error callback saw, and what it answers.
struct TCall {
  // The number of the table's record for a change, as the locked record test checks; an insert is
  // reported with 0.
  std::int32_t RecordNumber = 0;
  // As the tests expect it: 0 for an insert, 1 for a change, 2 for a deletion.
  std::uint8_t OperationType = 0;
  // False on the first report of a failed change, true when the change fails again after a retry.
  bool Retrying = false;
  // Stays 0 when the exception is not an engine error.
  std::uint16_t Code = 0;
  std::int32_t RecordCode = 0;  // the Code field of the failed record
};
// Script and log for OnCacheError. The callback is a plain function whose only registered data is
// an integer, so it reaches this object through gScript.
struct TCallbackScript {
  TDataCursor* Cursor = nullptr;
  // Used up from the front, one for each call.
  std::vector<std::uint8_t> Answers;
  // Runs only when the answer is kRetry. It gets the failed record's buffer and may mend it in
  // place.
  std::function<void(std::uint8_t* RecordBuffer)> BeforeRetry;
  std::vector<TCall> Calls;
};
// Set by CachedUpdateErrorsTest and cleared in TearDown. OnCacheError uses it without a check, so
// a test may register that callback only while this is set.
TCallbackScript* gScript = nullptr;

bool OnCacheError(std::int32_t ClientData, std::int32_t RecordNumber, std::uint16_t RecordSize,
                  std::uint8_t* RecordBuffer, std::uint8_t* /*OldRecordBuffer*/,
                  const std::exception& E, std::uint8_t OperationType, bool Retrying,
                  std::uint8_t& Response) {
  // 77 is the value the tests pass to SetCacheErrorCallback; seeing it here shows that it is
  // handed through unchanged.
  EXPECT_EQ(ClientData, 77);
  EXPECT_EQ(RecordSize, gScript->Cursor->RecordSize());
  TCall call;
  call.RecordNumber = RecordNumber;
  call.OperationType = OperationType;
  call.Retrying = Retrying;
  if (const auto* engine = dynamic_cast<const EROVIDAEngineError*>(&E)) call.Code = engine->ErrorCode();
  // The buffer is read with the table cursor's field layout, which is why the record size is
  // compared above.
  call.RecordCode = GetCode(*gScript->Cursor, RecordBuffer);
  gScript->Calls.push_back(call);
  // With no answer left, Response keeps the value it came in with.
  if (gScript->Answers.empty()) return true;
  Response = gScript->Answers.front();
  gScript->Answers.erase(gScript->Answers.begin());
  // The mending has to happen before this function returns, because the change is tried again
  // after that. It either corrects the record or gives up the lock that stood in the way.
  if (Response == kRetry && gScript->BeforeRetry) gScript->BeforeRetry(RecordBuffer);
  return true;
}

class CachedUpdatesTest : public CursorFolderTest {
 protected:
  // Builds a table of six records, codes 1 to 6 with names n1 to n6, where only record 3 has a
  // memo. The private folder must exist before a cache is asked for; FailedSetUpLeavesNoCache
  // shows what happens otherwise.
  void SetUp() override {
    CursorFolderTest::SetUp();
    Private = std::filesystem::path(Folder) / "private";
    std::filesystem::create_directory(Private);
    Session->SetPrivateDirectory(Private.string() + "/");
    Source = &CreateItems(*Directory, "items");
    for (std::int32_t code = 1; code <= 6; ++code)
      Insert(*Source, code, EmailOf(code), "n" + std::to_string(code),
             code == 3 ? std::string(700, 'm') : "");
    // Taken after the seeding, RecordIDs included. Tests that alter the table first take it again.
    Before = Rows(*Source);
  }

  // The items table, created and opened in Owner.
  static TDataCursor& CreateItems(TDataDirectory& Owner, const std::string& Name) {
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Email", kDataTypeString, 0, 40),
        MakeField("Name", kDataTypeString, 0, 20), MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // Slot 0 is the primary key and has no name, which is why Rows selects it with an empty
    // string. The 2 given to CreateTable counts only the two named indexes.
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "ByEmail";
    indexes[1].KeyFields[0] = kEmail;
    // Unique e-mails are what the failing inserts below run into.
    indexes[1].KeyUnique = true;
    indexes[2].IndexName = "ByName";
    indexes[2].KeyFields[0] = kName;
    TDataCursor& cursor = TDataCursor::Create(Owner);
    cursor.SetTableName(Name);
    // Exclusive use covers only the creation. It is dropped before the open so that a second
    // cursor can open the same table.
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 1, 0, false, "", "Itens", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                       true, 4, fields, 2, indexes, false);
    cursor.SetExclusive(false);
    cursor.OpenCursor();
    return cursor;
  }

  void TearDown() override {
    // The script is a member of the derived fixture, so the global pointer is cleared before that
    // object goes away. The cursors are then destroyed ahead of the base fixture's own clean-up.
    gScript = nullptr;
    if (Other != nullptr) Other->Destroy();
    Source->Destroy();
    CursorFolderTest::TearDown();
  }

  // Table files of the private folder, where the cache tables live.
  std::size_t PrivateFiles() const {
    // Counts data, index and BLOB files directly in the folder, not in subfolders. Files with
    // other extensions are passed over, so 0 means no cache table is left, not that the folder is
    // empty.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Private)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".dat" || extension == ".idx" || extension == ".blb") ++count;
    }
    return count;
  }

  // The call is made on the cache, and the table to change is the argument. Made on the table's
  // own cursor it does nothing, as a test below shows.
  void Apply(TDataCursor& Cache) { Cache.ApplyCachedUpdatesToCursor(*Source, false); }

  std::filesystem::path Private;
  TDataCursor* Source = nullptr;
  // Null unless a derived fixture opens a second cursor on the table; TearDown destroys it when
  // set.
  TDataCursor* Other = nullptr;
  TRows Before;
};

TEST_F(CachedUpdatesTest, CacheIsAPrivateCopyOfTheTable) {
  // Chosen before the cache is made, because the copy takes over the active index, as checked
  // below.
  Source->SetIndexName("ByEmail");
  TDataCursor& cache = Source->GetCachedUpdatesCursor();
  EXPECT_EQ(Source->CacheDataCursor(), &cache);
  EXPECT_NE(&cache.DataDirectory(), &Source->DataDirectory());
  EXPECT_NE(&cache.DataSession(), &Source->DataSession());
  EXPECT_TRUE(cache.CachedUpdates());
  EXPECT_TRUE(cache.Temporary());
  EXPECT_TRUE(cache.Exclusive());
  EXPECT_TRUE(cache.SuppressTriggers());
  // Errors raised on the cache name the real table, not the private copy.
  EXPECT_EQ(cache.ErrorTableName(), "items");
  EXPECT_EQ(cache.IndexName(), "ByEmail");
  EXPECT_EQ(cache.IndexCount(), 2);
  EXPECT_EQ(cache.Description(), "Itens");
  EXPECT_GT(PrivateFiles(), 0u);
  // Same records, same RecordIDs, notes included.
  EXPECT_EQ(Rows(cache), Before);
  EXPECT_EQ(Rows(*Source), Before);
  // Asking again refills the cache: pending changes are dropped.
  Rename(cache, 2, "dois");
  // The refill reuses the same cursor object, so references to the cache stay good across it.
  EXPECT_EQ(&Source->GetCachedUpdatesCursor(), &cache);
  EXPECT_EQ(Rows(cache), Before);
}

TEST_F(CachedUpdatesTest, AppliesInsertsChangesAndDeletes) {
  // In name order record 1 comes last: the copy's records then lie in
  // another order than the table's, and each must still find its own.
  Rename(*Source, 1, "zz");
  Before = Rows(*Source);
  // Set before the copy is made: in this order the records run 2, 3, 4, 5, 6, 1.
  Source->SetIndexName("ByName");
  TDataCursor& cache = Source->GetCachedUpdatesCursor();
  Rename(cache, 1, "um");
  Rename(cache, 2, "dois");
  Delete(cache, 4);
  Insert(cache, 10, EmailOf(10), "dez", "nota dez");
  Insert(cache, 11, EmailOf(11), "onze");
  Delete(cache, 11);  // inserted and deleted: nothing to apply
  Insert(cache, 12, EmailOf(12), "doze");
  Rename(cache, 12, "doze*");  // an insert changed again
  Rename(cache, 5, "cinco");
  Rename(cache, 5, "cinco!");  // a change changed again
  {
    // A memo is changed on its own here, so the apply has to carry over a BLOB value for a record
    // whose other fields stay the same.
    Bytes record;
    Edit(cache, 3, record);
    PutNotes(cache, record.data(), "nota nova");
    cache.ModifyRecord(record.data());
  }
  // Nothing reaches the table before the apply.
  EXPECT_EQ(Rows(*Source), Before);
  Apply(cache);

  TRows expected = Before;
  RowOf(expected, 1)->Name = "um";
  RowOf(expected, 2)->Name = "dois";
  RowOf(expected, 3)->Notes = "nota nova";
  RowOf(expected, 5)->Name = "cinco!";
  // Position 3 is code 4 only while codes 1 to 6 are all there. The erase comes after the RowOf
  // edits because it would invalidate their pointers.
  expected.erase(expected.begin() + 3);  // code 4
  TRows rows = Rows(*Source);
  // Five of the six old records remain, and codes 10 and 12 are new, so seven are expected. Fatal,
  // because the checks below need the full list.
  ASSERT_EQ(rows.size(), expected.size() + 2) << ::testing::PrintToString(rows);
  // Changed records keep their RecordIDs; inserts get new ones.
  for (const TRow& row : expected) {
    const TRow* got = RowOf(rows, row.Code);
    ASSERT_NE(got, nullptr) << row.Code;
    EXPECT_EQ(*got, row);
  }
  ASSERT_NE(RowOf(rows, 10), nullptr);
  EXPECT_EQ(RowOf(rows, 10)->Notes, "nota dez");
  EXPECT_EQ(RowOf(rows, 10)->Name, "dez");
  ASSERT_NE(RowOf(rows, 12), nullptr);
  EXPECT_EQ(RowOf(rows, 12)->Name, "doze*");
  EXPECT_EQ(RowOf(rows, 11), nullptr);
  // The table's own counter must agree with the walk: 6 records, less 1 deleted, plus 2 inserted.
  EXPECT_EQ(Source->DataTable()->RecordCount(), 7);
  // Another cursor reads the same after reopening the table.
  Source->CloseCursor();
  Source->OpenCursor();
  EXPECT_EQ(Rows(*Source).size(), 7u);
}

// The apply is called on the table's cursor, which is not itself a cache. It must return without
// touching the table, although a cache with a pending change exists.
TEST_F(CachedUpdatesTest, ApplyOnACursorWithoutCacheDoesNothing) {
  TDataCursor& cache = Source->GetCachedUpdatesCursor();
  Rename(cache, 2, "dois");
  Source->ApplyCachedUpdatesToCursor(*Source, false);
  EXPECT_EQ(Rows(*Source), Before);
}

TEST_F(CachedUpdatesTest, CancelDropsTheCacheAndItsFiles) {
  TDataCursor& cache = Source->GetCachedUpdatesCursor();
  Rename(cache, 2, "dois");
  Delete(cache, 1);
  ASSERT_GT(PrivateFiles(), 0u);
  // The reference to the cache is dead from here on; CacheDataCursor answers null until a new
  // cache is asked for.
  Source->FreeCachedUpdates();
  EXPECT_EQ(Source->CacheDataCursor(), nullptr);
  EXPECT_EQ(PrivateFiles(), 0u);
  EXPECT_EQ(Rows(*Source), Before);
  // A new cache starts from the table; closing the table drops it too.
  TDataCursor& again = Source->GetCachedUpdatesCursor();
  EXPECT_EQ(Rows(again), Before);
  Source->CloseCursor();
  EXPECT_EQ(Source->CacheDataCursor(), nullptr);
  EXPECT_EQ(PrivateFiles(), 0u);
}

TEST_F(CachedUpdatesTest, EncryptedTableGetsAnEncryptedCache) {
  // The fixture's cursor is closed and put to use for a second, encrypted table without any index.
  Source->CloseCursor();
  Source->SetExclusive(true);
  std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                          MakeField("Email", kDataTypeString, 0, 40),
                                          MakeField("Name", kDataTypeString, 0, 20),
                                          MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
  NumberFields(fields);
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  Source->SetTableName("cofre");
  Source->CreateTable(1046, 1, 0, true, "segredo", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                      false, 4, fields, 0, indexes, false);
  Source->SetExclusive(false);
  Source->OpenCursor();
  Insert(*Source, 1, EmailOf(1), "um");
  TDataCursor& cache = Source->GetCachedUpdatesCursor();
  EXPECT_TRUE(cache.Encrypted());
  // The cache directory held the password only to create the table.
  EXPECT_EQ(cache.DataDirectory().Passwords().GetDataPassword("segredo"), nullptr);
  Rename(cache, 1, "um!");
  Insert(cache, 2, EmailOf(2), "dois");
  Apply(cache);
  // With no key to sort by, the rows are expected in the order they were stored: code 1, then code
  // 2.
  const TRows rows = Rows(*Source);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Name, "um!");
  EXPECT_EQ(rows[1].Name, "dois");
}

TEST_F(CachedUpdatesTest, MemoryTableAppliesAllOrNothing) {
  TDataDirectory memory(*Session, "Memory", "Memory");
  TDataCursor& table = CreateItems(memory, "cached_items");
  Insert(table, 1, EmailOf(1), "um");
  Insert(table, 2, EmailOf(2), "dois");
  TDataCursor& cache = table.GetCachedUpdatesCursor();
  // The cache of an in-memory table does not live in memory itself.
  EXPECT_FALSE(cache.DataDirectory().InMemory());
  // The order matters: the rename goes in before the insert that will fail, so the test can tell
  // whether work already done is taken back.
  Rename(cache, 1, "um!");
  Insert(cache, 3, "x@loja.com.br", "tres");
  Insert(cache, 4, EmailOf(4), "quatro");
  // Meanwhile another cursor takes the e-mail of the third insert.
  TDataCursor& other = TDataCursor::Create(memory);
  other.SetTableName("cached_items");
  other.OpenCursor();
  Insert(other, 9, "x@loja.com.br", "nove");
  // Taken after the other cursor's insert, so code 9 belongs to the state that must survive the
  // failed apply.
  const TRows before = Rows(table);
  // The duplicate e-mail stops the apply: nothing of it stays.
  EXPECT_EQ(ErrorCodeOf([&] { cache.ApplyCachedUpdatesToCursor(table, false); }), ROVIDA_KEYVIOL);
  EXPECT_EQ(Rows(table), before);
  // The failed apply left all three changes in the cache, so mending the one record is enough for
  // a second try.
  Bytes record;
  Edit(cache, 3, record);
  PutText(cache, kEmail, record.data(), EmailOf(3));
  cache.ModifyRecord(record.data());
  cache.ApplyCachedUpdatesToCursor(table, false);
  const TRows rows = Rows(table);
  // Codes 1, 2, 3, 4 and 9, so position 2 is the mended insert and position 3 the one after it.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].Name, "um!");
  EXPECT_EQ(rows[2].Email, EmailOf(3));
  EXPECT_EQ(rows[3].Name, "quatro");
  // Both cursors on the table are destroyed before a fresh one, which never opens it, deletes the
  // table from the memory directory.
  other.Destroy();
  table.Destroy();
  TDataCursor& remover = TDataCursor::Create(memory);
  remover.SetTableName("cached_items");
  remover.DeleteTable();
  remover.Destroy();
}

TEST_F(CachedUpdatesTest, FailedSetUpLeavesNoCache) {
  // Joining an empty part adds the closing separator, so the path has the same form as in SetUp
  // and only the folder is lacking.
  Session->SetPrivateDirectory((std::filesystem::path(Folder) / "missing" / "").string());
  EXPECT_NE(ErrorCodeOf([&] { Source->GetCachedUpdatesCursor(); }), 0);
  EXPECT_EQ(Source->CacheDataCursor(), nullptr);
  EXPECT_EQ(Rows(*Source), Before);
  // With a folder to work in, the next attempt succeeds.
  Session->SetPrivateDirectory(Private.string() + "/");
  EXPECT_EQ(Rows(Source->GetCachedUpdatesCursor()), Before);
}

// --- a change that fails --------------------------------------------------------

// The cache holds a change, an insert whose e-mail another cursor takes
// in the meantime (a key violation when applied), and an insert after it.
class CachedUpdateErrorsTest : public CachedUpdatesTest {
 protected:
  void SetUp() override {
    CachedUpdatesTest::SetUp();
    gScript = &Script;
    Script.Cursor = Source;
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName("items");
    Other->OpenCursor();
    Stage();
  }

  void Stage() {
    // The order is essential. The cache is filled and takes code 20 while its e-mail is still
    // free; only then does the other cursor store that e-mail under code 30. Before is read last
    // and so includes code 30.
    Cache = &Source->GetCachedUpdatesCursor();
    Rename(*Cache, 2, "dois");
    Insert(*Cache, 20, "dup@loja.com.br", "vinte", "nota vinte");
    Insert(*Cache, 21, EmailOf(21), "vinte e um");
    CacheRows = Rows(*Cache);
    Insert(*Other, 30, "dup@loja.com.br", "trinta");
    Before = Rows(*Source);
  }

  // Puts the table back as SetUp found it and stages the cache again.
  void Restage() {
    // Needed only after an apply that succeeded, since a failed one changes neither table nor
    // cache. The cache goes first, then the added records.
    Source->FreeCachedUpdates();
    for (std::int32_t code : {20, 21, 30}) {
      TRows rows = Rows(*Source);
      // After a skipped insert there is no code 20 to delete, hence the check.
      if (RowOf(rows, code) != nullptr) Delete(*Source, code);
    }
    Rename(*Source, 2, "n2");
    Stage();
  }

  // The table after the apply with the failing insert as given.
  TRows Applied(bool WithTwenty, const std::string& TwentyEmail) {
    TRows rows = Before;
    RowOf(rows, 2)->Name = "dois";
    if (WithTwenty) rows.push_back({20, TwentyEmail, "vinte", "nota vinte", 0});
    rows.push_back({21, EmailOf(21), "vinte e um", "", 0});
    // The new rows were added behind code 30, which Before already holds; sorting gives 20, 21,
    // 30, the order in which Rows reads the table.
    std::sort(rows.begin(), rows.end(), [](const TRow& A, const TRow& B) { return A.Code < B.Code; });
    return rows;
  }

  // RecordIDs of new records are the table's to give.
  static TRows WithoutNewIDs(TRows Rows, std::int32_t FirstNew) {
    // The argument is a copy, so the caller's list keeps its IDs. With 20 as the limit, code 30 is
    // blanked too, which does no harm as both sides of the comparison are treated alike.
    for (TRow& row : Rows)
      if (row.Code >= FirstNew) row.RecordID = 0;
    return Rows;
  }

  TCallbackScript Script;
  // Belongs to Source's current cache and must be fetched again after FreeCachedUpdates.
  TDataCursor* Cache = nullptr;
  TRows CacheRows;
};

TEST_F(CachedUpdateErrorsTest, CallbackAnswersDecideTheFailedChange) {
  struct Case {
    const char* Label;
    bool Callback;
    std::vector<std::uint8_t> Answers;
    bool FixOnRetry;
    std::uint16_t ErrorCodeOf;  // 0: none; 1: the silent abort
    // The expected Retrying flag of each call; its length is also the number of calls expected.
    std::vector<bool> Retrying;
    bool Applied;
    bool WithTwenty;
  };
  // In the case that retries twice nothing mends the record, so it fails three times: first with
  // Retrying false, then twice with true, until kRaise ends it.
  const std::vector<Case> cases = {
      {"no callback", false, {}, false, ROVIDA_KEYVIOL, {}, false, false},
      {"raise", true, {kRaise}, false, ROVIDA_KEYVIOL, {false}, false, false},
      {"abort", true, {kAbort}, false, 1, {false}, false, false},
      {"retry, mended", true, {kRetry}, true, 0, {false}, true, true},
      {"retry twice, then raise", true, {kRetry, kRetry, kRaise}, false, ROVIDA_KEYVIOL,
       {false, true, true}, false, false},
      {"skip", true, {kSkip}, false, 0, {false}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Script.Calls.clear();
    Script.Answers = c.Answers;
    Script.BeforeRetry = nullptr;
    if (c.FixOnRetry)
      Script.BeforeRetry = [&](std::uint8_t* Record) { PutText(*Source, kEmail, Record, "vinte@loja.com.br"); };
    // The callback is registered on the table's cursor, not on the cache.
    Source->SetCacheErrorCallback(77, c.Callback ? OnCacheError : nullptr);
    std::uint16_t raised = 0;
    try {
      Apply(*Cache);
    } catch (const EROVIDAEngineError& e) {
      raised = e.ErrorCode();
      EXPECT_EQ(e.ErrorIndexName(), "ByEmail");
    } catch (const EROVIDAAbort&) {
      raised = 1;
    }
    EXPECT_EQ(raised, c.ErrorCodeOf);
    // The failed record's BLOB values were all let go.
    EXPECT_EQ(Source->OpenBlobCount(), 0u);
    // Fatal, because the loop below uses the same position in both lists.
    ASSERT_EQ(Script.Calls.size(), c.Retrying.size());
    for (std::size_t i = 0; i < Script.Calls.size(); ++i) {
      EXPECT_EQ(Script.Calls[i].RecordNumber, 0);
      EXPECT_EQ(Script.Calls[i].OperationType, 0);  // an insert
      EXPECT_EQ(Script.Calls[i].Code, ROVIDA_KEYVIOL);
      EXPECT_EQ(Script.Calls[i].RecordCode, 20);
      EXPECT_EQ(Script.Calls[i].Retrying, c.Retrying[i]);
    }
    // The cache keeps every change whatever happened.
    EXPECT_EQ(Rows(*Cache), CacheRows);
    const TRows rows = Rows(*Source);
    if (!c.Applied) {
      // Nothing half-applied: the change before the failure went back too.
      EXPECT_EQ(rows, Before);
      // Table and cache are both as they were, so the next case can run on the same staging.
      continue;
    }
    EXPECT_EQ(WithoutNewIDs(rows, 20),
              WithoutNewIDs(Applied(c.WithTwenty, "vinte@loja.com.br"), 20));
    Restage();
  }
}

TEST_F(CachedUpdateErrorsTest, FailedApplyCanBeRepeatedOnceMended) {
  // Without a callback the violation goes straight to the caller.
  Source->SetCacheErrorCallback(77, nullptr);
  EXPECT_EQ(ErrorCodeOf([&] { Apply(*Cache); }), ROVIDA_KEYVIOL);
  EXPECT_EQ(Rows(*Source), Before);
  // The user mends the insert in the cache and applies again.
  Bytes record;
  Edit(*Cache, 20, record);
  PutText(*Cache, kEmail, record.data(), "vinte@loja.com.br");
  Cache->ModifyRecord(record.data());
  Apply(*Cache);
  EXPECT_EQ(WithoutNewIDs(Rows(*Source), 20),
            WithoutNewIDs(Applied(true, "vinte@loja.com.br"), 20));
}

TEST_F(CachedUpdateErrorsTest, RecordLockedByAnotherCursor) {
  // Another cursor is editing record 5 under the pessimistic protocol.
  Source->FreeCachedUpdates();
  Cache = &Source->GetCachedUpdatesCursor();
  Rename(*Cache, 2, "dois");
  Rename(*Cache, 5, "cinco");
  Rename(*Cache, 6, "seis");
  Bytes held;
  Edit(*Other, 5, held);
  // Kept for the check that the callback is told the number of the record in the table.
  const std::int32_t locked_number = TDataCursor::GetRecordNo(held.data());

  struct Case {
    const char* Label;
    std::vector<std::uint8_t> Answers;
    bool Release;  // the callback ends the other edit before retrying
    std::uint16_t ErrorCodeOf;
    std::vector<std::int32_t> Renamed;  // codes whose new names arrive
  };
  Before = Rows(*Source);
  // The case that gives up the lock has to be last, since every case before it needs record 5 to
  // be still locked.
  const std::vector<Case> cases = {
      {"raise", {kRaise}, false, ROVIDA_RECLOCKFAILED, {}},
      {"abort", {kAbort}, false, 1, {}},
      {"skip", {kSkip}, false, 0, {2, 6}},
      {"retry after the lock is given up", {kRetry}, true, 0, {2, 5, 6}},
  };
  const std::map<std::int32_t, std::string> names = {{2, "dois"}, {5, "cinco"}, {6, "seis"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Script.Calls.clear();
    Script.Answers = c.Answers;
    Script.BeforeRetry = nullptr;
    if (c.Release) Script.BeforeRetry = [&](std::uint8_t*) { Other->CancelRecord(); };
    Source->SetCacheErrorCallback(77, OnCacheError);
    std::uint16_t raised = 0;
    try {
      Apply(*Cache);
    } catch (const EROVIDAEngineError& e) {
      raised = e.ErrorCode();
    } catch (const EROVIDAAbort&) {
      raised = 1;
    }
    EXPECT_EQ(raised, c.ErrorCodeOf);
    ASSERT_GE(Script.Calls.size(), 1u);
    EXPECT_EQ(Script.Calls[0].OperationType, 1);  // a change
    EXPECT_EQ(Script.Calls[0].RecordNumber, locked_number);
    EXPECT_EQ(Script.Calls[0].Code, ROVIDA_RECLOCKFAILED);
    EXPECT_EQ(Script.Calls[0].RecordCode, 5);
    TRows expected = Before;
    for (std::int32_t code : c.Renamed) RowOf(expected, code)->Name = names.at(code);
    EXPECT_EQ(Rows(*Source), expected);
    // The cache is not refilled between cases. Records 2 and 6 must therefore get back the names
    // it was filled with, or the next apply would meet them as changed by someone else.
    if (!c.Renamed.empty()) {
      // Back to the start for the next case.
      for (std::int32_t code : c.Renamed) Rename(*Source, code, "n" + std::to_string(code));
      Before = Rows(*Source);
    }
  }
}

TEST_F(CachedUpdateErrorsTest, RecordChangedByAnotherUserSinceTheCacheWasFilled) {
  Source->FreeCachedUpdates();
  Cache = &Source->GetCachedUpdatesCursor();
  Rename(*Cache, 2, "dois");
  Rename(*Cache, 5, "cinco");
  Delete(*Cache, 6);
  // Meanwhile another cursor changes 5 and 6.
  Rename(*Other, 5, "outro");
  Rename(*Other, 6, "outro");
  // Read after the other cursor's two renames, which have to survive the apply.
  Before = Rows(*Source);
  Source->SetCacheErrorCallback(77, OnCacheError);
  // One answer for the change to 5 and one for the deletion of 6; the change to 2 meets no
  // conflict and uses none.
  Script.Answers = {kSkip, kSkip};
  Apply(*Cache);
  ASSERT_EQ(Script.Calls.size(), 2u);
  EXPECT_EQ(Script.Calls[0].OperationType, 1);
  EXPECT_EQ(Script.Calls[0].Code, ROVIDA_KEYORRECDELETED);
  EXPECT_EQ(Script.Calls[1].OperationType, 2);  // a deletion
  EXPECT_EQ(Script.Calls[1].Code, ROVIDA_KEYORRECDELETED);
  // The other user's changes stand; only the untouched record's change went in.
  TRows expected = Before;
  RowOf(expected, 2)->Name = "dois";
  EXPECT_EQ(Rows(*Source), expected);
}

}  // namespace
}  // namespace rovida
