#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory_locks.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/tables/lock_file_regions.h"
#include "engine/core/tables/table_record_locks.h"
#include "tests/engine/core/tables/lock_folder_fixture.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::FreeElsewhere;
using testing_support::LockFolder;
using testing_support::TLockHolder;
using testing_support::TShortLockWaits;
using testing_support::TStubDirectory;
using testing_support::TStubTableFiles;

// The data-file lock bytes of the standard layout.
constexpr std::int64_t RecordByte(std::int64_t n) { return 0xFFFFFFFF - n; }
constexpr std::int64_t kTableLockStart = 0xF4143DFF;
constexpr std::int64_t kTableLockLength = 200000000;
constexpr std::int64_t SemaphoreByte(std::int64_t s) { return 0xF4143DFF - s; }

// The shared table as the locks see it, recording what they ask of it.
class TStubLockedTable : public TTableLocksOwner {
 public:
  std::string ProperTableName() const override { return "vendas"; }
  std::string ProperDataDirectoryName() const override { return "loja"; }
  bool IsRemote() const override { return Remote; }
  bool ReadOnly() const override { return IsReadOnly; }
  bool Exclusive() const override { return IsExclusive; }
  TDataTableLocks* DataTableLocks() const override { return Entry; }
  TDataFile& DataFile() override { return *File; }
  std::uint8_t LockRetries() const override { return Retries; }
  std::uint16_t LockWait() const override { return Wait; }
  bool StrictChangeDetection() const override { return Strict; }
  bool RestrictedTransaction() const override { return Restricted; }
  bool PerformChangeDetection() override {
    ++ChangeDetections;
    return Changed;
  }
  void FlushBuffers(bool AdjustBuffers, bool, bool, bool, bool ForceOSFlush) override {
    Calls.push_back(std::string("flush") + (AdjustBuffers ? " adjust" : "") +
                    (ForceOSFlush ? " os" : ""));
    if (OnFlush) OnFlush();
  }
  void FreeBuffers(bool AdjustBuffers, bool ReadHeaders, bool ReadIndexes) override {
    Calls.push_back(std::string("free") + (AdjustBuffers ? " adjust" : "") +
                    (ReadHeaders ? " headers" : "") + (ReadIndexes ? " indexes" : ""));
  }

  TDataTableLocks* Entry = nullptr;
  TDataFile* File = nullptr;
  bool Remote = false;
  bool IsReadOnly = false;
  bool IsExclusive = false;
  bool Strict = false;
  bool Restricted = true;
  bool Changed = false;
  std::uint8_t Retries = 2;
  std::uint16_t Wait = 5;
  int ChangeDetections = 0;
  std::vector<std::string> Calls;
  std::function<void()> OnFlush;
};

class RecordLocks : public LockFolder {
 protected:
  void SetUp() override {
    LockFolder::SetUp();
    DataName = Folder + "/vendas.dat";
    Data = std::make_unique<TDataFile>(Files);
    Data->SetFileName(DataName);
    Data->CreateFile();
    Data->SetFieldDefinitions({});
    Data->UpdateHeader(0, 1, 0, false, {}, "Vendas", 4096, 512, 0);
    Data->WriteHeader(true);
    Data->WriteFieldDefinitions();
    Data->CloseFile();
    Data->OpenFile();
    Directory = std::make_unique<TStubDirectory>(Folder);
    Locks = std::make_unique<TDataDirectoryLocks>(*Directory);
    Locks->Open();
    Table.Entry = &Locks->AddDataTable("vendas");
    Table.File = Data.get();
    Layout = GetDataEngine().LockLayout();
  }
  void TearDown() override {
    Locks.reset();
    Data.reset();
    LockFolder::TearDown();
  }
  bool DataFree(std::int64_t Offset, std::int64_t Length = 1) const {
    return FreeElsewhere(DataName, Offset, Length);
  }
  bool LockFileFree(std::int64_t Offset, std::int64_t Length = 1) const {
    return FreeElsewhere(LockName, Offset, Length);
  }

  std::string DataName;
  TStubTableFiles Files;
  std::unique_ptr<TDataFile> Data;
  std::unique_ptr<TStubDirectory> Directory;
  std::unique_ptr<TDataDirectoryLocks> Locks;
  TStubLockedTable Table;
  TLockLayout Layout;
};

TEST_F(RecordLocks, RecordHeldElsewhereFailsAfterTheSessionRetries) {
  Table.Retries = 15;
  Table.Wait = 100;
  TTableLocks locks(Table);
  {
    TLockHolder other(DataName, RecordByte(7), 1);
    ASSERT_TRUE(other.Holding());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorCodeOf([&] { locks.LockRecord(7); }), ROVIDA_RECLOCKFAILED);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    // One table read lock per attempt, none kept while waiting or after.
    EXPECT_EQ(Table.ChangeDetections, 16);
    EXPECT_TRUE(Table.Entry->LockStates().Empty());
    EXPECT_FALSE(locks.RecordIsLocked(7));
  }
  Table.Changed = true;
  EXPECT_TRUE(locks.LockRecord(7));
  // The read lock taken on the way is the caller's to release.
  EXPECT_TRUE(Table.Entry->LockStates().Contains(lsReadLocked));
  locks.ReadUnlockTable();
  EXPECT_TRUE(locks.RecordIsLocked(7));
  EXPECT_FALSE(DataFree(RecordByte(7)));
  EXPECT_TRUE(DataFree(RecordByte(8)));
  locks.UnlockRecord(7);
  EXPECT_TRUE(DataFree(RecordByte(7)));
}

TEST_F(RecordLocks, RefusedRecordNumbersAndUnlocks) {
  TTableLocks locks(Table);
  Table.Strict = true;  // the caller holds the read lock: none is taken here
  locks.LockRecord(3);
  EXPECT_TRUE(Table.Entry->LockStates().Empty());
  const int detections = Table.ChangeDetections;
  struct Case {
    std::int32_t record;
    std::uint16_t code;
  };
  const Case locking[] = {{3, ROVIDA_RECLOCKFAILED},
                          {0, ROVIDA_RECLOCKFAILED},
                          {-1, ROVIDA_RECLOCKFAILED},
                          {GetDataEngine().MaximumNumRecords() + 1, ROVIDA_RECLOCKFAILED}};
  for (const Case& c : locking)
    EXPECT_EQ(ErrorCodeOf([&] { locks.LockRecord(c.record); }), c.code) << c.record;
  EXPECT_EQ(Table.ChangeDetections, detections);  // refused before any attempt
  for (std::int32_t record : {0, -5, 4, 100000})
    EXPECT_EQ(ErrorCodeOf([&] { locks.UnlockRecord(record); }), ROVIDA_UNLOCKFAILED) << record;
  EXPECT_FALSE(locks.RecordIsLocked(0));
  EXPECT_FALSE(locks.CheckForRecordLock(1 << 30));
  locks.UnlockRecord(3);
  EXPECT_EQ(ErrorCodeOf([&] { locks.UnlockRecord(3); }), ROVIDA_UNLOCKFAILED);
  EXPECT_TRUE(DataFree(RecordByte(3)));
}

TEST_F(RecordLocks, HighRecordNumbersGrowTheSet) {
  TTableLocks locks(Table);
  locks.LockRecord(100000);
  locks.ReadUnlockTable();
  EXPECT_TRUE(locks.RecordIsLocked(100000));
  EXPECT_FALSE(DataFree(RecordByte(100000)));
  locks.LockRecord(2);
  locks.ReadUnlockTable();
  locks.UnlockAll(false);
  EXPECT_EQ(locks.RecordLocks().GetTotalBitsSet(), 0);
  EXPECT_TRUE(DataFree(RecordByte(100000)));
  EXPECT_TRUE(DataFree(RecordByte(2)));
}

TEST_F(RecordLocks, TransactionRetainsReleasedRecordsUntilCommit) {
  TTableLocks locks(Table);
  locks.StartTransaction();
  ASSERT_TRUE(locks.InTransaction());
  EXPECT_FALSE(LockFileFree(TableTransByte(Layout, 1)));
  EXPECT_EQ(Table.ChangeDetections, 1);
  locks.LockRecord(5);
  locks.ReadUnlockTable();
  locks.UnlockRecord(5);
  EXPECT_FALSE(locks.CheckForRecordLock(5));
  EXPECT_TRUE(locks.CheckForTransactionRecordLock(5));
  EXPECT_FALSE(DataFree(RecordByte(5)));
  // Taken again without the file: its own byte would refuse it.
  locks.LockRecord(5);
  EXPECT_TRUE(locks.CheckForRecordLock(5));
  EXPECT_FALSE(locks.CheckForTransactionRecordLock(5));
  locks.UnlockRecord(5);

  // The commit writes under the table's write lock.
  bool write_region_held = false;
  Table.OnFlush = [&] {
    const TLockRegion region = TableReadWriteRegion(Layout, 1);
    write_region_held = !LockFileFree(region.Start + 77);
  };
  locks.CommitTransaction(true, true);
  EXPECT_TRUE(write_region_held);
  EXPECT_EQ(Table.Calls, std::vector<std::string>{"flush adjust os"});
  EXPECT_FALSE(locks.InTransaction());
  EXPECT_FALSE(locks.CheckForTransactionRecordLock(5));
  EXPECT_TRUE(DataFree(RecordByte(5)));
  EXPECT_TRUE(Table.Entry->LockStates().Empty());
  EXPECT_TRUE(LockFileFree(TableTransByte(Layout, 1)));
}

TEST_F(RecordLocks, CommitWithoutReleasingLocksStaysInTheTransaction) {
  TTableLocks locks(Table);
  locks.StartTransaction();
  locks.LockRecord(6);
  locks.ReadUnlockTable();
  locks.UnlockRecord(6);
  locks.CommitTransaction(false, false);
  EXPECT_EQ(Table.Calls, std::vector<std::string>{"flush"});
  EXPECT_TRUE(locks.InTransaction());
  EXPECT_TRUE(locks.CheckForTransactionRecordLock(6));
  EXPECT_FALSE(DataFree(RecordByte(6)));
  EXPECT_EQ(Table.Entry->LockStates(), TLockStates(0b100));
  EXPECT_FALSE(LockFileFree(TableTransByte(Layout, 1)));

  locks.RollbackTransaction();
  EXPECT_EQ(Table.Calls, (std::vector<std::string>{"flush", "free adjust headers"}));
  EXPECT_FALSE(locks.InTransaction());
  EXPECT_TRUE(DataFree(RecordByte(6)));
  EXPECT_TRUE(LockFileFree(TableTransByte(Layout, 1)));
  locks.RollbackTransaction();  // not in a transaction: nothing
  EXPECT_EQ(Table.Calls.size(), 2u);
}

// A transaction's appends past the table's end lock the records after them
// ahead, in one step; other processes still find every record it appended
// or changed held until it ends, and the table lock refused.
TEST_F(RecordLocks, AppendsOfATransactionLockTheRecordsAfterThemAhead) {
  for (int i = 0; i < 10; ++i) Data->IncEndingNumber();  // records 1..10 exist
  const std::int32_t run = TTableLocks::kReservedRecordRun;
  TTableLocks locks(Table);
  // Outside a transaction an append past the end locks its record alone.
  locks.LockRecord(11);
  locks.ReadUnlockTable();
  EXPECT_TRUE(DataFree(RecordByte(12)));
  locks.UnlockRecord(11);

  locks.StartTransaction();
  // A record of the table is never locked ahead of its neighbours.
  locks.LockRecord(4);
  locks.UnlockRecord(4);
  EXPECT_TRUE(DataFree(RecordByte(5)));
  EXPECT_FALSE(DataFree(RecordByte(4)));
  // The first append past the end locks the run after it too.
  locks.LockRecord(11);
  EXPECT_FALSE(DataFree(RecordByte(10 + run)));
  EXPECT_TRUE(DataFree(RecordByte(11 + run)));
  EXPECT_TRUE(locks.ReservedRecordLocks().IsBitSet(12));
  EXPECT_FALSE(locks.RecordIsLocked(12));
  locks.UnlockRecord(11);
  for (std::int32_t record = 12; record <= 14; ++record) {
    locks.LockRecord(record);
    EXPECT_TRUE(locks.RecordIsLocked(record));
    EXPECT_FALSE(locks.ReservedRecordLocks().IsBitSet(record));
    locks.UnlockRecord(record);
  }
  EXPECT_EQ(ErrorCodeOf([&] { locks.UnlockRecord(15); }), ROVIDA_UNLOCKFAILED);
  for (std::int32_t record : {4, 11, 12, 14}) EXPECT_FALSE(DataFree(RecordByte(record))) << record;
  EXPECT_FALSE(DataFree(kTableLockStart, kTableLockLength));
  EXPECT_EQ(ErrorCodeOf([&] { locks.LockTable(); }), ROVIDA_LOCKED);
  locks.CommitTransaction(false, true);
  EXPECT_TRUE(DataFree(RecordByte(10 + run), run + 10));
  EXPECT_EQ(locks.ReservedRecordLocks().GetTotalBitsSet(), 0);

  // A byte of the run held elsewhere: the append locks its own record
  // alone, and the other process's record stays refused.
  TLockHolder other(DataName, RecordByte(100), 1);
  ASSERT_TRUE(other.Holding());
  locks.StartTransaction();
  locks.LockRecord(11);
  EXPECT_TRUE(DataFree(RecordByte(12)));
  EXPECT_EQ(locks.ReservedRecordLocks().GetTotalBitsSet(), 0);
  EXPECT_EQ(ErrorCodeOf([&] { locks.LockRecord(100); }), ROVIDA_RECLOCKFAILED);
  locks.LockRecord(101);
  EXPECT_FALSE(DataFree(RecordByte(102)));
  locks.UnlockRecord(11);
  locks.UnlockRecord(101);
  // A rollback gives the run back as well.
  locks.RollbackTransaction();
  EXPECT_TRUE(DataFree(RecordByte(100 + run), run));
  EXPECT_TRUE(DataFree(RecordByte(99), 89));
}

// A statement that changes a run of records locks them in one step inside
// a transaction: each is then taken without looking at the table, and all
// stay held until the transaction ends. A run that cannot be had whole is
// left alone, and the records keep their own locks and refusals.
TEST_F(RecordLocks, AStatementReservesTheRecordsItChangesInOneStep) {
  for (int i = 0; i < 20; ++i) Data->IncEndingNumber();  // records 1..20 exist
  TTableLocks locks(Table);
  EXPECT_FALSE(locks.ReserveRecords(3, 6));  // outside a transaction
  EXPECT_TRUE(DataFree(RecordByte(6), 4));

  locks.StartTransaction();
  ASSERT_TRUE(locks.ReserveRecords(3, 6));
  EXPECT_FALSE(DataFree(RecordByte(6), 1));
  EXPECT_FALSE(DataFree(RecordByte(3), 1));
  EXPECT_TRUE(DataFree(RecordByte(2)));
  EXPECT_TRUE(DataFree(RecordByte(7)));
  EXPECT_FALSE(locks.RecordIsLocked(4));
  const int detections = Table.ChangeDetections;
  for (std::int32_t record = 3; record <= 6; ++record) {
    EXPECT_FALSE(locks.LockRecord(record));
    EXPECT_TRUE(locks.RecordIsLocked(record));
    locks.UnlockRecord(record);
  }
  EXPECT_EQ(Table.ChangeDetections, detections);
  EXPECT_FALSE(Table.Entry->LockStates().Contains(lsReadLocked));
  // Overlapping what is held already, or out of range: nothing is taken.
  EXPECT_FALSE(locks.ReserveRecords(6, 9));
  EXPECT_TRUE(DataFree(RecordByte(9), 3));
  EXPECT_FALSE(locks.ReserveRecords(0, 2));
  EXPECT_EQ(ErrorCodeOf([&] { locks.LockTable(); }), ROVIDA_LOCKED);
  locks.CommitTransaction(false, true);
  EXPECT_TRUE(DataFree(RecordByte(6), 4));
  EXPECT_EQ(locks.ReservedRecordLocks().GetTotalBitsSet(), 0);

  // A record of the run held elsewhere: nothing of the run is taken, that
  // record is still refused and its neighbours are locked one by one.
  TLockHolder other(DataName, RecordByte(12), 1);
  ASSERT_TRUE(other.Holding());
  locks.StartTransaction();
  EXPECT_FALSE(locks.ReserveRecords(10, 14));
  EXPECT_TRUE(DataFree(RecordByte(11)));
  EXPECT_TRUE(DataFree(RecordByte(14), 2));
  EXPECT_EQ(locks.ReservedRecordLocks().GetTotalBitsSet(), 0);
  EXPECT_EQ(ErrorCodeOf([&] { locks.LockRecord(12); }), ROVIDA_RECLOCKFAILED);
  locks.LockRecord(11);
  locks.ReadUnlockTable();
  locks.UnlockRecord(11);
  // A rollback gives a reserved run back as well.
  ASSERT_TRUE(locks.ReserveRecords(15, 18));
  EXPECT_FALSE(DataFree(RecordByte(16)));
  locks.RollbackTransaction();
  EXPECT_TRUE(DataFree(RecordByte(18), 4));
  EXPECT_TRUE(DataFree(RecordByte(11)));
  EXPECT_EQ(locks.ReservedRecordLocks().GetTotalBitsSet(), 0);
}

// A reserved record taken for a change that gives it back at once passes
// straight to the locks the transaction keeps, leaving the sets as a lock
// and an unlock of it would; any other record is left to its own lock.
TEST_F(RecordLocks, AReservedRecordTakenForAChangePassesStraightToTheTransaction) {
  for (int i = 0; i < 20; ++i) Data->IncEndingNumber();  // records 1..20 exist
  TTableLocks locks(Table);
  locks.StartTransaction();
  ASSERT_TRUE(locks.ReserveRecords(3, 6));
  const int detections = Table.ChangeDetections;
  ASSERT_TRUE(locks.TakeReservedRecord(4));
  ASSERT_FALSE(locks.LockRecord(5));
  locks.UnlockRecord(5);
  // Both as the lock and unlock left record 5; 3 and 6 still reserved.
  struct TCase {
    std::int32_t Record;
    bool UserLocked, TransactionLocked, Reserved;
  };
  for (const TCase& c : {TCase{4, false, true, false}, TCase{5, false, true, false}, TCase{3, false, false, true},
                         TCase{6, false, false, true}, TCase{7, false, false, false}}) {
    EXPECT_EQ(locks.RecordIsLocked(c.Record), c.UserLocked) << c.Record;
    EXPECT_EQ(locks.CheckForTransactionRecordLock(c.Record), c.TransactionLocked) << c.Record;
    EXPECT_EQ(locks.ReservedRecordLocks().IsBitSet(c.Record), c.Reserved) << c.Record;
  }
  EXPECT_EQ(Table.ChangeDetections, detections);
  // Taken once; a record never reserved, or one of the transaction's, is
  // not taken this way.
  EXPECT_FALSE(locks.TakeReservedRecord(4));
  EXPECT_FALSE(locks.TakeReservedRecord(7));
  EXPECT_FALSE(locks.CheckForTransactionRecordLock(7));
  EXPECT_FALSE(DataFree(RecordByte(6), 4));
  locks.CommitTransaction(false, true);
  EXPECT_TRUE(DataFree(RecordByte(6), 4));
  EXPECT_EQ(locks.TransactionRecordLocks().GetTotalBitsSet(), 0);
  EXPECT_EQ(locks.ReservedRecordLocks().GetTotalBitsSet(), 0);
  // Outside a transaction nothing is reserved, so nothing is taken.
  EXPECT_FALSE(locks.TakeReservedRecord(4));
  EXPECT_TRUE(DataFree(RecordByte(4)));
}

// Past the mark, a transaction's record locks become the data file's table
// lock; each way of taking them gives the same answers to its own table as
// without, another process finds every record locked until the end, and
// the end leaves locked only what a user still holds. A record held by
// another process keeps the locks one a record.
TEST_F(RecordLocks, ManyRecordLocksOfATransactionBecomeTheTableLock) {
  constexpr std::int32_t kMany = static_cast<std::int32_t>(TTableLocks::kMergedRecordLocks) + 100;
  constexpr std::int32_t kExisting = 3 * kMany;
  for (std::int32_t i = 0; i < kExisting; ++i) Data->IncEndingNumber();
  struct Case {
    const char* Label;
    // Locks the transaction's records; answers the highest it took.
    std::function<std::int32_t(TTableLocks&)> Take;
    bool Rollback;
  };
  const auto every_other = [](TTableLocks& locks) {
    for (std::int32_t record = 2; record <= 2 * kMany; record += 2) {
      locks.LockRecord(record);
      locks.ReadUnlockTable();
      locks.UnlockRecord(record);
    }
    return 2 * kMany;
  };
  const Case cases[] = {
      {"locked and released one by one", every_other, false},
      {"the same, rolled back", every_other, true},
      {"reserved by a statement, scattered",
       [](TTableLocks& locks) {
         for (std::int32_t record = 2; record <= 2 * kMany; record += 2)
           EXPECT_TRUE(locks.ReserveRecords(record, record));
         for (std::int32_t record = 2; record <= kMany; record += 2)
           EXPECT_TRUE(locks.TakeReservedRecord(record));
         return 2 * kMany;
       },
       false},
      {"appended past the end",
       [](TTableLocks& locks) {
         for (std::int32_t record = kExisting + 1; record <= kExisting + kMany; ++record) {
           locks.LockRecord(record);
           locks.ReadUnlockTable();
           locks.UnlockRecord(record);
         }
         return kExisting + kMany;
       },
       false},
  };
  for (const bool other_holds : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Label) + (other_holds ? ", a record held elsewhere" : ""));
      // Record 1 stays locked for a user across the whole transaction.
      TTableLocks locks(Table);
      locks.LockRecord(1);
      locks.ReadUnlockTable();
      std::optional<TLockHolder> other;
      if (other_holds) {
        other.emplace(DataName, RecordByte(kExisting + 2 * kMany), 1);
        ASSERT_TRUE(other->Holding());
      }
      locks.StartTransaction();
      const std::int32_t last = c.Take(locks);
      EXPECT_EQ(locks.RecordLocksMerged(), !other_holds);
      EXPECT_TRUE(locks.RecordIsLocked(1));
      EXPECT_FALSE(locks.RecordIsLocked(2));
      EXPECT_EQ(ErrorCodeOf([&] { locks.LockRecord(1); }), ROVIDA_RECLOCKFAILED);
      EXPECT_EQ(ErrorCodeOf([&] { locks.LockTable(); }), ROVIDA_LOCKED);
      EXPECT_FALSE(DataFree(RecordByte(last)));
      EXPECT_FALSE(DataFree(RecordByte(1)));
      // An untouched record: free for others only while the locks are one
      // a record.
      EXPECT_EQ(DataFree(RecordByte(3)), other_holds);
      // The transaction's own record, locked again, costs nothing.
      locks.LockRecord(last);
      locks.ReadUnlockTable();
      locks.UnlockRecord(last);
      if (c.Rollback)
        locks.RollbackTransaction();
      else
        locks.CommitTransaction(false, true);
      EXPECT_FALSE(locks.RecordLocksMerged());
      EXPECT_EQ(locks.TransactionRecordLocks().GetTotalBitsSet(), 0);
      EXPECT_EQ(locks.ReservedRecordLocks().GetTotalBitsSet(), 0);
      EXPECT_TRUE(locks.RecordIsLocked(1));
      EXPECT_FALSE(DataFree(RecordByte(1)));
      EXPECT_TRUE(DataFree(RecordByte(last), last - 1));
      locks.UnlockRecord(1);
      other.reset();
      EXPECT_TRUE(DataFree(RecordByte(kExisting + 2 * kMany + 300), kExisting + 2 * kMany + 300));
      Table.Calls.clear();
    }
  }
}

TEST_F(RecordLocks, CommitRefusedByAReaderKeepsTheTransaction) {
  TShortLockWaits short_waits(3);
  TTableLocks locks(Table);
  locks.StartTransaction();
  locks.LockRecord(9);
  locks.ReadUnlockTable();
  locks.UnlockRecord(9);
  {
    TLockHolder reader(LockName, TableReadWriteRegion(Layout, 1).Start + 10, 1);
    ASSERT_TRUE(reader.Holding());
    EXPECT_EQ(ErrorCodeOf([&] { locks.CommitTransaction(false, true); }), ROVIDA_WRITELOCK);
  }
  EXPECT_TRUE(locks.InTransaction());
  EXPECT_TRUE(Table.Calls.empty());
  EXPECT_FALSE(DataFree(RecordByte(9)));
  EXPECT_EQ(Table.Entry->LockStates(), TLockStates(0b100));
  locks.CommitTransaction(false, true);
  EXPECT_FALSE(locks.InTransaction());
  EXPECT_TRUE(DataFree(RecordByte(9)));
}

TEST_F(RecordLocks, TableLockAndRecordLocksExcludeEachOther) {
  TTableLocks locks(Table);
  locks.LockRecord(2);
  locks.ReadUnlockTable();
  EXPECT_EQ(ErrorCodeOf([&] { locks.LockTable(); }), ROVIDA_LOCKED);
  locks.UnlockRecord(2);
  EXPECT_EQ(ErrorCodeOf([&] { locks.UnlockTable(); }), ROVIDA_UNLOCKFAILED);

  const int detections = Table.ChangeDetections;
  locks.LockTable();
  EXPECT_EQ(Table.ChangeDetections, detections + 1);  // no lock-file state was held
  EXPECT_TRUE(locks.TableIsLocked());
  EXPECT_FALSE(DataFree(RecordByte(1)));
  EXPECT_FALSE(DataFree(RecordByte(kTableLockLength)));
  EXPECT_TRUE(DataFree(SemaphoreByte(1)));  // semaphores lie below the table lock
  EXPECT_FALSE(locks.LockRecord(9));
  EXPECT_EQ(locks.RecordLocks().GetTotalBitsSet(), 0);
  locks.UnlockRecord(9);  // covered by the table lock: nothing
  EXPECT_EQ(ErrorCodeOf([&] { locks.LockTable(); }), ROVIDA_LOCKED);
  // Read and write table locks are not needed under the table lock.
  EXPECT_FALSE(locks.WriteLockTable());
  EXPECT_TRUE(Table.Entry->LockStates().Empty());
  locks.UnlockTable();
  EXPECT_TRUE(DataFree(kTableLockStart, kTableLockLength));

  TLockHolder other(DataName, RecordByte(123), 1);
  ASSERT_TRUE(other.Holding());
  EXPECT_EQ(ErrorCodeOf([&] { locks.LockTable(); }), ROVIDA_LOCKED);
  EXPECT_FALSE(locks.TableIsLocked());
}

TEST_F(RecordLocks, TableLockTakenAgainInATransactionSurvivesTheCommit) {
  TTableLocks locks(Table);
  locks.StartTransaction();
  locks.LockTable();
  locks.UnlockTable();
  EXPECT_FALSE(locks.TableLock());
  EXPECT_TRUE(locks.TransactionTableLock());
  EXPECT_FALSE(DataFree(RecordByte(1)));
  EXPECT_FALSE(locks.LockRecord(4));  // still covered
  locks.LockTable();
  EXPECT_TRUE(locks.TableLock());
  EXPECT_FALSE(locks.TransactionTableLock());
  locks.CommitTransaction(false, true);
  EXPECT_TRUE(locks.TableLock());
  EXPECT_FALSE(DataFree(RecordByte(1)));
  locks.UnlockTable();
  EXPECT_TRUE(DataFree(RecordByte(1)));

  // Released during a rollback's transaction, it goes at the end.
  locks.StartTransaction();
  locks.LockTable();
  locks.UnlockTable();
  locks.RollbackTransaction();
  EXPECT_FALSE(locks.TransactionTableLock());
  EXPECT_TRUE(DataFree(RecordByte(1)));
}

TEST_F(RecordLocks, Semaphores) {
  TTableLocks locks(Table);
  for (std::int32_t s : {0, -3, 1025}) {
    EXPECT_FALSE(locks.LockSemaphore(s)) << s;
    EXPECT_FALSE(locks.UnlockSemaphore(s)) << s;
  }
  EXPECT_TRUE(locks.LockSemaphore(1));
  EXPECT_TRUE(locks.LockSemaphore(1024));
  EXPECT_FALSE(DataFree(0xF4143DFE));
  EXPECT_FALSE(DataFree(0xF41439FF));
  EXPECT_TRUE(DataFree(0xF41439FE));
  EXPECT_TRUE(DataFree(RecordByte(1)));
  EXPECT_FALSE(locks.LockSemaphore(1024));  // its own byte is taken
  EXPECT_TRUE(locks.UnlockSemaphore(1024));
  EXPECT_FALSE(locks.UnlockSemaphore(1024));
  EXPECT_TRUE(DataFree(0xF41439FF));
  // Transactions leave semaphores alone.
  locks.StartTransaction();
  locks.RollbackTransaction();
  EXPECT_FALSE(DataFree(0xF4143DFE));
  locks.UnlockAllSemaphores();
  EXPECT_EQ(locks.SemaphoreLocks().GetTotalBitsSet(), 0);
  EXPECT_TRUE(DataFree(0xF4143DFE));

  TLockHolder other(DataName, SemaphoreByte(7), 1);
  ASSERT_TRUE(other.Holding());
  EXPECT_FALSE(locks.LockSemaphore(7));
  EXPECT_TRUE(locks.LockSemaphore(8));
}

TEST_F(RecordLocks, TableReadAndWriteLocks) {
  TTableLocks locks(Table);
  Table.Changed = true;
  EXPECT_TRUE(locks.WriteLockTable());  // took the transaction byte: detection ran
  EXPECT_EQ(Table.Entry->LockStates(), TLockStates(0b110));
  EXPECT_FALSE(locks.ReadLockTable());
  locks.WriteUnlockTable();
  EXPECT_TRUE(Table.Entry->LockStates().Empty());
  EXPECT_TRUE(LockFileFree(TableTransByte(Layout, 1)));

  locks.StartTransaction();
  EXPECT_FALSE(locks.WriteLockTable());  // the transaction held the byte already
  EXPECT_EQ(Table.Entry->LockStates(), TLockStates(0b110));
  locks.WriteUnlockTable();
  EXPECT_EQ(Table.Entry->LockStates(), TLockStates(0b100));
  locks.RollbackTransaction();
  EXPECT_TRUE(Table.Entry->LockStates().Empty());

  // Exclusive and remote tables have no lock-file locks to take.
  for (bool* flag : {&Table.IsExclusive, &Table.Remote}) {
    *flag = true;
    EXPECT_FALSE(locks.ReadLockTable());
    EXPECT_FALSE(locks.WriteLockTable());
    EXPECT_TRUE(Table.Entry->LockStates().Empty());
    *flag = false;
  }
}

TEST_F(RecordLocks, FullTransactionsLeaveTheBytesToTheDirectory) {
  Table.Restricted = false;
  TTableLocks locks(Table);
  Locks->TransLockDataDirectory();
  locks.StartTransaction();
  EXPECT_EQ(Table.ChangeDetections, 1);
  EXPECT_EQ(Table.Entry->LockStates(), TLockStates(0b100));
  Locks->TransWriteLockDataDirectory();
  locks.CommitTransaction(false, true);
  EXPECT_EQ(Table.Calls, std::vector<std::string>{"flush adjust"});
  // Still the directory's until it lets go.
  EXPECT_EQ(Table.Entry->LockStates(), TLockStates(0b110));
  Locks->TransWriteUnlockDataDirectory();
  Locks->TransUnlockDataDirectory();
  EXPECT_TRUE(LockFileFree(DirectoryTransRegion(Layout).Start, DirectoryTransRegion(Layout).Length));
}

TEST_F(RecordLocks, RemoteAndReadOnlyTables) {
  TTableLocks locks(Table);
  Table.Remote = true;
  EXPECT_FALSE(locks.LockRecord(4));
  EXPECT_TRUE(locks.RecordIsLocked(4));
  EXPECT_TRUE(DataFree(RecordByte(4)));  // the server holds it
  locks.UnlockRecord(4);
  EXPECT_FALSE(locks.RecordIsLocked(4));
  locks.StartTransaction();
  EXPECT_TRUE(locks.InTransaction());
  locks.CommitTransaction(false, true);
  EXPECT_TRUE(Table.Calls.empty());
  Table.Remote = false;

  Table.IsReadOnly = true;
  locks.StartTransaction();
  EXPECT_FALSE(locks.InTransaction());
}

}  // namespace
}  // namespace rovida
