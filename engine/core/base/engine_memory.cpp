/*
 * Serves engine blocks from the slabs when a size fits and from the C heap otherwise. Callers need
 * not know which: resizing, shrinking and freeing ask SlabBlockSize, where 0 means the heap.
 * ResizeBuffer builds on this for owned buffers whose size is kept beside them.
 */
#include "engine/core/base/engine_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/base/engine_memory_slabs.h"

namespace rovida {

void* EngineGetMem(std::size_t size) {
  if (size == 0) return nullptr;
  if (void* small = TakeSlabBlock(size)) return small;
  void* block = std::malloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* EngineGetBulkMem(std::size_t size) {
  if (size < kBulkMemBytes) return EngineGetMem(size);
  // aligned_alloc wants a size that is a multiple of the alignment; 300 KB becomes 2 MB.
  const std::size_t rounded = BulkMemSize(size);
  void* block = std::aligned_alloc(kHugePageBytes, rounded);
  if (!block) throw std::bad_alloc();
  return block;
}

void* EngineReallocMem(void* block, std::size_t size) {
  if (size == 0) {
    EngineFreeMem(block);
    return nullptr;
  }
  if (block == nullptr) return EngineGetMem(size);
  if (const std::size_t held = SlabBlockSize(block); held > 0) {
    // A 300-byte request holds at least 320 bytes, so growing it to 320 keeps the block in place.
    if (size <= held) return block;
    void* moved = EngineGetMem(size);
    std::memcpy(moved, block, held);
    GiveSlabBlock(block);
    return moved;
  }
  void* grown = std::realloc(block, size);
  if (!grown) throw std::bad_alloc();
  return grown;
}

void* EngineShrinkMem(void* block, std::size_t size) noexcept {
  const std::size_t held = SlabBlockSize(block);
  if (held == 0 || size == 0 || size >= held) return block;
  void* smaller = TakeSlabBlock(size);
  if (smaller == nullptr) return block;
  // The new block may be no smaller, since sizes are rounded up and a larger spare can be lent:
  // 300 bytes out of a 320-byte block would get 320 again.
  if (SlabBlockSize(smaller) >= held) {
    GiveSlabBlock(smaller);
    return block;
  }
  std::memcpy(smaller, block, size);
  GiveSlabBlock(block);
  return smaller;
}

void EngineFreeMem(void* block) noexcept {
  if (SlabBlockSize(block) > 0) {
    GiveSlabBlock(block);
  } else {
    std::free(block);
  }
}

void ResizeBuffer(std::int32_t Size, TEngineBuffer& Buffer, std::int32_t& Allocated,
                  bool Shrink, std::int32_t Overwritten) {
  if (Size <= 0) {
    Buffer.reset();
    Allocated = 0;
    return;
  }
  if (Size == Allocated && Buffer) return;
  if (Size < Allocated && !Shrink) return;
  const std::int32_t old = Buffer ? Allocated : 0;
  // Realloc may move the block: release it from the handle only once the
  // new block exists, so a failed grow leaves the old one owned.
  void* block = EngineReallocMem(Buffer.get(), static_cast<std::size_t>(Size));
  (void)Buffer.release();
  Buffer.reset(static_cast<std::uint8_t*>(block));
  // Growing from 100 to 160 with Overwritten 120 clears bytes 120 to 159 only.
  const std::int32_t cleared = std::max(old, Overwritten);
  if (Size > cleared) std::memset(Buffer.get() + cleared, 0, static_cast<std::size_t>(Size - cleared));
  Allocated = Size;
}

std::int32_t RoundUpToMultiple(std::int32_t a, std::int32_t m) {
  if (m <= 0) return a;
  const std::int32_t rest = a % m;
  if (rest == 0) return a;
  // The remainder takes the sign of a: with m = 4, 5 gives 5 - 1 + 4 = 8 and -5 gives -5 + 1 = -4.
  return rest > 0 ? a - rest + m : a - rest;
}

}  // namespace rovida
