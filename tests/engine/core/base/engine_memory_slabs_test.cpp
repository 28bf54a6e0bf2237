#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/base/engine_memory.h"
#include "engine/core/base/engine_memory_slabs.h"

namespace rovida {
namespace {

// Small engine blocks come from slabs, rounded up to 16 bytes up to 256 and
// to a quarter of a power of two above; a freed one is the next of its size
// handed out; larger ones come from the heap.
TEST(EngineMemorySlabs, SmallBlocksComeFromSlabsAndFreedOnesComeBackFirst) {
  if (kSlabsOnHeap) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
  const struct {
    std::size_t Size, Slab;
  } cases[] = {{1, 16},       {16, 16},       {17, 32},    {72, 80},    {250, 256},     {256, 256},
               {257, 320},    {1000, 1024},   {4096, 4096}, {4097, 5120}, {16384, 16384}, {16385, 0},
               {100000, 0}};
  for (const auto& c : cases) {
    void* block = EngineGetMem(c.Size);
    EXPECT_EQ(SlabBlockSize(block), c.Slab) << c.Size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << c.Size;
    std::memset(block, 0x5A, c.Size);
    EngineFreeMem(block);
    if (c.Slab > 0) {
      void* again = EngineGetMem(c.Size);
      EXPECT_EQ(again, block) << c.Size;
      EngineFreeMem(again);
    }
  }
  EXPECT_EQ(SlabBlockSize(nullptr), 0u);
  int local = 0;
  EXPECT_EQ(SlabBlockSize(&local), 0u);
  EngineFreeMem(nullptr);
}

// Growing keeps the bytes whether the block stays, moves to a larger slab
// block or to the heap; ResizeBuffer still zero-fills what it adds.
TEST(EngineMemorySlabs, ResizingKeepsTheBytesAcrossSlabsAndHeap) {
  void* block = EngineGetMem(20);
  for (std::size_t i = 0; i < 20; ++i)
    static_cast<std::uint8_t*>(block)[i] = static_cast<std::uint8_t>(i + 1);
  const std::size_t steps[] = {30, 32, 100, 256, 1000, 5000, 20000, 40, 0};
  for (std::size_t size : steps) {
    void* grown = EngineReallocMem(block, size);
    if (size == 0) {
      EXPECT_EQ(grown, nullptr);
      break;
    }
    ASSERT_NE(grown, nullptr);
    if (!kSlabsOnHeap && size <= 32) {
      EXPECT_EQ(grown, block) << size;
    }
    for (std::size_t i = 0; i < 20; ++i)
      ASSERT_EQ(static_cast<std::uint8_t*>(grown)[i], i + 1) << size;
    block = grown;
  }

  TEngineBuffer buffer;
  std::int32_t allocated = 0;
  ResizeBuffer(72, buffer, allocated, false);
  for (int i = 0; i < 72; ++i) buffer[i] = 0xAA;
  ResizeBuffer(200, buffer, allocated, false);
  ResizeBuffer(300, buffer, allocated, false);
  ASSERT_EQ(allocated, 300);
  for (int i = 0; i < 72; ++i) ASSERT_EQ(buffer[i], 0xAA) << i;
  for (int i = 72; i < 300; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

// Shrinking moves the first bytes to a smaller block when there is one and
// frees the larger; within one block size, and for heap blocks, the block
// stays.
TEST(EngineMemorySlabs, ShrinkingMovesToASmallerBlockOnlyWhenThereIsOne) {
  if (kSlabsOnHeap) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
  auto* block = static_cast<std::uint8_t*>(EngineGetMem(1700));
  ASSERT_EQ(SlabBlockSize(block), 1792u);
  for (std::size_t i = 0; i < 1700; ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(EngineShrinkMem(block, 1600), block);
  EXPECT_EQ(EngineShrinkMem(block, 0), block);
  auto* smaller = static_cast<std::uint8_t*>(EngineShrinkMem(block, 855));
  ASSERT_NE(smaller, block);
  EXPECT_EQ(SlabBlockSize(smaller), 896u);
  for (std::size_t i = 0; i < 855; ++i) ASSERT_EQ(smaller[i], static_cast<std::uint8_t>(i * 7)) << i;
  // The larger block went back: it is the next of its size.
  void* again = EngineGetMem(1700);
  EXPECT_EQ(again, block);
  EngineFreeMem(again);
  EngineFreeMem(smaller);
  void* heap = EngineGetMem(40000);
  EXPECT_EQ(EngineShrinkMem(heap, 100), heap);
  EngineFreeMem(heap);
  EXPECT_EQ(EngineShrinkMem(nullptr, 10), nullptr);
}

// A size whose slab room is used up takes a held block of a size up to
// half again as large before it takes a new slab: a spare one first, then
// room in a later slab of that size; a larger size never lends.
TEST(EngineMemorySlabs, ASizeOutOfRoomBorrowsHeldLargerBlocksBeforeANewSlab) {
  if (kSlabsOnHeap) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
  constexpr std::size_t kSize = 10000;  // blocks of 10240; 12288 and 14336 may lend
  // Past the first slab of 12288: the next one has room.
  std::vector<void*> lender;
  for (std::size_t i = 0; i < kFirstSlabBytes / 12288 + 2; ++i) lender.push_back(EngineGetMem(12000));
  void* too_large = EngineGetMem(16000);
  EngineFreeMem(too_large);
  void* spare = lender.back();
  lender.pop_back();
  EngineFreeMem(spare);
  std::vector<void*> taken;
  int borrowed = 0;
  // Enough to use up the size's own slabs and spares.
  for (int i = 0; i < 500 && borrowed < 2; ++i) {
    const std::size_t slabs = SlabsTaken();
    void* block = EngineGetMem(kSize);
    taken.push_back(block);
    ASSERT_NE(block, too_large);
    if (SlabBlockSize(block) == 10240u) continue;
    ASSERT_EQ(SlabBlockSize(block), 12288u);
    // The spare first, then the later slab's room.
    EXPECT_EQ(block == spare, borrowed == 0);
    EXPECT_EQ(SlabsTaken(), slabs);
    std::memset(block, 0x3C, kSize);
    ++borrowed;
  }
  EXPECT_EQ(borrowed, 2);
  for (void* block : taken) EngineFreeMem(block);
  for (void* block : lender) EngineFreeMem(block);
}

// Blocks never overlap, also across slabs and between threads, and keep
// what was written into them.
TEST(EngineMemorySlabs, BlocksNeverOverlapAcrossSlabsAndThreads) {
  constexpr int kThreads = 4;
  constexpr std::size_t kSize = 256;
  const std::size_t per_thread = kSlabBytes / kSize + 100;
  std::vector<std::vector<void*>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = 0; i < per_thread; ++i) {
        void* block = EngineGetMem(kSize);
        std::memset(block, t + 1, kSize);
        if (i % 4 == 0) {
          EngineFreeMem(block);
        } else {
          kept[static_cast<std::size_t>(t)].push_back(block);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::uint8_t*> all;
  for (int t = 0; t < kThreads; ++t) {
    for (void* block : kept[static_cast<std::size_t>(t)]) {
      const auto* bytes = static_cast<std::uint8_t*>(block);
      ASSERT_EQ(bytes[0], t + 1);
      ASSERT_EQ(bytes[kSize - 1], t + 1);
      all.push_back(static_cast<std::uint8_t*>(block));
    }
  }
  std::sort(all.begin(), all.end());
  for (std::size_t i = 1; i < all.size(); ++i)
    ASSERT_GE(all[i] - all[i - 1], static_cast<std::ptrdiff_t>(kSize));
  for (std::uint8_t* block : all) EngineFreeMem(block);
}

}  // namespace
}  // namespace rovida
