/*
 * Serves reads, writes, seeks and byte-range locks on a disk file through one system handle, with
 * the file position kept in FPosition. The first open obtains the handle and the close that brings
 * the use count to 0 releases it. The handle's users take FFileSection one call at a time, so a
 * seek and the read after it are two steps, which openers sharing the file must hold together
 * themselves. Create, open, rename and delete report negated engine codes; reads, writes and seeks
 * report -1, flushes and locks false.
 */
#include "engine/core/runtime/physical_file.h"

#include <cerrno>
#include <cstdint>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/os/os_errors.h"
#include "engine/core/os/os_locks.h"

namespace rovida {

TPhysicalFile::TPhysicalFile(TDataEngine* Owner) : TBaseFile(Owner) {}

TPhysicalFile::~TPhysicalFile() {
  // Covers an object freed while its file is still open; Close resets the handle, so it is not
  // closed twice.
  if (FPhysicalHandle != kInvalidFileHandle) ClosePhysicalFile(FPhysicalHandle);
}

std::int32_t TPhysicalFile::MappedError() {
  const std::int32_t code = FDataEngine ? FDataEngine->OSError() : MapOSError();
  return -code;
}

std::int64_t TPhysicalFile::FileSize() {
  TSectionLock lock(FFileSection);
  if (FPhysicalHandle == kInvalidFileHandle) return 0;
  const std::int64_t size = SeekPhysicalFile(FPhysicalHandle, 0, kSeekFromEnd);
  // Asking for the size moves the shared position to the end, so seek again before the next read
  // or write. A failed query leaves the position alone.
  if (size >= 0) FPosition = size;
  return size;
}

std::int32_t TPhysicalFile::CreateNew() {
  TSectionLock lock(FFileSection);
  // The new handle is obtained before the old one is closed, so a failed create leaves the object
  // as it was.
  const TFileHandle handle = CreatePhysicalFile(FFileName, FTemporary, FHidden);
  if (handle == kInvalidFileHandle) return MappedError();
  if (FPhysicalHandle != kInvalidFileHandle) ClosePhysicalFile(FPhysicalHandle);
  FPhysicalHandle = handle;
  FPosition = 0;
  FWrittenSinceFlush = true;
  return TBaseFile::CreateNew();
}

std::int32_t TPhysicalFile::Open() {
  TSectionLock lock(FFileSection);
  // Later openers share the handle, and the read-only state, that the first one obtained.
  // FReadOnly may already be set on entry; a failed open then has no second attempt to fall back
  // on.
  if (FUseCount == 0) {
    FMarkedReadOnly = false;
    const int read_only = IsPhysicalFileReadOnly(FFileName);
    if (read_only == -1) return MappedError();
    if (read_only == 1) {
      FReadOnly = true;
      FMarkedReadOnly = true;
    }
    FPhysicalHandle = OpenPhysicalFile(FFileName, FReadOnly, FExclusive, FTemporary, FHidden);
    if (FPhysicalHandle == kInvalidFileHandle) {
      if (FReadOnly) return MappedError();
      // No write access (attribute, share or folder rights): read-only will do.
      FPhysicalHandle = OpenPhysicalFile(FFileName, true, FExclusive, FTemporary, FHidden);
      if (FPhysicalHandle == kInvalidFileHandle) return MappedError();
      FReadOnly = true;
    }
    FPosition = 0;
    FWrittenSinceFlush = true;
  }
  return TBaseFile::Open();
}

void TPhysicalFile::Close(std::int32_t FileHandle) {
  TSectionLock lock(FFileSection);
  // The base call comes first because the test below needs the use count without this opener.
  TBaseFile::Close(FileHandle);
  if (FUseCount == 0 && FPhysicalHandle != kInvalidFileHandle) {
    ClosePhysicalFile(FPhysicalHandle);
    FPhysicalHandle = kInvalidFileHandle;
  }
}

std::int32_t TPhysicalFile::Rename(const std::string& NewName) {
  // The name changes only after the disk rename has succeeded, so on failure FFileName still names
  // the existing file.
  if (!RenamePhysicalFile(FFileName, NewName)) return MappedError();
  FFileName = NewName;
  return 0;
}

std::int32_t TPhysicalFile::Delete() {
  if (!DeletePhysicalFile(FFileName)) return MappedError();
  return 0;
}

std::int32_t TPhysicalFile::Read(std::int32_t, void* Buffer, std::int32_t NumBytes) {
  TSectionLock lock(FFileSection);
  if (FPhysicalHandle == kInvalidFileHandle || NumBytes < 0) return -1;
  const std::int32_t got = ReadPhysicalFileAt(FPhysicalHandle, FPosition, Buffer, NumBytes);
  // The position moves by what was really read: at 100, a request for 50 bytes that gets 20 leaves
  // it at 120. A failed read does not move it.
  if (got > 0) FPosition += got;
  return got;
}

// A count of 0 cuts the file at the current position, so never pass an empty buffer expecting
// nothing to happen. A negative count is refused before the file is marked as written.
std::int32_t TPhysicalFile::Write(std::int32_t, const void* Buffer, std::int32_t NumBytes) {
  TSectionLock lock(FFileSection);
  if (FPhysicalHandle == kInvalidFileHandle || NumBytes < 0) return -1;
  // Even a failed write may have changed some of the bytes.
  FWrittenSinceFlush = true;
  // A failed cut is a failed write, not a write of 0 bytes.
  if (NumBytes == 0) return TruncatePhysicalFileAt(FPhysicalHandle, FPosition) ? 0 : -1;
  const std::int32_t put = WritePhysicalFileAt(FPhysicalHandle, FPosition, Buffer, NumBytes);
  if (put > 0) FPosition += put;
  return put;
}

bool TPhysicalFile::Flush(std::int32_t) {
  TSectionLock lock(FFileSection);
  if (FPhysicalHandle == kInvalidFileHandle || !FlushPhysicalFile(FPhysicalHandle)) return false;
  // Reached only after a successful flush; a failed one leaves the mark set, so the next
  // FlushIfWritten tries again.
  FWrittenSinceFlush = false;
  return true;
}

bool TPhysicalFile::FlushIfWritten(std::int32_t FileHandle) {
  {
    TSectionLock lock(FFileSection);
    // With no handle this falls through to Flush, which then reports the failure.
    if (FPhysicalHandle != kInvalidFileHandle && !FWrittenSinceFlush) return true;
  }
  return Flush(FileHandle);
}

// Only FPosition changes; the system is asked just for the end of the file. The base is never
// negative, so the range test below can subtract instead of add and stay clear of signed overflow.
std::int64_t TPhysicalFile::Seek(std::int32_t, std::int64_t Position, int From) {
  TSectionLock lock(FFileSection);
  if (FPhysicalHandle == kInvalidFileHandle) return -1;
  std::int64_t base;
  switch (From) {
    case kSeekFromStart: base = 0; break;
    case kSeekFromCurrent: base = FPosition; break;
    case kSeekFromEnd:
      base = SeekPhysicalFile(FPhysicalHandle, 0, kSeekFromEnd);
      if (base < 0) return -1;
      break;
    default: SetOSErrorCode(EINVAL); return -1;
  }
  // Past the largest offset, or before the start: refused as the system would.
  if ((Position > 0 && base > INT64_MAX - Position) || base + Position < 0) {
    SetOSErrorCode(EINVAL);
    return -1;
  }
  // From base 100, a Position of -30 gives 70, while -101 was refused above. A result past the end
  // of the file is accepted.
  FPosition = base + Position;
  return FPosition;
}

// Like the lock methods below, tests the handle first, so a closed file answers false without a
// system call. FPosition plays no part.
bool TPhysicalFile::Lock(std::int64_t Offset, std::int64_t LockLength) {
  TSectionLock lock(FFileSection);
  return FPhysicalHandle != kInvalidFileHandle &&
         LockPhysicalFile(FPhysicalHandle, Offset, LockLength);
}

bool TPhysicalFile::Unlock(std::int64_t Offset, std::int64_t LockLength) {
  TSectionLock lock(FFileSection);
  return FPhysicalHandle != kInvalidFileHandle &&
         UnlockPhysicalFile(FPhysicalHandle, Offset, LockLength);
}

bool TPhysicalFile::LockBytes(std::int64_t Offset, std::int64_t Count) {
  TSectionLock lock(FFileSection);
  return FPhysicalHandle != kInvalidFileHandle && LockPhysicalFileBytes(FPhysicalHandle, Offset, Count);
}

bool TPhysicalFile::UnlockBytes(std::int64_t Offset, std::int64_t Count) {
  TSectionLock lock(FFileSection);
  return FPhysicalHandle != kInvalidFileHandle && UnlockPhysicalFileBytes(FPhysicalHandle, Offset, Count);
}

bool TPhysicalFile::MergeBytes(std::int64_t Offset, std::int64_t Length, std::int64_t OwnBytes) {
  TSectionLock lock(FFileSection);
  return FPhysicalHandle != kInvalidFileHandle &&
         MergePhysicalFileBytes(FPhysicalHandle, Offset, Length, OwnBytes);
}

bool TPhysicalFile::SplitLock(std::int64_t Offset, std::int64_t Length,
                              const std::vector<std::int64_t>& Keep) {
  TSectionLock lock(FFileSection);
  return FPhysicalHandle != kInvalidFileHandle &&
         SplitPhysicalFileLock(FPhysicalHandle, Offset, Length, Keep);
}

bool TPhysicalFile::RangeIsFree(std::int64_t Offset, std::int64_t Length) {
  TSectionLock lock(FFileSection);
  return FPhysicalHandle != kInvalidFileHandle && PhysicalRangeIsFree(FPhysicalHandle, Offset, Length);
}

}  // namespace rovida
