// A walk in index order whose step meets another session's commit after
// the cursor took its place and before it steps on: the commit splits the
// leaf the cursor stands on, and the step goes on from the cursor's key,
// never from the slot it had in the leaf before the split.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/tables/cache_miss_hook.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::LayOut;
using testing_support::MakeField;

// More than a leaf holds: the leaf with the last key splits.
constexpr std::int32_t kSplitting = 1000;

// The other session's writer, and the miss (counted from 1) whose look for
// changes its commit comes before.
TDataDirectory* Writer = nullptr;
std::string Table;
int MissesBeforeCommit = 0;
int NextSeq = 0;

void Append(TDataDirectory& Directory, std::int32_t Count) {
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName(Table);
  cursor.OpenCursor();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  Directory.StartTransaction(false);
  for (std::int32_t i = 0; i < Count; ++i) {
    cursor.InitRecord(record.data());
    std::int32_t seq = NextSeq++;
    cursor.PutField(1, record.data(), &seq);
    cursor.AppendRecord(record.data());
  }
  Directory.CommitTransaction(false, true, false);
  cursor.Destroy();
}

void CommitAtTheMiss() {
  if (Writer == nullptr || --MissesBeforeCommit != 0) return;
  TDataDirectory& writer = *Writer;
  Writer = nullptr;
  Append(writer, kSplitting);
}

class CursorCommitMidStepTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    NextSeq = 0;
  }
  // A new table of Seq values named Name, which later appends go to.
  void NewTable(const std::string& Name) {
    CreateTable(Name, LayOut({MakeField("Seq", kDataTypeInteger)}));
    Table = Name;
    NextSeq = 0;
  }
  // The keys a leaf of the table's index holds: appends in a transaction
  // until the index takes another page, given back.
  std::int32_t LeafCapacity() {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Table);
    cursor.OpenCursor();
    std::vector<std::uint8_t> record(cursor.RecordSize());
    Directory->StartTransaction(false);
    const auto append = [&] {
      cursor.InitRecord(record.data());
      cursor.AppendRecord(record.data());
    };
    append();
    const std::int32_t pages = cursor.DataTable()->PhysicalPagesUsed();
    std::int32_t count = 1;
    for (; cursor.DataTable()->PhysicalPagesUsed() == pages; ++count) append();
    Directory->RollbackTransaction(false);
    cursor.Destroy();
    return count - 1;
  }
  void TearDown() override {
    SetCacheMissHook(nullptr);
    Writer = nullptr;
    CursorFolderTest::TearDown();
  }
};

std::int32_t SeqOf(TDataCursor& Cursor, const std::uint8_t* Record) {
  std::int32_t seq = -1;
  bool blank = false;
  Cursor.GetField(1, Record, &seq, blank);
  return seq;
}

// Passes the records of even Seq (the field laid out first, after its
// blank flag).
bool EvenSeq(std::int32_t, std::int32_t, void* Record, std::int32_t) {
  std::int32_t seq = 0;
  std::memcpy(&seq, static_cast<const std::uint8_t*>(Record) + 26, sizeof seq);
  return seq % 2 == 0;
}

TEST_F(CursorCommitMidStepTest, ALeafSplitByACommitMetInTheStepIsWalkedOnFromTheKey) {
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  for (const bool filtered : {false, true}) {
    // The commit comes at each miss of the walk in turn, until the walk
    // ends before it.
    bool came = true;
    int miss = 1;
    for (; came && miss <= 20; ++miss) {
      SCOPED_TRACE(std::string(filtered ? "filtered" : "plain") + " walk, commit at miss " + std::to_string(miss));
      NewTable("ledger" + std::to_string(filtered) + std::to_string(miss));
      // The leaf holds all but one key: the walker stands near its end,
      // and the first append leaves it whole.
      const std::int32_t capacity = LeafCapacity();
      ASSERT_GT(capacity, 10);
      Append(other, capacity - 1);
      TDataCursor& walker = TDataCursor::Create(*Directory);
      walker.SetTableName(Table);
      walker.OpenCursor();
      if (filtered) {
        TFilter* filter = nullptr;
        walker.AddFilter(0, "", nullptr, false, &EvenSeq, false, false, false, false, filter);
        walker.ActivateFilter(filter);
      }
      const std::int32_t step = filtered ? 2 : 1;
      std::vector<std::uint8_t> record(walker.RecordSize());
      // Stands on the last key. Another session appends a record; this
      // session's table catches up with it through another cursor, so that
      // the walker's next step starts with catching up itself.
      walker.SetToEnd();
      ASSERT_EQ(walker.GetPriorRecord(record.data()), 0);
      std::vector<std::int32_t> seen = {SeqOf(walker, record.data())};
      ASSERT_GE(seen.front(), NextSeq - step);
      Append(other, 1);
      TDataCursor& refresher = TDataCursor::Create(*Directory);
      refresher.SetTableName(Table);
      refresher.OpenCursor();
      refresher.Refresh();
      refresher.Destroy();
      Writer = &other;
      MissesBeforeCommit = miss;
      SetCacheMissHook(&CommitAtTheMiss);
      while (walker.GetNextRecord(record.data()) == 0) seen.push_back(SeqOf(walker, record.data()));
      SetCacheMissHook(nullptr);
      came = Writer == nullptr;
      // From the key on, each record once in key order, up to the last
      // the commit added.
      for (std::size_t i = 1; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], seen[i - 1] + step) << "after " << seen[i - 1];
      EXPECT_GE(seen.back(), NextSeq - step);
      walker.Destroy();
    }
    EXPECT_GT(miss, 3) << "the commit came in the walk's first misses";
  }
}

}  // namespace
}  // namespace rovida
