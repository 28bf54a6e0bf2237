// Records read along ahead of a cursor's reads (a join's next seeks): the
// uncached ones among those named come in one batch, neighbours as one
// piece, all under one check for other sessions' commits, and a commit
// that raced the batch leaves none of them cached.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/storage/data_file.h"
#include "engine/core/tables/cache_miss_hook.h"
#include "engine/core/tables/data_table.h"
#include "tests/engine/cursor/btree/code_name_items.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;

constexpr std::int32_t kRecords = 3000;

int MissChecks = 0;
void CountMissCheck() { ++MissChecks; }

class CursorRecordsAlongTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    // Record n holds code n.
    testing_support::CreateCodeNameItems(*Directory, kRecords,
                                         [](std::int32_t Number) { return Number; });
  }

  void TearDown() override {
    SetCacheMissHook(nullptr);
    CursorFolderTest::TearDown();
  }

  TDataCursor& Open() {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName("items");
    cursor.OpenCursor();
    cursor.SetIndexName("ByCode");
    return cursor;
  }

  // The cached record's code and name ("" when it is not cached).
  static std::string Cached(TDataCursor& Cursor, std::int32_t Number) {
    const TBuffer* record = Cursor.DataTable()->DataFile().PeekCachedBuffer(Number);
    if (record == nullptr) return "";
    std::int32_t code = -1;
    std::array<char, 22> name{};
    bool blank = false;
    Cursor.GetField(1, record->Buffer(), &code, blank);
    Cursor.GetField(2, record->Buffer(), name.data(), blank);
    return std::to_string(code) + " " + name.data();
  }
};

TEST_F(CursorRecordsAlongTest, TheUncachedRecordsComeInOneBatchUnderOneCheck) {
  struct TCase {
    std::vector<std::int32_t> Numbers;
    std::vector<std::int32_t> Entered;
    std::int32_t Pieces;
  };
  const std::vector<TCase> cases = {
      // A run of neighbours is one piece.
      {{10, 11, 12, 13, 500}, {10, 11, 12, 13, 500}, 2},
      // Neighbours listed downwards are pieces of their own.
      {{700, 699}, {700, 699}, 2},
      // A number named twice is read once, whether it comes again at once
      // or after higher ones.
      {{300, 300, 301}, {300, 301}, 1},
      {{800, 900, 801, 800, 900}, {800, 900, 801}, 3},
      {{1000, 1001, 1002, 1000, 1001}, {1000, 1001, 1002}, 1},
      // Numbers outside the file's records are passed over.
      {{0, -3, kRecords + 1, 40}, {40}, 1},
      // Cached ones too (those of the cases before): the rest are one run.
      {{10, 11, 14, 15}, {14, 15}, 1},
      {{12, 13}, {}, 0},
  };
  TDataCursor& cursor = Open();
  TDataFile& file = cursor.DataTable()->DataFile();
  ASSERT_LT(file.BufferCapacity(), kRecords / 4);
  SetCacheMissHook(&CountMissCheck);
  for (const TCase& c : cases) {
    for (const std::int32_t number : c.Entered) ASSERT_EQ(Cached(cursor, number), "") << number;
    MissChecks = 0;
    const std::int32_t reads = file.Reads();
    const std::int32_t misses = file.CacheMisses();
    EXPECT_EQ(cursor.ReadRecordsAlong(c.Numbers), static_cast<std::int32_t>(c.Entered.size()));
    EXPECT_EQ(file.Reads() - reads, c.Pieces);
    EXPECT_EQ(MissChecks, c.Pieces > 0 ? 1 : 0);
    EXPECT_EQ(file.CacheMisses(), misses);
    for (const std::int32_t number : c.Entered)
      EXPECT_EQ(Cached(cursor, number), std::to_string(number) + " name-" + std::to_string(number))
          << number;
  }
  cursor.Destroy();
}

// Another session renames every record after the batch's reads, before
// its check: nothing read enters the cache, and the cursor's own read of
// a record named then shows the new name.
TDataDirectory* Renamer = nullptr;
void RenameAllOnce() {
  if (Renamer == nullptr) return;
  TDataDirectory& other = *Renamer;
  Renamer = nullptr;
  testing_support::RenameAllItems(other);
}

TEST_F(CursorRecordsAlongTest, ACommitBetweenTheBatchAndItsCheckLeavesNothingCached) {
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  TDataCursor& cursor = Open();
  const std::vector<std::int32_t> numbers = {100, 101, 102, 103, 2000};
  Renamer = &other;
  SetCacheMissHook(&RenameAllOnce);
  EXPECT_EQ(cursor.ReadRecordsAlong(numbers), 0);
  SetCacheMissHook(nullptr);
  EXPECT_EQ(Renamer, nullptr);
  for (const std::int32_t number : numbers) EXPECT_EQ(Cached(cursor, number), "") << number;
  std::vector<std::uint8_t> record(cursor.RecordSize());
  const std::int32_t code = 102;
  std::vector<std::uint8_t> key(cursor.RecordSize());
  cursor.InitRecord(key.data());
  cursor.PutField(1, key.data(), &code);
  ASSERT_TRUE(cursor.Find(false, key.data(), 1, false, 0, record.data()));
  std::array<char, 22> name{};
  bool blank = false;
  cursor.GetField(2, record.data(), name.data(), blank);
  EXPECT_EQ(std::string(name.data()), "new-102");
  cursor.Destroy();
}

}  // namespace
}  // namespace rovida
