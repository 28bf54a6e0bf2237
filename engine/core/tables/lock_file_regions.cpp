#include "engine/core/tables/lock_file_regions.h"

namespace rovida {

TLockRegion LockFileRegion(const TLockLayout& Layout) {
  return {Layout.FileLockByte - Layout.FileLockRange, Layout.FileLockRange};
}

TLockRegion DirectoryTransRegion(const TLockLayout& Layout) {
  return {Layout.TransLockByte - Layout.TransLockRange, Layout.TransLockRange};
}

TLockRegion DirectoryWriteRegion(const TLockLayout& Layout) {
  return {Layout.WriteLockByte - Layout.TransWriteLockRange, Layout.TransWriteLockRange};
}

std::int64_t TableTransByte(const TLockLayout& Layout, std::int32_t TableID) {
  return Layout.TransLockByte - TableID;
}

TLockRegion TableReadWriteRegion(const TLockLayout& Layout, std::int32_t TableID) {
  return {Layout.ReadLockByte - static_cast<std::int64_t>(TableID) * Layout.ReadLockRange,
          Layout.ReadLockRange};
}

}  // namespace rovida
