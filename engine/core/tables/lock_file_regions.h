// Where the lock file's byte-range locks lie: the lock file's own region,
// the folder's transaction and write regions and each table's transaction
// byte and read/write region. All of them sit just below the engine's top
// lock offset, far beyond any data, and nest so that a wider lock excludes
// every narrower one inside it.
#pragma once

#include <cstdint>

#include "engine/core/runtime/lock_layout.h"

namespace rovida {

// Table IDs run from 1 to this; the lock regions have room for no more.
inline constexpr std::int32_t kMaxLockFileTables = 4096;
// Read slots run from 1 to this, one byte each inside a 65535-byte region.
inline constexpr std::uint16_t kMaxReadLockSlot = 65534;

struct TLockRegion {
  std::int64_t Start = 0;
  std::int64_t Length = 0;
};

// The region whose single bytes readers of the table list take and whose
// whole a writer of the list takes.
TLockRegion LockFileRegion(const TLockLayout& Layout);
// Covers every table's transaction byte.
TLockRegion DirectoryTransRegion(const TLockLayout& Layout);
// Covers every table's read/write region.
TLockRegion DirectoryWriteRegion(const TLockLayout& Layout);
std::int64_t TableTransByte(const TLockLayout& Layout, std::int32_t TableID);
// The table's write lock takes it whole, a reader one slot's byte of it.
TLockRegion TableReadWriteRegion(const TLockLayout& Layout, std::int32_t TableID);
// The byte of a slot (1-based) inside a region.
inline std::int64_t SlotByte(std::int64_t RegionStart, std::uint16_t Slot) {
  return RegionStart + Slot - 1;
}

}  // namespace rovida
