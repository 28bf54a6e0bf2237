#include "engine/core/os/memory_file.h"

#include <algorithm>
#include <cstring>

namespace rovida {

TMemoryFile::TMemoryFile(TDataEngine* Owner) : TBaseFile(Owner) {}

void TMemoryFile::ResizeFileBuffer(std::int64_t NewSize) {
  TSectionLock lock(FFileSection);
  if (NewSize <= 0) {
    FFileBuffers.clear();
    FFileBufferSize = 0;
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
    ResizeFileBuffer(new_position);
    // A file made longer reads as zeros up to its new end, as on disk.
    if (old_size >= 0 && old_size < new_position) ZeroRange(old_size, new_position);
    return count;
  }
  if (count <= 0) return count;
  std::int64_t start = new_position - count;
  if (old_size < new_position) {
    ResizeFileBuffer(new_position);
    // A cut keeps its memory: bytes between the old end and this write
    // must read as zeros, as on disk, not as what was cut away.
    if (old_size >= 0 && old_size < start) ZeroRange(old_size, start);
  }
  const auto* in = static_cast<const std::uint8_t*>(Buffer);
  std::int32_t left = count;
  while (left > 0) {
    const auto block = static_cast<std::size_t>(start / kMemoryFileBlockSize);
    const auto offset = static_cast<std::int32_t>(start % kMemoryFileBlockSize);
    const std::int32_t part = std::min(left, kMemoryFileBlockSize - offset);
    std::memcpy(FFileBuffers[block]->data() + offset, in, static_cast<std::size_t>(part));
    in += part;
    start += part;
    left -= part;
  }
  return count;
}

}  // namespace rovida
