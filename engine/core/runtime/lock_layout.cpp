/*
 * Computes the lock offsets downward from one top offset per mode, so that a lower area starts at
 * a higher one's offset less its range; read, write and transaction-write share one start.
 */
#include "engine/core/runtime/lock_layout.h"

namespace rovida {

TLockLayout ComputeLockLayout(bool LargeFileSupport) {
  TLockLayout l;
  std::int64_t top;
  if (LargeFileSupport) {
    l.MaximumFileSize = 128'000'000'000;
    l.MaximumNumRecords = 1'000'000'000;
    top = 0x7FFFFFFFFFFFFFFF;
  } else {
    l.MaximumFileSize = 4'000'000'000;
    l.MaximumNumRecords = 200'000'000;
    top = 0xFFFFFFFF;
  }
  l.FileLockByte = top;
  l.RecordLockByte = top;
  l.FileLockRange = 65535;
  l.TransLockRange = 4096;
  l.ReadLockRange = 65535;
  l.WriteLockRange = 65535;
  l.TransWriteLockRange = 4096 * l.WriteLockRange;
  l.RecordLockRange = l.MaximumNumRecords;
  l.TransLockByte = l.FileLockByte - l.FileLockRange;
  l.ReadLockByte = l.TransLockByte - l.TransLockRange;
  l.WriteLockByte = l.ReadLockByte;
  l.TransWriteLockByte = l.ReadLockByte;
  // Without large files this is 4294967295 - 200000000 = 4094967295, still above the 4000000000
  // size limit.
  l.SemaphoreLockByte = l.RecordLockByte - l.RecordLockRange;
  l.SemaphoreLockRange = 1024;
  return l;
}

}  // namespace rovida
