// TMemoryFile: a file of the in-memory database, held in 64 KB heap blocks.
// Its image outlives its last close unless it is temporary.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/os/base_file.h"
#include "engine/core/os/os_sync.h"

namespace rovida {

inline constexpr std::int32_t kMemoryFileBlockSize = 65536;

using TMemoryFileBlock = std::array<std::uint8_t, kMemoryFileBlockSize>;

// Blocks of dropped in-memory files, a few kept for the next files: a
// table made and dropped for each look-up would otherwise take and give
// back its 64 KB blocks every time, and the heap tidies itself on each
// such return. A block comes back as it was left.
class TMemoryFileBlocks {
 public:
  static constexpr std::size_t kKeptBlocks = 8;

  std::unique_ptr<TMemoryFileBlock> Take();
  void Give(std::unique_ptr<TMemoryFileBlock> Block);
  std::size_t Kept();

 private:
  TCriticalSection FSection;
  std::vector<std::unique_ptr<TMemoryFileBlock>> FSpare;
};

class TMemoryFile : public TBaseFile {
 public:
  // Blocks come from Spare and go back to it when it is given; Spare must
  // outlive the file.
  explicit TMemoryFile(TDataEngine* Owner, TMemoryFileBlocks* Spare = nullptr);
  ~TMemoryFile() override;
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  // Bytes allocated, always a multiple of 65536.
  std::int64_t FileBufferSize() const noexcept { return FFileBufferSize; }

  std::int32_t CreateNew() override;
  std::int32_t Read(std::int32_t FileHandle, void* Buffer, std::int32_t NumBytes) override;
  std::int32_t Write(std::int32_t FileHandle, const void* Buffer, std::int32_t NumBytes) override;

  // Grows the image zero-filled to NewSize rounded up to 64 KB; a smaller
  // positive size keeps the memory; 0 or less frees it all.
  void ResizeFileBuffer(std::int64_t NewSize);

 private:
  void ZeroRange(std::int64_t From, std::int64_t To);
  void FreeFileBuffers();

  TMemoryFileBlocks* FSpare;
  std::vector<std::unique_ptr<TMemoryFileBlock>> FFileBuffers;
  std::int64_t FFileBufferSize = 0;
};

}  // namespace rovida
