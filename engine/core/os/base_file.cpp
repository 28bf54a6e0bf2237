/*
 * Keeps the bookkeeping of an open file: handles with their positions, the file size, and a sorted
 * list of byte-range locks that do not overlap. Read and Write here transfer no bytes; they only
 * move the position, adjust the size and return the count. Open or CreateNew issues the handle
 * number that Read, Write, Seek and Close look up. FFileSection guards handles and size,
 * FLockSection the lock list, and no method here takes both.
 */
#include "engine/core/os/base_file.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace rovida {

namespace {

// Only memory files keep byte locks here; a physical file's list stays
// empty, so it takes no room until its first lock.
constexpr std::size_t kLockCapacityStep = 1024;

}  // namespace

TBaseFile::TBaseFile(TDataEngine* Owner) : FDataEngine(Owner) {}

TBaseFile::~TBaseFile() = default;

// The pointer leads into FHandlesList and is valid only until that list changes, so callers hold
// FFileSection while they use it.
TFileHandleEntry* TBaseFile::FindHandle(std::int32_t FileHandle) {
  auto it = std::lower_bound(FHandlesList.begin(), FHandlesList.end(), FileHandle,
                             [](const TFileHandleEntry& e, std::int32_t h) { return e.Handle < h; });
  if (it == FHandlesList.end() || it->Handle != FileHandle) return nullptr;
  return &*it;
}

std::int64_t TBaseFile::FileSize() {
  TSectionLock lock(FFileSection);
  return FFileSize;
}

std::int32_t TBaseFile::CreateNew() {
  TSectionLock lock(FFileSection);
  FFileSize = 0;
  // The qualified call runs this class's Open even when a derived class overrides it. It enters
  // FFileSection a second time on the same thread, so the section has to be re-entrant.
  return TBaseFile::Open();
}

std::int32_t TBaseFile::Open() {
  TSectionLock lock(FFileSection);
  // Numbers only rise, so appending keeps the list sorted.
  FHandlesList.push_back(TFileHandleEntry{++FLastHandle, 0});
  ++FUseCount;
  return FLastHandle;
}

void TBaseFile::Close(std::int32_t FileHandle) {
  TSectionLock lock(FFileSection);
  TFileHandleEntry* entry = FindHandle(FileHandle);
  if (!entry) return;
  FHandlesList.erase(FHandlesList.begin() + (entry - FHandlesList.data()));
  if (FUseCount > 0) --FUseCount;
}

std::int32_t TBaseFile::Rename(const std::string& NewName) {
  FFileName = NewName;
  return 0;
}

std::int32_t TBaseFile::Delete() { return 0; }

std::int32_t TBaseFile::Read(std::int32_t FileHandle, void*, std::int32_t NumBytes) {
  TSectionLock lock(FFileSection);
  TFileHandleEntry* entry = FindHandle(FileHandle);
  // A position beyond the end reads 0 bytes and stays where it is.
  if (!entry || NumBytes <= 0 || entry->Position < 0 || entry->Position > FFileSize) return 0;
  // With a size of 100 and the position at 90, a request for 20 returns 10 and leaves the position
  // at 100.
  if (entry->Position + NumBytes > FFileSize) {
    const auto count = static_cast<std::int32_t>(FFileSize - entry->Position);
    entry->Position = FFileSize;
    return count;
  }
  entry->Position += NumBytes;
  return NumBytes;
}

std::int32_t TBaseFile::Write(std::int32_t FileHandle, const void*, std::int32_t NumBytes) {
  TSectionLock lock(FFileSection);
  TFileHandleEntry* entry = FindHandle(FileHandle);
  // Nothing is written before the start of the file.
  if (!entry || NumBytes < 0 || entry->Position < 0) return 0;
  // The size becomes the position even when that lies past the old end, so this can also lengthen
  // the file.
  if (NumBytes == 0) {
    FFileSize = entry->Position;
    return 0;
  }
  entry->Position += NumBytes;
  FFileSize = std::max(FFileSize, entry->Position);
  return NumBytes;
}

bool TBaseFile::Flush(std::int32_t) { return true; }

std::int64_t TBaseFile::Seek(std::int32_t FileHandle, std::int64_t Position, int From) {
  TSectionLock lock(FFileSection);
  TFileHandleEntry* entry = FindHandle(FileHandle);
  if (!entry) return 0;
  switch (From) {
    case 0: entry->Position = Position; break;
    case 1: entry->Position += Position; break;
    case 2: entry->Position = FFileSize + Position; break;
    default: break;
  }
  // The position is not clamped: it may be negative, which Read and Write refuse, or past the end,
  // where a write extends the file.
  return entry->Position;
}

bool TBaseFile::Lock(std::int64_t Offset, std::int64_t LockLength) {
  // The limit is tested by subtraction, so the end offset computed below cannot overflow.
  if (LockLength <= 0 || Offset < 0 || Offset > INT64_MAX - (LockLength - 1)) return false;
  TSectionLock lock(FLockSection);
  auto it = std::lower_bound(FLocksList.begin(), FLocksList.end(), Offset,
                             [](const TFileLockEntry& e, std::int64_t o) { return e.Offset < o; });
  if (it != FLocksList.end() && it->Offset == Offset) return false;
  const std::int64_t end_offset = Offset + LockLength - 1;
  // Held ranges are sorted and disjoint, so only the two neighbours can collide. With 10 to 19
  // held, a lock of 10 bytes at 15 fails here, while 5 bytes at 5 end at 9 and fit.
  if (it != FLocksList.begin() && std::prev(it)->EndOffset >= Offset) return false;
  if (it != FLocksList.end() && it->Offset <= end_offset) return false;
  if (FLocksList.size() == FLocksList.capacity()) {
    FLocksList.reserve(FLocksList.capacity() + kLockCapacityStep);
    // Reserving moves the entries and invalidates the iterator, so the place is searched again.
    it = std::lower_bound(FLocksList.begin(), FLocksList.end(), Offset,
                          [](const TFileLockEntry& e, std::int64_t o) { return e.Offset < o; });
  }
  FLocksList.insert(it, TFileLockEntry{Offset, end_offset, LockLength});
  return true;
}

bool TBaseFile::LockBytes(std::int64_t Offset, std::int64_t Count) {
  // Each byte is locked in its own step, so other threads can see a partial set. When byte 2 of 4
  // is refused, the loop below releases bytes 1 and 0 again. A Count of 0 or less returns false.
  for (std::int64_t i = 0; i < Count; ++i) {
    if (Lock(Offset + i, 1)) continue;
    while (i-- > 0) Unlock(Offset + i, 1);
    return false;
  }
  return Count > 0;
}

bool TBaseFile::UnlockBytes(std::int64_t Offset, std::int64_t Count) {
  bool all = true;
  // Unlock stands before the && so that the remaining bytes are still released after one fails.
  for (std::int64_t i = 0; i < Count; ++i) all = Unlock(Offset + i, 1) && all;
  return all;
}

// The start offset alone identifies a lock; the length is ignored.
bool TBaseFile::Unlock(std::int64_t Offset, std::int64_t) {
  TSectionLock lock(FLockSection);
  auto it = std::lower_bound(FLocksList.begin(), FLocksList.end(), Offset,
                             [](const TFileLockEntry& e, std::int64_t o) { return e.Offset < o; });
  if (it == FLocksList.end() || it->Offset != Offset) return false;
  FLocksList.erase(it);
  return true;
}

bool TBaseFile::MergeBytes(std::int64_t Offset, std::int64_t Length, std::int64_t OwnBytes) {
  if (Length <= 0 || Offset < 0 || Offset > INT64_MAX - (Length - 1)) return false;
  TSectionLock lock(FLockSection);
  const std::int64_t end_offset = Offset + Length - 1;
  const auto by_offset = [](const TFileLockEntry& e, std::int64_t o) { return e.Offset < o; };
  const auto first = std::lower_bound(FLocksList.begin(), FLocksList.end(), Offset, by_offset);
  // An earlier lock that reaches into the range blocks the merge.
  if (first != FLocksList.begin() && std::prev(first)->EndOffset >= Offset) return false;
  auto last = first;
  for (; last != FLocksList.end() && last->Offset <= end_offset; ++last)
    if (last->Length != 1) return false;
  // Entries carry no owner, so a foreign byte lock shows only in the count: four found where
  // OwnBytes is 3 means refusal.
  if (last - first != OwnBytes) return false;
  // Erase and insert happen under one hold of FLockSection, so no other thread finds the range
  // free in between.
  const auto at = FLocksList.erase(first, last);
  FLocksList.insert(at, TFileLockEntry{Offset, end_offset, Length});
  return true;
}

bool TBaseFile::SplitLock(std::int64_t Offset, std::int64_t Length,
                          const std::vector<std::int64_t>& Keep) {
  TSectionLock lock(FLockSection);
  const auto at =
      std::lower_bound(FLocksList.begin(), FLocksList.end(), Offset,
                       [](const TFileLockEntry& e, std::int64_t o) { return e.Offset < o; });
  // Both start and length must match; a lock covering only part of the range is left alone.
  if (at == FLocksList.end() || at->Offset != Offset || at->Length != Length) return false;
  std::vector<TFileLockEntry> bytes;
  for (const std::int64_t byte : Keep)
    if (byte >= Offset && byte - Offset < Length) bytes.push_back(TFileLockEntry{byte, byte, 1});
  const auto next = FLocksList.erase(at);
  // The bytes go in where the old lock stood, so the list stays sorted only if Keep ascends. A
  // lock of 10 bytes at 100 with Keep 102 and 105 leaves those two bytes locked.
  FLocksList.insert(next, bytes.begin(), bytes.end());
  return true;
}

}  // namespace rovida
