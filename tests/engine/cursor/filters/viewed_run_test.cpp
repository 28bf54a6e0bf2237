// Full scans that compare a number field by its bytes read the records of
// a table this process alone holds in place in the file's view. The view
// serves a run only where it holds what the cache would answer: a record
// changed or deleted inside a transaction, still waiting in the cache,
// sends its run back to the copying read, and a table other processes may
// change is never viewed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/cursor/filters/code_table_fixture.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/cursor/filters/viewed_run.h"

namespace rovida {
namespace {

using testing_support::CodeTableTest;

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kRows = 3000;
std::int32_t QtyOf(std::int32_t Code) { return (Code * 37) % 100; }

class ViewedRunTest : public CodeTableTest {
 protected:
  void SetUp() override {
    CodeTableTest::SetUp();
    CreateCodeTable("stock", "Qty", "", kRows, QtyOf);
  }

  // The codes the filter shows, and that its count agrees.
  static std::vector<std::int32_t> Shown(TDataCursor& Cursor, const std::string& Text) {
    TFilter* filter = nullptr;
    Cursor.AddFilter(0, Text, nullptr, false, nullptr, false, true, false, false, filter);
    Cursor.ActivateFilter(filter);
    std::vector<std::int32_t> codes;
    Bytes record(Cursor.RecordSize());
    Cursor.SetToBegin();
    while (Cursor.GetNextRecord(record.data()) == 0 && codes.size() <= kRows) {
      std::int32_t code = 0;
      bool blank = false;
      Cursor.GetField(1, record.data(), &code, blank);
      codes.push_back(code);
    }
    EXPECT_EQ(Cursor.FilterRecordCount(), static_cast<std::int32_t>(codes.size()));
    Cursor.DropFilter(filter);
    return codes;
  }

  // Puts Qty of the record Code (below 0: deletes it) through the cursor.
  static void Change(TDataCursor& Cursor, std::int32_t Code, std::int32_t Qty) {
    Bytes record(Cursor.RecordSize());
    Cursor.SetToBegin();
    while (Cursor.GetNextRecord(record.data()) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      Cursor.GetField(1, record.data(), &code, blank);
      if (code != Code) continue;
      // A delete locks the record itself.
      ASSERT_EQ(Cursor.GetCurrentRecord(record.data(), Qty >= 0), 0);
      if (Qty < 0) {
        Cursor.DeleteRecord(record.data());
      } else {
        Cursor.PutField(2, record.data(), &Qty);
        Cursor.ModifyRecord(record.data());
      }
      return;
    }
    FAIL() << "no record " << Code;
  }
};

TEST_F(ViewedRunTest, CleanRunsAreTheFilesBytesAndRunsWithChangesWaitingAreNotViewed) {
  TDataCursor& cursor = Open(true);
  TDataFile& file = cursor.DataTable()->DataFile();
  const std::int32_t length = file.RecordLength();
  {
    Bytes viewed;
    {
      const TViewedRun run(file, 1, 100);
      ASSERT_NE(run.Bytes(), nullptr);
      viewed.assign(run.Bytes(), run.Bytes() + 100 * length);
    }
    Bytes read(static_cast<std::size_t>(100 * length));
    ASSERT_TRUE(cursor.DataTable()->ReadRecordsPast(&cursor, 1, 100, read.data()));
    // Past the status and the number a cached record keeps in memory.
    for (std::int32_t i = 0; i < 100; ++i)
      EXPECT_EQ(std::memcmp(viewed.data() + i * length + 5, read.data() + i * length + 5,
                            static_cast<std::size_t>(length - 5)),
                0)
          << "record " << i + 1;
  }
  EXPECT_EQ(TViewedRun(file, kRows - 9, 10).Bytes() != nullptr, true);
  // Nothing past the last record, no record 0.
  EXPECT_EQ(TViewedRun(file, kRows - 9, 11).Bytes(), nullptr);
  EXPECT_EQ(TViewedRun(file, 0, 10).Bytes(), nullptr);
  Directory->StartTransaction(false);
  Change(cursor, 150, 1);
  // The run holding record 150 waits on the cache; the runs beside it not.
  EXPECT_EQ(TViewedRun(file, 101, 100).Bytes(), nullptr);
  EXPECT_NE(TViewedRun(file, 1, 100).Bytes(), nullptr);
  EXPECT_NE(TViewedRun(file, 201, 100).Bytes(), nullptr);
  Directory->CommitTransaction(false, true, false);
  EXPECT_NE(TViewedRun(file, 101, 100).Bytes(), nullptr);
  cursor.Destroy();
  // Another process may change a shared table: never viewed.
  TDataCursor& shared = Open(false);
  EXPECT_EQ(TViewedRun(shared.DataTable()->DataFile(), 1, 10).Bytes(), nullptr);
  shared.Destroy();
}

TEST_F(ViewedRunTest, FullScansAnswerChangesStillInTheCacheAndAfterTheyAreWritten) {
  // Below 0: deleted.
  std::vector<std::int32_t> qty(kRows + 1);
  for (std::int32_t code = 1; code <= kRows; ++code) qty[static_cast<std::size_t>(code)] = QtyOf(code);
  const auto expected = [&] {
    std::vector<std::int32_t> codes;
    for (std::int32_t code = 1; code <= kRows; ++code)
      if (qty[static_cast<std::size_t>(code)] >= 0 && qty[static_cast<std::size_t>(code)] < 5) codes.push_back(code);
    return codes;
  };
  using TChanges = std::vector<std::pair<std::int32_t, std::int32_t>>;
  // Into the range, out of it, and away, spread over several runs.
  const TChanges viewed_changes = {{7, 2}, {1500, 3}, {2999, 4}, {100, 90}, {2700, -1}, {3, -1}};
  const TChanges shared_changes = {{8, 1}, {1501, 0}, {2998, 4}, {1200, 60}, {2600, -1}, {11, -1}};
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "viewed" : "shared");
    TDataCursor& cursor = Open(exclusive);
    // A cache that holds the table whole answers the scan itself.
    ASSERT_LT(cursor.DataTable()->DataFile().BufferCapacity(), kRows);
    ASSERT_EQ(Shown(cursor, "Qty < 5"), expected());
    Directory->StartTransaction(false);
    for (const auto& [code, value] : exclusive ? viewed_changes : shared_changes) {
      Change(cursor, code, value);
      qty[static_cast<std::size_t>(code)] = value;
    }
    EXPECT_EQ(Shown(cursor, "Qty < 5"), expected());
    Directory->CommitTransaction(false, true, false);
    EXPECT_EQ(Shown(cursor, "Qty < 5"), expected());
    cursor.Destroy();
  }
}

}  // namespace
}  // namespace rovida
