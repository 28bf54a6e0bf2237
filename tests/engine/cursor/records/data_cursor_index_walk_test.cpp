// Walks over an index of many leaves: the records just outside a key range
// (the key before its begin, the key past its end) are passed on their index
// keys, never read, while the walk answers as before at both ends; a filter's
// walk passes runs of rejected keys, across leaves, keeping each record's
// logical number; a walk along one leaf sees what another cursor changed
// in that leaf between its steps, and a walk under a range, stepping within
// the leaf it holds, reads what the general steps read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/walk_pair.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/tables/data_table.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::CreateKeyedTable;

constexpr std::uint16_t kCode = 1;
constexpr std::int32_t kRows = 3000;

class CursorIndexWalkTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    Cursor = &CreateKeyedTable(*Directory, "codes", 0,
                               {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20)});
    for (std::int32_t code = 1; code <= kRows; ++code) {
      std::vector<std::uint8_t> record = Record(code);
      Cursor->AppendRecord(record.data());
    }
    Cursor->SetIndexPos(0);
  }

  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  std::vector<std::uint8_t> Record(std::int32_t Code) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(kCode, record.data(), &Code);
    return record;
  }

  std::int32_t CodeOf(const std::uint8_t* Record) {
    std::int32_t code = 0;
    bool blank = false;
    Cursor->GetField(kCode, Record, &code, blank);
    return code;
  }

  // Every record fetch of the data file, from the cache or from the file.
  std::int64_t Fetches() {
    const TDataFile& file = Cursor->DataTable()->DataFile();
    return static_cast<std::int64_t>(file.CacheHits()) + file.CacheMisses();
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(CursorIndexWalkTest, RecordsOutsideTheRangeAreNotReadAtEitherEnd) {
  struct {
    std::int32_t Low;
    std::int32_t High;
  } const cases[] = {
      {1500, 1504},  // inside the table: neighbours on both sides
      {1, 4},        // at the index's first key
      {kRows - 3, kRows},
      {1700, 1700},  // one record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Low) + ".." + std::to_string(c.High));
    std::vector<std::uint8_t> begin = Record(c.Low);
    std::vector<std::uint8_t> end = Record(c.High);
    Cursor->SetRange(false, begin.data(), 1, end.data(), 1);
    const std::int32_t count = c.High - c.Low + 1;
    std::vector<std::uint8_t> record(Cursor->RecordSize());

    // Forwards: each record of the range once, the first one again when
    // the walk steps onto it from before the beginning, the last one
    // again when it steps off the end; none outside.
    std::int64_t before = Fetches();
    Cursor->SetToBegin();
    std::vector<std::int32_t> seen;
    while (Cursor->GetNextRecord(record.data()) == 0) seen.push_back(CodeOf(record.data()));
    EXPECT_LE(Fetches() - before, count + 3);
    ASSERT_EQ(static_cast<std::int32_t>(seen.size()), count);
    for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], c.Low + i);
    // Past the end the way back starts at the last record.
    ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
    EXPECT_EQ(CodeOf(record.data()), c.High);
    EXPECT_EQ(Cursor->RecordNumber(), count);

    // Backwards, the same.
    before = Fetches();
    Cursor->SetToEnd();
    seen.clear();
    while (Cursor->GetPriorRecord(record.data()) == 0) seen.push_back(CodeOf(record.data()));
    EXPECT_LE(Fetches() - before, count + 3);
    ASSERT_EQ(static_cast<std::int32_t>(seen.size()), count);
    for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], c.High - i);
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    EXPECT_EQ(CodeOf(record.data()), c.Low);
    EXPECT_EQ(Cursor->RecordNumber(), 1);
    Cursor->ResetRange();
  }
}

TEST_F(CursorIndexWalkTest, FilteredWalksPassRejectedKeysAcrossLeaves) {
  InstallCursorExpressionServices();
  // Runs of accepted keys apart by a few keys and by several leaves, with
  // the first and the last key of the index rejected.
  const std::string condition = "(Code > 3 AND Code < 120) OR (Code >= 1500 AND Code <= 1530) OR Code = 2001 OR "
                                "(Code > 2900 AND Code < 3000)";
  std::vector<std::int32_t> want;
  for (std::int32_t code = 1; code <= kRows; ++code)
    if ((code > 3 && code < 120) || (code >= 1500 && code <= 1530) || code == 2001 || (code > 2900 && code < 3000))
      want.push_back(code);
  TFilter* filter = nullptr;
  Cursor->AddFilter(0, condition, nullptr, false, nullptr, false, true, false, false, filter);
  Cursor->ActivateFilter(filter);
  // Over the share that a list of keys is made for: the bitmap is walked.
  ASSERT_TRUE(Cursor->FilterKeys().empty());
  std::vector<std::uint8_t> record(Cursor->RecordSize());
  // The logical number of a filtered record is its place in the whole
  // index, here its code.
  Cursor->SetToBegin();
  std::vector<std::int32_t> seen;
  while (Cursor->GetNextRecord(record.data()) == 0) {
    seen.push_back(CodeOf(record.data()));
    EXPECT_EQ(Cursor->RecordNumber(), seen.back());
  }
  EXPECT_EQ(seen, want);
  Cursor->SetToEnd();
  seen.clear();
  while (Cursor->GetPriorRecord(record.data()) == 0) {
    seen.push_back(CodeOf(record.data()));
    EXPECT_EQ(Cursor->RecordNumber(), seen.back());
  }
  std::reverse(seen.begin(), seen.end());
  EXPECT_EQ(seen, want);
  Cursor->DropFilter(filter);
}

TEST_F(CursorIndexWalkTest, StepsAlongALeafSeeAnotherCursorsChangesToIt) {
  // The table shared by two cursors of the session.
  Cursor->Destroy();
  Cursor = &TDataCursor::Create(*Directory);
  Cursor->SetTableName("codes");
  Cursor->OpenCursor();
  Cursor->SetIndexPos(0);
  TDataCursor& other = TDataCursor::Create(*Directory);
  other.SetTableName("codes");
  other.OpenCursor();
  other.SetIndexPos(0);
  std::vector<std::uint8_t> record(Cursor->RecordSize());
  std::vector<std::uint8_t> found(other.RecordSize());
  const auto remove = [&](std::int32_t Code) {
    std::vector<std::uint8_t> key = Record(Code);
    ASSERT_TRUE(other.Find(false, key.data(), 1, true, 0, found.data()));
    other.DeleteRecord(found.data());
  };
  Cursor->SetToBegin();
  for (std::int32_t code = 1; code <= 10; ++code) {
    ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
    ASSERT_EQ(CodeOf(record.data()), code);
  }
  // The keys on either side of the walk's place, in the leaf it stands on.
  remove(11);
  remove(9);
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(record.data()), 12);
  // Gone and back as a record of its own, one step ahead.
  remove(13);
  std::vector<std::uint8_t> again = Record(13);
  other.AppendRecord(again.data());
  ASSERT_EQ(Cursor->GetNextRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(record.data()), 13);
  EXPECT_EQ(Cursor->RecordNumber(), 11);
  ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(record.data()), 12);
  ASSERT_EQ(Cursor->GetPriorRecord(record.data()), 0);
  EXPECT_EQ(CodeOf(record.data()), 10);
  other.Destroy();
}

// A plain walk steps within the leaf it holds and reads the next record
// from the cache in line; under a range over every key it goes the general
// way. With the records cached and past the cache, while another cursor
// renames, deletes and adds records just ahead of the walk, both walks read
// the same records at the same positions, and step back alike.
TEST_F(CursorIndexWalkTest, APlainWalkReadsWhatTheGeneralStepsRead) {
  Cursor->Destroy();
  Cursor = nullptr;
  TDataEngine& engine = GetDataEngine();
  const std::int32_t data_bytes = engine.MaxDataBufferSize();
  struct TRestore {
    TDataEngine& Engine;
    std::int32_t Bytes;
    ~TRestore() { Engine.SetMaxDataBufferSize(Bytes); }
  } restore{engine, data_bytes};
  for (const std::int32_t cache : {data_bytes, 8 << 20}) {
    SCOPED_TRACE(cache);
    engine.SetMaxDataBufferSize(cache);
    const auto open = [&] {
      TDataCursor& cursor = TDataCursor::Create(*Directory);
      cursor.SetTableName("codes");
      cursor.OpenCursor();
      cursor.SetIndexPos(0);
      return &cursor;
    };
    TDataCursor& plain = *open();
    TDataCursor& ranged = *open();
    TDataCursor& other = *open();
    Cursor = &plain;
    std::vector<std::uint8_t> low = Record(-1000000);
    std::vector<std::uint8_t> high = Record(1000000);
    ranged.SetRange(false, low.data(), 1, high.data(), 1);
    std::vector<std::uint8_t> a(plain.RecordSize());
    std::vector<std::uint8_t> b(plain.RecordSize());
    std::vector<std::uint8_t> found(plain.RecordSize());
    const auto name_of = [&](const std::vector<std::uint8_t>& Record) {
      std::array<char, 21> name{};
      bool blank = false;
      plain.GetField(2, Record.data(), name.data(), blank);
      return std::string(name.data());
    };
    plain.SetToBegin();
    ranged.SetToBegin();
    std::int32_t steps = 0;
    for (;;) {
      const std::uint16_t code = plain.GetNextRecord(a.data());
      ASSERT_EQ(code, ranged.GetNextRecord(b.data())) << steps;
      if (code != 0) break;
      ++steps;
      ASSERT_EQ(CodeOf(a.data()), CodeOf(b.data())) << steps;
      ASSERT_EQ(name_of(a), name_of(b)) << steps;
      ASSERT_EQ(plain.RecordNumber(), ranged.RecordNumber()) << steps;
      const std::int32_t next = CodeOf(a.data()) + 1;
      std::vector<std::uint8_t> key = Record(next);
      if (steps % 97 == 5 && other.Find(false, key.data(), 1, false, 0, found.data())) {
        other.DeleteRecord(found.data());
      } else if (steps % 97 == 40 && other.Find(false, key.data(), 1, false, 0, found.data())) {
        bool held = false;
        ASSERT_EQ(other.GetCurrentRecordForChange(found.data(), held), 0);
        const std::string name = "renamed-" + std::to_string(next);
        other.PutField(2, found.data(), name.c_str());
        other.ModifyRecord(found.data());
      } else if (steps % 97 == 70) {
        std::vector<std::uint8_t> added = Record(-next);
        other.AppendRecord(added.data());
      } else if (steps % 211 == 100) {
        // A step back and forth between the reads.
        ASSERT_EQ(plain.GetPriorRecord(a.data()), ranged.GetPriorRecord(b.data()));
        ASSERT_EQ(CodeOf(a.data()), CodeOf(b.data()));
        ASSERT_EQ(plain.GetNextRecord(a.data()), ranged.GetNextRecord(b.data()));
      }
    }
    EXPECT_GT(steps, kRows / 2);
    other.Destroy();
    ranged.Destroy();
    plain.Destroy();
    Cursor = nullptr;
  }
}

// A walk under a range steps within the leaf it holds and reads the next
// record from the cache in line while the next key is inside the range;
// under a filter that takes every record it goes the general way. Over a
// range that begins and ends inside leaves, with the records cached and
// past the cache, while another cursor deletes, renames, moves out of the
// range and adds records just ahead of the walk, both walks read the same
// records, end alike and step back alike.
TEST_F(CursorIndexWalkTest, ARangedWalkReadsWhatTheGeneralStepsRead) {
  InstallCursorExpressionServices();
  Cursor->Destroy();
  Cursor = nullptr;
  const testing_support::TDataCacheScope cache_scope;
  constexpr std::int32_t kLow = 701;
  constexpr std::int32_t kHigh = 2299;
  for (const std::int32_t cache : cache_scope.Sizes()) {
    SCOPED_TRACE(cache);
    GetDataEngine().SetMaxDataBufferSize(cache);
    TDataCursor& ranged = testing_support::OpenCodes(*Directory, 0);
    TDataCursor& general = testing_support::OpenCodes(*Directory, 0);
    TDataCursor& other = testing_support::OpenCodes(*Directory, 0);
    Cursor = &ranged;
    std::vector<std::uint8_t> low = Record(kLow);
    std::vector<std::uint8_t> high = Record(kHigh);
    ranged.SetRange(false, low.data(), 1, high.data(), 1);
    general.SetRange(false, low.data(), 1, high.data(), 1);
    TFilter* filter = nullptr;
    general.AddFilter(0, "Code > -2000000", nullptr, false, nullptr, false, true, false, false, filter);
    general.ActivateFilter(filter);
    std::int32_t steps = 0;
    testing_support::WalkTogether(ranged, general, false, steps, [&](std::int32_t Step, std::int32_t Code) {
      using testing_support::TAheadChange;
      if (Step % 89 == 5) testing_support::ChangeAhead(other, TAheadChange::Delete, Code + 1);
      if (Step % 89 == 30) testing_support::ChangeAhead(other, TAheadChange::Rename, Code + 1);
      // Its key moved past the range's end.
      if (Step % 89 == 50) testing_support::ChangeAhead(other, TAheadChange::MoveTo, Code + 1, kRows + Code + 1);
      if (Step % 89 == 70) testing_support::ChangeAhead(other, TAheadChange::Replace, Code + 1);
    });
    EXPECT_GT(steps, (kHigh - kLow) / 2);
    EXPECT_LE(CodeOf(Cursor->CurrentRecordBuffer()), kHigh);
    other.Destroy();
    general.Destroy();
    ranged.Destroy();
    Cursor = nullptr;
  }
}

}  // namespace
}  // namespace rovida
