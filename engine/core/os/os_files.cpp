/*
 * Carries out the engine's physical file operations with Linux system calls. Failures mostly go
 * through Fail or FailHandle, which record an errno value for the thread and return the failing
 * result. Shared opens take a non-blocking flock that lasts until the handle closes; delete and
 * rename briefly try for the same lock exclusively to learn whether some handle has the file open,
 * while their Held variants skip that test. Plain reads and writes share one loop, TransferAll,
 * which carries on after short transfers and interrupted calls.
 */
#include "engine/core/os/os_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/core/text/os_collation.h"
#include "engine/core/os/os_errors.h"
#include "engine/core/os/os_locks.h"

namespace rovida {

namespace {

// File names are engine texts of at most 255 characters.
constexpr std::size_t kMaxNameLength = 255;

// The result is false whatever the error, so a caller records it and leaves in one statement.
bool Fail(int error) {
  SetOSErrorCode(error);
  return false;
}

TFileHandle FailHandle(int error) {
  SetOSErrorCode(error);
  return kInvalidFileHandle;
}

// A name the system takes exactly as given: a null byte would cut it short.
bool CheckName(std::string_view name) {
  if (name.empty()) return Fail(ENOENT);
  if (name.find('\0') != std::string_view::npos) return Fail(EINVAL);
  if (name.size() > kMaxNameLength) return Fail(ENAMETOOLONG);
  return true;
}

// close may overwrite errno; keeping it lets a caller close first and still report the error that
// made it give up.
void CloseKeepingError(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

// Share modes as a whole-file flock, which belongs to the open file
// description and is independent of the byte-range locks.
bool TakeShareMode(int fd, bool exclusive) {
  int result;
  do {
    // With LOCK_NB a conflicting holder gives EWOULDBLOCK at once instead of a wait. Shared
    // holders coexist; an exclusive one admits no other.
    result = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (result == -1 && errno == EINTR);
  return result == 0;
}

// Opens a regular file only (a directory is refused as access denied) and
// takes its share mode. The handle is never 0: callers keep 0 for closed.
TFileHandle OpenShared(const std::string& name, int flags, bool exclusive) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from hanging on a FIFO before the fstat below can refuse it, and
    // O_NOCTTY keeps a terminal from becoming the process's controlling one.
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) return FailHandle(errno);
  struct stat info {};
  if (::fstat(fd, &info) == -1) {
    CloseKeepingError(fd);
    return FailHandle(errno);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return FailHandle(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
  }
  if (!TakeShareMode(fd, exclusive)) {
    CloseKeepingError(fd);
    return FailHandle(errno);
  }
  const int status = ::fcntl(fd, F_GETFL);
  // Non-blocking mode was needed for the open alone, so the handle goes out without it.
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (fd <= STDERR_FILENO) {
    // A process running with a standard stream closed can be given 0, 1 or 2 here. The copy gets
    // the lowest free number from 3 on and shares the open file description, so the flock survives
    // closing the first descriptor.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    CloseKeepingError(fd);
    if (moved == -1) return FailHandle(errno);
    fd = moved;
  }
  // Noted after the move above, so that the number recorded is the one the caller receives.
  if (exclusive) NoteExclusivePhysicalFile(fd);
  return fd;
}

// Refuses to touch a file that some handle holds open, as the engine's
// opens share nothing for deletion.
bool CheckNotOpen(const std::string& name, int& fd) {
  fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd == -1) {
    if (errno == ENOENT || errno == ENOTDIR) return Fail(errno);
    return true;  // unreadable: nobody can tell, the system call decides
  }
  // On success fd stays open and keeps the exclusive lock; the caller must hold it until its
  // unlink or rename is done, then close it.
  if (!TakeShareMode(fd, true)) {
    CloseKeepingError(fd);
    fd = -1;
    return Fail(errno);
  }
  return true;
}

// Owns the descriptor CheckNotOpen hands out, and with it the flock, to the end of the scope. A
// negative number means there is nothing to close.
class ScopedDescriptor {
 public:
  explicit ScopedDescriptor(int fd) : fd_(fd) {}
  ~ScopedDescriptor() {
    if (fd_ >= 0) CloseKeepingError(fd_);
  }
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

 private:
  int fd_;
};

// Packs local time as a DOS date in the high 16 bits and a DOS time in the low 16. For 2024-03-15
// 10:30:45 the date is 44 << 9 | 3 << 5 | 15 = 22639 and the time 10 << 11 | 30 << 5 | 22 = 21462.
std::int32_t DosDateTime(std::time_t time) {
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return -1;
  const int year = local.tm_year + 1900;
  // Seven bits hold the year, 1980 + 127 being the last. From 2044 on the top bit is set and a
  // good result is negative, so callers must compare with -1, not test for less than zero.
  if (year < 1980 || year > 2107) return -1;
  const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                             (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                             static_cast<std::uint32_t>(local.tm_mday);
  // Seconds are stored in steps of two; a leap second counts as 59, which keeps the field within 0
  // to 29.
  const std::uint32_t clock = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                              (static_cast<std::uint32_t>(local.tm_min) << 5) |
                              static_cast<std::uint32_t>(std::min(local.tm_sec, 59) / 2);
  return static_cast<std::int32_t>((date << 16) | clock);
}

}  // namespace

TFileHandle OpenPhysicalFile(std::string_view name, bool read_only, bool exclusive,
                             bool /*temporary*/, bool /*hidden*/) {
  if (!CheckName(name)) return kInvalidFileHandle;
  return OpenShared(std::string(name), read_only ? O_RDONLY : O_RDWR, exclusive);
}

TFileHandle CreatePhysicalFile(std::string_view name, bool temporary, bool /*hidden*/) {
  if (!CheckName(name)) return kInvalidFileHandle;
  // A temporary file must be new, so an existing name fails with EEXIST. Other names may exist,
  // and O_TRUNC is left out because it would empty the file before the lock is won.
  const int flags = O_RDWR | O_CREAT | (temporary ? O_EXCL : 0);
  const TFileHandle fd = OpenShared(std::string(name), flags, true);
  if (fd == kInvalidFileHandle) return fd;
  // Emptied only once the share mode shows nobody else has it open.
  if (!temporary && ::ftruncate(fd, 0) == -1) {
    CloseKeepingError(fd);
    return FailHandle(errno);
  }
  return fd;
}

bool ClosePhysicalFile(TFileHandle handle) {
  if (handle < 0) return Fail(EBADF);
  // Forgotten before the close, so a new file given the same number never
  // loses its locks.
  ForgetPhysicalFileLocks(handle);
  // On Linux the descriptor is released even when close reports EINTR. Calling it again could
  // close a number another thread has just been given.
  if (::close(handle) == -1 && errno != EINTR) return Fail(errno);
  return true;
}

bool DeletePhysicalFile(std::string_view name) {
  if (!CheckName(name)) return false;
  const std::string path(name);
  int fd = -1;
  if (!CheckNotOpen(path, fd)) return false;
  // While this lives, an open through OpenShared is turned away by the flock, so none succeeds
  // between the test and the unlink.
  ScopedDescriptor hold(fd);
  if (::unlink(path.c_str()) == -1) return Fail(errno);
  return true;
}

TFileHandle CreateOwnPhysicalFile(std::string_view name) {
  if (!CheckName(name)) return kInvalidFileHandle;
  const std::string path(name);
  // A new name is a regular file, and blocking opens need no flags changed
  // afterwards: one open and the share mode.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) return FailHandle(errno);
  if (!TakeShareMode(fd, true)) {
    CloseKeepingError(fd);
    return FailHandle(errno);
  }
  if (fd <= STDERR_FILENO) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    CloseKeepingError(fd);
    if (moved == -1) return FailHandle(errno);
    fd = moved;
  }
  return fd;
}

// For a file the caller has open itself: CheckNotOpen would fail on that handle, since flocks of
// separate opens conflict even within one process. The name goes at once, the bytes when the last
// descriptor closes.
bool DeleteHeldPhysicalFile(std::string_view name) {
  if (!CheckName(name)) return false;
  if (::unlink(std::string(name).c_str()) == -1) return Fail(errno);
  return true;
}

namespace {

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // The kernel tests the target and renames in one step, so an existing file is never replaced
  // here.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // These two are taken to mean that the flag or the call is unsupported; anything else, such as
  // EEXIST, is the final answer.
  if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
  // A file system without the no-replace rename.
  struct stat info {};
  // lstat does not follow links, so even a dangling symbolic link counts as a name already taken.
  if (::lstat(to.c_str(), &info) == 0) return Fail(EEXIST);
  if (::rename(from.c_str(), to.c_str()) == -1) return Fail(errno);
  return true;
}

}  // namespace

bool RenamePhysicalFile(std::string_view old_name, std::string_view new_name) {
  if (!CheckName(old_name) || !CheckName(new_name)) return false;
  const std::string from(old_name);
  int fd = -1;
  if (!CheckNotOpen(from, fd)) return false;
  ScopedDescriptor hold(fd);
  return RenameWithoutReplacing(from, std::string(new_name));
}

// Leaves out the open test for the same reason as DeleteHeldPhysicalFile, but still refuses a new
// name that exists.
bool RenameHeldPhysicalFile(std::string_view old_name, std::string_view new_name) {
  if (!CheckName(old_name) || !CheckName(new_name)) return false;
  return RenameWithoutReplacing(std::string(old_name), std::string(new_name));
}

std::int64_t SeekPhysicalFile(TFileHandle handle, std::int64_t position, int from) {
  int whence;
  switch (from) {
    case kSeekFromStart: whence = SEEK_SET; break;
    case kSeekFromCurrent: whence = SEEK_CUR; break;
    case kSeekFromEnd: whence = SEEK_END; break;
    default: SetOSErrorCode(EINVAL); return -1;
  }
  // A position past the end is accepted and leaves the size alone; a later write there makes a gap
  // that reads as zeros.
  const off_t result = ::lseek(handle, position, whence);
  if (result == -1) SetOSErrorCode(errno);
  return result;
}

namespace {

// Repeats Step (given the bytes done so far) until Count bytes are done;
// a read stops early at the end of the file.
template <class TStep>
std::int32_t TransferAll(const void* buffer, std::int64_t offset, std::int32_t count, bool read,
                         TStep Step) {
  if (count < 0 || offset < 0 || (buffer == nullptr && count > 0)) {
    SetOSErrorCode(EINVAL);
    return -1;
  }
  std::int32_t total = 0;
  while (total < count) {
    // Step must ask only for what is left: with a count of 10000 and 4096 bytes done, the next
    // call is given 4096 and asks for 5904.
    const ssize_t done = Step(total);
    if (done == -1) {
      if (errno == EINTR) continue;
      SetOSErrorCode(errno);
      // Bytes moved before the error are not reported, although a sequential handle's position has
      // already passed them.
      return -1;
    }
    if (done == 0 && read) break;
    total += static_cast<std::int32_t>(done);
  }
  return total;
}

}  // namespace

std::int32_t ReadPhysicalFile(TFileHandle handle, void* buffer, std::int32_t count) {
  auto* out = static_cast<char*>(buffer);
  // read uses and advances the handle's own position; the 0 merely satisfies the offset check.
  return TransferAll(buffer, 0, count, true, [&](std::int32_t total) {
    return ::read(handle, out + total, static_cast<std::size_t>(count - total));
  });
}

std::int32_t WritePhysicalFile(TFileHandle handle, const void* buffer, std::int32_t count) {
  const auto* in = static_cast<const char*>(buffer);
  return TransferAll(buffer, 0, count, false, [&](std::int32_t total) {
    return ::write(handle, in + total, static_cast<std::size_t>(count - total));
  });
}

std::int32_t ReadPhysicalFileAt(TFileHandle handle, std::int64_t offset, void* buffer,
                                std::int32_t count) {
  auto* out = static_cast<char*>(buffer);
  return TransferAll(buffer, offset, count, true, [&](std::int32_t total) {
    // pread neither uses nor moves the handle's position, so these reads can be mixed with
    // sequential ones.
    return ::pread(handle, out + total, static_cast<std::size_t>(count - total),
                   static_cast<off_t>(offset + total));
  });
}

std::int64_t PhysicalFileSize(TFileHandle handle) {
  struct stat info {};
  if (::fstat(handle, &info) == -1) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

std::int32_t WritePhysicalFileAt(TFileHandle handle, std::int64_t offset, const void* buffer,
                                 std::int32_t count) {
  const auto* in = static_cast<const char*>(buffer);
  return TransferAll(buffer, offset, count, false, [&](std::int32_t total) {
    return ::pwrite(handle, in + total, static_cast<std::size_t>(count - total),
                    static_cast<off_t>(offset + total));
  });
}

bool WritePhysicalFileSlicesAt(TFileHandle handle, std::int64_t offset, const TWriteSlice* slices,
                               std::size_t count) {
  if (offset < 0 || count > kMaxWriteSlices || (slices == nullptr && count > 0)) return Fail(EINVAL);
  iovec vectors[kMaxWriteSlices];
  for (std::size_t i = 0; i < count; ++i) {
    // iovec has no const pointer; pwritev only reads through it.
    vectors[i].iov_base = const_cast<void*>(slices[i].Bytes);
    vectors[i].iov_len = slices[i].Count;
  }
  // A short write goes on from where it stopped.
  std::size_t first = 0;
  while (first < count) {
    const ssize_t done =
        ::pwritev(handle, vectors + first, static_cast<int>(count - first), static_cast<off_t>(offset));
    if (done == -1) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    offset += done;
    // Slices of 100, 200 and 50 bytes with 150 written: the first is used up, rest is 50, and the
    // second goes on from its byte 50 with 150 left. Empty slices are passed over as well.
    auto rest = static_cast<std::size_t>(done);
    while (first < count && rest >= vectors[first].iov_len) rest -= vectors[first++].iov_len;
    if (first == count) break;
    // Bytes remain but none were taken; trying again could loop without end.
    if (done == 0) return Fail(EIO);
    vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + rest;
    vectors[first].iov_len -= rest;
  }
  return true;
}

// The handle's position plays no part and stays put. A size beyond the end lengthens the file with
// zeros.
bool TruncatePhysicalFileAt(TFileHandle handle, std::int64_t size) {
  if (size < 0) return Fail(EINVAL);
  if (::ftruncate(handle, static_cast<off_t>(size)) == -1) return Fail(errno);
  return true;
}

// Keeping the size means the reserved room does not show in PhysicalFileSize. A refusal is neither
// returned nor recorded.
void ReservePhysicalFileSpace(TFileHandle handle, std::int64_t offset, std::int64_t count) noexcept {
  if (offset < 0 || count <= 0) return;
  // Only a hint: a file system that cannot reserve leaves the write to
  // allocate as it goes.
  (void)::fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(count));
}

// The handle's current position becomes the file's size, so the caller seeks first.
bool TruncatePhysicalFile(TFileHandle handle) {
  const off_t position = ::lseek(handle, 0, SEEK_CUR);
  if (position == -1) return Fail(errno);
  if (::ftruncate(handle, position) == -1) return Fail(errno);
  return true;
}

bool FlushPhysicalFile(TFileHandle handle) {
  // The bytes and what reading them back needs (the size); a time stamp
  // alone is not worth a second wait for the disk's journal.
  if (::fdatasync(handle) == -1) return Fail(errno);
  return true;
}

// Starts writing out the whole file's changed pages without waiting for them. It promises nothing
// about durability: FlushPhysicalFile is still needed for that.
void StartFlushingPhysicalFile(TFileHandle handle) noexcept {
  if (handle == kInvalidFileHandle) return;
  (void)::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// A created, renamed or removed name is an entry in its folder, which flushing the file itself
// need not save. An empty folder means the current directory.
bool FlushPhysicalFolder(std::string_view folder) {
  const std::string path = folder.empty() ? std::string(".") : std::string(folder);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) return Fail(errno);
  const bool flushed = ::fsync(fd) == 0;
  // Read before close, which may change errno.
  const int error = errno;
  ::close(fd);
  return flushed || Fail(error);
}

int IsPhysicalFileReadOnly(std::string_view name) {
  struct stat info {};
  if (!CheckName(name) || ::stat(std::string(name).c_str(), &info) == -1) {
    SetOSErrorCode(ENOENT);
    return -1;
  }
  // Judged by the mode bits alone, not by what this process may do: 0444 gives 1 and 0644 gives 0,
  // whoever asks.
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 1 : 0;
}

std::int32_t GetPhysicalFileAge(std::string_view name) {
  if (!CheckName(name)) return -1;
  struct stat info {};
  if (::stat(std::string(name).c_str(), &info) == -1) {
    SetOSErrorCode(errno);
    return -1;
  }
  // A directory gives -1, so PhysicalFileExists is false for one.
  if (S_ISDIR(info.st_mode)) return -1;
  return DosDateTime(info.st_mtime);
}

bool PhysicalFileExists(std::string_view name) { return GetPhysicalFileAge(name) != -1; }

void ListPhysicalFiles(std::vector<std::string>& strings, std::string_view mask,
                       bool with_extension) {
  strings.clear();
  if (mask.empty() || mask.find('\0') != std::string_view::npos) return;
  const std::size_t slash = mask.rfind('/');
  std::string folder = slash == std::string_view::npos ? std::string(".")
                       : slash == 0                    ? std::string("/")
                                                       : std::string(mask.substr(0, slash));
  std::string pattern(slash == std::string_view::npos ? mask : mask.substr(slash + 1));
  if (pattern.empty()) return;
  // "*.*" takes names without a dot too.
  if (pattern == "*.*") pattern = "*";

  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) {
    SetOSErrorCode(errno);
    return;
  }
  const int dir_fd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view file = entry->d_name;
    // This drops the "." and ".." entries too.
    if (file.empty() || file.front() == '.') continue;  // hidden
    if (::fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
    struct stat info {};
    // Links are followed, so a link to a regular file is listed. A name that vanished since
    // readdir is skipped.
    if (::fstatat(dir_fd, entry->d_name, &info, 0) == -1 || !S_ISREG(info.st_mode)) continue;
    if (with_extension) {
      strings.emplace_back(file);
    } else {
      // Only the last extension goes: "a.b.dat" becomes "a.b". Names that differ in nothing else
      // then appear more than once.
      const std::size_t dot = file.rfind('.');
      strings.emplace_back(dot == std::string_view::npos ? file : file.substr(0, dot));
    }
  }
  // readdir promises no order, so the engine's own text comparison sets it.
  std::sort(strings.begin(), strings.end(), [](const std::string& a, const std::string& b) {
    return CompareShortText(a, b) < 0;
  });
}

}  // namespace rovida
