// TMemoryFile: a file of the in-memory database, held in 64 KB heap blocks.
// Its image outlives its last close unless it is temporary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/os/base_file.h"

namespace rovida {

inline constexpr std::int32_t kMemoryFileBlockSize = 65536;

class TMemoryFile : public TBaseFile {
 public:
  explicit TMemoryFile(TDataEngine* Owner);

  // Bytes allocated, always a multiple of 65536.
  std::int64_t FileBufferSize() const noexcept { return FFileBufferSize; }

  std::int32_t CreateNew() override;
  std::int32_t Read(std::int32_t FileHandle, void* Buffer, std::int32_t NumBytes) override;
  std::int32_t Write(std::int32_t FileHandle, const void* Buffer, std::int32_t NumBytes) override;
  // Bytes of Buffer known to be zeros that land past the file's end are
  // not copied: they stay a span that reads as zeros (one at a time).
  std::int32_t WriteAroundZeros(std::int32_t FileHandle, const void* Buffer, std::int32_t NumBytes,
                                std::int32_t ZeroFrom, std::int32_t ZeroCount) override;

  // Grows the image zero-filled to NewSize rounded up to 64 KB; a smaller
  // positive size keeps the memory; 0 or less frees it all.
  void ResizeFileBuffer(std::int64_t NewSize);

 private:
  void ZeroRange(std::int64_t From, std::int64_t To);
  void CopyIn(std::int64_t Start, const std::uint8_t* In, std::int32_t Count);
  // Makes the span's bytes zeros in memory, where a write is to land.
  void FillZeroSpan();

  // A table made and dropped in memory for each look-up takes and frees a
  // block a file every time: the thread keeps a few freed ones for the next
  // (the allocator sorts all it holds whenever a block this large is freed).
  struct TFileBlock {
    std::array<std::uint8_t, kMemoryFileBlockSize> Bytes;
    std::uint8_t* data() noexcept { return Bytes.data(); }
    static void* operator new(std::size_t Size);
    static void operator delete(void* Memory, std::size_t Size) noexcept;
  };

  std::vector<std::unique_ptr<TFileBlock>> FFileBuffers;
  std::int64_t FFileBufferSize = 0;
  // Bytes in [FZeroFrom, FZeroTo) read as zeros whatever their blocks hold:
  // a fresh table's empty definition slots are not copied into memory.
  std::int64_t FZeroFrom = 0;
  std::int64_t FZeroTo = 0;
};

}  // namespace rovida
