// Byte-range locks on open files: exclusive, never waiting, all or nothing.
// A range conflicts with every other lock on it: of another process, of
// another handle of this process, and of the same handle. Locks may lie far
// beyond the end of the file (offsets up to 2^63 - 1).
//
// The system only lets a writable handle take an exclusive lock, so a
// read-only handle takes a shared one: it still excludes every writable
// handle and the handle itself, but not another read-only handle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/os/os_files.h"

namespace rovida {

// False at once when any byte of the range is locked already, or when the
// range is empty or negative.
bool LockPhysicalFile(TFileHandle handle, std::int64_t offset, std::int64_t length);
// Takes Count locks of one byte each at offset, offset + 1, ... in one call
// to the system: all of them, or none (false) when any byte is locked
// already. They are released one by one or as a run, as if taken singly.
bool LockPhysicalFileBytes(TFileHandle handle, std::int64_t offset, std::int64_t count);
// Releases a lock taken with exactly this offset and length; false when the
// handle holds no such lock.
bool UnlockPhysicalFile(TFileHandle handle, std::int64_t offset, std::int64_t length);
// Releases Count locks of one byte each at offset, offset + 1, ... in one
// call to the system; false, releasing none, when any of them is not held.
bool UnlockPhysicalFileBytes(TFileHandle handle, std::int64_t offset, std::int64_t count);
// Releases two locks taken with exactly these offsets and lengths, that
// touch or overlap, in one call to the system; false, releasing neither,
// when the handle does not hold both.
bool UnlockPhysicalFilePair(TFileHandle handle, std::int64_t offset1, std::int64_t length1,
                            std::int64_t offset2, std::int64_t length2);

// Takes one lock over the range in place of the single-byte locks the
// handle holds inside it, which must number OwnBytes (so that none of them
// belongs to another opener sharing the handle); one call to the system.
// False, nothing changed, when another handle holds any byte of the range,
// or the handle holds a longer range in it or another count of bytes.
bool MergePhysicalFileBytes(TFileHandle handle, std::int64_t offset, std::int64_t length,
                            std::int64_t own_bytes);
// Turns a lock taken with exactly this offset and length into single-byte
// locks on Keep (ascending offsets inside it), releasing the rest without
// ever leaving a kept byte free: one call to the system per gap.
bool SplitPhysicalFileLock(TFileHandle handle, std::int64_t offset, std::int64_t length,
                           const std::vector<std::int64_t>& keep);

// Whether no lock of any handle, of this process or another, lies on any
// byte of the range now, found without taking one; false when the system
// cannot tell.
bool PhysicalRangeIsFree(TFileHandle handle, std::int64_t offset, std::int64_t length);

// Marks a handle that holds its file's share mode exclusively (no other
// handle can open the file while it is open): its locks are kept by this
// process alone, with the same conflicts and the same refusals for the
// handle itself, and no system call each. Undone by the handle's close.
void NoteExclusivePhysicalFile(TFileHandle handle);

// Forgets the locks recorded for a handle that is being closed; the system
// drops the locks themselves with the handle.
void ForgetPhysicalFileLocks(TFileHandle handle);

}  // namespace rovida
