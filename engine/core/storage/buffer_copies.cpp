/*
 * Stores block bytes in numbered slots and pairs each copy with its block through two tables,
 * FNumbers by slot and FSlotOf by block, which must change together. Keep reuses the block's slot
 * or gets one from FreeSlot; Forget breaks the pair and queues the slot for reuse. Until Setup
 * gives a positive block size and capacity, Keep stores nothing.
 */
#include "engine/core/storage/buffer_copies.h"

#include <algorithm>
#include <cstring>

namespace rovida {

void TBufferCopies::Setup(std::int32_t BlockBytes, std::int32_t Capacity) {
  clear();
  FBlockBytes = std::max(BlockBytes, 0);
  FCapacity = FBlockBytes > 0 ? std::max(Capacity, 0) : 0;
}

std::int32_t TBufferCopies::FreeSlot() {
  if (!FFree.empty()) {
    const std::int32_t slot = FFree.back();
    FFree.pop_back();
    return slot;
  }
  const auto made = static_cast<std::int32_t>(FNumbers.size());
  if (made < FCapacity) {
    // Slots 0 and 4096 each start a chunk; earlier chunks stay put, so pointers into them hold.
    if (made % kChunkSlots == 0) {
      FChunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(
          static_cast<std::size_t>(kChunkSlots) * static_cast<std::size_t>(FBlockBytes)));
      FFree.reserve(static_cast<std::size_t>(made) + kChunkSlots);
    }
    FNumbers.push_back(0);
    return made;
  }
  // Every slot holds a copy: the one in turn goes.
  const std::int32_t slot = FTurn;
  // Slots go round by index: with three made, 0, 1, 2, then 0 again.
  FTurn = FTurn + 1 >= made ? 0 : FTurn + 1;
  const std::int32_t number = FNumbers[static_cast<std::size_t>(slot)];
  if (number > 0) {
    // Without this, Find on the old number would return the new block's bytes.
    FSlotOf[static_cast<std::size_t>(number)] = 0;
    --FCount;
  }
  return slot;
}

void TBufferCopies::Keep(std::int32_t Number, const std::uint8_t* Bytes) {
  if (Number <= 0 || FCapacity == 0) return;
  const auto at = static_cast<std::size_t>(Number);
  // A table's numbers grow by a few at a time once its records are copied.
  if (at >= FSlotOf.size()) FSlotOf.resize(std::max(at + 1, FSlotOf.size() + FSlotOf.size() / 8), 0);
  std::int32_t slot = FSlotOf[at] - 1;
  if (slot < 0) {
    slot = FreeSlot();
    FNumbers[static_cast<std::size_t>(slot)] = Number;
    FSlotOf[at] = slot + 1;
    ++FCount;
  }
  // A block that already had a copy is overwritten in place, leaving FCount unchanged.
  std::memcpy(SlotBytes(slot), Bytes, static_cast<std::size_t>(FBlockBytes));
}

void TBufferCopies::Forget(std::int32_t Number) noexcept {
  if (Number <= 0 || static_cast<std::size_t>(Number) >= FSlotOf.size()) return;
  const std::int32_t slot = FSlotOf[static_cast<std::size_t>(Number)] - 1;
  if (slot < 0) return;
  FSlotOf[static_cast<std::size_t>(Number)] = 0;
  FNumbers[static_cast<std::size_t>(slot)] = 0;
  // Room was reserved when the slot was made: pushing never throws here.
  FFree.push_back(slot);
  --FCount;
}

void TBufferCopies::clear() noexcept {
  // Swapping with an empty temporary releases the storage, which a vector's own clear would keep
  // as capacity.
  decltype(FChunks)().swap(FChunks);
  decltype(FNumbers)().swap(FNumbers);
  decltype(FSlotOf)().swap(FSlotOf);
  decltype(FFree)().swap(FFree);
  FCount = 0;
  FTurn = 0;
}

}  // namespace rovida
