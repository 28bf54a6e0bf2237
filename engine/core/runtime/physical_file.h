// TPhysicalFile: a disk file, one operating-system handle shared by every
// opener in the process (and so one file pointer, kept here so that every
// read and write is a single positioned call).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/os/base_file.h"
#include "engine/core/os/os_files.h"

namespace rovida {

class TPhysicalFile : public TBaseFile {
 public:
  explicit TPhysicalFile(TDataEngine* Owner);
  ~TPhysicalFile() override;

  std::int64_t FileSize() override;
  // Falls back to read-only when the file cannot be opened for writing;
  // ReadOnly tells the caller.
  std::int32_t CreateNew() override;
  std::int32_t Open() override;
  void Close(std::int32_t FileHandle) override;
  std::int32_t Rename(const std::string& NewName) override;
  std::int32_t Delete() override;
  std::int32_t Read(std::int32_t FileHandle, void* Buffer, std::int32_t NumBytes) override;
  std::int32_t Write(std::int32_t FileHandle, const void* Buffer, std::int32_t NumBytes) override;
  bool Flush(std::int32_t FileHandle) override;
  bool FlushIfWritten(std::int32_t FileHandle) override;
  std::int64_t Seek(std::int32_t FileHandle, std::int64_t Position, int From) override;
  bool Lock(std::int64_t Offset, std::int64_t LockLength) override;
  bool Unlock(std::int64_t Offset, std::int64_t LockLength) override;
  bool LockBytes(std::int64_t Offset, std::int64_t Count) override;
  bool UnlockBytes(std::int64_t Offset, std::int64_t Count) override;
  bool MergeBytes(std::int64_t Offset, std::int64_t Length, std::int64_t OwnBytes) override;
  bool SplitLock(std::int64_t Offset, std::int64_t Length,
                 const std::vector<std::int64_t>& Keep) override;
  bool RangeIsFree(std::int64_t Offset, std::int64_t Length) override;
  std::int32_t SystemHandle() const noexcept override { return FPhysicalHandle; }

 private:
  std::int32_t MappedError();

  TFileHandle FPhysicalHandle = kInvalidFileHandle;
  std::int64_t FPosition = 0;
  // Whether a write or cut may have changed the file since its last
  // successful flush; a file just opened or made counts as written.
  bool FWrittenSinceFlush = true;
};

}  // namespace rovida
