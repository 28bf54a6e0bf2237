// A table write that dirties more blocks than the caches hold: nothing of it
// may reach the files outside the table's journaled flush, so a writer
// killed at any point leaves the table exactly as before or after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/table_write_hook.h"
#include "tests/engine/core/tables/data_directory_fixture.h"

namespace rovida {
namespace {

using testing_support::AppendRecord;
using testing_support::CountWrites;
using testing_support::CreateShopTable;
using testing_support::OpenShared;
using testing_support::ReopenedTableChecksClean;
using testing_support::RunInChild;
using testing_support::StopAfterWrites;
using testing_support::StopAtEveryWrite;
using testing_support::TableFiles;
using testing_support::TestSession;
using testing_support::TStoppedWrites;
using testing_support::TTestFolder;
using testing_support::WritesLeft;
using testing_support::WritesSeen;

constexpr std::int32_t kTinyCache = 2;
constexpr int kAppended = 8;

// Caches of at most kTinyCache blocks for the tables opened meanwhile.
class TTinyCaches {
 public:
  TTinyCaches() {
    TDataEngine& engine = GetDataEngine();
    FData = engine.MaxDataBufferCount();
    FIndex = engine.MaxIndexBufferCount();
    FBlob = engine.MaxBlobBufferCount();
    engine.SetMaxDataBufferCount(kTinyCache);
    engine.SetMaxIndexBufferCount(kTinyCache);
    engine.SetMaxBlobBufferCount(kTinyCache);
  }
  ~TTinyCaches() {
    TDataEngine& engine = GetDataEngine();
    engine.SetMaxDataBufferCount(FData);
    engine.SetMaxIndexBufferCount(FIndex);
    engine.SetMaxBlobBufferCount(FBlob);
  }
  TTinyCaches(const TTinyCaches&) = delete;
  TTinyCaches& operator=(const TTinyCaches&) = delete;

 private:
  std::int32_t FData = 0;
  std::int32_t FIndex = 0;
  std::int32_t FBlob = 0;
};

// Dirties record 1 (already on disk), appends kAppended records and three
// index pages, then flushes: one write of the table outside a transaction.
// Exit code 0: written whole; 5: the caches never overflowed.
int WriteManyBlocks(const std::string& Path) {
  TTinyCaches tiny;
  TDataDirectory directory(TestSession(), "Shop", Path);
  TDataTable& table = OpenShared(directory, "clientes");
  TBuffer* first = nullptr;
  table.GetRecord(nullptr, 1, false, 0, first);
  static_cast<TRecord*>(first)->SetID(500);
  first->SetIsDirty(true);
  table.PutRecord(first);
  for (int i = 0; i < kAppended; ++i) AppendRecord(table, 100 + i);
  for (int i = 0; i < 3; ++i) {
    TBuffer* page = nullptr;
    table.GetPage(nullptr, 0, table.IndexFile().IOBlocksUsed() + 1, page);
    page->SetIsDirty(true);
    table.PutPage(page);
  }
  table.SetLastAutoIncID(77);
  if (table.DataFile().BufferCount() <= kTinyCache || table.IndexFile().BufferCount() <= kTinyCache)
    return 5;
  table.FlushBuffers(true, false, false, false, false);
  directory.CloseDataTable(table, false, false, false, false);
  return 0;
}

// Changes records 1 and 3 of the three on disk, leaving record 2 between
// them as it was, then flushes. Exit code 0: written whole.
int WriteEveryOtherRecord(const std::string& Path) {
  TDataDirectory directory(TestSession(), "Shop", Path);
  TDataTable& table = OpenShared(directory, "clientes");
  for (const std::int32_t number : {1, 3}) {
    TBuffer* record = nullptr;
    table.GetRecord(nullptr, number, false, 0, record);
    static_cast<TRecord*>(record)->SetID(600 + number);
    record->SetIsDirty(true);
    table.PutRecord(record);
  }
  table.FlushBuffers(true, false, false, false, false);
  directory.CloseDataTable(table, false, false, false, false);
  return 0;
}

// Rewrites the three records and gives the table a second index while
// holding it exclusively: the journal keeps the index file's definitions, a
// long region, straight from the file's view. Exit code 0: written whole.
int WriteExclusivelyWithNewIndex(const std::string& Path) {
  TDataDirectory directory(TestSession(), "Shop", Path);
  TDataTable& table = directory.OpenDataTable("clientes", {}, true, false, false, false, false, true);
  for (const std::int32_t number : {1, 2, 3}) {
    TBuffer* record = nullptr;
    table.GetRecord(nullptr, number, false, 0, record);
    static_cast<TRecord*>(record)->SetID(700 + number);
    record->SetIsDirty(true);
    table.PutRecord(record);
  }
  table.AddSecondaryIndex(testing_support::MakeIndex("PorNome", {2}, 12));
  table.FlushBuffers(true, false, false, false, false);
  directory.CloseDataTable(table, false, false, false, false);
  return 0;
}

// A table of three records, flushed and closed.
void CreateThreeRecords(const TTestFolder& Folder) {
  TDataDirectory setup(TestSession(), "Shop", Folder.Path);
  CreateShopTable(setup, "clientes", true);
  TDataTable& table = OpenShared(setup, "clientes");
  for (int i = 1; i <= 3; ++i) AppendRecord(table, i);
  table.FlushBuffers(false, false, false, false, false);
  setup.CloseDataTable(table, false, false, false, false);
}

// Runs Write on a table of three records, stopping it after each of its
// writes in turn: the next opener finds the table as before or as after.
void ExpectStoppedAnywhereAsBeforeOrAfter(int (*Write)(const std::string&)) {
  TTestFolder folder;
  CreateThreeRecords(folder);
  const auto before = TableFiles(folder);
  std::map<std::string, std::vector<std::uint8_t>> raw_before;
  for (const auto& entry : before) raw_before[entry.first] = folder.Bytes(entry.first);
  auto restore = [&] {
    for (const auto& [name, bytes] : raw_before) folder.Put(name, bytes);
    for (const std::string& name : folder.Files(".jnl")) std::filesystem::remove(folder.Path + name);
  };

  // The whole write, counting its writes to the table files and journal.
  const int total = RunInChild([&] {
    SetTableWriteHook(CountWrites);
    const int code = Write(folder.Path);
    return code != 0 ? 200 + code : WritesSeen;
  });
  ASSERT_GT(total, 3);
  ASSERT_LT(total, 200);
  const auto after = TableFiles(folder);
  ASSERT_NE(after, before);

  const TStoppedWrites seen = StopAtEveryWrite(
      folder, total, before, after, restore,
      [&](int limit) {
        WritesLeft = limit;
        SetTableWriteHook(StopAfterWrites);
        return Write(folder.Path);
      },
      // The next opener rolls a half-done write back; the table checks clean.
      [&] { ASSERT_EQ(ReopenedTableChecksClean(folder.Path, "clientes"), 0); });
  EXPECT_GT(seen.RolledBack, 0);
  EXPECT_GT(seen.Written, 0);
}

TEST(DataTableEviction, AWriteLargerThanTheCacheIsStoppedAnywhereAsBeforeOrAfter) {
  ExpectStoppedAnywhereAsBeforeOrAfter(WriteManyBlocks);
}

// The journal keeps records 1 to 3 as one region, record 2 unchanged
// inside it.
TEST(DataTableEviction, AWriteOfScatteredRecordsIsStoppedAnywhereAsBeforeOrAfter) {
  ExpectStoppedAnywhereAsBeforeOrAfter(WriteEveryOtherRecord);
}

TEST(DataTableEviction, AnExclusiveWriteJournaledFromTheFilesViewIsStoppedAnywhereAsBeforeOrAfter) {
  ExpectStoppedAnywhereAsBeforeOrAfter(WriteExclusivelyWithNewIndex);
}

int FailAtWrite = 0;
void FailAfterWrites() {
  if (--FailAtWrite < 0) throw std::runtime_error("write refused");
}

// A write that fails after its journal went out puts the old bytes back
// itself. The journal of a file held exclusively took some of them from
// the file's view, which holds the new bytes by then: they come back from
// the journal's file.
TEST(DataTableEviction, AFailedExclusiveWriteIsRolledBackWhereverItStops) {
  TTestFolder folder;
  CreateThreeRecords(folder);
  const auto before = TableFiles(folder);
  std::map<std::string, std::vector<std::uint8_t>> raw_before;
  for (const auto& entry : before) raw_before[entry.first] = folder.Bytes(entry.first);
  WritesSeen = 0;
  SetTableWriteHook(CountWrites);
  ASSERT_EQ(WriteExclusivelyWithNewIndex(folder.Path), 0);
  SetTableWriteHook(nullptr);
  const int total = WritesSeen;
  ASSERT_GT(total, 3);
  ASSERT_NE(TableFiles(folder), before);

  for (int limit = 1; limit < total; ++limit) {
    SCOPED_TRACE("failed at write " + std::to_string(limit));
    for (const auto& [name, bytes] : raw_before) folder.Put(name, bytes);
    FailAtWrite = limit;
    SetTableWriteHook(FailAfterWrites);
    EXPECT_THROW(WriteExclusivelyWithNewIndex(folder.Path), std::runtime_error);
    SetTableWriteHook(nullptr);
    EXPECT_EQ(TableFiles(folder), before);
    EXPECT_TRUE(folder.Files(".jnl").empty());
  }
}

class DataTableExclusiveCache : public ::testing::Test {
 protected:
  TTestFolder folder_;
  TDataDirectory directory_{TestSession(), "Shop", folder_.Path};
};

TEST_F(DataTableExclusiveCache, AGrownCacheIsWrittenWhenAWriteEnds) {
  CreateShopTable(directory_, "fixo");
  TTinyCaches tiny;
  TDataTable& table = directory_.OpenDataTable("fixo", {}, true, false, false, false, false, true);
  const auto empty = folder_.Bytes("fixo.dat");

  // A write the cache holds stays cached when it ends.
  AppendRecord(table, 1);
  table.UpdateHeaderStamps(true, true, false);
  EXPECT_EQ(folder_.Bytes("fixo.dat"), empty);

  // One that made the cache grow past its limit goes out when it ends.
  for (int i = 2; i <= kAppended; ++i) AppendRecord(table, i);
  EXPECT_GT(table.DataFile().BufferCount(), kTinyCache);
  EXPECT_EQ(folder_.Bytes("fixo.dat"), empty);  // nothing evicted to the file
  table.UpdateHeaderStamps(true, true, false);
  EXPECT_LE(table.DataFile().BufferCount(), kTinyCache);
  EXPECT_GT(folder_.Bytes("fixo.dat").size(), empty.size());
  EXPECT_TRUE(folder_.Files(".jnl").empty());
  directory_.CloseDataTable(table, true, false, false, false);

  TDataTable& check = OpenShared(directory_, "fixo");
  EXPECT_EQ(check.RecordCount(), kAppended);
  check.CheckHeaders();
  directory_.CloseDataTable(check, false, false, false, false);
}

}  // namespace
}  // namespace rovida
