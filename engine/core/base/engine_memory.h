// Heap blocks handed between the engine and its hooks. A hook that hands
// back memory (cipher state, compressed bytes) allocates it with
// EngineGetMem, so the engine can take ownership of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rovida {

// Block of at least size bytes (a null pointer for size 0); throws
// std::bad_alloc when the heap is exhausted.
void* EngineGetMem(std::size_t size);
// Resizes a block from EngineGetMem, keeping its bytes; size 0 frees it
// and answers a null pointer.
void* EngineReallocMem(void* block, std::size_t size);
void EngineFreeMem(void* block) noexcept;
// The first size bytes of a block from EngineGetMem in a smaller block
// when the engine's block sizes have one (block itself is then freed),
// else block itself: a resize never gives memory back.
void* EngineShrinkMem(void* block, std::size_t size) noexcept;

// A block of at least size bytes for data that grows with a transaction
// (lists of its blocks, a run written back): from kBulkMemBytes up the
// block is a whole number of 2 MB pieces, so that a list grown a block at
// a time fills each one; smaller ones as EngineGetMem. Freed with
// EngineFreeMem. The block starts on a 2 MB boundary, where a kernel that
// gives huge pages to every process unasked may still back it with them.
//
// No huge pages are asked for. In a virtual machine that hands its free
// memory back to the host, a huge page always comes from memory the host
// must supply anew: its fault ran about twenty times slower, byte for
// byte, than 4 KB pages taken from the system's own free lists, and a
// million-row transaction spent most of its time there.
inline constexpr std::size_t kBulkMemBytes = std::size_t{256} << 10;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// What EngineGetBulkMem gives for size bytes: size itself below
// kBulkMemBytes, else whole 2 MB pieces.
constexpr std::size_t BulkMemSize(std::size_t size) {
  return size < kBulkMemBytes ? size : (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}
void* EngineGetBulkMem(std::size_t size);

// Engine memory for a standard container, from EngineGetBulkMem.
template <typename T>
struct TEngineAllocator {
  using value_type = T;
  TEngineAllocator() noexcept = default;
  template <typename U>
  TEngineAllocator(const TEngineAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(EngineGetBulkMem(n * sizeof(T))); }
  void deallocate(T* block, std::size_t) noexcept { EngineFreeMem(block); }
  template <typename U>
  bool operator==(const TEngineAllocator<U>&) const noexcept {
    return true;
  }
};

struct TEngineMemFree {
  void operator()(void* block) const noexcept { EngineFreeMem(block); }
};

// Owning handle of a block from EngineGetMem.
using TEngineBuffer = std::unique_ptr<std::uint8_t[], TEngineMemFree>;

// Takes ownership of a block from EngineGetMem.
inline TEngineBuffer AdoptEngineBuffer(void* block) noexcept {
  return TEngineBuffer(static_cast<std::uint8_t*>(block));
}

// Frees the block, if any, and leaves the handle empty.
inline void FreeMemAndNil(TEngineBuffer& buffer) noexcept { buffer.reset(); }

// Sizes a buffer to size bytes. size <= 0 frees it; growing keeps the bytes
// and zero-fills the added ones, but for the first Overwritten bytes of the
// buffer, which the caller writes next; a smaller size shrinks only when
// Shrink is set. Allocated always follows the buffer.
void ResizeBuffer(std::int32_t Size, TEngineBuffer& Buffer, std::int32_t& Allocated,
                  bool Shrink, std::int32_t Overwritten = 0);

// a when it is a multiple of m, else the next multiple of m above a.
std::int32_t RoundUpToMultiple(std::int32_t a, std::int32_t m);

// Bit n (taken modulo 32) of a 32-bit set of flags.
inline bool IsFlagSet(std::uint32_t Set, std::int32_t n) {
  return (Set >> (static_cast<std::uint32_t>(n) & 31u)) & 1u;
}
inline void SetFlag(std::uint32_t& Set, std::int32_t n, bool On) {
  const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(n) & 31u);
  Set = On ? (Set | bit) : (Set & ~bit);
}

// The destination gets the source's capacity, count and items.
template <typename T>
void CopyPointerList(const std::vector<T*>& Source, std::vector<T*>& Destination) {
  Destination.clear();
  Destination.reserve(Source.capacity());
  Destination.assign(Source.begin(), Source.end());
}

}  // namespace rovida
