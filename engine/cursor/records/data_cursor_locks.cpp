// TDataCursor: record, table and semaphore locks, buffer flushing and file
// sizes. An exclusive or marked read-only cursor takes no locks: nobody
// else can change its table.
#include "engine/core/base/error_codes.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

bool TDataCursor::RecordIsLocked() {
  const TDataTable& table = OpenTable();
  const std::int32_t record =
      IsRemote() ? FCurRecordNumber : (FCurrentRecord ? GetRecordNo(FCurrentRecord->Buffer()) : 0);
  return table.RecordIsLocked(record);
}

bool TDataCursor::TableIsLocked() { return OpenTable().TableIsLocked(); }

void TDataCursor::LockRecord(std::int32_t RecordToLock) {
  if (IsRemote()) RaiseCursorError(ROVIDA_REMOTEINVREQUEST);  // not served on a remote session yet
  if (TakesNoLocks()) return;
  TDataTable& table = OpenTable();
  if (RecordToLock == 0 && FCurrentRecord) RecordToLock = GetRecordNo(FCurrentRecord->Buffer());
  try {
    CatchUpAfterLock(table, table.LockRecord(RecordToLock), false);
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

void TDataCursor::LockTable() {
  if (IsRemote()) RaiseCursorError(ROVIDA_REMOTEINVREQUEST);  // not served on a remote session yet
  if (TakesNoLocks()) return;
  if (OpenTable().LockTable() || PerformChangeDetection()) Resynchronize();
}

void TDataCursor::UnlockTable() {
  if (TakesNoLocks()) return;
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

void TDataCursor::ReadUnlockTable() {
  if (TakesNoLocks() || FDataTable == nullptr) return;
  FDataTable->ReadUnlockTable();
}

bool TDataCursor::LockSemaphore(std::int32_t SemaphoreToLock) {
  return OpenTable().LockSemaphore(SemaphoreToLock);
}

bool TDataCursor::UnlockSemaphore(std::int32_t SemaphoreToUnlock) {
  return OpenTable().UnlockSemaphore(SemaphoreToUnlock);
}

void TDataCursor::FlushBuffers(bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader,
                               bool ForceIndexHeader, bool ForceBlobHeader) {
  TDataTable& table = OpenTable();
  if (!FExclusive || ForceFlush)
    table.FlushBuffers(AdjustBuffers, ForceDataHeader, ForceIndexHeader, ForceBlobHeader, false);
  else
    table.UpdateHeaderStamps(ForceDataHeader, ForceIndexHeader, ForceBlobHeader);
  SynchLastUpdateStamps();
}

void TDataCursor::FreeBuffers(bool AdjustBuffers, bool ReadHeaders, bool ReadIndexes) {
  OpenTable().FreeBuffers(AdjustBuffers, ReadHeaders, ReadIndexes);
}

void TDataCursor::FlushOSBuffers() { OpenTable().FlushOSBuffers(); }

std::int64_t TDataCursor::TableSize() {
  if (!FIsOpen || FDataTable == nullptr) return 0;
  return DataFileSize() + IndexFileSize() + BlobFileSize();
}

std::int64_t TDataCursor::DataFileSize() { return OpenTable().DataFileSize(); }
std::int64_t TDataCursor::IndexFileSize() { return OpenTable().IndexFileSize(); }
std::int64_t TDataCursor::BlobFileSize() { return OpenTable().BlobFileSize(); }

}  // namespace rovida
