// Small engine blocks from slabs. A transaction that appends a million
// records makes a million record objects, record buffers and thousands of
// index pages, none of which can be evicted before the commit; from the
// heap, each of them carries the heap's own bookkeeping. Blocks of up to
// kLargestSlabBlock bytes come instead from 2 MB slabs, one free list per
// block size, and a freed block waits there for the next table or
// transaction. Slabs take 4 KB pages as they are touched (no huge pages:
// see EngineGetBulkMem) and are never handed back.
// Sanitizer builds use the heap alone, so that a stale block is still
// caught there.
#pragma once

#include <cstddef>

namespace rovida {

#if defined(__SANITIZE_ADDRESS__)
#define ROVIDA_SLABS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVIDA_SLABS_ON_HEAP 1
#endif
#endif

#ifdef ROVIDA_SLABS_ON_HEAP
inline constexpr bool kSlabsOnHeap = true;
#else
inline constexpr bool kSlabsOnHeap = false;
#endif

inline constexpr std::size_t kLargestSlabBlock = 16384;
inline constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
// The part of a size's first slab its blocks are taken from.
inline constexpr std::size_t kFirstSlabBytes = std::size_t{256} << 10;

// A block of Size (1 .. kLargestSlabBlock) bytes, rounded up to a multiple
// of 16 up to 256 bytes and to a quarter of a power of two above, or
// nullptr when the size is larger or no slab is left: the heap serves then.
// A size that used up its slabs takes a held block of a size up to half
// again as large, when there is one, before a new slab (a spare one, or,
// above 256 bytes, room left in that size's later slabs).
void* TakeSlabBlock(std::size_t Size) noexcept;
// Slabs made usable so far (0 in sanitizer builds).
std::size_t SlabsTaken() noexcept;
// The rounded size of a slab block; 0 for any other pointer (nullptr too).
std::size_t SlabBlockSize(const void* Block) noexcept;
// Block must be a slab block (SlabBlockSize above 0).
void GiveSlabBlock(void* Block) noexcept;

}  // namespace rovida
