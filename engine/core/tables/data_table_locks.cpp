#include "engine/core/tables/data_table_locks.h"

#include <algorithm>

#include "engine/core/tables/data_directory_locks.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/tables/lock_file_regions.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxEntryName = 255;

}  // namespace

void TDataTableLocks::SetTableName(const std::string& Value) {
  FTableName = Value.substr(0, kMaxEntryName);
}

std::string TDataTableLocks::ProperDataDirectoryName() const {
  return FDataDirectoryLocks.ProperDataDirectoryName();
}

void TDataTableLocks::RaiseLockError(std::uint16_t Code) const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = FTableName;
  RaiseError(Code, context);
}

std::int32_t TDataTableLocks::Read(std::span<const std::uint8_t> Buffer) {
  if (Buffer.empty()) return 0;
  const std::size_t length = Buffer[0];
  if (Buffer.size() < length + 1) return 0;
  FTableName.assign(reinterpret_cast<const char*>(Buffer.data() + 1), length);
  return static_cast<std::int32_t>(length + 1);
}

std::int32_t TDataTableLocks::Write(std::uint8_t* Buffer) const {
  Buffer[0] = static_cast<std::uint8_t>(FTableName.size());
  std::copy(FTableName.begin(), FTableName.end(), Buffer + 1);
  return EntrySize();
}

bool TDataTableLocks::ReadLock() {
  if (!FLockStates.Empty()) return false;
  TDataEngine& engine = GetDataEngine();
  const TLockRegion region = TableReadWriteRegion(engine.LockLayout(), FTableID);
  if (!FDataDirectoryLocks.LockRandomByte(FReadLockSlot, engine.ReadLockRetries(),
                                          engine.ReadLockWaitTime(), region.Start))
    RaiseLockError(ROVIDA_READLOCK);
  FLockStates.Include(lsReadLocked);
  return true;
}

void TDataTableLocks::ReadUnlock() {
  if (!FLockStates.Contains(lsReadLocked)) return;
  const TLockRegion region = TableReadWriteRegion(GetDataEngine().LockLayout(), FTableID);
  if (!FDataDirectoryLocks.UnlockSlotByte(FReadLockSlot, region.Start))
    RaiseLockError(ROVIDA_READUNLOCK);
  FLockStates.Exclude(lsReadLocked);
}

bool TDataTableLocks::RegionIsFree() {
  const TLockRegion region = TableReadWriteRegion(GetDataEngine().LockLayout(), FTableID);
  return FDataDirectoryLocks.RangeIsFree(region.Length, region.Start);
}

bool TDataTableLocks::WriteLock(bool TransLock) {
  if (FLockStates.Contains(lsWriteLocked)) return false;
  TDataEngine& engine = GetDataEngine();
  const std::int64_t trans_byte = TableTransByte(engine.LockLayout(), FTableID);
  bool took_trans = false;
  if (TransLock && !FLockStates.Contains(lsTransLocked)) {
    if (!FDataDirectoryLocks.LockRange(engine.WriteLockRetries(), engine.WriteLockWaitTime(), 1,
                                       trans_byte))
      RaiseLockError(ROVIDA_WRITELOCK);
    FLockStates.Include(lsTransLocked);
    took_trans = true;
  }
  const TLockRegion region = TableReadWriteRegion(engine.LockLayout(), FTableID);
  if (!FDataDirectoryLocks.LockRange(engine.WriteLockRetries(), engine.WriteLockWaitTime(),
                                     region.Length, region.Start)) {
    // Only a transaction byte taken here is given back: one held before
    // belongs to the running transaction.
    if (took_trans && FDataDirectoryLocks.UnlockRange(1, trans_byte))
      FLockStates.Exclude(lsTransLocked);
    RaiseLockError(ROVIDA_WRITELOCK);
  }
  FLockStates.Include(lsWriteLocked);
  return took_trans;
}

void TDataTableLocks::WriteUnlock(bool TransUnlock) {
  if (!FLockStates.Contains(lsWriteLocked)) return;
  const TLockLayout& layout = GetDataEngine().LockLayout();
  const TLockRegion region = TableReadWriteRegion(layout, FTableID);
  if (!FDataDirectoryLocks.UnlockRange(region.Length, region.Start))
    RaiseLockError(ROVIDA_WRITEUNLOCK);
  FLockStates.Exclude(lsWriteLocked);
  if (TransUnlock && FLockStates.Contains(lsTransLocked)) {
    if (!FDataDirectoryLocks.UnlockRange(1, TableTransByte(layout, FTableID)))
      RaiseLockError(ROVIDA_WRITEUNLOCK);
    FLockStates.Exclude(lsTransLocked);
  }
}

bool TDataTableLocks::TransLock() {
  if (FLockStates.Contains(lsTransLocked)) return false;
  TDataEngine& engine = GetDataEngine();
  if (!FDataDirectoryLocks.LockRange(engine.TransLockRetries(), engine.TransLockWaitTime(), 1,
                                     TableTransByte(engine.LockLayout(), FTableID)))
    RaiseLockError(ROVIDA_TRANSLOCK);
  FLockStates.Include(lsTransLocked);
  return true;
}

void TDataTableLocks::TransUnlock() {
  if (!FLockStates.Contains(lsTransLocked)) return;
  if (!FDataDirectoryLocks.UnlockRange(1, TableTransByte(GetDataEngine().LockLayout(), FTableID)))
    RaiseLockError(ROVIDA_TRANSUNLOCK);
  FLockStates.Exclude(lsTransLocked);
}

}  // namespace rovida
