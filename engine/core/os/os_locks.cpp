#include "engine/core/os/os_locks.h"

#include <fcntl.h>

#include <cerrno>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/os/os_errors.h"

namespace rovida {

namespace {

// Open-file-description locks conflict between two descriptors of one
// process, yet let one descriptor lock over its own ranges and unlock what
// it never locked. The ranges each handle holds are kept here, so that the
// same handle is refused too and an unlock must name a held lock.
struct HeldLocks {
  std::mutex mutex;
  std::unordered_map<TFileHandle, std::map<std::int64_t, std::int64_t>> by_handle;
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

bool Overlaps(const std::map<std::int64_t, std::int64_t>& ranges, std::int64_t offset,
              std::int64_t length) {
  const std::int64_t last = offset + (length - 1);
  auto next = ranges.upper_bound(offset);
  if (next != ranges.end() && next->first <= last) return true;
  if (next == ranges.begin()) return false;
  const auto before = std::prev(next);
  return before->first + (before->second - 1) >= offset;
}

int SetRangeLock(TFileHandle handle, short type, std::int64_t offset, std::int64_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  range.l_len = length;
  int result;
  do {
    result = ::fcntl(handle, F_OFD_SETLK, &range);
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace

bool LockPhysicalFile(TFileHandle handle, std::int64_t offset, std::int64_t length) {
  if (handle < 0) return Fail(EBADF);
  if (!ValidRange(offset, length)) return Fail(EINVAL);
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  auto found = held.by_handle.find(handle);
  if (found != held.by_handle.end() && Overlaps(found->second, offset, length))
    return Fail(EWOULDBLOCK);
  if (SetRangeLock(handle, F_WRLCK, offset, length) == -1) {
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
  held.by_handle[handle].emplace(offset, length);
  return true;
}

bool UnlockPhysicalFile(TFileHandle handle, std::int64_t offset, std::int64_t length) {
  if (handle < 0) return Fail(EBADF);
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  auto found = held.by_handle.find(handle);
  if (found == held.by_handle.end()) return Fail(ENOLCK);
  auto range = found->second.find(offset);
  if (range == found->second.end() || range->second != length) return Fail(ENOLCK);
  if (SetRangeLock(handle, F_UNLCK, offset, length) == -1) return Fail(errno);
  found->second.erase(range);
  if (found->second.empty()) held.by_handle.erase(found);
  return true;
}

void ForgetPhysicalFileLocks(TFileHandle handle) {
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  held.by_handle.erase(handle);
}

}  // namespace rovida
