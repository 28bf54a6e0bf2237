// TBufferCopies: bare copies of clean blocks a file's cache gave up. A
// cached record costs its bytes plus a buffer object about as large; a
// copy costs its bytes and two numbers, so a table larger than the cache
// keeps about half again as many of its records in the same budget. A copy
// is only as current as the cache beside it: the file drops both together,
// and takes a copy back into a buffer before anything uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rovida {

class TBufferCopies {
 public:
  // Bytes one copy holds beside its block: its number in its slot and its
  // place in the list of free slots (the table of slots by block number
  // grows with the file, not with the copies).
  static constexpr std::int32_t kCopyOverhead = 2 * sizeof(std::int32_t);

  // Drops every copy; up to Capacity copies of BlockBytes bytes from now on.
  void Setup(std::int32_t BlockBytes, std::int32_t Capacity);
  std::int32_t Capacity() const noexcept { return FCapacity; }
  std::int32_t BlockBytes() const noexcept { return FBlockBytes; }
  std::int32_t size() const noexcept { return FCount; }

  // The copy of block Number, or nullptr.
  const std::uint8_t* Find(std::int32_t Number) const noexcept {
    if (Number <= 0 || static_cast<std::size_t>(Number) >= FSlotOf.size()) return nullptr;
    const std::int32_t slot = FSlotOf[static_cast<std::size_t>(Number)];
    return slot == 0 ? nullptr : SlotBytes(slot - 1);
  }
  // Copies BlockBytes bytes as block Number's copy; when all slots are
  // taken, the copy kept longest goes.
  void Keep(std::int32_t Number, const std::uint8_t* Bytes);
  void Forget(std::int32_t Number) noexcept;
  // Drops the copies and gives their memory back.
  void clear() noexcept;

 private:
  static constexpr std::int32_t kChunkSlots = 4096;
  std::uint8_t* SlotBytes(std::int32_t Slot) const noexcept {
    return FChunks[static_cast<std::size_t>(Slot / kChunkSlots)].get() +
           static_cast<std::size_t>(Slot % kChunkSlots) * static_cast<std::size_t>(FBlockBytes);
  }
  // A slot for a new copy: a free one, a new one while below the capacity,
  // else the next in turn, its copy dropped.
  std::int32_t FreeSlot();

  std::int32_t FBlockBytes = 0;
  std::int32_t FCapacity = 0;
  std::int32_t FCount = 0;
  // The slots' bytes, in chunks allocated as the copies grow.
  std::vector<std::unique_ptr<std::uint8_t[]>> FChunks;
  // Block number of each slot made so far (0: free).
  std::vector<std::int32_t> FNumbers;
  // Slot + 1 of each block number (0: no copy).
  std::vector<std::int32_t> FSlotOf;
  std::vector<std::int32_t> FFree;
  // The slot whose copy goes next when all are taken.
  std::int32_t FTurn = 0;
};

}  // namespace rovida
