// A walk in index order over a filter that selects too many rows for a
// filter key list steps from bit to bit of the filter's bitmap. Where the
// bitmap is the condition's exact answer and the table is as it was when
// the bitmap was built, the walk takes a record's bit for the condition's
// answer; once the table moved on (another cursor's write, a rollback that
// a later write brings the stamp back over), it must show only the rows
// that pass now.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime/data_session.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/cursor_expression_services.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/filters/names_table_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kGroup = 2;
constexpr std::int32_t kRows = 400;

// Group 1: every second code, far more rows than a filter key list takes.
std::int32_t GroupOf(std::int32_t Code) { return Code % 2; }

class FilterBitmapNoteTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Grp", kDataTypeInteger)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "ByGrp";
    indexes[1].KeyFields[0] = kGroup;
    indexes[1].KeyFieldCount = 1;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, 1, indexes,
                        false);
    // Shared, so that a second cursor writes to it beside the filtered one.
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    Directory->StartTransaction(false);
    Bytes record(Cursor->RecordSize());
    for (std::int32_t code = 1; code <= kRows; ++code) {
      Cursor->InitRecord(record.data());
      const std::int32_t group = GroupOf(code);
      Cursor->PutField(kCode, record.data(), &code);
      Cursor->PutField(kGroup, record.data(), &group);
      Cursor->AppendRecord(record.data());
    }
    Directory->CommitTransaction(false, true, false);
    Cursor->SetIndexPos(0);
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName("items");
    Other->OpenCursor();
  }

  void TearDown() override {
    Other->Destroy();
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  static std::int32_t Field(TDataCursor& C, const Bytes& Record, std::uint16_t Number) {
    return testing_support::IntField(C, Record, Number);
  }

  // The codes Cursor shows, from the first on or from the last back.
  std::vector<std::int32_t> Walk(bool Backward = false) {
    std::vector<std::int32_t> codes;
    Bytes record(Cursor->RecordSize());
    if (Backward)
      Cursor->SetToEnd();
    else
      Cursor->SetToBegin();
    while ((Backward ? Cursor->GetPriorRecord(record.data())
                     : Cursor->GetNextRecord(record.data())) == 0 &&
           codes.size() <= kRows)
      codes.push_back(Field(*Cursor, record, kCode));
    if (Backward) std::reverse(codes.begin(), codes.end());
    return codes;
  }

  // Moves row Code to Group through C.
  static void SetGroup(TDataCursor& C, std::int32_t Code, std::int32_t Group) {
    testing_support::SetRowField(C, Code, kGroup, Group);
  }

  // Moves row Code to Group in a session of its own, which stands for
  // another process.
  void MoveInOtherSession(std::int32_t Code, std::int32_t Group) {
    TDataSession session(GetDataEngine());
    TDataDirectory directory(session, "shop", Folder);
    TDataCursor& other = TDataCursor::Create(directory);
    other.SetTableName("items");
    other.OpenCursor();
    other.SetIndexPos(0);
    SetGroup(other, Code, Group);
    other.Destroy();
  }

  TFilter* AddActive(const std::string& Text) {
    TFilter* handle = nullptr;
    Cursor->AddFilter(0, Text, nullptr, false, nullptr, false, true, false, false, handle);
    Cursor->ActivateFilter(handle);
    return handle;
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
  // The table's stamp when the filter was built.
  std::int32_t Stamp = 0;
};

std::vector<std::int32_t> GroupOne() {
  std::vector<std::int32_t> codes;
  for (std::int32_t code = 1; code <= kRows; ++code)
    if (GroupOf(code) == 1) codes.push_back(code);
  return codes;
}

TEST_F(FilterBitmapNoteTest, AWalkShowsOnlyTheRowsThatPassAsTheTableIsNow) {
  // Each case changes the table after the filter was built and walked once;
  // the walks after it must leave out the rows that no longer pass.
  struct TCase {
    const char* Name;
    const char* Filter;
    std::function<void()> Change;
    std::vector<std::int32_t> Gone;
  };
  const std::vector<TCase> cases = {
      {"nothing changed", "Grp = 1", [] {}, {}},
      {"another cursor moved a row out", "Grp = 1", [this] { SetGroup(*Other, 101, 5); }, {101}},
      {"another cursor moved a row out of a range",
       "Grp BETWEEN 1 AND 3",
       [this] { SetGroup(*Other, 203, 0); },
       {203}},
      {"another process moved a row out, caught up with",
       "Grp = 1",
       [this] {
         MoveInOtherSession(305, 4);
         Cursor->CatchUpWithTable();
       },
       {305}},
      {"another process moved a row out, under strict change detection",
       "Grp BETWEEN 1 AND 2",
       [this] {
         Session->SetStrictChangeDetection(true);
         MoveInOtherSession(307, 4);
       },
       {307}},
      {"a rolled-back move in, the stamp brought back by a write",
       "Grp = 1",
       [this] {
         // Row 8 passes while the filter is built in the transaction only.
         Directory->RollbackTransaction(false);
         Directory->StartTransaction(false);
         SetGroup(*Other, 10, 0);
         ASSERT_EQ(Cursor->DataTable()->LastDataUpdateStamp(), Stamp);
         Directory->CommitTransaction(false, true, false);
       },
       {8}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool rolled_back = std::string(c.Name).find("rolled-back") != std::string::npos;
    std::vector<std::int32_t> want = GroupOne();
    if (rolled_back) {
      Directory->StartTransaction(false);
      SetGroup(*Other, 8, 1);
      want.insert(want.begin() + 4, 8);
    }
    TFilter* filter = AddActive(c.Filter);
    ASSERT_TRUE(Cursor->FilterKeys().empty());
    Stamp = Cursor->DataTable()->LastDataUpdateStamp();
    ASSERT_EQ(Walk(), want);
    c.Change();
    std::erase_if(want, [&](std::int32_t Code) {
      return std::find(c.Gone.begin(), c.Gone.end(), Code) != c.Gone.end();
    });
    EXPECT_EQ(Walk(), want);
    EXPECT_EQ(Walk(true), want);
    Cursor->DropFilter(filter);
    Session->SetStrictChangeDetection(false);
    // The next case starts from every row in its own group again.
    for (const std::int32_t code : c.Gone) SetGroup(*Other, code, GroupOf(code));
  }
}

// Every row's name begins as "abc" does but for a letter's case or accent,
// or nearly so: an index's range of 'abc*' is no answer on its own, and the
// filter selects too many rows for a filter key list.
class FilterBitmapTextTest : public testing_support::NamesTableTest {
 protected:
  void SetUp() override {
    NamesTableTest::SetUp();
    CreateNames(700, [](std::int32_t code) {
      return std::string(testing_support::kNameLeads[code % std::size(testing_support::kNameLeads)]) + "-" +
             std::to_string(code);
    });
  }

  // The codes the filter Text lets a walk over the bitmap show.
  std::vector<std::int32_t> Codes(const std::string& Text) {
    std::size_t listed = 0;
    std::vector<std::int32_t> codes = NamesTableTest::Codes(Text, listed);
    EXPECT_EQ(listed, 0u);
    return codes;
  }
};

TEST_F(FilterBitmapTextTest, AWalkOverAnIndexedTextRangeShowsWhatTheConditionAccepts) {
  for (const char* lead : {"abc", "Abc", "ABC",
                           "\xE1"
                           "bc"}) {
    SCOPED_TRACE(lead);
    const std::vector<std::int32_t> checked = Codes(std::string("Copy = '") + lead + "*'");
    ASSERT_FALSE(checked.empty());
    EXPECT_EQ(Codes(std::string("Name = '") + lead + "*'"), checked);
    EXPECT_EQ(Codes(std::string("Name <> '") + lead + "*'"),
              Codes(std::string("Copy <> '") + lead + "*'"));
  }
}

}  // namespace
}  // namespace rovida
