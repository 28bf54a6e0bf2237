// Hints for the blocks a pass reads next: they read and change nothing,
// go only to a file this process views, and a key list or a walk over
// leaves whose records and pages lie past the cache answers as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/engine/cursor/filters/code_table_fixture.h"
#include "engine/core/storage/index_file.h"
#include "engine/cursor/filters/block_prefetch.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CodeTableTest;

constexpr std::int32_t kRows = 3000;
// Groups spread over the file: five records each, far apart.
std::int32_t GroupOf(std::int32_t Code) { return (Code * 1237) % 600; }

class BlockPrefetchTest : public CodeTableTest {
 protected:
  void SetUp() override {
    CodeTableTest::SetUp();
    CreateCodeTable("items", "Grp", "ByGrp", kRows, GroupOf);
  }

  // The codes Cursor shows from one end to the other, with the logical
  // number of each where Numbers is given.
  static std::vector<std::int32_t> Walk(TDataCursor& Cursor, bool Forward,
                                        std::vector<std::int32_t>* Numbers = nullptr) {
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    std::vector<std::int32_t> codes;
    if (Forward)
      Cursor.SetToBegin();
    else
      Cursor.SetToEnd();
    while ((Forward ? Cursor.GetNextRecord(record.data()) : Cursor.GetPriorRecord(record.data())) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      Cursor.GetField(1, record.data(), &code, blank);
      codes.push_back(code);
      if (Numbers != nullptr) Numbers->push_back(Cursor.RecordNumber());
    }
    if (!Forward) std::reverse(codes.begin(), codes.end());
    if (!Forward && Numbers != nullptr) std::reverse(Numbers->begin(), Numbers->end());
    return codes;
  }
};

TEST_F(BlockPrefetchTest, HintsReadNothingAndGoOnlyToAFileThisProcessViews) {
  {
    TDataCursor& cursor = Open(true);
    TDataFile& data = cursor.DataTable()->DataFile();
    TIndexFile& index = cursor.DataTable()->IndexFile();
    const std::int32_t length = data.RecordLength();
    const std::int32_t reads = data.Reads() + index.Reads();
    const std::int32_t hits = data.CacheHits() + index.CacheHits();
    const std::int32_t misses = data.CacheMisses() + index.CacheMisses();
    EXPECT_TRUE(HintBlock(data, 1, length));
    EXPECT_TRUE(HintBlock(data, kRows, length));
    EXPECT_TRUE(HintBlock(index, 1, index.IOBlockSize()));
    // No block 0, nothing past the file's end.
    EXPECT_FALSE(HintBlock(data, 0, length));
    EXPECT_FALSE(HintBlock(data, kRows + 100, length));
    EXPECT_FALSE(HintBlock(data, 1, 0));
    EXPECT_EQ(data.Reads() + index.Reads(), reads);
    EXPECT_EQ(data.CacheHits() + index.CacheHits(), hits);
    EXPECT_EQ(data.CacheMisses() + index.CacheMisses(), misses);
    cursor.Destroy();
  }
  // A file other processes may change is never viewed: hints go nowhere.
  TDataCursor& shared = Open(false);
  EXPECT_FALSE(HintBlock(shared.DataTable()->DataFile(), 1, shared.DataTable()->DataFile().RecordLength()));
  shared.Destroy();
}

TEST_F(BlockPrefetchTest, KeyListsAndLeafWalksPastTheCacheAnswerAsWithoutHints) {
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "viewed" : "shared");
    TDataCursor& cursor = Open(exclusive);
    ASSERT_LT(cursor.DataTable()->DataFile().BufferCapacity(), kRows / 4);
    // Few records: a sorted key list, built from records past the cache.
    {
      std::vector<std::int32_t> want;
      for (std::int32_t code = 1; code <= kRows; ++code)
        if (GroupOf(code) == 7) want.push_back(code);
      TFilter* filter = nullptr;
      cursor.AddFilter(0, "Grp = 7", nullptr, false, nullptr, false, true, false, false, filter);
      const std::int32_t misses = cursor.DataTable()->DataFile().CacheMisses();
      cursor.ActivateFilter(filter);
      ASSERT_FALSE(cursor.FilterKeys().empty());
      EXPECT_GT(cursor.DataTable()->DataFile().CacheMisses(), misses);
      EXPECT_EQ(Walk(cursor, true), want);
      EXPECT_EQ(Walk(cursor, false), want);
      cursor.DropFilter(filter);
    }
    // More: the bitmap walked over the primary index's leaves; the logical
    // number of a record is its place in the whole index, its code here.
    {
      std::vector<std::int32_t> want;
      for (std::int32_t code = 1; code <= kRows; ++code)
        if (GroupOf(code) < 30) want.push_back(code);
      TFilter* filter = nullptr;
      cursor.AddFilter(0, "Grp < 30", nullptr, false, nullptr, false, true, false, false, filter);
      cursor.ActivateFilter(filter);
      ASSERT_TRUE(cursor.FilterKeys().empty());
      for (const bool forward : {true, false}) {
        std::vector<std::int32_t> numbers;
        EXPECT_EQ(Walk(cursor, forward, &numbers), want);
        EXPECT_EQ(numbers, want);
      }
      cursor.DropFilter(filter);
    }
    cursor.Destroy();
  }
}

}  // namespace
}  // namespace rovida
