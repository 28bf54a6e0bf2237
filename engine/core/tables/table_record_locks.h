// TTableLocks: the record, table and semaphore locks and the table-level
// transaction of a shared open table. Record, table and semaphore locks
// are bytes locked in the table's data file; the table read, write and
// transaction locks are those of its lock-file entry. The shared table
// holds one of these and forwards its lock and transaction calls to it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/storage/records_bitmap.h"

namespace rovida {

class TDataFile;
class TDataTableLocks;

// What the locks ask of the shared open table.
class TTableLocksOwner {
 public:
  virtual ~TTableLocksOwner() = default;
  virtual std::string ProperTableName() const = 0;
  virtual std::string ProperDataDirectoryName() const = 0;
  // The server takes the file locks of a remote table.
  virtual bool IsRemote() const = 0;
  virtual bool ReadOnly() const = 0;
  virtual bool Exclusive() const = 0;
  // The table's lock-file entry; nullptr for exclusive, marked read-only
  // and remote tables.
  virtual TDataTableLocks* DataTableLocks() const = 0;
  // The file whose lock bytes stand for record, table and semaphore locks.
  virtual TDataFile& DataFile() = 0;
  // The session's settings for user-level locks.
  virtual std::uint8_t LockRetries() const = 0;
  virtual std::uint16_t LockWait() const = 0;
  virtual bool StrictChangeDetection() const = 0;
  // The directory's transaction covers only some of its tables.
  virtual bool RestrictedTransaction() const = 0;
  // True when another user changed the table and cached blocks were
  // dropped.
  virtual bool PerformChangeDetection() = 0;
  virtual void FlushBuffers(bool AdjustBuffers, bool ForceDataHeader, bool ForceIndexHeader,
                            bool ForceBlobHeader, bool ForceOSFlush) = 0;
  virtual void FreeBuffers(bool AdjustBuffers, bool ReadHeaders, bool ReadIndexes) = 0;
};

class TTableLocks {
 public:
  static constexpr std::int32_t kInitialRecordLockBits = 8192;
  static constexpr std::int32_t kSemaphoreCount = 1024;
  // Records a transaction's append past the table's end locks ahead in
  // one step.
  static constexpr std::int32_t kReservedRecordRun = 256;
  // Past this many record locks a transaction holds the table lock in
  // their place: each lock of the system costs a walk of the file's list
  // of locks, so thousands of them would cost the square of their number.
  static constexpr std::int64_t kMergedRecordLocks = 1024;

  explicit TTableLocks(TTableLocksOwner& Owner);
  TTableLocks(const TTableLocks&) = delete;
  TTableLocks& operator=(const TTableLocks&) = delete;

  // Bit n: record n is locked for a user now.
  const TRecordsBitmap& RecordLocks() const noexcept { return FRecordLocks; }
  // Bit n: record n was released during the transaction and stays locked
  // until it ends. A record is never in both sets.
  const TRecordsBitmap& TransactionRecordLocks() const noexcept { return FTransactionRecordLocks; }
  const TRecordsBitmap& SemaphoreLocks() const noexcept { return FSemaphoreLocks; }
  // Bit n: record n is locked ahead for the transaction (its next appends
  // past the table's end, or the records a statement is about to change);
  // no user holds it. Released when the transaction ends.
  const TRecordsBitmap& ReservedRecordLocks() const noexcept { return FReservedRecordLocks; }
  bool TableLock() const noexcept { return FTableLock; }
  bool TransactionTableLock() const noexcept { return FTransactionTableLock; }
  bool InTransaction() const noexcept { return FInTransaction; }
  // The transaction holds the data file's table lock in place of its
  // record locks: every record is locked for others until it ends, and the
  // sets above only say which records are locked for whom here.
  bool RecordLocksMerged() const noexcept { return FRecordLocksMerged; }

  // True when change detection dropped cached buffers. The table read lock
  // taken on the way is left to the caller to release.
  bool LockRecord(std::int32_t RecordToLock);
  void UnlockRecord(std::int32_t RecordToUnlock);
  // Inside a transaction, locks records First..Last in one step for the
  // statement about to change them: each is then taken without a call to
  // the system, and all stay held until the transaction ends, as every
  // record it changes would. One try; false (nothing taken) when another
  // holds any of them or this table already holds one.
  bool ReserveRecords(std::int32_t First, std::int32_t Last);
  // Inside a transaction, a reserved record taken for a change and given
  // back at once in one step: it goes straight to the locks the transaction
  // keeps, as LockRecord then UnlockRecord would leave it. False, with
  // nothing done, when the record is not reserved.
  bool TakeReservedRecord(std::int32_t Record);
  // Whether TakeReservedRecord would take Record, nothing done; inline: a
  // walk that moves its records later asks for each.
  bool HoldsReservedRecord(std::int32_t Record) const noexcept {
    return FInTransaction && !FTableLock && !FTransactionTableLock && FReservedRecordLocks.IsBitSet(Record);
  }
  // TakeReservedRecord of each of First .. Last, every one of them found
  // reserved, a word of bits at a time.
  void TakeReservedRun(std::int32_t First, std::int32_t Last);
  // With TransactionLocks, the locks retained by the transaction.
  void UnlockAll(bool TransactionLocks);
  void UnlockAllSemaphores();
  // True when change detection dropped cached buffers.
  bool LockTable();
  void UnlockTable();
  // Never raise: false when the semaphore is out of range or not had.
  bool LockSemaphore(std::int32_t SemaphoreToLock);
  bool UnlockSemaphore(std::int32_t SemaphoreToUnlock);

  bool CheckForRecordLock(std::int32_t RecordNum) const;
  bool CheckForTransactionRecordLock(std::int32_t RecordNum) const;
  bool RecordIsLocked(std::int32_t RecordNum) const;
  bool TableIsLocked() const noexcept { return FTableLock; }

  // The table locks of the lock file; the locking calls answer whether
  // change detection dropped cached buffers.
  bool ReadLockTable();
  void ReadUnlockTable();
  bool WriteLockTable();
  void WriteUnlockTable();

  void StartTransaction();
  void CommitTransaction(bool ForceFlush, bool ReleaseLocks);
  void RollbackTransaction();

 private:
  [[noreturn]] void RaiseTableError(std::uint16_t Code) const;
  // The lock-file entry when the table's read and write locks apply to it.
  TDataTableLocks* TableLockEntry() const;
  static void SetGrowing(TRecordsBitmap& Bitmap, std::int32_t RecordNum);
  // One try at the record's lock byte; past the table's end inside a
  // transaction, with the records after it reserved.
  bool TakeRecordByte(std::int32_t RecordToLock);
  // Counts record locks taken in the transaction; past the mark, the
  // table lock takes their place when no other holds a record.
  void NoteRecordLocks(std::int64_t Count);
  void MergeRecordLocks();
  // At the transaction's end: the records still locked for a user stay
  // locked, each on its own, and every other record is released.
  void SplitRecordLocks();
  // Releases each run of neighbouring records set in Records in one step.
  void ReleaseRecordRuns(const TRecordsBitmap& Records);
  // The commit's write under the table's write lock; the lock is released
  // again whatever happens.
  void WriteTransaction(bool AdjustBuffers, bool ForceFlush);

  TTableLocksOwner& FOwner;
  TRecordsBitmap FRecordLocks;
  TRecordsBitmap FTransactionRecordLocks;
  TRecordsBitmap FSemaphoreLocks;
  TRecordsBitmap FReservedRecordLocks;
  bool FTableLock = false;
  bool FTransactionTableLock = false;
  bool FInTransaction = false;
  bool FRecordLocksMerged = false;
  // Record locks the transaction took from the system, and the count at
  // which it tries merging them next.
  std::int64_t FRecordLocksTaken = 0;
  std::int64_t FNextMergeAt = kMergedRecordLocks;
};

}  // namespace rovida
