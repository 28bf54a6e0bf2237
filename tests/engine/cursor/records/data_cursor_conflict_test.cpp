// Writes that must not happen: duplicate keys, writes that fail part-way
// and edits that collide with another process. Each leaves the table as
// it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/customer_table_fields.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_extensions.h"
#include "engine/core/runtime/engine_hooks.h"
#include "engine/core/storage/table_write_hook.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/records/write_abort.h"
#include "tests/support/data_engine_start.h"

// POSIX leaves it to the program to declare this. It stands outside the namespace so that it names
// the C library's variable, which RunChildProcess copies for the second process.
extern char** environ;

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::MakeIndex;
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

// Codes 1 to 20 are stored in order, so on a fresh table rank and code are the same number.
constexpr std::int32_t kSeedRecords = 20;
constexpr std::uint8_t kPessimistic = 0;
constexpr std::uint8_t kOptimistic = 1;

// RunChildProcess sets these two variables and CursorConflictChild reads them; the child test
// skips itself unless both are present.
constexpr const char* kRoleVariable = "BALCORA_CURSOR_CHILD_ROLE";
constexpr const char* kFolderVariable = "BALCORA_CURSOR_CHILD_FOLDER";

// The cursor's view of the table, record by record in primary key order.
struct TRow {
  std::int32_t Number = 0;
  std::int32_t Code = 0;
  std::string Email, Name, Notes;
  bool operator==(const TRow&) const = default;
};

// Comparing two views compares the record count, the rows and the order in all three indexes. A
// key left behind in, or missing from, a secondary index shows up even when the primary walk looks
// right.
struct TTableView {
  // The table's own counter, kept apart from the number of rows found by walking, so the two can
  // be seen to disagree.
  std::int32_t Count = 0;
  std::vector<TRow> Rows;
  std::vector<std::vector<std::int32_t>> IndexOrders;  // record numbers, per index
  bool operator==(const TTableView&) const = default;
};

// Positions C on the record at Rank of the primary index and reads it;
// with Lock, also the locking read that starts an edit.
void Seek(TDataCursor& C, std::int32_t Rank, Bytes& Record, bool Lock) {
  // Rank counts from 1 in the cursor's current index. Record must already have the cursor's record
  // size. A failed ASSERT leaves only this function, not the test that called it.
  ASSERT_TRUE(C.SetToRecordNumber(Rank));
  ASSERT_EQ(C.GetCurrentRecord(Record.data(), false), 0);
  if (Lock) {
    ASSERT_EQ(C.GetCurrentRecord(Record.data(), true), 0);
  }
}

class CursorConflictTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Email", kDataTypeString, 0, 40),
        MakeField("Name", kDataTypeString, 0, 20), MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0] = MakeIndex("", kCode, true);
    indexes[1] = MakeIndex("ByEmail", kEmail, true);
    indexes[2] = MakeIndex("ByName", kName, false);
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    // Exclusive only while the table is created; the two-process tests need it to be shared
    // afterwards.
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, 2, indexes, false);
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    Record.assign(Cursor->RecordSize(), 0);
    // Names repeat every seven codes, so 1, 8 and 15 share n1 and the ByName index holds
    // duplicates. Every third code, from 3 to 18, has a 700-byte memo.
    for (std::int32_t code = 1; code <= kSeedRecords; ++code)
      Append(code, EmailOf(code), "n" + std::to_string(code % 7), code % 3 == 0 ? std::string(700, 'm') : "");
  }

  void TearDown() override {
    // Cleared first, so that a hook left by a test that stopped early cannot fail the writes made
    // while closing.
    SetTableWriteHook(nullptr);
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  void Fill(std::int32_t Code, const std::string& Email, const std::string& Name) {
    // Record is shared by the whole fixture; starting from InitRecord keeps values of the previous
    // record out of the new one.
    Cursor->InitRecord(Record.data());
    Cursor->PutField(kCode, Record.data(), &Code);
    PutText(*Cursor, kEmail, Record.data(), Email);
    PutText(*Cursor, kName, Record.data(), Name);
  }

  void Append(std::int32_t Code, const std::string& Email, const std::string& Name,
              const std::string& Notes) {
    Fill(Code, Email, Name);
    if (!Notes.empty()) PutNotes(*Cursor, Record.data(), Notes);
    Cursor->AppendRecord(Record.data());
    // The appended image still holds its open memo value, which is released here before Record is
    // used again.
    if (!Notes.empty()) Cursor->FreeBlob(kNotes, Record.data(), false, false);
  }

  std::vector<Bytes> FileBytes() const {
    // The order is data, index, BLOB file, and tests use these positions. An empty result counts
    // as a failure, since two unreadable files would otherwise compare as equal.
    std::vector<Bytes> files;
    for (const char* extension : {".dat", ".idx", ".blb"}) {
      files.push_back(test_support::ReadFileBytes(std::filesystem::path(Folder) /
                                                  (std::string("items") + extension)));
      EXPECT_FALSE(files.back().empty()) << extension;
    }
    return files;
  }

  TTableView View(TDataCursor& C) {
    TTableView view;
    view.Count = C.DataTable()->RecordCount();
    Bytes record(C.RecordSize());
    // The index is put back at the end but the position is not; the walks leave the cursor
    // elsewhere, so seek before the next edit.
    const std::uint8_t saved = C.IndexPos();
    for (std::uint8_t pos = 0; pos <= 2; ++pos) {
      C.SetIndexPos(pos);
      std::vector<std::int32_t> order;
      C.SetToBegin();
      // Stops after about a thousand entries, so a damaged index that loops gives a failed
      // comparison and not an endless test.
      while (C.GetNextRecord(record.data()) == 0 && order.size() <= 1000) {
        order.push_back(TDataCursor::GetRecordNo(record.data()));
        // The secondary indexes contribute only their order of record numbers; the field values
        // are read once, on the primary walk.
        if (pos != 0) continue;
        TRow row;
        row.Number = order.back();
        bool blank = false;
        C.GetField(kCode, record.data(), &row.Code, blank);
        row.Email = GetText(C, kEmail, record.data());
        row.Name = GetText(C, kName, record.data());
        row.Notes = GetNotes(C, record.data());
        view.Rows.push_back(row);
      }
      view.IndexOrders.push_back(order);
    }
    C.SetIndexPos(saved);
    return view;
  }

  void Reopen() {
    // Closing and opening again makes later reads start from what the files hold. The old record
    // image is discarded with it.
    Cursor->CloseCursor();
    Cursor->OpenCursor();
    Record.assign(Cursor->RecordSize(), 0);
  }

  TDataCursor* Cursor = nullptr;
  Bytes Record;
};

// --- duplicate keys -----------------------------------------------------------

TEST_F(CursorConflictTest, DuplicateKeysAreRefusedNamingIndexAndTable) {
  struct Case {
    const char* Label;
    std::function<void()> Write;
    const char* IndexName;
    // Such a case starts with a locking read, which a refused ModifyRecord does not end.
    bool Edit;  // a modify: the locking read is undone with CancelRecord
  };
  const std::vector<Case> cases = {
      {"append, same code", [&] { Fill(3, "new@loja.com.br", "x"); Cursor->AppendRecord(Record.data()); },
       "Primary", false},
      {"append, same e-mail", [&] { Fill(99, EmailOf(4), "x"); Cursor->AppendRecord(Record.data()); },
       "ByEmail", false},
      {"append, both: the primary index is checked first",
       [&] { Fill(4, EmailOf(5), "x"); Cursor->AppendRecord(Record.data()); }, "Primary", false},
      {"append with a memo, same e-mail",
       [&] {
         Fill(98, EmailOf(6), "x");
         PutNotes(*Cursor, Record.data(), std::string(3000, 'z'));
         // A refused append leaves the memo value open on the caller's image. It is released here,
         // and the error is thrown on so that the loop below can check it.
         try {
           Cursor->AppendRecord(Record.data());
         } catch (...) {
           Cursor->FreeBlob(kNotes, Record.data(), false, false);
           throw;
         }
       },
       "ByEmail", false},
      {"modify to another's code",
       [&] {
         // Rank 5 is code 5 here, and code 6 belongs to its neighbour.
         Seek(*Cursor, 5, Record, true);
         const std::int32_t code = 6;
         Cursor->PutField(kCode, Record.data(), &code);
         Cursor->ModifyRecord(Record.data());
       },
       "Primary", true},
      {"modify to another's e-mail",
       [&] {
         Seek(*Cursor, 7, Record, true);
         PutText(*Cursor, kEmail, Record.data(), EmailOf(8));
         PutText(*Cursor, kName, Record.data(), "changed");
         Cursor->ModifyRecord(Record.data());
       },
       "ByEmail", true},
  };
  // Taken once for all cases: each refused write must lead back to this same state, so nothing can
  // add up from case to case.
  const std::vector<Bytes> files = FileBytes();
  const TTableView view = View(*Cursor);
  ASSERT_EQ(view.Count, kSeedRecords);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    try {
      c.Write();
      ADD_FAILURE() << "stored";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), ROVIDA_KEYVIOL);
      // The primary index has no name of its own and is reported as Primary.
      EXPECT_EQ(e.ErrorIndexName(), c.IndexName);
      EXPECT_EQ(e.ErrorTableName(), "items");
    }
    if (c.Edit) Cursor->CancelRecord();
    EXPECT_EQ(Cursor->OpenBlobCount(), 0u);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would try to print the file contents on a
    // mismatch.
    EXPECT_TRUE(FileBytes() == files);
    EXPECT_TRUE(View(*Cursor) == view);
  }
  // The refused writes left no lock behind: the same records take writes.
  Fill(50, "fifty@loja.com.br", "x");
  Cursor->AppendRecord(Record.data());
  // Record 5 was locked by one of the refused edits, so editing it now shows that its lock was
  // given back.
  Seek(*Cursor, 5, Record, true);
  PutText(*Cursor, kName, Record.data(), "five");
  Cursor->ModifyRecord(Record.data());
  Reopen();
  EXPECT_EQ(View(*Cursor).Count, kSeedRecords + 1);
}

// --- the engine's hooks -----------------------------------------------------------

struct THookLog {
  std::vector<int> Triggers;          // kinds, in order
  std::vector<std::string> Errors;    // kind:record number
  std::vector<std::uint8_t> Answers;  // the error hook's answers, first first
  // 0 means the trigger leaves the record alone.
  std::int32_t FreeCode = 0;          // a before-insert trigger's second call takes it
};
// The hooks are plain functions and use this without a check, so it must be set for as long as
// they are registered.
THookLog* gHooks = nullptr;

bool OnTrigger(std::int32_t, std::uint8_t Kind, TDataSession*, TDataDirectory*, TDataCursor* Cursor,
               std::int32_t, std::uint8_t* RecordBuffer, const std::uint8_t*) {
  gHooks->Triggers.push_back(Kind);
  // The current call is already in the list, so a count of 2 means the second attempt. Only then
  // is the free code put into the record: the first attempt has to collide.
  const auto inserts = std::count(gHooks->Triggers.begin(), gHooks->Triggers.end(), kTriggerBeforeInsert);
  if (Kind == kTriggerBeforeInsert && inserts == 2 && gHooks->FreeCode != 0)
    Cursor->PutField(kCode, RecordBuffer, &gHooks->FreeCode);
  return true;
}

bool OnError(std::int32_t, std::uint8_t Kind, TDataSession*, TDataDirectory*, TDataCursor*,
             std::int32_t RecordNumber, const std::uint8_t*, const std::exception&,
             std::uint8_t& Response) {
  gHooks->Errors.push_back(std::to_string(Kind) + ":" + std::to_string(RecordNumber));
  // With no answer queued, Response stays as it was handed in, and the error reaches the caller.
  if (!gHooks->Answers.empty()) {
    Response = gHooks->Answers.front();
    gHooks->Answers.erase(gHooks->Answers.begin());
  }
  return true;
}

class CursorHooksTest : public CursorConflictTest {
 protected:
  void SetUp() override {
    // The base fixture stores its seed records before the hooks are registered, so the log starts
    // empty.
    CursorConflictTest::SetUp();
    gHooks = &Hooks;
    GetDataEngine().SetTriggerCallback(0, OnTrigger);
    GetDataEngine().SetErrorCallback(0, OnError);
  }
  void TearDown() override {
    // The hooks are taken out before the pointer they use is cleared, and before the base fixture
    // closes the table.
    GetDataEngine().SetTriggerCallback(0, nullptr);
    GetDataEngine().SetErrorCallback(0, nullptr);
    gHooks = nullptr;
    CursorConflictTest::TearDown();
  }
  THookLog Hooks;
};

TEST_F(CursorHooksTest, RetryRunsTheWholeAppendAgainAndAbortStoresNothing) {
  // The first attempt collides; the retry's before-insert trigger mends it.
  Hooks.Answers = {kErrorResponseRetry};
  Hooks.FreeCode = 60;
  // Code 2 is taken. The first attempt fails, the error hook answers retry, and the trigger's
  // second call changes the code to 60.
  Fill(2, "sixty@loja.com.br", "x");
  Cursor->AppendRecord(Record.data());
  // Two before-insert calls but one after-insert: an attempt that fails does not reach the after
  // trigger.
  EXPECT_EQ(Hooks.Triggers, (std::vector<int>{kTriggerBeforeInsert, kTriggerBeforeInsert,
                                              kTriggerAfterInsert}));
  EXPECT_EQ(Hooks.Errors, (std::vector<std::string>{"0:-1"}));
  EXPECT_EQ(View(*Cursor).Count, kSeedRecords + 1);
  // View has moved the cursor through all the indexes by now. The new record, with code 60 and
  // name x, comes last in both the primary and the ByName order.
  Bytes stored(Cursor->RecordSize());
  ASSERT_EQ(Cursor->GetCurrentRecord(stored.data(), false), 0);
  std::int32_t code = 0;
  bool blank = false;
  Cursor->GetField(kCode, stored.data(), &code, blank);
  EXPECT_EQ(code, 60);

  // Abort: the silent exception, and nothing stored.
  Hooks = THookLog{};
  // The fresh log has FreeCode 0, so the trigger would not mend this record.
  Hooks.Answers = {kErrorResponseAbort};
  const std::vector<Bytes> files = FileBytes();
  Fill(3, "again@loja.com.br", "x");
  EXPECT_THROW(Cursor->AppendRecord(Record.data()), EROVIDAAbort);
  EXPECT_EQ(Hooks.Triggers, (std::vector<int>{kTriggerBeforeInsert}));
  EXPECT_TRUE(FileBytes() == files);

  // No answer: the error goes on to the caller. Modify and delete report
  // their own kinds and the record's number.
  Hooks = THookLog{};
  Seek(*Cursor, 4, Record, true);
  const std::int32_t number = TDataCursor::GetRecordNo(Record.data());
  const std::int32_t taken = 5;
  Cursor->PutField(kCode, Record.data(), &taken);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->ModifyRecord(Record.data()); }), ROVIDA_KEYVIOL);
  Cursor->CancelRecord();
  // A deletion needs only a plain read. The copy altered below no longer matches the stored
  // record, so the delete is refused as if someone else had changed it.
  Seek(*Cursor, 4, Record, false);
  Bytes changed = Record;
  changed[24] ^= 0xFF;  // a RecordHash nobody stored
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteRecord(changed.data()); }), ROVIDA_KEYORRECDELETED);
  EXPECT_EQ(Hooks.Triggers, (std::vector<int>{kTriggerBeforeUpdate, kTriggerBeforeDelete}));
  EXPECT_EQ(Hooks.Errors, (std::vector<std::string>{"1:" + std::to_string(number),
                                                     "3:" + std::to_string(number)}));
  // The files were read before the aborted append, so this covers the refused modify and delete as
  // well.
  EXPECT_TRUE(FileBytes() == files);
}

TEST_F(CursorConflictTest, ModifyOfNoKeyFieldLeavesTheIndexFileAlone) {
  const std::vector<Bytes> before = FileBytes();
  // Record 9 has a 700-byte memo from the seeding, so this replaces a value and does not add a
  // first one.
  Seek(*Cursor, 9, Record, true);
  PutNotes(*Cursor, Record.data(), std::string(1200, 'n'));
  Cursor->ModifyRecord(Record.data());
  Cursor->FreeBlob(kNotes, Record.data(), false, false);
  const std::vector<Bytes> after = FileBytes();
  // The positions follow FileBytes: data file changed, index file the same byte for byte, BLOB
  // file changed.
  EXPECT_TRUE(after[0] != before[0]);
  EXPECT_TRUE(after[1] == before[1]) << "index file written";
  EXPECT_TRUE(after[2] != before[2]);
  Reopen();
  Seek(*Cursor, 9, Record, false);
  EXPECT_EQ(GetNotes(*Cursor, Record.data()), std::string(1200, 'n'));
}

// --- writes that fail part-way -----------------------------------------------

// Fails the file write numbered gFailAt (from 1), once.
int gWrites = 0;
// Counts from 1. A number beyond the writes an operation makes lets it succeed, which is how the
// loop below finds its end.
int gFailAt = 0;

void FailOneWrite() {
  // Equality, not a lower bound: only the one write fails, and the writes that undo the operation
  // afterwards go through.
  if (++gWrites == gFailAt) RaiseError(ROVIDA_WRITEERR, ErrorContext{});
}

TEST_F(CursorConflictTest, WriteFailingAtAnyFileWriteLeavesTheTableAsItWas) {
  struct Case {
    const char* Label;
    std::function<void()> Write;
    std::function<void()> Undo;  // what the caller does after a failure
  };
  // The cases capture this by reference and it grows after each of them, so the append stores code
  // 100 and the modify turns code 3 into 101.
  std::int32_t next_code = 100;
  const std::vector<Case> cases = {
      {"append with a memo",
       [&] {
         Fill(next_code, EmailOf(next_code), "appended");
         PutNotes(*Cursor, Record.data(), std::string(1500, 'a'));
         Cursor->AppendRecord(Record.data());
       },
       [&] {}},
      {"modify of keys and memo",
       [&] {
         Seek(*Cursor, 3, Record, true);
         Cursor->PutField(kCode, Record.data(), &next_code);
         PutText(*Cursor, kEmail, Record.data(), EmailOf(next_code));
         PutText(*Cursor, kName, Record.data(), "modified");
         PutNotes(*Cursor, Record.data(), std::string(2000, 'b'));
         Cursor->ModifyRecord(Record.data());
       },
       [&] { Cursor->CancelRecord(); }},
      {"delete of a record with a memo",
       [&] {
         // Rank 5 holds code 6, with a 700-byte memo.
         Seek(*Cursor, 5, Record, false);
         Cursor->DeleteRecord(Record.data());
       },
       [&] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    int failures = 0;
    // Fails the first file write, then the second, and so on, until the operation needs fewer
    // writes than gFailAt and succeeds. The limit of 80 only keeps the loop finite.
    for (gFailAt = 1; gFailAt <= 80; ++gFailAt) {
      SCOPED_TRACE("failing write " + std::to_string(gFailAt));
      const std::vector<Bytes> files = FileBytes();
      const TTableView view = View(*Cursor);
      gWrites = 0;
      // The hook is in place for the tested write alone, so the reads, the undo and the reopening
      // cannot trip it.
      SetTableWriteHook(FailOneWrite);
      const std::uint16_t code = ErrorCodeOf(c.Write);
      SetTableWriteHook(nullptr);
      // An append or modify leaves its memo value open on Record. It is released before the next
      // round, because a dirty value left open can make a later write fail, as the stray BLOB test
      // shows.
      if (Cursor->ValidBlobHandle(kNotes, Record.data(), false))
        Cursor->FreeBlob(kNotes, Record.data(), false, false);
      // No write failed this time, so the operation is complete. Its result stays in the table and
      // is what the next case starts from.
      if (code == 0) break;
      ++failures;
      EXPECT_EQ(code, ROVIDA_WRITEERR);
      // The modify still has its edit open after the failure; the other two cases have nothing to
      // end.
      c.Undo();
      EXPECT_TRUE(FileBytes() == files);
      const TTableView failed = View(*Cursor);
      EXPECT_EQ(failed.Count, view.Count);
      EXPECT_EQ(failed.Rows.size(), view.Rows.size());
      EXPECT_TRUE(failed == view);
      // What a new open finds, after the close wrote whatever was left.
      Reopen();
      const TTableView reopened = View(*Cursor);
      EXPECT_EQ(reopened.Count, view.Count);
      EXPECT_EQ(reopened.Rows.size(), view.Rows.size());
      EXPECT_TRUE(reopened == view);
      EXPECT_TRUE(FileBytes() == files);
      // Later rounds would start from a table that is already wrong, so the first failure ends the
      // test.
      if (::testing::Test::HasFailure()) return;
    }
    // More than three failing rounds prove that the operation was really interrupted between its
    // writes and not only before the first.
    EXPECT_GT(failures, 3) << "the write needs several file writes";
    EXPECT_LT(gFailAt, 80) << "never succeeded";
    ++next_code;
  }
  Reopen();
  const TTableView after = View(*Cursor);
  // One record added and one deleted bring the count back to 20.
  EXPECT_EQ(after.Count, kSeedRecords);
  ASSERT_EQ(after.Rows.size(), static_cast<std::size_t>(kSeedRecords));
  // Code 3 became 101 and code 6 is gone.
  EXPECT_EQ(after.Rows[2].Code, 4);
  // The codes are now 1, 2, 4, 5, 7 to 20, 100 and 101, so position 4 holds 7.
  EXPECT_EQ(after.Rows[4].Code, 7);
  EXPECT_EQ(after.Rows[after.Rows.size() - 2].Code, 100);
  EXPECT_EQ(after.Rows[after.Rows.size() - 2].Notes, std::string(1500, 'a'));
  EXPECT_EQ(after.Rows.back().Code, 101);
  EXPECT_EQ(after.Rows.back().Notes, std::string(2000, 'b'));
}

TEST_F(CursorConflictTest, StrayDirtyBlobOfAnotherRecordUndoesTheWrite) {
  // A dirty value opened on another record's image cannot be written with
  // this record: the write fails after its keys went in and takes them out.
  Bytes other(Cursor->RecordSize());
  Seek(*Cursor, 2, other, false);
  // The value is open on the image of record 2 but belongs to the same cursor, so the append below
  // comes across it.
  PutNotes(*Cursor, other.data(), "stray");
  const std::vector<Bytes> files = FileBytes();
  const TTableView view = View(*Cursor);

  Fill(77, EmailOf(77), "x");
  PutNotes(*Cursor, Record.data(), std::string(900, 'q'));
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->AppendRecord(Record.data()); }), ROVIDA_MEMOCORRUPT);
  EXPECT_TRUE(View(*Cursor) == view);
  // Both open values are released before the reopening, so that neither takes part in the
  // comparison of the files or in the append at the end.
  Cursor->FreeBlob(kNotes, other.data(), false, false);
  Cursor->FreeBlob(kNotes, Record.data(), false, false);
  Reopen();
  EXPECT_TRUE(View(*Cursor) == view);
  EXPECT_TRUE(FileBytes() == files);
  // And the same record goes in once the stray value is gone.
  Append(77, EmailOf(77), "x", std::string(900, 'q'));
  EXPECT_EQ(View(*Cursor).Count, kSeedRecords + 1);
}

// --- two processes --------------------------------------------------------------

// Runs this program again as a second process that plays Role on the table
// in Folder; answers the engine code the role's write or lock ended with.
std::int32_t RunChildProcess(const std::string& Role, const std::string& Folder) {
  const std::filesystem::path result = std::filesystem::path(Folder) / "child-result";
  // A result from an earlier child must not be taken for this one's.
  std::filesystem::remove(result);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.push_back(std::string(kRoleVariable) + "=" + Role);
  environment.push_back(std::string(kFolderVariable) + "=" + Folder);
  // The pointers are collected only after the last string is added, since a growing vector moves
  // its strings and would leave them dangling. The list ends with a null, as execve requires.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // On Linux this path leads to the running test program itself; the filter then limits the second
  // run to the child test.
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=CursorConflictChild.*";
  std::array<char*, 3> argv = {program.data(), filter.data(), nullptr};
  // Everything the child needs is prepared before the fork. The child only calls execve, and
  // leaves with 127 if that fails, so it never goes on running the parent's tests.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  // A failed check in the child gives a non-zero exit status, which turns into a failure of the
  // calling test here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::ifstream in(result);
  // Stays -1 when the child left no result file to open.
  std::int32_t code = -1;
  in >> code;
  return code;
}

class CursorTwoProcessTest : public CursorConflictTest {
 protected:
  // Without strict change detection a plain read trusts the caches; the
  // refresh takes the read lock, which notices the other process's write.
  std::string NameOfRank(std::int32_t Rank) {
    Cursor->Refresh();
    // A local buffer, so that reading the name does not overwrite an edit under way in Record.
    Bytes record(Cursor->RecordSize());
    Seek(*Cursor, Rank, record, false);
    return GetText(*Cursor, kName, record.data());
  }
};

TEST_F(CursorTwoProcessTest, OptimisticEditLosesToAChangeByAnotherProcess) {
  Session->SetLockProtocol(kOptimistic);
  // Under this protocol the read that starts the edit does not keep others out: the child's write
  // to the same record succeeds, and the conflict appears only at ModifyRecord.
  Seek(*Cursor, 1, Record, true);
  PutText(*Cursor, kName, Record.data(), "parent");
  ASSERT_EQ(RunChildProcess("modify-optimistic", Folder), 0);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->ModifyRecord(Record.data()); }), ROVIDA_KEYORRECDELETED);
  Cursor->CancelRecord();
  EXPECT_EQ(NameOfRank(1), "child");
  // Read again, the edit goes through.
  Seek(*Cursor, 1, Record, true);
  PutText(*Cursor, kName, Record.data(), "parent");
  Cursor->ModifyRecord(Record.data());
  EXPECT_EQ(NameOfRank(1), "parent");

  // A record deleted by the other process cannot be edited either.
  Seek(*Cursor, 2, Record, true);
  PutText(*Cursor, kName, Record.data(), "parent");
  // The child deletes the record while its edit is open here; the late write is refused with the
  // same code as for a changed record.
  ASSERT_EQ(RunChildProcess("delete-rank-2", Folder), 0);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->ModifyRecord(Record.data()); }), ROVIDA_KEYORRECDELETED);
  Cursor->CancelRecord();
  EXPECT_EQ(View(*Cursor).Count, kSeedRecords - 1);
}

TEST_F(CursorTwoProcessTest, PessimisticLockKeepsAnotherProcessOut) {
  Session->SetLockProtocol(kPessimistic);
  Seek(*Cursor, 1, Record, true);
  PutText(*Cursor, kName, Record.data(), "parent");
  EXPECT_EQ(RunChildProcess("lock-pessimistic", Folder), ROVIDA_RECLOCKFAILED);
  // The child's own protocol makes no difference: an optimistic writer is refused as well while
  // the record is locked here.
  EXPECT_EQ(RunChildProcess("modify-optimistic", Folder), ROVIDA_RECLOCKFAILED);
  Cursor->ModifyRecord(Record.data());
  EXPECT_EQ(NameOfRank(1), "parent");
  // The lock went with the write: now the other process gets it.
  EXPECT_EQ(RunChildProcess("lock-pessimistic", Folder), 0);
  EXPECT_EQ(RunChildProcess("modify-optimistic", Folder), 0);
  EXPECT_EQ(NameOfRank(1), "child");
}

// What the other process finds locked of records 1..30, one character a
// record ('L' locked, '.' free), and then 'T' when the table lock is
// refused or 't' when it is granted.
std::string LocksSeenByAnotherProcess(const std::string& Folder) {
  // Refusals of single locks are noted in the child's string and do not count as its result, so 0
  // is expected even when records are locked.
  EXPECT_EQ(RunChildProcess("lock-every-record", Folder), 0);
  std::ifstream in(std::filesystem::path(Folder) / "child-locks");
  std::string seen;
  in >> seen;
  return seen;
}

// A transaction holds every record it appended, changed or deleted until
// it ends, whichever way the locks are taken; the records after its
// appends past the end are held ahead; the rest stay free.
TEST_F(CursorTwoProcessTest, AnotherProcessFindsEveryRecordOfATransactionLocked) {
  Session->SetLockProtocol(kPessimistic);
  EXPECT_EQ(LocksSeenByAnotherProcess(Folder), std::string(30, '.') + "t");
  Directory->StartTransaction(false);
  // Codes 21 to 25 go in behind the 20 seeded records.
  for (std::int32_t code = kSeedRecords + 1; code <= kSeedRecords + 5; ++code)
    Append(code, EmailOf(code), "new", "");
  Seek(*Cursor, 3, Record, true);
  PutText(*Cursor, kName, Record.data(), "parent");
  Cursor->ModifyRecord(Record.data());
  Seek(*Cursor, 5, Record, false);
  Cursor->DeleteRecord(Record.data());
  // Into the slot the delete freed.
  Append(kSeedRecords + 6, EmailOf(kSeedRecords + 6), "new", "");
  // Records 3 and 5 are locked, 6 to 20 are free, and 21 to 30 are locked: five appended and five
  // held ahead. Code 26 took the place of deleted record 5 and so adds no further lock. The table
  // lock is refused.
  EXPECT_EQ(LocksSeenByAnotherProcess(Folder), "..L.L" + std::string(15, '.') + std::string(10, 'L') + "T");
  Directory->CommitTransaction(false, true, false);
  EXPECT_EQ(LocksSeenByAnotherProcess(Folder), std::string(30, '.') + "t");
  // 20 seeded, 5 appended, 1 deleted and 1 more appended make 25.
  EXPECT_EQ(View(*Cursor).Count, kSeedRecords + 5);
}

// The second process of the tests above; does nothing unless started by
// them.
TEST(CursorConflictChild, PlaysTheRoleItIsGiven) {
  const char* role = ::getenv(kRoleVariable);
  const char* folder = ::getenv(kFolderVariable);
  // In an ordinary run of the test program neither variable is set, and the test skips itself.
  if (role == nullptr || folder == nullptr) GTEST_SKIP() << "started by the two-process tests";
  test_support::StartedDataEngine({.Locales = false});
  std::int32_t result = -1;
  {
    TDataSession session(GetDataEngine());
    // Few retries with a short wait, so that a lock held by the parent is reported as refused
    // soon.
    session.SetLockRetries(2);
    session.SetLockWait(10);
    TDataDirectory directory(session, "shop", folder);
    TDataCursor& cursor = TDataCursor::Create(directory);
    cursor.SetTableName("items");
    cursor.OpenCursor();
    Bytes record(cursor.RecordSize());
    const std::string name = role;
    // An engine error from the role becomes the number handed to the parent; 0 means the role went
    // through.
    result = ErrorCodeOf([&] {
      if (name == "lock-pessimistic") {
        session.SetLockProtocol(kPessimistic);
        Seek(cursor, 1, record, true);
        cursor.CancelRecord();
      } else if (name == "modify-optimistic") {
        session.SetLockProtocol(kOptimistic);
        Seek(cursor, 1, record, true);
        PutText(cursor, kName, record.data(), "child");
        cursor.ModifyRecord(record.data());
      } else if (name == "lock-every-record") {
        std::string seen;
        for (std::int32_t number = 1; number <= 30; ++number) {
          // Each lock has its own error check, so one refused record does not end the walk over
          // the other 29.
          const std::int32_t code = ErrorCodeOf([&] {
            cursor.LockRecord(number);
            cursor.UnlockRecord(number);
          });
          // A code other than a refused lock would also be written as L, so this check is what
          // tells the two apart, through the child's exit status.
          EXPECT_TRUE(code == 0 || code == ROVIDA_RECLOCKFAILED) << number << ": " << code;
          seen += code == 0 ? '.' : 'L';
        }
        const std::int32_t code = ErrorCodeOf([&] {
          cursor.LockTable();
          cursor.UnlockTable();
        });
        seen += code == 0 ? 't' : 'T';
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the child goes on.
        std::ofstream(std::filesystem::path(folder) / "child-locks") << seen;
      } else if (name == "delete-rank-2") {
        Seek(cursor, 2, record, false);
        cursor.DeleteRecord(record.data());
      } else {
        ADD_FAILURE() << "unknown role " << name;
      }
    });
    // The cursor goes before the directory and session it was created on, which end with this
    // block.
    cursor.Destroy();
  }
  // Written last, after the session is closed, and read by the parent once this process has ended.
  std::ofstream(std::filesystem::path(folder) / "child-result") << result;
}

}  // namespace
}  // namespace rovida
