// TBaseFile: the one object per file name that the process holds, shared by
// every opener through the engine's file registry. Each opener gets its own
// handle number. Failures come back as negative engine codes, never raised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/os/os_sync.h"

namespace rovida {

class TDataEngine;

// One byte-range lock of a memory file.
struct TFileLockEntry {
  std::int64_t Offset = 0;
  std::int64_t EndOffset = 0;  // Offset + Length - 1
  std::int64_t Length = 0;
};

// One opener of the file and its position.
struct TFileHandleEntry {
  std::int32_t Handle = 0;
  std::int64_t Position = 0;
};

class TBaseFile {
 public:
  explicit TBaseFile(TDataEngine* Owner);
  virtual ~TBaseFile();
  TBaseFile(const TBaseFile&) = delete;
  TBaseFile& operator=(const TBaseFile&) = delete;

  TDataEngine* DataEngine() const noexcept { return FDataEngine; }

  bool Exclusive() const noexcept { return FExclusive; }
  void SetExclusive(bool Value) noexcept { FExclusive = Value; }
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
  bool Temporary() const noexcept { return FTemporary; }
  void SetTemporary(bool Value) noexcept { FTemporary = Value; }
  bool Hidden() const noexcept { return FHidden; }
  void SetHidden(bool Value) noexcept { FHidden = Value; }
  const std::string& FileName() const noexcept { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  bool MarkedReadOnly() const noexcept { return FMarkedReadOnly; }
  std::uint16_t UseCount() const noexcept { return FUseCount; }

  // Handle numbers are positive; results below 0 are negated engine codes.
  // From is 0 (start), 1 (current position) or 2 (end).
  virtual std::int64_t FileSize();
  virtual std::int32_t CreateNew();
  virtual std::int32_t Open();
  virtual void Close(std::int32_t FileHandle);
  virtual std::int32_t Rename(const std::string& NewName);
  virtual std::int32_t Delete();
  virtual std::int32_t Read(std::int32_t FileHandle, void* Buffer, std::int32_t NumBytes);
  // NumBytes 0 cuts the file at the handle's position.
  virtual std::int32_t Write(std::int32_t FileHandle, const void* Buffer, std::int32_t NumBytes);
  // A write of Buffer whose ZeroCount bytes from ZeroFrom on are zeros.
  virtual std::int32_t WriteAroundZeros(std::int32_t FileHandle, const void* Buffer, std::int32_t NumBytes,
                                        std::int32_t /*ZeroFrom*/, std::int32_t /*ZeroCount*/) {
    return Write(FileHandle, Buffer, NumBytes);
  }
  virtual bool Flush(std::int32_t FileHandle);
  // A flush that a file knowing itself unwritten since its last one may
  // skip; the same answer as Flush otherwise.
  virtual bool FlushIfWritten(std::int32_t FileHandle) { return Flush(FileHandle); }
  virtual std::int64_t Seek(std::int32_t FileHandle, std::int64_t Position, int From);
  // All or nothing, never waiting; not tied to a handle.
  virtual bool Lock(std::int64_t Offset, std::int64_t LockLength);
  virtual bool Unlock(std::int64_t Offset, std::int64_t LockLength);
  // Takes Count one-byte locks at Offset, Offset + 1, ...: all, or none
  // (false) when one of them is held already.
  virtual bool LockBytes(std::int64_t Offset, std::int64_t Count);
  // Releases Count one-byte locks at Offset, Offset + 1, ...; false when one
  // of them is not held.
  virtual bool UnlockBytes(std::int64_t Offset, std::int64_t Count);
  // One lock over the range in place of the OwnBytes one-byte locks held
  // inside it, in one step; false, nothing changed, when anything else is
  // locked there.
  virtual bool MergeBytes(std::int64_t Offset, std::int64_t Length, std::int64_t OwnBytes);
  // The lock over exactly this range becomes one-byte locks on Keep
  // (ascending offsets inside it) and the rest of it is released, no kept
  // byte ever free in between.
  virtual bool SplitLock(std::int64_t Offset, std::int64_t Length,
                         const std::vector<std::int64_t>& Keep);
  // Whether no opener, of this process or another, holds a lock on any
  // byte of the range now; false when the file cannot tell.
  virtual bool RangeIsFree(std::int64_t /*Offset*/, std::int64_t /*Length*/) { return false; }
  // The operating system's handle of a disk file, for a view of its bytes;
  // -1 for a file that has none.
  virtual std::int32_t SystemHandle() const noexcept { return -1; }

  // Makes a seek and the reads or writes after it one step.
  void LockFileSection() { FFileSection.Enter(); }
  void UnlockFileSection() { FFileSection.Leave(); }

 protected:
  // nullptr for an unknown handle.
  TFileHandleEntry* FindHandle(std::int32_t FileHandle);

  TDataEngine* FDataEngine;
  TCriticalSection FLockSection;
  TCriticalSection FFileSection;
  bool FExclusive = false;
  bool FReadOnly = false;
  bool FMarkedReadOnly = false;
  bool FTemporary = false;
  bool FHidden = false;
  std::string FFileName;
  std::int64_t FFileSize = 0;
  std::vector<TFileLockEntry> FLocksList;  // sorted by Offset
  std::uint16_t FUseCount = 0;
  std::vector<TFileHandleEntry> FHandlesList;  // sorted by Handle
  std::int32_t FLastHandle = 0;
};

}  // namespace rovida
