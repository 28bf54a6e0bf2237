#include "engine/core/os/os_locks.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/os/held_locks.h"
#include "engine/core/os/os_errors.h"

namespace rovida {

namespace {

// Open-file-description locks conflict between two descriptors of one
// process, yet let one descriptor lock over its own ranges and unlock what
// it never locked. The ranges each handle holds are kept here, so that the
// same handle is refused too and an unlock must name a held lock.
struct THandleLocks {
  THeldLocks Ranges;
  // The handle holds its file's share mode exclusively: no other handle,
  // of this process or another, can open the file to look at its bytes,
  // so its locks are kept here alone, without a system call each.
  bool Exclusive = false;
};

struct HeldLocks {
  std::mutex mutex;
  std::unordered_map<TFileHandle, THandleLocks> by_handle;
};

HeldLocks& Held() {
  static HeldLocks held;
  return held;
}

bool Fail(int error) {
  SetOSErrorCode(error);
  return false;
}

bool ValidRange(std::int64_t offset, std::int64_t length) {
  return offset >= 0 && length > 0 &&
         length - 1 <= std::numeric_limits<std::int64_t>::max() - offset;
}

// One call to the system on a byte range: Command is F_OFD_SETLK, or
// F_OFD_GETLK, which leaves in Range the first lock in the way.
int RangeLockCall(TFileHandle handle, int command, short type, std::int64_t offset, std::int64_t length,
                  struct flock& range) {
  range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  range.l_len = length;
  int result;
  do {
    result = ::fcntl(handle, command, &range);
  } while (result == -1 && errno == EINTR);
  return result;
}

int SetRangeLock(TFileHandle handle, short type, std::int64_t offset, std::int64_t length) {
  struct flock range {};
  return RangeLockCall(handle, F_OFD_SETLK, type, offset, length, range);
}

}  // namespace

namespace {

// Takes one lock over offset..offset + length - 1 (a valid, non-empty range)
// in one call to the system; Note then records it in the handle's table.
template <typename NoteIt>
bool TakeHeld(TFileHandle handle, std::int64_t offset, std::int64_t length, NoteIt note) {
  if (handle < 0) return Fail(EBADF);
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  auto found = held.by_handle.find(handle);
  if (found != held.by_handle.end() && found->second.Ranges.Overlaps(offset, length))
    return Fail(EWOULDBLOCK);
  const bool exclusive = found != held.by_handle.end() && found->second.Exclusive;
  if (!exclusive && SetRangeLock(handle, F_WRLCK, offset, length) == -1) {
    int error = errno;
    if (error == EBADF) {
      const int mode = ::fcntl(handle, F_GETFL);
      if (mode == -1) return Fail(EBADF);
      if ((mode & O_ACCMODE) != O_RDONLY) return Fail(EBADF);
      if (SetRangeLock(handle, F_RDLCK, offset, length) == -1) error = errno;
      else error = 0;
    }
    if (error == EAGAIN || error == EACCES) return Fail(EWOULDBLOCK);
    if (error != 0) return Fail(error);
  }
  // The handle's entry stays until it closes, so that taking and releasing
  // one lock at a time allocates nothing.
  note(held.by_handle[handle].Ranges);
  return true;
}

}  // namespace

bool LockPhysicalFile(TFileHandle handle, std::int64_t offset, std::int64_t length) {
  if (handle >= 0 && !ValidRange(offset, length)) return Fail(EINVAL);
  return TakeHeld(handle, offset, length, [&](THeldLocks& ranges) { ranges.Add(offset, length); });
}

bool LockPhysicalFileBytes(TFileHandle handle, std::int64_t offset, std::int64_t count) {
  if (handle >= 0 && !ValidRange(offset, count)) return Fail(EINVAL);
  // Every byte is a lock of its own, released alone or with its run.
  return TakeHeld(handle, offset, count, [&](THeldLocks& ranges) { ranges.AddBytes(offset, count); });
}

namespace {

// Releases the handle's held locks that Holds finds (none found is
// refused), which together cover offset..offset + length - 1, in one call;
// Forget then drops them from the table.
template <typename HoldsThem, typename Forget>
bool ReleaseHeld(TFileHandle handle, std::int64_t offset, std::int64_t length, HoldsThem holds,
                 Forget forget) {
  if (handle < 0) return Fail(EBADF);
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  auto found = held.by_handle.find(handle);
  if (found == held.by_handle.end() || !holds(found->second.Ranges)) return Fail(ENOLCK);
  if (!found->second.Exclusive && SetRangeLock(handle, F_UNLCK, offset, length) == -1)
    return Fail(errno);
  forget(found->second.Ranges);
  return true;
}

}  // namespace

bool UnlockPhysicalFile(TFileHandle handle, std::int64_t offset, std::int64_t length) {
  return ReleaseHeld(
      handle, offset, length, [&](const THeldLocks& ranges) { return ranges.Holds(offset, length); },
      [&](THeldLocks& ranges) { ranges.Remove(offset, length); });
}

bool UnlockPhysicalFileBytes(TFileHandle handle, std::int64_t offset, std::int64_t count) {
  if (handle >= 0 && !ValidRange(offset, count)) return Fail(EINVAL);
  // Every byte is a lock of its own.
  return ReleaseHeld(
      handle, offset, count, [&](const THeldLocks& ranges) { return ranges.HoldsBytes(offset, count); },
      [&](THeldLocks& ranges) { ranges.RemoveBytes(offset, count); });
}

bool UnlockPhysicalFilePair(TFileHandle handle, std::int64_t offset1, std::int64_t length1,
                            std::int64_t offset2, std::int64_t length2) {
  if (handle >= 0 && (!ValidRange(offset1, length1) || !ValidRange(offset2, length2)))
    return Fail(EINVAL);
  const std::int64_t start = std::min(offset1, offset2);
  const std::int64_t end = std::max(offset1 + length1, offset2 + length2);
  // Apart, the call would also release whatever lies between them.
  if (end - start > length1 + length2) return Fail(EINVAL);
  return ReleaseHeld(
      handle, start, end - start,
      [&](const THeldLocks& ranges) { return ranges.Holds(offset1, length1) && ranges.Holds(offset2, length2); },
      [&](THeldLocks& ranges) {
        ranges.Remove(offset1, length1);
        ranges.Remove(offset2, length2);
      });
}

bool MergePhysicalFileBytes(TFileHandle handle, std::int64_t offset, std::int64_t length,
                            std::int64_t own_bytes) {
  if (handle < 0) return Fail(EBADF);
  if (!ValidRange(offset, length)) return Fail(EINVAL);
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  auto found = held.by_handle.find(handle);
  if (found == held.by_handle.end() || found->second.Ranges.BytesIn(offset, length) != own_bytes)
    return Fail(EWOULDBLOCK);
  // One open file description may lock over its own ranges: the system
  // merges them into the new lock, and refuses it when another holds a
  // byte. A read-only handle's shared locks are not merged (they would not
  // exclude other read-only handles as a writer's lock must).
  if (!found->second.Exclusive && SetRangeLock(handle, F_WRLCK, offset, length) == -1) {
    const int error = errno;
    return Fail(error == EAGAIN || error == EACCES || error == EBADF ? EWOULDBLOCK : error);
  }
  found->second.Ranges.MergeBytesInto(offset, length);
  return true;
}

bool SplitPhysicalFileLock(TFileHandle handle, std::int64_t offset, std::int64_t length,
                           const std::vector<std::int64_t>& keep) {
  if (handle < 0) return Fail(EBADF);
  if (!ValidRange(offset, length)) return Fail(EINVAL);
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  auto found = held.by_handle.find(handle);
  if (found == held.by_handle.end() || !found->second.Ranges.Holds(offset, length))
    return Fail(ENOLCK);
  if (!found->second.Exclusive) {
    // Only the gaps between kept bytes are released: a kept byte is never
    // free for another to take in between.
    std::int64_t from = offset;
    const std::int64_t end = offset + length;
    for (const std::int64_t byte : keep) {
      if (byte < from || byte >= end) continue;
      if (byte > from && SetRangeLock(handle, F_UNLCK, from, byte - from) == -1) return Fail(errno);
      from = byte + 1;
    }
    if (from < end && SetRangeLock(handle, F_UNLCK, from, end - from) == -1) return Fail(errno);
  }
  found->second.Ranges.SplitIntoBytes(offset, length, keep);
  return true;
}

bool PhysicalRangeIsFree(TFileHandle handle, std::int64_t offset, std::int64_t length) {
  if (handle < 0 || !ValidRange(offset, length)) return false;
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  // The handle's own locks (every opener of the file in this process
  // shares it) are not conflicts to the system: they are looked up here.
  const auto found = held.by_handle.find(handle);
  if (found != held.by_handle.end()) {
    if (found->second.Ranges.Overlaps(offset, length)) return false;
    if (found->second.Exclusive) return true;
  }
  struct flock range {};
  return RangeLockCall(handle, F_OFD_GETLK, F_WRLCK, offset, length, range) == 0 && range.l_type == F_UNLCK;
}

void NoteExclusivePhysicalFile(TFileHandle handle) {
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  held.by_handle[handle].Exclusive = true;
}

void ForgetPhysicalFileLocks(TFileHandle handle) {
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  held.by_handle.erase(handle);
}

}  // namespace rovida
