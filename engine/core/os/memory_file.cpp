#include "engine/core/os/memory_file.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/thread_spare_blocks.h"

namespace rovida {

namespace {

// A data file's and an index file's block for a one-row result, twice over.
struct TFileBlockKind;
using TSpareFileBlocks = TThreadSpareBlocks<TFileBlockKind, 4>;

}  // namespace

void* TMemoryFile::TFileBlock::operator new(std::size_t Size) { return TSpareFileBlocks::Take(Size); }

void TMemoryFile::TFileBlock::operator delete(void* Memory, std::size_t Size) noexcept {
  TSpareFileBlocks::Give(Memory, Size);
}

TMemoryFile::TMemoryFile(TDataEngine* Owner) : TBaseFile(Owner) {}

void TMemoryFile::ResizeFileBuffer(std::int64_t NewSize) {
  TSectionLock lock(FFileSection);
  if (NewSize <= 0) {
    FFileBuffers.clear();
    FFileBufferSize = 0;
    FZeroFrom = FZeroTo = 0;
    return;
  }
  const std::int64_t rounded =
      (NewSize + kMemoryFileBlockSize - 1) / kMemoryFileBlockSize * kMemoryFileBlockSize;
  while (FFileBufferSize < rounded) {
    // Left as it comes: every byte past the file's end is zeroed or
    // written before the end moves over it (see Write), so a table made
    // and dropped for one look-up does not clear 64 KB a file.
    FFileBuffers.push_back(std::make_unique_for_overwrite<TFileBlock>());
    FFileBufferSize += kMemoryFileBlockSize;
  }
}

void TMemoryFile::ZeroRange(std::int64_t From, std::int64_t To) {
  while (From < To) {
    const auto block = static_cast<std::size_t>(From / kMemoryFileBlockSize);
    const auto offset = static_cast<std::int32_t>(From % kMemoryFileBlockSize);
    const auto part = static_cast<std::int32_t>(
        std::min<std::int64_t>(To - From, kMemoryFileBlockSize - offset));
    std::memset(FFileBuffers[block]->data() + offset, 0, static_cast<std::size_t>(part));
    From += part;
  }
}

void TMemoryFile::CopyIn(std::int64_t Start, const std::uint8_t* In, std::int32_t Count) {
  while (Count > 0) {
    const auto block = static_cast<std::size_t>(Start / kMemoryFileBlockSize);
    const auto offset = static_cast<std::int32_t>(Start % kMemoryFileBlockSize);
    const std::int32_t part = std::min(Count, kMemoryFileBlockSize - offset);
    std::memcpy(FFileBuffers[block]->data() + offset, In, static_cast<std::size_t>(part));
    In += part;
    Start += part;
    Count -= part;
  }
}

void TMemoryFile::FillZeroSpan() {
  if (FZeroFrom < FZeroTo) ZeroRange(FZeroFrom, FZeroTo);
  FZeroFrom = FZeroTo = 0;
}

std::int32_t TMemoryFile::CreateNew() {
  TSectionLock lock(FFileSection);
  ResizeFileBuffer(0);
  return TBaseFile::CreateNew();
}

std::int32_t TMemoryFile::Read(std::int32_t FileHandle, void* Buffer, std::int32_t NumBytes) {
  TSectionLock lock(FFileSection);
  const std::int32_t count = TBaseFile::Read(FileHandle, Buffer, NumBytes);
  if (count <= 0) return count;
  const TFileHandleEntry* entry = FindHandle(FileHandle);
  std::int64_t start = entry->Position - count;
  auto* out = static_cast<std::uint8_t*>(Buffer);
  std::int32_t left = count;
  while (left > 0) {
    const auto block = static_cast<std::size_t>(start / kMemoryFileBlockSize);
    const auto offset = static_cast<std::int32_t>(start % kMemoryFileBlockSize);
    const std::int32_t part = std::min(left, kMemoryFileBlockSize - offset);
    std::memcpy(out, FFileBuffers[block]->data() + offset, static_cast<std::size_t>(part));
    out += part;
    start += part;
    left -= part;
  }
  // The zero span's blocks hold whatever they held: it reads as zeros.
  const std::int64_t first = std::max(FZeroFrom, start - count);
  const std::int64_t last = std::min(FZeroTo, start);
  if (first < last)
    std::memset(static_cast<std::uint8_t*>(Buffer) + (first - (start - count)), 0,
                static_cast<std::size_t>(last - first));
  return count;
}

std::int32_t TMemoryFile::Write(std::int32_t FileHandle, const void* Buffer,
                                std::int32_t NumBytes) {
  TSectionLock lock(FFileSection);
  const std::int64_t old_size = FFileSize;
  const std::int32_t count = TBaseFile::Write(FileHandle, Buffer, NumBytes);
  const TFileHandleEntry* entry = FindHandle(FileHandle);
  if (!entry) return count;
  const std::int64_t new_position = entry->Position;
  if (NumBytes == 0) {
    // A cut takes the zero span's part past the new end with it.
    FZeroTo = std::min(FZeroTo, new_position);
    if (FZeroFrom >= FZeroTo) FZeroFrom = FZeroTo = 0;
    ResizeFileBuffer(new_position);
    // A file made longer reads as zeros up to its new end, as on disk.
    if (old_size >= 0 && old_size < new_position) ZeroRange(old_size, new_position);
    return count;
  }
  if (count <= 0) return count;
  const std::int64_t start = new_position - count;
  if (old_size < new_position) {
    ResizeFileBuffer(new_position);
    // A cut keeps its memory: bytes between the old end and this write
    // must read as zeros, as on disk, not as what was cut away.
    if (old_size >= 0 && old_size < start) ZeroRange(old_size, start);
  }
  if (start < FZeroTo && FZeroFrom < new_position) FillZeroSpan();
  CopyIn(start, static_cast<const std::uint8_t*>(Buffer), count);
  return count;
}

std::int32_t TMemoryFile::WriteAroundZeros(std::int32_t FileHandle, const void* Buffer, std::int32_t NumBytes,
                                           std::int32_t ZeroFrom, std::int32_t ZeroCount) {
  TSectionLock lock(FFileSection);
  const TFileHandleEntry* entry = FindHandle(FileHandle);
  const std::int64_t old_size = FFileSize;
  const bool usable = entry != nullptr && NumBytes > 0 && ZeroFrom >= 0 && ZeroCount > 0 &&
                      ZeroCount <= NumBytes - ZeroFrom && entry->Position >= 0 &&
                      entry->Position + ZeroFrom >= old_size && FZeroFrom == FZeroTo;
  if (!usable) return Write(FileHandle, Buffer, NumBytes);
  const std::int32_t count = TBaseFile::Write(FileHandle, Buffer, NumBytes);
  if (count != NumBytes) return count;
  const std::int64_t start = entry->Position - count;
  ResizeFileBuffer(entry->Position);
  if (old_size >= 0 && old_size < start) ZeroRange(old_size, start);
  const auto* in = static_cast<const std::uint8_t*>(Buffer);
  CopyIn(start, in, ZeroFrom);
  CopyIn(start + ZeroFrom + ZeroCount, in + ZeroFrom + ZeroCount, NumBytes - ZeroFrom - ZeroCount);
  FZeroFrom = start + ZeroFrom;
  FZeroTo = FZeroFrom + ZeroCount;
  return count;
}

}  // namespace rovida
