// TDataCursor: record, table and semaphore locks, buffer flushing and file
// sizes. An exclusive or marked read-only cursor takes no locks: nobody
// else can change its table.
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

bool TDataCursor::RecordIsLocked() {
  if (IsRemote()) return FIsOpen && RemoteCursor().RecordIsLocked(FRemoteID, FCurRecordNumber);
  const TDataTable& table = OpenTable();
  return table.RecordIsLocked(FCurrentRecord ? GetRecordNo(FCurrentRecord->Buffer()) : 0);
}

bool TDataCursor::TableIsLocked() {
  if (IsRemote()) return FIsOpen && RemoteCursor().TableIsLocked(FRemoteID);
  return OpenTable().TableIsLocked();
}

void TDataCursor::LockRecord(std::int32_t RecordToLock) {
  if (IsRemote()) {
    // The server locks the record its cursor reads, so only the current
    // record can be locked from here.
    if (!FIsOpen) RaiseCursorError(ROVIDA_OSEBADF);
    if (TakesNoLocks()) return;
    if (RecordToLock != 0 && RecordToLock != FCurRecordNumber) RaiseCursorError(ROVIDA_REMOTEINVREQUEST);
    RemoteCursor().LockRecord(FRemoteID);
    TakeRemoteState();
    return;
  }
  if (TakesNoLocks()) return;
  TDataTable& table = OpenTable();
  if (RecordToLock == 0 && FCurrentRecord) RecordToLock = GetRecordNo(FCurrentRecord->Buffer());
  try {
    // Mostly nothing to catch up with: asked here, without the call (each
    // row of an UPDATE locks its record).
    if (table.LockRecord(RecordToLock) || PerformChangeDetection())
      CatchUpAfterLock(table, true, false);
  } catch (...) {
    table.ReadUnlockTable();
    throw;
  }
  // Change detection may have read-locked the table on the way.
  table.ReadUnlockTable();
}

void TDataCursor::UnlockRecord(std::int32_t RecordToUnlock, bool NoRemoteCall) {
  if (IsRemote()) {
    if (!NoRemoteCall) RemoteCursor().UnlockRecord(FRemoteID, RecordToUnlock);
    return;
  }
  (void)NoRemoteCall;
  if (TakesNoLocks()) return;
  OpenTable().UnlockRecord(RecordToUnlock);
}

void TDataCursor::ReserveSelectedRecords() {
  if (IsRemote() || TakesNoLocks() || FIndexPos != kIndexPosPhysical || !FFiltersInEffect || !FFilterBitmap) return;
  TDataTable& table = OpenTable();
  if (!table.InTransaction()) return;
  bool taken = false;
  for (std::int32_t first = 0; FFilterBitmap->GetNextBitsSet(first, 1);) {
    const std::int32_t last = FFilterBitmap->LastOfRun(first);
    taken = table.ReserveRecords(first, last) || taken;
    first = last;
  }
  if (!taken) return;
  // A reserved record is then taken without looking at the table again:
  // what was committed before the runs were locked is caught up with now,
  // once, as each record's own lock would have.
  try {
    CatchUpAfterLock(table, table.ReadLockTable(), false);
  } catch (...) {
    table.ReadUnlockTable();
    throw;
  }
  table.ReadUnlockTable();
}

bool TDataCursor::TakeReservedRecord(std::int32_t Record) {
  if (IsRemote() || TakesNoLocks()) return false;
  TDataTable& table = OpenTable();
  if (FChangeGroup && table.InTransaction()) {
    if (!table.HoldsReservedRecord(Record)) return false;
    // A walk in physical order takes neighbours: one run, moved at once.
    if (FTakenLast > 0 && Record == FTakenLast + 1) {
      FTakenLast = Record;
    } else {
      MoveTakenRun();
      FTakenFirst = FTakenLast = Record;
    }
  } else if (!table.TakeReservedRecord(Record)) {
    return false;
  }
  // The catch-up a lock makes, as LockRecord would.
  try {
    if (PerformChangeDetection()) CatchUpAfterLock(table, true, false);
  } catch (...) {
    table.ReadUnlockTable();
    throw;
  }
  table.ReadUnlockTable();
  return true;
}

void TDataCursor::LockTable() {
  if (IsRemote()) {
    if (!FIsOpen) RaiseCursorError(ROVIDA_OSEBADF);
    if (TakesNoLocks()) return;
    RemoteCursor().LockTable(FRemoteID);
    TakeRemoteState();
    return;
  }
  if (TakesNoLocks()) return;
  if (OpenTable().LockTable() || PerformChangeDetection()) Resynchronize();
}

void TDataCursor::UnlockTable() {
  if (TakesNoLocks()) return;
  if (IsRemote()) {
    if (!FIsOpen) RaiseCursorError(ROVIDA_OSEBADF);
    RemoteCursor().UnlockTable(FRemoteID);
    return;
  }
  OpenTable().UnlockTable();
}

void TDataCursor::WriteLockTable() {
  if (TakesNoLocks()) return;
  TDataTable& table = OpenTable();
  const bool changed = table.WriteLockTable();
  try {
    CatchUpAfterLock(table, changed, false);
  } catch (...) {
    table.WriteUnlockTable();
    throw;
  }
}

void TDataCursor::WriteUnlockTable() {
  if (TakesNoLocks()) return;
  OpenTable().WriteUnlockTable();
}

void TDataCursor::ReadLockTable() {
  if (TakesNoLocks()) return;
  TDataTable& table = OpenTable();
  const bool changed = table.ReadLockTable();
  try {
    CatchUpAfterLock(table, changed, true);
  } catch (...) {
    table.ReadUnlockTable();
    throw;
  }
}

void TDataCursor::CatchUpAfterLock(TDataTable& Table, bool Changed, bool ReadLock) {
  if (Changed || PerformChangeDetection()) {
    Resynchronize();
  } else if (ReadLock && HasActiveCallbackFilter() && !FRefreshingCallbackFilters) {
    // A callback's answers can change without the table changing; the
    // refresh itself reads under this lock and must not start another.
    FRefreshingCallbackFilters = true;
    try {
      RefreshRangeAndFilters();
    } catch (...) {
      FRefreshingCallbackFilters = false;
      throw;
    }
    FRefreshingCallbackFilters = false;
    // The scans give the lock back as they go; the caller expects it held.
    Table.ReadLockTable();
  }
}

bool TDataCursor::ReadLockTableIfShared() {
  if (TakesNoLocks()) return false;
  return OpenTable().ReadLockTable();
}

bool TDataCursor::LockSemaphore(std::int32_t SemaphoreToLock) {
  if (IsRemote() && FIsOpen) return RemoteCursor().LockSemaphore(FRemoteID, SemaphoreToLock);
  return OpenTable().LockSemaphore(SemaphoreToLock);
}

bool TDataCursor::UnlockSemaphore(std::int32_t SemaphoreToUnlock) {
  if (IsRemote() && FIsOpen) return RemoteCursor().UnlockSemaphore(FRemoteID, SemaphoreToUnlock);
  return OpenTable().UnlockSemaphore(SemaphoreToUnlock);
}

void TDataCursor::FlushBuffers(bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader,
                               bool ForceIndexHeader, bool ForceBlobHeader) {
  if (IsRemote()) {
    if (!FIsOpen) RaiseCursorError(ROVIDA_OSEBADF);
    RemoteCursor().FlushBuffers(FRemoteID, ForceFlush, AdjustBuffers, ForceDataHeader, ForceIndexHeader,
                                ForceBlobHeader);
    return;
  }
  if (OweStamps(ForceFlush, ForceDataHeader, ForceIndexHeader, ForceBlobHeader) ||
      OweGroupStamps(ForceFlush, ForceDataHeader, ForceIndexHeader, ForceBlobHeader))
    return;
  TDataTable& table = OpenTable();
  // Inside a transaction either call below only raises the stamps: the
  // commit writes the buffers. Every row of an UPDATE comes here.
  if (table.InTransaction() && !table.ReadOnly()) {
    table.RaiseHeaderStamps(ForceDataHeader ? 1 : 0, ForceIndexHeader ? 1 : 0,
                            ForceBlobHeader ? 1 : 0);
    SynchLastUpdateStamps();
    return;
  }
  if (!FExclusive || ForceFlush)
    table.FlushBuffers(AdjustBuffers, ForceDataHeader, ForceIndexHeader, ForceBlobHeader, false);
  else
    table.UpdateHeaderStamps(ForceDataHeader, ForceIndexHeader, ForceBlobHeader);
  SynchLastUpdateStamps();
}

void TDataCursor::BeginChangeGroup() noexcept {
  FChangeGroup = !IsRemote() && FDataTable != nullptr && (FSuppressTriggers || !GetDataEngine().HasTriggerHook());
}

void TDataCursor::SettleChangeGroup() {
  RaiseOwedStamps();
  MoveTakenRun();
}

void TDataCursor::MoveTakenRun() {
  const std::int32_t first = FTakenFirst;
  const std::int32_t last = FTakenLast;
  FTakenFirst = FTakenLast = 0;
  if (first > 0 && FDataTable != nullptr) FDataTable->TakeReservedRun(first, last);
}

void TDataCursor::RaiseOwedStamps() noexcept {
  const TOwedStamps owed = FOwedStamps;
  FOwedStamps = TOwedStamps{};
  if (FDataTable == nullptr || (owed.Data == 0 && owed.Index == 0 && owed.Blob == 0)) return;
  FDataTable->RaiseHeaderStamps(owed.Data, owed.Index, owed.Blob);
  SynchLastUpdateStamps();
}

void TDataCursor::EndAppendGroup() {
  if (!FAppendGroup) return;
  FAppendGroup = false;
  RaiseOwedStamps();
  if (IsRemote() || !FIsOpen || FDataTable == nullptr) return;
  // The look at the cache the group's writes left out, once for all.
  OpenTable().UpdateHeaderStamps(false, false, false);
}

void TDataCursor::DropAppendGroup() noexcept {
  FAppendGroup = false;
  RaiseOwedStamps();
}

void TDataCursor::FreeBuffers(bool AdjustBuffers, bool ReadHeaders, bool ReadIndexes) {
  // The server keeps the buffers of a remote cursor's table.
  if (IsRemote()) return;
  OpenTable().FreeBuffers(AdjustBuffers, ReadHeaders, ReadIndexes);
}

void TDataCursor::FlushOSBuffers() {
  if (IsRemote()) {
    if (!FIsOpen) RaiseCursorError(ROVIDA_OSEBADF);
    RemoteCursor().FlushOSBuffers(FRemoteID);
    return;
  }
  OpenTable().FlushOSBuffers();
}

std::int64_t TDataCursor::TableSize() {
  if (IsRemote()) return FIsOpen ? RemoteCursor().TableSize(FRemoteID) : 0;
  if (!FIsOpen || FDataTable == nullptr) return 0;
  return DataFileSize() + IndexFileSize() + BlobFileSize();
}

std::int64_t TDataCursor::DataFileSize() { return OpenTable().DataFileSize(); }
std::int64_t TDataCursor::IndexFileSize() { return OpenTable().IndexFileSize(); }
std::int64_t TDataCursor::BlobFileSize() { return OpenTable().BlobFileSize(); }

}  // namespace rovida
