#include "engine/core/storage/prepared_blocks.h"

#include "engine/core/storage/buffer.h"

namespace rovida {

std::uint8_t* TPreparedBlocks::Add(const TBuffer& Buffer, std::int32_t Number, std::int32_t BlockSize,
                                   std::int32_t& ZerosFrom) {
  if (BlockSize <= 0 || BlockSize > kMaxBlockBytes || FEntries.size() >= kMaxBlocks) return nullptr;
  // The images of one commit share one block size; the room is taken once
  // for the most of them and kept for the next commit.
  if (!FEntries.empty() && BlockSize != FBlockSize) return nullptr;
  const std::size_t need = kMaxBlocks * static_cast<std::size_t>(BlockSize);
  if (FCapacity < need) {
    FBytes = std::make_unique_for_overwrite<std::uint8_t[]>(need);
    FCapacity = need;
    FZerosFrom.clear();
  }
  // Nothing is known of room left by blocks of another size.
  if (BlockSize != FBlockSize) FZerosFrom.clear();
  FZerosFrom.resize(kMaxBlocks, BlockSize);
  FBlockSize = BlockSize;
  const std::size_t slot = FEntries.size();
  const std::size_t at = slot * static_cast<std::size_t>(BlockSize);
  FEntries.push_back({&Buffer, Number, 0, 0, at});
  ZerosFrom = FZerosFrom[slot];
  // Not known should the packing stop half way.
  FZerosFrom[slot] = BlockSize;
  return FBytes.get() + at;
}

void TPreparedBlocks::Seal(const TBuffer& Buffer, std::int32_t Used) noexcept {
  TEntry& entry = FEntries.back();
  entry.Changes = Buffer.Changes();
  entry.Used = Used;
  FZerosFrom[FEntries.size() - 1] = Used;
}

const TPreparedBlocks::TEntry* TPreparedBlocks::Find(std::int32_t Number) const noexcept {
  for (const TEntry& entry : FEntries)
    if (entry.Number == Number) return &entry;
  return nullptr;
}

}  // namespace rovida
