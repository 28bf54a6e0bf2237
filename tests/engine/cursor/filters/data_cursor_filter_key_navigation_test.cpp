// Navigation through the sorted key list of a filter that few records
// pass: forwards, backwards, turning, logical numbers, and staying exact
// while this cursor writes or another one writes during the walk. Each walk is
// checked against the same walk with the list switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kGroup = 2;
constexpr std::uint8_t kPrimary = 0;
constexpr std::uint8_t kByGroup = 1;
constexpr std::int32_t kRows = 3000;

// Group 0 holds pairs of neighbours spread over the whole table: 30 rows,
// 1 % of the slots.
std::int32_t GroupOf(std::int32_t Code) { return Code % 200 <= 1 ? 0 : Code % 97 + 1; }

class CursorFilterKeyNavigationTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Grp", kDataTypeInteger)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[kPrimary].KeyFields[0] = kCode;
    indexes[kPrimary].KeyFieldCount = 1;
    indexes[kPrimary].KeyUnique = true;
    indexes[kByGroup].IndexName = "ByGrp";
    indexes[kByGroup].KeyFields[0] = kGroup;
    indexes[kByGroup].KeyFieldCount = 1;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, 2, fields, 1, indexes, false);
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    Directory->StartTransaction(false);
    for (std::int32_t code = 0; code < kRows; ++code) Append(*Cursor, code, GroupOf(code));
    Directory->CommitTransaction(false, true, false);
  }

  void TearDown() override {
    if (Other != nullptr) Other->Destroy();
    Cursor->Destroy();
    GetDataEngine().SetFilterIndexThreshhold(1);
    CursorFolderTest::TearDown();
  }

  static void Append(TDataCursor& C, std::int32_t Code, std::int32_t Group) {
    Bytes record(C.RecordSize());
    C.InitRecord(record.data());
    C.PutField(kCode, record.data(), &Code);
    C.PutField(kGroup, record.data(), &Group);
    C.AppendRecord(record.data());
  }

  static std::int32_t CodeOf(TDataCursor& C, const Bytes& Record) {
    std::int32_t code = 0;
    bool blank = false;
    C.GetField(kCode, Record.data(), &code, blank);
    return code;
  }

  // The codes from the first record on, or from the last one back.
  static std::vector<std::int32_t> Walk(TDataCursor& C, bool Backward = false) {
    std::vector<std::int32_t> codes;
    Bytes record(C.RecordSize());
    if (Backward) {
      C.SetToEnd();
      while (C.GetPriorRecord(record.data()) == 0 && codes.size() <= kRows)
        codes.push_back(CodeOf(C, record));
    } else {
      C.SetToBegin();
      while (C.GetNextRecord(record.data()) == 0 && codes.size() <= kRows)
        codes.push_back(CodeOf(C, record));
    }
    return codes;
  }

  // The same walk with the key list switched off (threshold 0).
  std::vector<std::int32_t> WalkWithoutList(TFilter* Filter, bool Backward = false) {
    GetDataEngine().SetFilterIndexThreshhold(0);
    Cursor->DeactivateFilter(Filter);
    Cursor->ActivateFilter(Filter);
    EXPECT_TRUE(Cursor->FilterKeys().empty());
    std::vector<std::int32_t> codes = Walk(*Cursor, Backward);
    GetDataEngine().SetFilterIndexThreshhold(1);
    Cursor->DeactivateFilter(Filter);
    Cursor->ActivateFilter(Filter);
    return codes;
  }

  TFilter* AddActive(const std::string& Text) {
    TFilter* handle = nullptr;
    Cursor->AddFilter(0, Text, nullptr, false, nullptr, false, true, false, false, handle);
    Cursor->ActivateFilter(handle);
    return handle;
  }

  TDataCursor& OpenOther() {
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName("items");
    Other->OpenCursor();
    return *Other;
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
};

std::vector<std::int32_t> GroupZero() {
  std::vector<std::int32_t> codes;
  for (std::int32_t code = 0; code < kRows; ++code)
    if (GroupOf(code) == 0) codes.push_back(code);
  return codes;
}

TEST_F(CursorFilterKeyNavigationTest, WalksForwardsAndBackwardsThroughTheList) {
  // Filters on the index in use and on another one, indexed or evaluated.
  for (const char* text : {"Grp = 0", "Grp < 1", "Grp * 2 = 0"}) {
    for (const std::uint8_t index : {kPrimary, kByGroup}) {
      SCOPED_TRACE(std::string(text) + " on index " + std::to_string(index));
      Cursor->SetIndexPos(index);
      TFilter* filter = AddActive(text);
      ASSERT_EQ(Cursor->FilterKeys().size(), GroupZero().size());
      EXPECT_EQ(Cursor->FilterKeyIndexPos(), index);
      std::vector<std::int32_t> forward = Walk(*Cursor);
      EXPECT_EQ(forward, WalkWithoutList(filter));
      std::vector<std::int32_t> sorted = forward;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, GroupZero());
      std::vector<std::int32_t> backward = Walk(*Cursor, true);
      std::reverse(backward.begin(), backward.end());
      EXPECT_EQ(backward, forward);
      Cursor->DropFilter(filter);
    }
  }
}

TEST_F(CursorFilterKeyNavigationTest, TurnsAtBothEndsAndKeepsLogicalNumbers) {
  Cursor->SetIndexPos(kPrimary);
  TFilter* filter = AddActive("Grp = 0");
  const std::vector<std::int32_t> codes = GroupZero();
  Bytes record(Cursor->RecordSize());
  // Turning in the middle gives the record before.
  Cursor->SetToBegin();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(*Cursor, record), codes[3]);
  // Past the last record: EOF, and the cursor can still step back onto it.
  Cursor->SetToEnd();
  ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(*Cursor, record), codes.back());
  EXPECT_EQ(Cursor->GetNextRecord(record.data()), ROVIDA_EOF);
  ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(*Cursor, record), codes.back());
  // Before the first: BOF, then forward onto the first again.
  Cursor->SetToBegin();
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  EXPECT_EQ(Cursor->GetPriorRecord(record.data()), ROVIDA_BOF);
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(*Cursor, record), codes.front());
  // The logical number of a listed record is its place in the index.
  Cursor->SetToBegin();
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  EXPECT_EQ(Cursor->RecordNumber(), codes[2] + 1);
  Cursor->DropFilter(filter);
}

TEST_F(CursorFilterKeyNavigationTest, FollowsThisCursorsWrites) {
  Cursor->SetIndexPos(kPrimary);
  TFilter* filter = AddActive("Grp = 0");
  const std::vector<std::int32_t> codes = GroupZero();
  Bytes record(Cursor->RecordSize());
  // One record leaves the group, one is deleted, a new one joins.
  Cursor->SetToBegin();
  for (std::size_t i = 0; i <= 5; ++i) ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  ASSERT_EQ(CodeOf(*Cursor, record), codes[5]);
  Cursor->DeleteRecord(record.data());
  Cursor->SetToBegin();
  for (std::size_t i = 0; i <= 2; ++i) ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  ASSERT_EQ(CodeOf(*Cursor, record), codes[2]);
  ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
  const std::int32_t moved = 5;
  Cursor->PutField(kGroup, record.data(), &moved);
  Cursor->ModifyRecord(record.data());
  Append(*Cursor, kRows + 10, 0);
  std::vector<std::int32_t> want;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (i != 2 && i != 5) want.push_back(codes[i]);
  want.push_back(kRows + 10);
  EXPECT_EQ(Cursor->FilterKeys().size(), want.size());
  EXPECT_EQ(Walk(*Cursor), want);
  EXPECT_EQ(Walk(*Cursor, true), std::vector<std::int32_t>(want.rbegin(), want.rend()));
  EXPECT_EQ(Walk(*Cursor), WalkWithoutList(filter));
  Cursor->DropFilter(filter);
}

TEST_F(CursorFilterKeyNavigationTest, SkipsRecordsAnotherCursorDeletedOrMovedMidWalk) {
  Cursor->SetIndexPos(kPrimary);
  TFilter* filter = AddActive("Grp = 0");
  TDataCursor& other = OpenOther();
  const std::vector<std::int32_t> codes = GroupZero();
  Bytes record(Cursor->RecordSize());
  std::vector<std::int32_t> walked;
  Cursor->SetToBegin();
  while (Cursor->GetNextRecord(record.data()) == 0 && walked.size() <= codes.size()) {
    walked.push_back(CodeOf(*Cursor, record));
    if (walked.size() != 4) continue;
    // Ahead of the walk: one record deleted, one moved out of the group,
    // one far record moved in.
    Bytes row(other.RecordSize());
    other.SetToBegin();
    while (other.GetNextRecord(row.data()) == 0) {
      const std::int32_t code = CodeOf(other, row);
      if (code == codes[6]) {
        other.DeleteRecord(row.data());
      } else if (code == codes[9] || code == kRows - 5) {
        ASSERT_EQ(other.GetCurrentRecord(row.data(), true), 0);
        const std::int32_t group = code == codes[9] ? 7 : 0;
        other.PutField(kGroup, row.data(), &group);
        other.ModifyRecord(row.data());
      }
    }
  }
  std::vector<std::int32_t> want;
  for (const std::int32_t code : codes)
    if (code != codes[6] && code != codes[9]) want.push_back(code);
  want.push_back(kRows - 5);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(walked, want);
  EXPECT_EQ(Walk(*Cursor, true), std::vector<std::int32_t>(want.rbegin(), want.rend()));
  Cursor->DropFilter(filter);
}


TEST_F(CursorFilterKeyNavigationTest, LogicalNumbersStayExactAcrossLeavesAndWrites) {
  // Codes 0 .. 2999 in the primary index: a record's logical number is its
  // code + 1, and + 2 once two lower codes are added. The listed records lie
  // in one leaf, a few leaves apart and many leaves apart.
  Cursor->SetIndexPos(kPrimary);
  TFilter* filter = AddActive("Code IN (5, 6, 420, 700, 1500, 1501, 2999)");
  ASSERT_EQ(Cursor->FilterKeys().size(), 7u);
  const std::vector<std::int32_t> codes = {5, 6, 420, 700, 1500, 1501, 2999};
  std::vector<std::int32_t> walked;
  std::vector<std::int32_t> numbers;
  Bytes record(Cursor->RecordSize());
  Cursor->SetToBegin();
  while (Cursor->GetNextRecord(record.data()) == 0 && walked.size() <= codes.size()) {
    walked.push_back(CodeOf(*Cursor, record));
    numbers.push_back(Cursor->RecordNumber());
    // Another cursor adds two codes below every listed one, mid-walk.
    if (walked.size() == 3) {
      Append(OpenOther(), -1, 5);
      Append(*Other, -2, 5);
    }
  }
  EXPECT_EQ(walked, codes);
  std::vector<std::int32_t> want;
  for (std::size_t i = 0; i < codes.size(); ++i) want.push_back(codes[i] + (i < 3 ? 1 : 3));
  EXPECT_EQ(numbers, want);
  Cursor->DropFilter(filter);
}

TEST_F(CursorFilterKeyNavigationTest, LogicalNumbersStayExactSteppingToNeighbouringLeaves) {
  // Group 0 lies in pairs 200 codes apart: most steps through the list go to
  // the next or the previous leaf of the primary index. A record's logical
  // number is its code + 1, + 2 once another cursor adds a lower code.
  Cursor->SetIndexPos(kPrimary);
  TFilter* filter = AddActive("Grp = 0");
  const std::vector<std::int32_t> codes = GroupZero();
  Bytes record(Cursor->RecordSize());
  for (const bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    std::int32_t shift = backward ? 2 : 1;
    std::vector<std::int32_t> walked;
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> want;
    if (backward)
      Cursor->SetToEnd();
    else
      Cursor->SetToBegin();
    while ((backward ? Cursor->GetPriorRecord(record.data()) : Cursor->GetNextRecord(record.data())) == 0 &&
           walked.size() <= codes.size()) {
      walked.push_back(CodeOf(*Cursor, record));
      numbers.push_back(Cursor->RecordNumber());
      want.push_back(walked.back() + shift);
      if (walked.size() == 5 && !backward) {
        Append(OpenOther(), -1, 5);
        shift = 2;
      }
    }
    std::vector<std::int32_t> listed = codes;
    if (backward) std::reverse(listed.begin(), listed.end());
    EXPECT_EQ(walked, listed);
    EXPECT_EQ(numbers, want);
  }
  Cursor->DropFilter(filter);
}

TEST_F(CursorFilterKeyNavigationTest, AFilteredWalkReadsNoRejectedRecordsAhead) {
  // A cursor of its own, so that no record is in the cache yet; the primary
  // index lies in file order, where reading ahead used to take every
  // following slot, rejected or not.
  Cursor->Destroy();
  Cursor = &TDataCursor::Create(*Directory);
  Cursor->SetTableName("items");
  Cursor->OpenCursor();
  Cursor->SetIndexPos(kPrimary);
  // Without the key list, so that each record is reached by stepping.
  GetDataEngine().SetFilterIndexThreshhold(0);
  TFilter* filter = AddActive("Grp = 0");
  ASSERT_TRUE(Cursor->FilterKeys().empty());
  TDataFile& data = Cursor->DataTable()->DataFile();
  const std::int64_t before = data.TotalReads();
  EXPECT_EQ(Walk(*Cursor), GroupZero());
  // Each pair of neighbours may come in one read; nothing between pairs.
  const std::int64_t length = Cursor->DataTable()->RecordLength();
  EXPECT_LE(data.TotalReads() - before, static_cast<std::int64_t>(GroupZero().size() + 2) * length);
  Cursor->DropFilter(filter);
}

// --- a filter walked as a key range of the active index -------------------------------------------------

// What a walk shows: each record with its logical number, then the counts.
struct TSeen {
  std::vector<std::int32_t> Codes;
  std::vector<std::int32_t> Numbers;
  std::int32_t Count = 0;
  std::int32_t Passed = 0;
  bool operator==(const TSeen&) const = default;
};

class CursorFilterKeyRangeTest : public CursorFilterKeyNavigationTest {
 protected:
  TFilter* AddWalked(const std::string& Text, bool Walked) {
    TFilter* handle = nullptr;
    Cursor->AddFilter(0, Text, nullptr, false, nullptr, false, true, false, false, handle);
    handle->FWalkKeyRange = Walked;
    Cursor->ActivateFilter(handle);
    return handle;
  }

  TSeen See() {
    TSeen seen;
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(record.data()) == 0 && seen.Codes.size() <= kRows) {
      seen.Codes.push_back(CodeOf(*Cursor, record));
      seen.Numbers.push_back(Cursor->RecordNumber());
    }
    seen.Count = Cursor->RecordCount();
    seen.Passed = Cursor->FilterRecordCount();
    return seen;
  }

  // The same filter kept in bitmaps gives the same walk.
  TSeen SeeWithBitmaps(const std::string& Text) {
    TFilter* filter = AddWalked(Text, false);
    TSeen seen = See();
    Cursor->DropFilter(filter);
    return seen;
  }

  // Without bitmaps: neither the filter's own nor a key list was built.
  static bool WalkedWithoutBitmaps(TDataCursor& C, TFilter* Filter) {
    return C.FilterKeys().empty() && (!Filter->FFilterBitmap || Filter->FFilterBitmap->NumOfBits() == 0) &&
           C.FiltersInEffect() && !C.RangeInEffect();
  }
};

TEST_F(CursorFilterKeyRangeTest, AConditionOnTheActiveIndexIsWalkedAsItsKeyRange) {
  struct Case {
    const char* Text;
    std::uint8_t Index;
    bool Walked;
  };
  const Case cases[] = {
      {"Grp = 0", kByGroup, true},
      {"Grp BETWEEN 3 AND 5", kByGroup, true},
      {"Grp >= 95", kByGroup, true},
      {"Grp <= 1", kByGroup, true},
      {"Grp IN (7)", kByGroup, true},
      {"Code = 1200", kPrimary, true},
      {"Grp > 95", kByGroup, false},       // an exclusive end
      {"Grp IN (7, 9)", kByGroup, false},  // two ranges
      {"Grp = 0", kPrimary, false},        // another index
      {"Grp * 2 = 0", kByGroup, false},    // evaluated record by record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Cursor->SetIndexPos(c.Index);
    const TSeen want = SeeWithBitmaps(c.Text);
    ASSERT_FALSE(want.Codes.empty());
    TFilter* filter = AddWalked(c.Text, true);
    EXPECT_EQ(WalkedWithoutBitmaps(*Cursor, filter), c.Walked);
    EXPECT_EQ(See(), want);
    EXPECT_EQ(Walk(*Cursor, true), std::vector<std::int32_t>(want.Codes.rbegin(), want.Codes.rend()));
    // Record numbers and bookmarks lead to the same records.
    Bytes record(Cursor->RecordSize());
    const std::size_t middle = want.Codes.size() / 2;
    ASSERT_TRUE(Cursor->SetToRecordNumber(want.Numbers[middle]));
    ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), false), 0);
    EXPECT_EQ(CodeOf(*Cursor, record), want.Codes[middle]);
    Bytes bookmark(Cursor->BookmarkSize());
    Cursor->GetBookmark(bookmark.data());
    Cursor->SetToEnd();
    ASSERT_TRUE(Cursor->SetToBookmark(bookmark.data(), false));
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), middle + 1 < want.Codes.size() ? 0 : ROVIDA_EOF);
    if (middle + 1 < want.Codes.size()) {
      EXPECT_EQ(CodeOf(*Cursor, record), want.Codes[middle + 1]);
    }
    Cursor->DropFilter(filter);
  }
}

TEST_F(CursorFilterKeyRangeTest, TheKeyRangeGivesWayToRangesFiltersIndexesAndWrites) {
  Cursor->SetIndexPos(kByGroup);
  const TSeen zero = SeeWithBitmaps("Grp = 0");
  TFilter* walked = AddWalked("Grp BETWEEN 0 AND 2", true);
  ASSERT_TRUE(WalkedWithoutBitmaps(*Cursor, walked));
  // A second filter: both filters' bitmaps are built and combined.
  TFilter* second = AddActive("Grp < 1");
  EXPECT_EQ(See(), zero);
  Cursor->DropFilter(second);
  EXPECT_TRUE(Cursor->FilterKeys().empty());
  // The caller's range narrows it, and goes again.
  Bytes low(Cursor->RecordSize());
  Cursor->InitRecord(low.data());
  const std::int32_t group = 0;
  Cursor->PutField(kGroup, low.data(), &group);
  Cursor->SetRange(false, low.data(), 1, low.data(), 1);
  EXPECT_TRUE(Cursor->RangeInEffect());
  EXPECT_EQ(See().Codes, zero.Codes);
  Cursor->ResetRange();
  EXPECT_FALSE(Cursor->RangeInEffect());
  const TSeen all = See();
  // Another index: the bitmaps come back, in that index's order.
  Cursor->SetIndexPos(kPrimary);
  std::vector<std::int32_t> sorted = all.Codes;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(See().Codes, sorted);
  Cursor->SetIndexPos(kByGroup);
  EXPECT_EQ(See(), all);
  // Deactivated, then active again with the bitmaps skipped meanwhile.
  Cursor->DeactivateFilter(walked);
  EXPECT_EQ(See().Codes.size(), static_cast<std::size_t>(kRows));
  Cursor->ActivateFilter(walked);
  EXPECT_EQ(See(), all);
  // Writes of this cursor and of another one are in view at once.
  Append(*Cursor, kRows + 1, 1);
  Append(OpenOther(), kRows + 2, 2);
  Append(*Other, kRows + 3, 3);
  const TSeen after = See();
  EXPECT_EQ(after, SeeWithBitmaps("Grp BETWEEN 0 AND 2"));
  EXPECT_EQ(after.Count, all.Count + 2);
  Cursor->DropFilter(walked);
}

// --- asked of a cursor standing on a listed record ----------------------------------------------------

// What one way of using the place a listed walk stopped on shows, and the
// rest of the walk after it (forwards to the end, then three steps back).
using TPlaceUse = std::function<std::vector<std::int32_t>()>;

class CursorFilterKeyPlaceTest : public CursorFilterKeyNavigationTest {
 protected:
  // Stops on the Stop-th record of "Grp = 0" (primary order), uses the
  // place, then walks on.
  std::vector<std::int32_t> UseAndWalkOn(std::size_t Stop, const TPlaceUse& Use) {
    Cursor->SetIndexPos(kPrimary);
    TFilter* filter = AddActive("Grp = 0");
    Bytes record(Cursor->RecordSize());
    Cursor->SetToBegin();
    for (std::size_t i = 0; i <= Stop; ++i) EXPECT_EQ(Cursor->GetNextRecord(record.data()), 0);
    // An error is part of the answer.
    std::vector<std::int32_t> seen;
    try {
      seen = Use();
    } catch (const EROVIDAEngineError& e) {
      seen = {-static_cast<std::int32_t>(e.ErrorCode())};
    }
    seen.push_back(-1);
    while (Cursor->GetNextRecord(record.data()) == 0 && seen.size() <= 3 * kRows) {
      seen.push_back(CodeOf(*Cursor, record));
      seen.push_back(Cursor->RecordNumber());
    }
    for (int i = 0; i < 3 && Cursor->GetPriorRecord(record.data()) == 0; ++i)
      seen.push_back(CodeOf(*Cursor, record));
    Cursor->DropFilter(filter);
    return seen;
  }

  // The table as SetUp leaves it, in a new folder.
  void Fresh() {
    TearDown();
    Other = nullptr;
    SetUp();
  }

  // The same on a fresh table with the key list switched off.
  std::vector<std::int32_t> UseAndWalkOnWithoutList(std::size_t Stop, const TPlaceUse& Use) {
    Fresh();
    GetDataEngine().SetFilterIndexThreshhold(0);
    std::vector<std::int32_t> seen = UseAndWalkOn(Stop, Use);
    GetDataEngine().SetFilterIndexThreshhold(1);
    return seen;
  }

  // The current record, locked, with Field set to Value, written back.
  void ModifyCurrent(std::uint16_t Field, std::int32_t Value, bool RefreshFilters = true) {
    Bytes record(Cursor->CurrentRecordBuffer(), Cursor->CurrentRecordBuffer() + Cursor->RecordSize());
    ASSERT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
    Cursor->PutField(Field, record.data(), &Value);
    Cursor->ModifyRecord(record.data(), true, RefreshFilters);
  }
};

TEST_F(CursorFilterKeyPlaceTest, EveryUseOfAListedPlaceAnswersAsTheWalkThroughTheIndex) {
  const std::vector<std::int32_t> codes = GroupZero();
  // Each first thing asked of the place, as the cursor's own calls ask it.
  const std::vector<std::pair<const char*, TPlaceUse>> uses = {
      {"logical number", [this]() {
         return std::vector<std::int32_t>{Cursor->RecordNumber()};
       }},
      {"physical number", [this]() {
         return std::vector<std::int32_t>{Cursor->PhysicalRecordNumber()};
       }},
      {"bookmark", [this, &codes]() {
         Bytes mark(Cursor->BookmarkSize());
         Cursor->GetBookmark(mark.data());
         std::vector<std::int32_t> seen(mark.begin(), mark.end());
         Bytes record(Cursor->RecordSize());
         Cursor->SetToBegin();
         EXPECT_EQ(Cursor->GetNextRecord(record.data()), 0);
         EXPECT_EQ(CodeOf(*Cursor, record), codes.front());
         EXPECT_TRUE(Cursor->SetToBookmark(mark.data(), false));
         seen.push_back(Cursor->RecordNumber());
         return seen;
       }},
      {"record read again", [this]() {
         Bytes record(Cursor->CurrentRecordBuffer(), Cursor->CurrentRecordBuffer() + Cursor->RecordSize());
         EXPECT_EQ(Cursor->GetCurrentRecord(record.data(), true), 0);
         Cursor->CancelRecord();
         return std::vector<std::int32_t>{CodeOf(*Cursor, record)};
       }},
      {"another cursor takes the place", [this]() {
         TDataCursor& other = OpenOther();
         other.SetIndexPos(kPrimary);
         other.SetToDataCursor(*Cursor);
         Bytes record(other.RecordSize());
         EXPECT_EQ(other.GetNextRecord(record.data()), 0);
         return std::vector<std::int32_t>{other.RecordNumber(), CodeOf(other, record)};
       }},
      {"other index and back", [this]() {
         Cursor->SetIndexPos(kByGroup);
         std::vector<std::int32_t> seen{Cursor->RecordNumber()};
         Cursor->SetIndexPos(kPrimary);
         seen.push_back(Cursor->RecordNumber());
         return seen;
       }},
      {"locate", [this, &codes]() {
         Bytes wanted(Cursor->RecordSize());
         Cursor->InitRecord(wanted.data());
         Cursor->PutField(kCode, wanted.data(), &codes[9]);
         TKeyFields fields{};
         fields[0] = kCode;
         Bytes found(Cursor->RecordSize());
         EXPECT_TRUE(Cursor->Locate(1, fields, wanted.data(), false, 0, found.data()));
         return std::vector<std::int32_t>{CodeOf(*Cursor, found), Cursor->RecordNumber()};
       }},
      {"key moved ahead", [this]() {
         ModifyCurrent(kCode, kRows + 7);
         return std::vector<std::int32_t>{Cursor->RecordNumber()};
       }},
      {"key moved, filters left as they were", [this]() {
         // The list still names the record by its old key: the walk from
         // the start must find it at its new place only.
         ModifyCurrent(kCode, kRows + 7, false);
         Cursor->SetToBegin();
         return std::vector<std::int32_t>{};
       }},
      {"left the filter", [this]() {
         ModifyCurrent(kGroup, 3);
         return std::vector<std::int32_t>{Cursor->RecordNumber()};
       }},
      {"deleted", [this]() {
         Bytes record(Cursor->RecordSize());
         EXPECT_EQ(Cursor->GetCurrentRecord(record.data(), false), 0);
         Cursor->DeleteRecord(record.data());
         return std::vector<std::int32_t>{Cursor->RecordNumber()};
       }},
      {"appended before", [this]() {
         Append(*Cursor, -3, 0);
         return std::vector<std::int32_t>{Cursor->RecordNumber()};
       }},
      {"another cursor deletes the next", [this, &codes]() {
         TDataCursor& other = OpenOther();
         other.SetIndexPos(kPrimary);
         Bytes record(other.RecordSize());
         other.SetToBegin();
         while (other.GetNextRecord(record.data()) == 0)
           if (CodeOf(other, record) == codes[6]) other.DeleteRecord(record.data());
         return std::vector<std::int32_t>{Cursor->RecordNumber()};
       }},
      {"another session writes ahead and behind", [this, &codes]() {
         // Another session stands for another process: its commits reach
         // this cursor by the table's change stamps only.
         TDataSession session(GetDataEngine());
         TDataDirectory directory(session, "shop", Folder);
         TDataCursor& other = TDataCursor::Create(directory);
         other.SetTableName("items");
         other.OpenCursor();
         other.SetIndexPos(kPrimary);
         Bytes record(other.RecordSize());
         other.SetToBegin();
         while (other.GetNextRecord(record.data()) == 0) {
           const std::int32_t code = CodeOf(other, record);
           if (code == codes[7]) {
             other.DeleteRecord(record.data());
           } else if (code == codes[2] || code == codes[9] || code == codes[11] || code == kRows - 5) {
             // Out of the group, a key moved on, a far record in.
             EXPECT_EQ(other.GetCurrentRecord(record.data(), true), 0);
             const std::int32_t group = code == codes[9] ? 4 : 0;
             const std::int32_t moved = code == codes[11] ? kRows + 20 : code == codes[2] ? -9 : code;
             other.PutField(kGroup, record.data(), &group);
             other.PutField(kCode, record.data(), &moved);
             other.ModifyRecord(record.data());
           }
         }
         Append(other, kRows + 30, 0);
         other.Destroy();
         return std::vector<std::int32_t>{Cursor->RecordNumber()};
       }},
  };
  for (const auto& [name, use] : uses) {
    SCOPED_TRACE(name);
    const std::vector<std::int32_t> listed = UseAndWalkOn(5, use);
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(listed, UseAndWalkOnWithoutList(5, use));
    // A fresh table with the list for the next use.
    Fresh();
  }
}

}  // namespace
}  // namespace rovida
