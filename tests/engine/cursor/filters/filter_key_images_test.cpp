// The filter key list of a table no other process can change keeps each
// listed record as it was read for the list: a walk shows those images
// without reading the records again, and only while the table is as it was
// then. A write, and a rolled-back transaction, leave the walk showing the
// records as they are now. A shared table's list keeps the images of the
// records it read through the cache: a walk shows them while no other
// process changed the table, and the records as they are after one did.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/filters/names_table_fixture.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/storage/data_file.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CreateIndexedTable;
using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kGroup = 2;
constexpr std::uint16_t kNote = 3;
constexpr std::int32_t kRows = 3000;

// Group 0: every 100th code, 30 rows spread over the file (1 % of them).
std::int32_t GroupOf(std::int32_t Code) { return Code % 100 == 0 ? 0 : Code % 7 + 1; }

// A listed row: its code and its note.
struct TRow {
  std::int32_t Code = 0;
  std::int32_t Note = 0;
  bool operator==(const TRow&) const = default;
};

class FilterKeyImagesTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
    Cursor = &CreateIndexedTable(*Directory, "items",
                                 {MakeField("Code", kDataTypeInteger), MakeField("Grp", kDataTypeInteger),
                                  MakeField("Note", kDataTypeInteger)},
                                 "ByGrp", kGroup);
    Directory->StartTransaction(false);
    Bytes record(Cursor->RecordSize());
    for (std::int32_t code = 1; code <= kRows; ++code) {
      Cursor->InitRecord(record.data());
      const std::int32_t group = GroupOf(code);
      Cursor->PutField(kCode, record.data(), &code);
      Cursor->PutField(kGroup, record.data(), &group);
      Cursor->PutField(kNote, record.data(), &code);
      Cursor->AppendRecord(record.data());
    }
    Directory->CommitTransaction(false, true, false);
    // Listed in the order of the primary index, from another index's keys.
    Cursor->SetIndexPos(0);
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  static std::int32_t Field(TDataCursor& C, const Bytes& Record, std::uint16_t Number) {
    return testing_support::IntField(C, Record, Number);
  }

  // The rows Cursor shows, from the first on or from the last back.
  std::vector<TRow> Walk(bool Backward = false) {
    std::vector<TRow> rows;
    Bytes record(Cursor->RecordSize());
    if (Backward)
      Cursor->SetToEnd();
    else
      Cursor->SetToBegin();
    while ((Backward ? Cursor->GetPriorRecord(record.data()) : Cursor->GetNextRecord(record.data())) == 0 &&
           rows.size() <= kRows)
      rows.push_back({Field(*Cursor, record, kCode), Field(*Cursor, record, kNote)});
    if (Backward) std::reverse(rows.begin(), rows.end());
    return rows;
  }

  // Sets the note of row Code through C.
  static void SetNote(TDataCursor& C, std::int32_t Code, std::int32_t Note) {
    testing_support::SetRowField(C, Code, kNote, Note);
  }

  TFilter* AddActive(const std::string& Text) {
    TFilter* handle = nullptr;
    Cursor->AddFilter(0, Text, nullptr, false, nullptr, false, true, false, false, handle);
    Cursor->ActivateFilter(handle);
    return handle;
  }

  TDataCursor* Cursor = nullptr;
};

std::vector<TRow> GroupZero() {
  std::vector<TRow> rows;
  for (std::int32_t code = 1; code <= kRows; ++code)
    if (GroupOf(code) == 0) rows.push_back({code, code});
  return rows;
}

TEST_F(FilterKeyImagesTest, AWalkShowsTheListedRecordsWithoutReadingThemAgain) {
  for (const char* text : {"Grp = 0", "Grp * 2 = 0"}) {
    SCOPED_TRACE(text);
    TFilter* filter = AddActive(text);
    ASSERT_EQ(Cursor->FilterKeys().size(), GroupZero().size());
    const TDataFile& data = Cursor->DataTable()->DataFile();
    const std::int64_t asked = static_cast<std::int64_t>(data.CacheHits()) + data.CacheMisses();
    EXPECT_EQ(Walk(), GroupZero());
    EXPECT_EQ(Walk(true), GroupZero());
    // Both walks: the records at both ends at most, not every listed one.
    EXPECT_LE(static_cast<std::int64_t>(data.CacheHits()) + data.CacheMisses() - asked, 8);
    Cursor->DropFilter(filter);
  }
}

TEST_F(FilterKeyImagesTest, StepsEitherWayShowEachListedRowInTurnAndAChangeAhead) {
  // A step forward from a listed row goes straight to the next image; steps
  // back, a row changed ahead and the far end must leave each step where
  // the walk through the index leaves it.
  std::vector<TRow> rows = GroupZero();
  TFilter* filter = AddActive("Grp = 0");
  Bytes record(Cursor->RecordSize());
  // One step forward ('+') or back ('-'); at follows the row shown.
  std::size_t at = 0;
  const auto step = [&](char Way) {
    const bool forward = Way == '+';
    at = forward ? at + 1 : at - 1;
    return (forward ? Cursor->GetNextRecord(record.data()) : Cursor->GetPriorRecord(record.data())) == 0;
  };
  const auto shown = [&] { return TRow{Field(*Cursor, record, kCode), Field(*Cursor, record, kNote)}; };
  struct Case {
    const char* Steps;
    // The note of the row this many after the first is changed first.
    std::size_t ChangeAhead;
  };
  for (const Case& c : {Case{"+++-+--+++", 0}, Case{"++-+++-", 2}, Case{"+-+-++", 1}}) {
    SCOPED_TRACE(c.Steps);
    Cursor->SetToBegin();
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    at = 0;
    ASSERT_EQ(shown(), rows[at]);
    if (c.ChangeAhead > 0) {
      // Made through the cursor on that row, then back to the first.
      for (std::size_t i = 0; i < c.ChangeAhead; ++i) ASSERT_TRUE(step('+'));
      ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
      const std::int32_t note = -rows[at].Code;
      Cursor->PutField(kNote, record.data(), &note);
      Cursor->ModifyRecord(record.data());
      rows[at].Note = note;
      for (std::size_t i = 0; i < c.ChangeAhead; ++i) ASSERT_TRUE(step('-'));
      ASSERT_EQ(shown(), rows[at]);
    }
    for (const char* way = c.Steps; *way != 0; ++way) {
      ASSERT_TRUE(step(*way));
      EXPECT_EQ(shown(), rows[at]) << "after step " << (way - c.Steps);
    }
  }
  // Past the last row the walk ends; a step back shows the last.
  std::size_t shown_rows = 0;
  Cursor->SetToBegin();
  while (Cursor->GetNextRecord(record.data()) == 0) ++shown_rows;
  EXPECT_EQ(shown_rows, rows.size());
  EXPECT_NE(Cursor->GetNextRecord(record.data()), 0);
  ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
  EXPECT_EQ(shown(), rows.back());
  Cursor->DropFilter(filter);
}

TEST_F(FilterKeyImagesTest, AWalkShowsTheRecordsAsTheyAreAfterAnyChange) {
  // Each change is made through the filtered cursor after the list was
  // built and walked; the walks after it must show it. The cases follow on
  // from one another: each changes the rows wanted from then on.
  struct Case {
    const char* Name;
    std::int32_t Code;
    std::function<void(Bytes&)> Change;
    std::function<void(std::vector<TRow>&)> Wanted;
  };
  const auto at = [](std::vector<TRow>& Rows, std::int32_t Code) {
    return std::find_if(Rows.begin(), Rows.end(), [&](const TRow& R) { return R.Code == Code; });
  };
  const std::vector<Case> cases = {
      {"a listed row's note", 400,
       [this](Bytes& R) {
         const std::int32_t note = -7;
         Cursor->PutField(kNote, R.data(), &note);
         Cursor->ModifyRecord(R.data());
       },
       [&](std::vector<TRow>& Rows) { at(Rows, 400)->Note = -7; }},
      {"a listed row moved out", 600,
       [this](Bytes& R) {
         const std::int32_t group = 3;
         Cursor->PutField(kGroup, R.data(), &group);
         Cursor->ModifyRecord(R.data());
       },
       [&](std::vector<TRow>& Rows) { Rows.erase(at(Rows, 600)); }},
      {"a listed row deleted", 800, [this](Bytes& R) { Cursor->DeleteRecord(R.data()); },
       [&](std::vector<TRow>& Rows) { Rows.erase(at(Rows, 800)); }},
  };
  std::vector<TRow> want = GroupZero();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFilter* filter = AddActive("Grp = 0");
    ASSERT_EQ(Cursor->FilterKeys().size(), want.size());
    ASSERT_EQ(Walk(), want);
    // Through the filtered cursor, on its way along the list.
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(record.data()) == 0)
      if (Field(*Cursor, record, kCode) == c.Code) break;
    ASSERT_EQ(Field(*Cursor, record, kCode), c.Code);
    ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
    c.Change(record);
    c.Wanted(want);
    EXPECT_EQ(Walk(), want);
    EXPECT_EQ(Walk(true), want);
    Cursor->DropFilter(filter);
  }
}

TEST_F(FilterKeyImagesTest, ARolledBackChangeIsNotShownEvenWhenTheStampComesBack) {
  // The list is built inside a transaction that changed a listed row; the
  // rollback undoes the change, and a second transaction's one write brings
  // the table's stamp back to what it was when the list was built.
  Directory->StartTransaction(false);
  SetNote(*Cursor, 400, -7);
  TFilter* filter = AddActive("Grp = 0");
  ASSERT_EQ(Cursor->FilterKeys().size(), GroupZero().size());
  const std::int32_t stamp = Cursor->DataTable()->LastDataUpdateStamp();
  Directory->RollbackTransaction(false);
  Directory->StartTransaction(false);
  SetNote(*Cursor, 1000, -1);
  EXPECT_EQ(Cursor->DataTable()->LastDataUpdateStamp(), stamp);
  std::vector<TRow> want = GroupZero();
  want[9].Note = -1;
  EXPECT_EQ(Walk(), want);
  EXPECT_EQ(Walk(true), want);
  Directory->CommitTransaction(false, true, false);
  Cursor->DropFilter(filter);
}

TEST_F(FilterKeyImagesTest, EachListShowsOnlyItsOwnRowsWhateverListCameBefore) {
  // A list is made from the memory of the one dropped before it: longer
  // and shorter lists, in two orders with keys of different lengths.
  struct TCase {
    const char* Text;
    std::uint8_t IndexPos;
    std::int32_t LastCode;
  };
  const TCase cases[] = {{"Grp = 0", 0, kRows},
                         {"Grp = 0 AND Code <= 1500", 1, 1500},
                         {"Grp = 0", 1, kRows},
                         {"Grp = 0 AND Code <= 600", 0, 600},
                         {"Grp = 0", 0, kRows}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " in order " + std::to_string(c.IndexPos));
    Cursor->SetIndexPos(c.IndexPos);
    TFilter* filter = AddActive(c.Text);
    std::vector<TRow> want = GroupZero();
    std::erase_if(want, [&](const TRow& Row) { return Row.Code > c.LastCode; });
    EXPECT_EQ(Cursor->FilterKeys().size(), want.size());
    EXPECT_EQ(Walk(), want);
    EXPECT_EQ(Walk(true), want);
    Cursor->DropFilter(filter);
  }
}

TEST_F(FilterKeyImagesTest, ChangesWaitingInTheCacheAreListedAsTheyAreNow) {
  // Written in a transaction and not yet in the file: the list takes these
  // records from the cache, the others may come straight from the file.
  Directory->StartTransaction(false);
  SetNote(*Cursor, 400, -7);
  SetNote(*Cursor, 2900, -29);
  ASSERT_TRUE(Cursor->DataTable()->DataFile().HasDirtyBuffers());
  std::vector<TRow> want = GroupZero();
  want[3].Note = -7;
  want[28].Note = -29;
  TFilter* filter = AddActive("Grp = 0");
  ASSERT_EQ(Cursor->FilterKeys().size(), want.size());
  EXPECT_EQ(Walk(), want);
  EXPECT_EQ(Walk(true), want);
  Cursor->DropFilter(filter);
  Directory->CommitTransaction(false, true, false);
  // Written now: the same rows, straight from the file.
  ASSERT_FALSE(Cursor->DataTable()->DataFile().HasDirtyBuffers());
  filter = AddActive("Grp = 0");
  ASSERT_EQ(Cursor->FilterKeys().size(), want.size());
  EXPECT_EQ(Walk(), want);
  Cursor->DropFilter(filter);
}

// Opened shared, the table's list is read through the cache, and the
// condition answers for each record as it is read. A walk shows what it
// accepts, and after another cursor's write takes a listed row out of it,
// no longer that row.
TEST_F(FilterKeyImagesTest, ASharedTablesListShowsTheRowsAsTheyAreAfterAnotherCursorsWrite) {
  Cursor->CloseCursor();
  Cursor->SetExclusive(false);
  Cursor->OpenCursor();
  Cursor->SetIndexPos(0);
  ASSERT_FALSE(Cursor->DataTable()->DataFile().HeldAlone());
  TDataCursor& other = TDataCursor::Create(*Directory);
  other.SetTableName("items");
  other.OpenCursor();
  TFilter* filter = AddActive("Grp = 0");
  std::vector<TRow> want = GroupZero();
  ASSERT_EQ(Cursor->FilterKeys().size(), want.size());
  EXPECT_EQ(Walk(), want);
  Bytes record(other.RecordSize());
  other.SetToBegin();
  while (other.GetNextRecord(record.data()) == 0 && Field(other, record, kCode) != 400) {
  }
  ASSERT_EQ(other.GetCurrentRecord(record.data(), true), 0);
  const std::int32_t group = 3;
  other.PutField(kGroup, record.data(), &group);
  other.ModifyRecord(record.data());
  want.erase(want.begin() + 3);
  EXPECT_EQ(Walk(), want);
  EXPECT_EQ(Walk(true), want);
  Cursor->DropFilter(filter);
  other.Destroy();
}

// A shared table's list walked, then changed by another session, which
// stands for another process: its commits reach this session when the
// table looks at its stamp (at a cache miss, a catch-up, and at every read
// under strict change detection). From then on each walk must show the
// rows as they are now, not as the list read them.
TEST_F(FilterKeyImagesTest, ASharedTablesListShowsAnotherProcesssChangesOnceSeen) {
  Cursor->CloseCursor();
  Cursor->SetExclusive(false);
  Cursor->OpenCursor();
  Cursor->SetIndexPos(0);
  ASSERT_FALSE(Cursor->DataTable()->DataFile().HeldAlone());
  struct TCase {
    const char* Name;
    bool Strict;
    // Rows whose note the other session changes, and one it moves out.
    std::int32_t First;
    std::int32_t Last;
    std::int32_t Out;
  };
  std::vector<TRow> want = GroupZero();
  const auto at = [&](std::int32_t Code) {
    return std::find_if(want.begin(), want.end(), [&](const TRow& R) { return R.Code == Code; });
  };
  for (const TCase& c : {TCase{"caught up with", false, 100, 2900, 1500}, TCase{"strict change detection", true, 200, 2800, 1600}}) {
    SCOPED_TRACE(c.Name);
    Session->SetStrictChangeDetection(c.Strict);
    TFilter* filter = AddActive("Grp = 0");
    ASSERT_EQ(Cursor->FilterKeys().size(), want.size());
    ASSERT_EQ(Walk(), want);
    {
      TDataSession session(GetDataEngine());
      TDataDirectory directory(session, "shop", Folder);
      TDataCursor& other = TDataCursor::Create(directory);
      other.SetTableName("items");
      other.OpenCursor();
      other.SetIndexPos(0);
      Bytes record(other.RecordSize());
      other.SetToBegin();
      while (other.GetNextRecord(record.data()) == 0) {
        const std::int32_t code = Field(other, record, kCode);
        if (code != c.First && code != c.Last && code != c.Out) continue;
        ASSERT_EQ(other.GetCurrentRecord(record.data(), true), 0);
        const std::int32_t note = -code;
        const std::int32_t group = 5;
        other.PutField(code == c.Out ? kGroup : kNote, record.data(), code == c.Out ? &group : &note);
        other.ModifyRecord(record.data());
      }
      other.Destroy();
    }
    if (!c.Strict) Cursor->CatchUpWithTable();
    at(c.First)->Note = -c.First;
    at(c.Last)->Note = -c.Last;
    want.erase(at(c.Out));
    EXPECT_EQ(Walk(), want);
    EXPECT_EQ(Walk(true), want);
    Cursor->DropFilter(filter);
  }
  Session->SetStrictChangeDetection(false);
}

// A walk takes an image's mark for the filters' answer while their count
// of changes stays as it was when the list was checked: every change of a
// filter, or of the list of them, must move it.
TEST_F(FilterKeyImagesTest, EveryChangeOfTheFiltersMovesTheirCount) {
  TFilter* kept = AddActive("Grp = 0");
  TFilter* other = nullptr;
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  };
  const std::vector<TCase> cases = {
      {"a filter added",
       [&] { Cursor->AddFilter(0, "Code > 5", nullptr, false, nullptr, false, true, false, false, other); }},
      {"a filter switched on", [&] { Cursor->ActivateFilter(other); }},
      {"a filter switched off", [&] { Cursor->DeactivateFilter(other); }},
      {"a filter's constants taken again", [&] { Cursor->ResetFilter(kept, nullptr, nullptr, nullptr, 0); }},
      {"a filter dropped", [&] { Cursor->DropFilter(other); }},
      {"every filter dropped", [&] { Cursor->DropFilter(nullptr); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::uint64_t before = Cursor->FilterChanges();
    c.Change();
    EXPECT_NE(Cursor->FilterChanges(), before);
  }
}

// Among many other names, every 50th row's begins as "abc" does but for a
// letter's case or accent.
class FilterKeyImageChecksTest : public testing_support::NamesTableTest {
 protected:
  void SetUp() override {
    NamesTableTest::SetUp();
    CreateNames(kRows, [](std::int32_t code) {
      return (code % 50 == 0 ? std::string(testing_support::kNameLeads[(code / 50) % std::size(testing_support::kNameLeads)])
                             : std::string("zz")) +
             "-" + std::to_string(code);
    });
  }
};

TEST_F(FilterKeyImageChecksTest, AWalkOverTheIndexedListShowsWhatTheConditionAccepts) {
  for (const char* lead : {"abc", "Abc", "ABC", "\xE1" "bc"}) {
    SCOPED_TRACE(lead);
    std::size_t listed = 0;
    const std::vector<std::int32_t> checked = Codes(std::string("Copy = '") + lead + "*'", listed);
    ASSERT_FALSE(checked.empty());
    const std::vector<std::int32_t> indexed = Codes(std::string("Name = '") + lead + "*'", listed);
    // The indexed filter walked its list, with the records' images.
    EXPECT_GT(listed, 0u);
    EXPECT_EQ(indexed, checked);
  }
}

}  // namespace
}  // namespace rovida
