#include "engine/core/tables/table_record_locks.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/os/lock_waits.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/tables/data_table_locks.h"

namespace rovida {

namespace {

void SleepMs(std::uint32_t Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

// Runs the step and keeps its first failure for later, so that every
// release still happens.
template <typename Step>
void KeepFirstFailure(std::exception_ptr& Failure, Step&& step) {
  try {
    step();
  } catch (...) {
    if (!Failure) Failure = std::current_exception();
  }
}

}  // namespace

TTableLocks::TTableLocks(TTableLocksOwner& Owner) : FOwner(Owner) {
  FRecordLocks.SetNumOfBits(kInitialRecordLockBits);
  FTransactionRecordLocks.SetNumOfBits(kInitialRecordLockBits);
  FSemaphoreLocks.SetNumOfBits(kSemaphoreCount);
}

void TTableLocks::RaiseTableError(std::uint16_t Code) const {
  ErrorContext context;
  context.table = FOwner.ProperTableName();
  context.database = FOwner.ProperDataDirectoryName();
  RaiseError(Code, context);
}

// Inline into the record locks: a SQL UPDATE locks and unlocks every row.
[[gnu::always_inline]] static inline void SetGrowingBit(TRecordsBitmap& Bitmap, std::int32_t RecordNum) {
  if (RecordNum > Bitmap.NumOfBits()) Bitmap.SetNumOfBits(RecordNum);
  Bitmap.SetBit(RecordNum);
}

void TTableLocks::SetGrowing(TRecordsBitmap& Bitmap, std::int32_t RecordNum) { SetGrowingBit(Bitmap, RecordNum); }

bool TTableLocks::CheckForRecordLock(std::int32_t RecordNum) const {
  return FRecordLocks.IsBitSet(RecordNum);
}

bool TTableLocks::CheckForTransactionRecordLock(std::int32_t RecordNum) const {
  return FTransactionRecordLocks.IsBitSet(RecordNum);
}

bool TTableLocks::RecordIsLocked(std::int32_t RecordNum) const {
  return RecordNum != 0 && CheckForRecordLock(RecordNum);
}

// --- table read and write locks ------------------------------------------------------

TDataTableLocks* TTableLocks::TableLockEntry() const {
  if (FOwner.IsRemote() || FOwner.Exclusive() || FTableLock) return nullptr;
  return FOwner.DataTableLocks();
}

bool TTableLocks::ReadLockTable() {
  TDataTableLocks* entry = TableLockEntry();
  if (entry && entry->ReadLock()) return FOwner.PerformChangeDetection();
  return false;
}

void TTableLocks::ReadUnlockTable() {
  // Most calls find no read byte held (a read inside a transaction, or of
  // a record already locked, takes none): that is settled before the
  // owner is asked the three questions of the entry, three times a row of
  // an UPDATE. The entry, when there is one, is always the owner's.
  const TDataTableLocks* held = FOwner.DataTableLocks();
  if (held == nullptr || !held->LockStates().Contains(lsReadLocked)) return;
  if (TDataTableLocks* entry = TableLockEntry()) entry->ReadUnlock();
}

bool TTableLocks::WriteLockTable() {
  TDataTableLocks* entry = TableLockEntry();
  if (entry && entry->WriteLock(!FInTransaction)) return FOwner.PerformChangeDetection();
  return false;
}

void TTableLocks::WriteUnlockTable() {
  if (TDataTableLocks* entry = TableLockEntry()) entry->WriteUnlock(!FInTransaction);
}

// --- record locks -----------------------------------------------------------------

bool TTableLocks::LockRecord(std::int32_t RecordToLock) {
  if (FTableLock || FTransactionTableLock) return false;
  // A reserved record was found in range when its run was locked (see
  // ReserveRecords): its byte is held, and it only changes list.
  const bool reserved = FReservedRecordLocks.IsBitSet(RecordToLock);
  // Bytes beyond the record range belong to the semaphores.
  if (RecordToLock <= 0 || (!reserved && RecordToLock > GetDataEngine().MaximumNumRecords()) ||
      CheckForRecordLock(RecordToLock))
    RaiseTableError(ROVIDA_RECLOCKFAILED);
  bool result = false;
  bool taken = false;
  if (!reserved && !CheckForTransactionRecordLock(RecordToLock) && !FOwner.IsRemote() &&
      !FRecordLocksMerged) {
    if (!FOwner.StrictChangeDetection()) result = ReadLockTable();
    std::uint32_t failures = 0;
    while (!TakeRecordByte(RecordToLock)) {
      // No read byte is held while waiting, so the holder can write.
      ReadUnlockTable();
      if (++failures > FOwner.LockRetries() || LockWaitsCancelled())
        RaiseTableError(ROVIDA_RECLOCKFAILED);
      SleepMs(FOwner.LockWait());
      const bool changed = ReadLockTable();
      if (!result) result = changed;
    }
    taken = true;
  }
  SetGrowingBit(FRecordLocks, RecordToLock);
  FTransactionRecordLocks.ClearBit(RecordToLock);
  if (reserved) FReservedRecordLocks.ClearBit(RecordToLock);
  if (taken && FInTransaction) NoteRecordLocks(1);
  return result;
}

bool TTableLocks::ReserveRecords(std::int32_t First, std::int32_t Last) {
  if (!FInTransaction || FTableLock || FTransactionTableLock || FOwner.IsRemote() || First <= 0 || Last < First ||
      Last > GetDataEngine().MaximumNumRecords())
    return false;
  // A word of bits at a time: a statement reserves a run of a hundred
  // thousand records.
  if (FRecordLocks.AnyBitSetIn(First, Last) || FTransactionRecordLocks.AnyBitSetIn(First, Last) ||
      FReservedRecordLocks.AnyBitSetIn(First, Last))
    return false;
  // Merged, the table lock already covers them.
  if (!FRecordLocksMerged && !FOwner.DataFile().LockRecords(First, Last)) return false;
  if (Last > FReservedRecordLocks.NumOfBits()) FReservedRecordLocks.SetNumOfBits(Last);
  FReservedRecordLocks.SetBitRange(First, Last);
  if (!FRecordLocksMerged) NoteRecordLocks(static_cast<std::int64_t>(Last) - First + 1);
  return true;
}

bool TTableLocks::TakeReservedRecord(std::int32_t Record) {
  if (!FInTransaction || FTableLock || FTransactionTableLock || !FReservedRecordLocks.IsBitSet(Record)) return false;
  // A reserved record is in neither of the other sets (see ReserveRecords).
  SetGrowingBit(FTransactionRecordLocks, Record);
  FReservedRecordLocks.ClearBit(Record);
  return true;
}

void TTableLocks::TakeReservedRun(std::int32_t First, std::int32_t Last) {
  if (First <= 0 || Last < First) return;
  if (Last > FTransactionRecordLocks.NumOfBits()) FTransactionRecordLocks.SetNumOfBits(Last);
  FTransactionRecordLocks.SetBitRange(First, Last);
  FReservedRecordLocks.ClearBitRange(First, Last);
}

bool TTableLocks::TakeRecordByte(std::int32_t RecordToLock) {
  TDataFile& data_file = FOwner.DataFile();
  // Inside a transaction no other session can append to the table (it
  // holds the table's transaction byte), and no record past the end is
  // visible to anyone: the transaction's next appends are locked ahead
  // in one step. Every record it appends is held, as before, until it
  // ends; the bytes ahead name records that do not exist yet.
  if (FInTransaction && RecordToLock > data_file.IOBlocksUsed()) {
    const std::int32_t last = static_cast<std::int32_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(RecordToLock) + kReservedRecordRun - 1, GetDataEngine().MaximumNumRecords()));
    if (last > RecordToLock && data_file.LockRecords(RecordToLock, last)) {
      if (last > FReservedRecordLocks.NumOfBits()) FReservedRecordLocks.SetNumOfBits(last);
      for (std::int32_t record = RecordToLock + 1; record <= last; ++record) FReservedRecordLocks.SetBit(record);
      // The locks ahead count at once; the record itself with its bit.
      FRecordLocksTaken += last - RecordToLock;
      return true;
    }
  }
  return data_file.LockRecord(RecordToLock);
}

void TTableLocks::NoteRecordLocks(std::int64_t Count) {
  FRecordLocksTaken += Count;
  if (FRecordLocksMerged || FRecordLocksTaken < FNextMergeAt || FOwner.IsRemote()) return;
  MergeRecordLocks();
}

void TTableLocks::MergeRecordLocks() {
  // Every record this object holds from the system is in one of the sets;
  // the file refuses the merge when it counts other bytes in the range
  // (another opener of this process) or another process holds one.
  const std::int64_t own = static_cast<std::int64_t>(FRecordLocks.GetTotalBitsSet()) +
                           FTransactionRecordLocks.GetTotalBitsSet() +
                           FReservedRecordLocks.GetTotalBitsSet();
  if (FOwner.DataFile().MergeRecordLocks(own)) {
    FRecordLocksMerged = true;
    return;
  }
  // Tried again only once the count has doubled: the tries cost a few
  // walks of the sets in all, whatever the transaction's size.
  FNextMergeAt = FRecordLocksTaken * 2;
}

void TTableLocks::SplitRecordLocks() {
  std::vector<std::int32_t> keep;
  for (std::int32_t record = 0; FRecordLocks.GetNextBitsSet(record, 1);) keep.push_back(record);
  if (!FOwner.DataFile().SplitRecordLocks(keep)) RaiseTableError(ROVIDA_UNLOCKFAILED);
  FRecordLocksMerged = false;
  FTransactionRecordLocks.ClearBits();
  FReservedRecordLocks.ClearBits();
}

void TTableLocks::ReleaseRecordRuns(const TRecordsBitmap& Records) {
  // A transaction that appended many rows holds a run of neighbouring
  // record bytes: each run goes back in one step.
  for (std::int32_t first = 0; Records.GetNextBitsSet(first, 1);) {
    const std::int32_t last = Records.LastOfRun(first);
    if (!FOwner.IsRemote() && !FOwner.DataFile().UnlockRecords(first, last))
      RaiseTableError(ROVIDA_UNLOCKFAILED);
    // A word of bits at a time: a commit that changed a hundred thousand
    // neighbouring records clears them in a few thousand steps.
    FRecordLocks.ClearBitRange(first, last);
    FTransactionRecordLocks.ClearBitRange(first, last);
    FReservedRecordLocks.ClearBitRange(first, last);
    first = last;
  }
}

void TTableLocks::UnlockRecord(std::int32_t RecordToUnlock) {
  if (FTableLock || FTransactionTableLock) return;
  if (RecordToUnlock <= 0 ||
      (!CheckForRecordLock(RecordToUnlock) && !CheckForTransactionRecordLock(RecordToUnlock)))
    RaiseTableError(ROVIDA_UNLOCKFAILED);
  if (FInTransaction) {
    // The byte stays held until the transaction ends.
    SetGrowingBit(FTransactionRecordLocks, RecordToUnlock);
    FRecordLocks.ClearBit(RecordToUnlock);
    return;
  }
  if (!FOwner.IsRemote() && !FOwner.DataFile().UnlockRecord(RecordToUnlock))
    RaiseTableError(ROVIDA_UNLOCKFAILED);
  FRecordLocks.ClearBit(RecordToUnlock);
  FTransactionRecordLocks.ClearBit(RecordToUnlock);
}

void TTableLocks::UnlockAll(bool TransactionLocks) {
  const TRecordsBitmap& records = TransactionLocks ? FTransactionRecordLocks : FRecordLocks;
  // Merged locks exist only inside a transaction: its end gives back the
  // table lock, and the walks below find nothing more to release.
  if (TransactionLocks && !FInTransaction && FRecordLocksMerged) SplitRecordLocks();
  if (TransactionLocks && !FInTransaction) ReleaseRecordRuns(FReservedRecordLocks);
  if (!FInTransaction && !FTableLock && !FTransactionTableLock) {
    ReleaseRecordRuns(records);
    if (TransactionLocks ? FTransactionTableLock : FTableLock) UnlockTable();
    return;
  }
  // Each unlock clears its bit, so the walk goes on from the record done.
  for (std::int32_t record = 0; records.GetNextBitsSet(record, 1);) UnlockRecord(record);
  if (TransactionLocks ? FTransactionTableLock : FTableLock) UnlockTable();
}

// --- table lock -------------------------------------------------------------------

bool TTableLocks::LockTable() {
  if (FTableLock || FRecordLocks.GetTotalBitsSet() > 0 ||
      FTransactionRecordLocks.GetTotalBitsSet() > 0)
    RaiseTableError(ROVIDA_LOCKED);
  bool result = false;
  if (!FTransactionTableLock && !FOwner.IsRemote()) {
    TDataFile& data_file = FOwner.DataFile();
    std::uint32_t failures = 0;
    while (!data_file.LockTable()) {
      if (++failures > FOwner.LockRetries() || LockWaitsCancelled()) RaiseTableError(ROVIDA_LOCKED);
      SleepMs(FOwner.LockWait());
    }
    const TDataTableLocks* entry = FOwner.DataTableLocks();
    if (entry && entry->LockStates().Empty()) result = FOwner.PerformChangeDetection();
  }
  FTableLock = true;
  // Held again for the user: commit and rollback must not release it.
  FTransactionTableLock = false;
  return result;
}

void TTableLocks::UnlockTable() {
  if (!FTableLock && !FTransactionTableLock) RaiseTableError(ROVIDA_UNLOCKFAILED);
  if (FInTransaction) {
    FTransactionTableLock = true;
    FTableLock = false;
    return;
  }
  if (!FOwner.IsRemote() && !FOwner.DataFile().UnlockTable()) RaiseTableError(ROVIDA_UNLOCKFAILED);
  FTableLock = false;
  FTransactionTableLock = false;
}

// --- semaphores -------------------------------------------------------------------

bool TTableLocks::LockSemaphore(std::int32_t SemaphoreToLock) {
  if (SemaphoreToLock < 1 || SemaphoreToLock > GetDataEngine().SemaphoreLockRange()) return false;
  TDataFile& data_file = FOwner.DataFile();
  std::uint32_t failures = 0;
  while (!data_file.LockSemaphore(SemaphoreToLock)) {
    if (++failures > FOwner.LockRetries() || LockWaitsCancelled()) return false;
    SleepMs(FOwner.LockWait());
  }
  SetGrowing(FSemaphoreLocks, SemaphoreToLock);
  return true;
}

bool TTableLocks::UnlockSemaphore(std::int32_t SemaphoreToUnlock) {
  if (SemaphoreToUnlock < 1 || SemaphoreToUnlock > GetDataEngine().SemaphoreLockRange()) return false;
  if (!FOwner.DataFile().UnlockSemaphore(SemaphoreToUnlock)) return false;
  FSemaphoreLocks.ClearBit(SemaphoreToUnlock);
  return true;
}

void TTableLocks::UnlockAllSemaphores() {
  for (std::int32_t semaphore = 0; FSemaphoreLocks.GetNextBitsSet(semaphore, 1);) {
    // One that cannot be released is left set; the walk goes past it.
    UnlockSemaphore(semaphore);
  }
}

// --- transactions -----------------------------------------------------------------

void TTableLocks::StartTransaction() {
  if (FOwner.ReadOnly() || FInTransaction) return;
  if (!FOwner.IsRemote()) {
    // The transaction starts from a clean cache.
    if (FOwner.Exclusive()) FOwner.FlushBuffers(false, false, false, false, false);
    TDataTableLocks* entry = FOwner.DataTableLocks();
    if (FOwner.RestrictedTransaction()) {
      if (entry && entry->TransLock()) FOwner.PerformChangeDetection();
    } else {
      // The directory holds the whole transaction region already.
      if (entry) {
        TLockStates states = entry->LockStates();
        states.Include(lsTransLocked);
        entry->SetLockStates(states);
      }
      FOwner.PerformChangeDetection();
    }
  }
  FRecordLocksTaken = 0;
  FNextMergeAt = kMergedRecordLocks;
  FInTransaction = true;
}

void TTableLocks::RollbackTransaction() {
  if (FOwner.ReadOnly() || !FInTransaction) return;
  FInTransaction = false;
  TDataTableLocks* entry = FOwner.IsRemote() ? nullptr : FOwner.DataTableLocks();
  std::exception_ptr failure;
  if (!FOwner.IsRemote())
    KeepFirstFailure(failure, [&] { FOwner.FreeBuffers(true, true, false); });
  KeepFirstFailure(failure, [&] { UnlockAll(true); });
  if (entry && FOwner.RestrictedTransaction())
    KeepFirstFailure(failure, [&] { entry->TransUnlock(); });
  if (failure) std::rethrow_exception(failure);
}

void TTableLocks::CommitTransaction(bool ForceFlush, bool ReleaseLocks) {
  if (FOwner.ReadOnly() || !FInTransaction) return;
  TDataTableLocks* entry = FOwner.IsRemote() ? nullptr : FOwner.DataTableLocks();
  const bool restricted = entry != nullptr && FOwner.RestrictedTransaction();
  FInTransaction = false;
  if (restricted) {
    try {
      entry->WriteLock(false);
    } catch (...) {
      // Nothing was written: the caller may retry or roll back.
      FInTransaction = true;
      throw;
    }
  }
  std::exception_ptr failure;
  if (!FOwner.IsRemote())
    KeepFirstFailure(failure, [&] { FOwner.FlushBuffers(ReleaseLocks, false, false, false, ForceFlush); });
  if (restricted) {
    KeepFirstFailure(failure, [&] { entry->WriteUnlock(false); });
    if (ReleaseLocks) KeepFirstFailure(failure, [&] { entry->TransUnlock(); });
  }
  if (ReleaseLocks) {
    KeepFirstFailure(failure, [&] { UnlockAll(true); });
  } else {
    // The changes are written; the transaction and all its locks go on.
    FInTransaction = true;
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace rovida
