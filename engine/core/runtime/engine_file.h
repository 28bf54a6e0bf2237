// TEngineFile: a named file as one engine object sees it. It holds a handle
// into the shared file object of the registry and raises every failure as
// an engine error naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/os/base_file.h"
#include "engine/core/runtime/file_registry.h"

namespace rovida {

class TEngineFile {
 public:
  TEngineFile() = default;
  virtual ~TEngineFile();
  TEngineFile(const TEngineFile&) = delete;
  TEngineFile& operator=(const TEngineFile&) = delete;

  bool InMemory() const noexcept { return FInMemory; }
  void SetInMemory(bool Value) noexcept { FInMemory = Value; }
  bool Exclusive() const noexcept { return FExclusive; }
  void SetExclusive(bool Value) noexcept { FExclusive = Value; }
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
  const std::string& FileName() const noexcept { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  void SetFileName(std::string&& Value) noexcept { FFileName = std::move(Value); }
  bool Temporary() const noexcept { return FTemporary; }
  void SetTemporary(bool Value) noexcept { FTemporary = Value; }
  bool Hidden() const noexcept { return FHidden; }
  void SetHidden(bool Value) noexcept { FHidden = Value; }
  TBaseFile* BaseFile() const noexcept { return FBaseFile; }
  std::int32_t Handle() const noexcept { return FHandle; }
  bool MarkedReadOnly() const noexcept { return FMarkedReadOnly; }
  bool IsOpen() const noexcept { return FIsOpen; }

  // The name used in error messages.
  virtual std::string ProperFileName() const;

  virtual void OpenFile();
  virtual void CloseFile();
  virtual void CreateFile();
  virtual void DeleteFile();
  virtual void RenameFile(const std::string& NewName);
  // An open in-memory file held by this object alone takes another name.
  void RenameOpenFile(const std::string& NewName);
  // Compression 0 copies plainly, 1 to 9 compresses.
  virtual void CopyToFile(const std::string& NewName, std::uint8_t Compression,
                          std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                          std::int16_t ProgressPercent);
  virtual void CopyFromFile(const std::string& FromName, std::int32_t ClientData,
                            pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent);
  // Appends the whole of this file at the other file's position.
  virtual void CopyTo(TEngineFile& EngineFile, std::uint8_t Compression, std::int32_t ClientData,
                      pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent);
  // Restores one copy read at the other file's position into this file.
  virtual void CopyFrom(TEngineFile& EngineFile, std::int64_t TotalBytes,
                        std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                        std::int16_t ProgressPercent);
  virtual void SkipFrom(TEngineFile& EngineFile, std::int64_t TotalBytes);
  // A short read raises ROVIDA_READERR unless IgnoreLessBytes.
  virtual std::int32_t Read(void* Buffer, std::int32_t NumBytes, bool IgnoreLessBytes);
  // NumBytes 0 cuts the file at the current position.
  virtual std::int32_t Write(const void* Buffer, std::int32_t NumBytes);
  // Write of Buffer whose ZeroCount bytes from ZeroFrom on are zeros: a
  // file in memory need not copy them where they land past its end.
  std::int32_t WriteAroundZeros(const void* Buffer, std::int32_t NumBytes, std::int32_t ZeroFrom,
                                std::int32_t ZeroCount);
  virtual void Flush();
  // A flush that must reach the disk: a durable commit's syncs, which fail
  // with ROVIDA_WRITEERR when the system could not write the file through.
  void Sync();
  // Sync, skipped when nothing was written to the file since its last
  // successful sync (by any opener in the process).
  void SyncIfWritten();

  // The new position; 0 when not open.
  std::int64_t Seek(std::int64_t Position, int From);
  std::int64_t GetPos();
  // Leaves the position where it was.
  std::int64_t GetSize();
  // Never waits; false when not open.
  bool LockRegion(std::int64_t Offset, std::int64_t LockLength, bool LockIt);
  // Takes or releases Count one-byte locks from Offset up in one step.
  bool LockBytes(std::int64_t Offset, std::int64_t Count);
  bool UnlockBytes(std::int64_t Offset, std::int64_t Count);
  // See TBaseFile: a range lock in place of the one-byte locks within it,
  // and back.
  bool MergeBytes(std::int64_t Offset, std::int64_t Length, std::int64_t OwnBytes);
  bool SplitLock(std::int64_t Offset, std::int64_t Length, const std::vector<std::int64_t>& Keep);
  bool Exists();
  // Holds the shared file's section so a seek and its reads or writes are
  // one step; no-ops when not open.
  void LockFile();
  void UnlockFile();

 protected:
  [[noreturn]] void RaiseFileError(std::int32_t Code) const;

  bool FInMemory = false;
  TBaseFile* FBaseFile = nullptr;
  std::string FFileName;
  std::int32_t FHandle = 0;
  bool FExclusive = false;
  bool FReadOnly = false;
  bool FMarkedReadOnly = false;
  bool FIsOpen = false;
  bool FTemporary = false;
  bool FHidden = false;
};

}  // namespace rovida
