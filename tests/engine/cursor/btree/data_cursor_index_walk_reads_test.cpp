// A walk through an index whose order is not the file's reads records
// scattered over the data file: with more records than the cache holds,
// its misses read the records the rest of the leaf points at along, all
// under one check for other sessions' commits.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/tables/cache_miss_hook.h"
#include "tests/engine/cursor/btree/code_name_items.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;

constexpr std::int32_t kRecords = 3000;
// Codes in an order far from the file's.
std::int32_t CodeOf(std::int32_t Row) { return (Row * 1237) % kRecords; }

int MissChecks = 0;
void CountMissCheck() { ++MissChecks; }

class CursorIndexWalkReadsTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    // Row r (from 0) is record r + 1.
    testing_support::CreateCodeNameItems(*Directory, kRecords,
                                         [](std::int32_t Number) { return CodeOf(Number - 1); });
  }

  // A cursor of this session on ByCode, before its first record.
  TDataCursor& OpenByCode() {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName("items");
    cursor.OpenCursor();
    cursor.SetIndexName("ByCode");
    cursor.SetToBegin();
    return cursor;
  }

  // Steps Cursor to its end, handing Seen each record's code and name;
  // answers how many records it saw.
  static std::int32_t WalkOn(TDataCursor& Cursor,
                             const std::function<void(std::int32_t, const std::string&)>& Seen) {
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    std::int32_t count = 0;
    while (Cursor.GetNextRecord(record.data()) == 0) {
      std::int32_t code = -1;
      bool blank = false;
      Cursor.GetField(1, record.data(), &code, blank);
      std::array<char, 22> name{};
      Cursor.GetField(2, record.data(), name.data(), blank);
      Seen(code, name.data());
      ++count;
    }
    return count;
  }
};

TEST_F(CursorIndexWalkReadsTest, AWalkPastTheCacheReadsTheLeafsNextRecordsUnderOneCheck) {
  TDataCursor& cursor = OpenByCode();
  ASSERT_LT(cursor.DataTable()->DataFile().BufferCapacity(), kRecords / 4);
  MissChecks = 0;
  SetCacheMissHook(&CountMissCheck);
  std::int32_t expected = 0;
  const std::int32_t seen = WalkOn(cursor, [&](std::int32_t Code, const std::string& Name) {
    EXPECT_EQ(Code, expected);
    EXPECT_EQ(Name, "name-" + std::to_string(Code));
    ++expected;
  });
  SetCacheMissHook(nullptr);
  EXPECT_EQ(seen, kRecords);
  // A check a record would be about kRecords; a check a leaf's run of
  // records is a few dozen.
  EXPECT_LT(MissChecks, kRecords / 20);
  // Every record read about once: nothing read along is wasted here.
  EXPECT_LT(cursor.DataTable()->DataFile().Reads(), kRecords + kRecords / 10);
  cursor.Destroy();
}

// The same walk from the end back: each miss reads the records before it
// in the leaf along, in the order the walk reaches them.
TEST_F(CursorIndexWalkReadsTest, AWalkBackPastTheCacheReadsTheLeafsPriorRecordsUnderOneCheck) {
  TDataCursor& cursor = OpenByCode();
  cursor.SetToEnd();
  MissChecks = 0;
  SetCacheMissHook(&CountMissCheck);
  std::vector<std::uint8_t> record(cursor.RecordSize());
  std::int32_t expected = kRecords - 1;
  while (cursor.GetPriorRecord(record.data()) == 0) {
    std::int32_t code = -1;
    bool blank = false;
    cursor.GetField(1, record.data(), &code, blank);
    std::array<char, 22> name{};
    cursor.GetField(2, record.data(), name.data(), blank);
    EXPECT_EQ(code, expected);
    EXPECT_EQ(std::string(name.data()), "name-" + std::to_string(code));
    --expected;
  }
  SetCacheMissHook(nullptr);
  EXPECT_EQ(expected, -1);
  EXPECT_LT(MissChecks, kRecords / 20);
  EXPECT_LT(cursor.DataTable()->DataFile().Reads(), kRecords + kRecords / 10);
  cursor.Destroy();
}

// Another session renames every record while the walk is between the
// reads of a miss and their check: the check sees the commit, the records
// read along are dropped, and from there on the walk shows only new names.
TDataDirectory* Renamer = nullptr;
int ChecksBeforeRename = 0;
void RenameAllOnce() {
  if (Renamer == nullptr || --ChecksBeforeRename != 0) return;
  TDataDirectory& other = *Renamer;
  Renamer = nullptr;
  testing_support::RenameAllItems(other);
}

TEST_F(CursorIndexWalkReadsTest, ACommitBetweenTheReadsAlongAndTheirCheckIsSeen) {
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  TDataCursor& cursor = OpenByCode();
  Renamer = &other;
  ChecksBeforeRename = 10;
  SetCacheMissHook(&RenameAllOnce);
  std::int32_t expected = 0;
  std::int32_t renamed_from = -1;
  const std::int32_t seen = WalkOn(cursor, [&](std::int32_t Code, const std::string& Name) {
    EXPECT_EQ(Code, expected);
    if (renamed_from < 0 && Name.starts_with("new-")) renamed_from = Code;
    EXPECT_EQ(Name, (renamed_from >= 0 ? "new-" : "name-") + std::to_string(Code));
    ++expected;
  });
  SetCacheMissHook(nullptr);
  EXPECT_EQ(seen, kRecords);
  EXPECT_GT(renamed_from, 0);
  cursor.Destroy();
}

}  // namespace
}  // namespace rovida
