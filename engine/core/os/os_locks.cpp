#include "engine/core/os/os_locks.h"

#include <fcntl.h>

#include <cerrno>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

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

namespace {

using THeldRanges = std::map<std::int64_t, std::int64_t>;

// Releases the handle's held ranges Select picks (an empty pick is refused),
// which together cover offset..offset + length - 1, in one call.
template <typename Select>
bool ReleaseHeld(TFileHandle handle, std::int64_t offset, std::int64_t length, Select select) {
  if (handle < 0) return Fail(EBADF);
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  auto found = held.by_handle.find(handle);
  if (found == held.by_handle.end()) return Fail(ENOLCK);
  THeldRanges& ranges = found->second;
  const auto [first, last] = select(ranges);
  if (first == last) return Fail(ENOLCK);
  if (SetRangeLock(handle, F_UNLCK, offset, length) == -1) return Fail(errno);
  ranges.erase(first, last);
  if (ranges.empty()) held.by_handle.erase(found);
  return true;
}

}  // namespace

bool UnlockPhysicalFile(TFileHandle handle, std::int64_t offset, std::int64_t length) {
  return ReleaseHeld(handle, offset, length, [&](THeldRanges& ranges) {
    const auto range = ranges.find(offset);
    if (range == ranges.end() || range->second != length) return std::pair{ranges.end(), ranges.end()};
    return std::pair{range, std::next(range)};
  });
}

bool UnlockPhysicalFileBytes(TFileHandle handle, std::int64_t offset, std::int64_t count) {
  if (handle >= 0 && !ValidRange(offset, count)) return Fail(EINVAL);
  return ReleaseHeld(handle, offset, count, [&](THeldRanges& ranges) {
    // Every byte is a lock of its own, so the held ranges from offset on
    // are offset, offset + 1, ... exactly.
    const auto first = ranges.find(offset);
    auto last = first;
    for (std::int64_t i = 0; i < count; ++i, ++last)
      if (last == ranges.end() || last->first != offset + i || last->second != 1)
        return std::pair{ranges.end(), ranges.end()};
    return std::pair{first, last};
  });
}

void ForgetPhysicalFileLocks(TFileHandle handle) {
  HeldLocks& held = Held();
  std::lock_guard guard(held.mutex);
  held.by_handle.erase(handle);
}

}  // namespace rovida
