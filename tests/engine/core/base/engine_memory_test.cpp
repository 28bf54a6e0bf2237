/*
 * Exercises the engine's memory helpers: resizable buffers, rounding, bit flags, pointer lists and
 * bulk blocks. ResizeBuffer works on a buffer and its allocated size as a pair, so both are passed
 * to every call and checked together. Held bytes are filled with 0xAA first, which tells kept
 * bytes apart from zero-filled ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/base/engine_memory.h"

namespace rovida {
namespace {

TEST(EngineMemory, ResizeBufferGrowsZeroFilledAndShrinksOnlyWhenAsked) {
  TEngineBuffer buffer;
  std::int32_t allocated = 0;
  ResizeBuffer(8, buffer, allocated, false);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(allocated, 8);
  for (int i = 0; i < 8; ++i) buffer[i] = 0xAA;
  ResizeBuffer(16, buffer, allocated, false);
  EXPECT_EQ(allocated, 16);
  EXPECT_EQ(buffer[7], 0xAA);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(buffer[i], 0) << i;
  // Without the last argument set, a smaller size changes nothing and the 16 bytes stay allocated;
  // the same call with true cuts them to 4.
  ResizeBuffer(4, buffer, allocated, false);
  EXPECT_EQ(allocated, 16);
  ResizeBuffer(4, buffer, allocated, true);
  EXPECT_EQ(allocated, 4);
  EXPECT_EQ(buffer[3], 0xAA);
  // Size 0 releases the buffer even though shrinking wasn't asked for.
  ResizeBuffer(0, buffer, allocated, false);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(allocated, 0);
}

// Growing for contents the caller writes next keeps the bytes held and
// zero-fills only what lies past both them and the bytes to be written.
TEST(EngineMemory, ResizeBufferLeavesTheBytesToBeOverwrittenToTheCaller) {
  // Take {16, 64, 40}: all 16 held bytes may be overwritten and bytes 40 to 63 must be zero, while
  // 16 to 39 are left unchecked because their content is up to the caller. With {16, 64, 8}, bytes
  // 8 to 15 must survive and 16 to 63 must be zero.
  const struct {
    std::int32_t Held, Size, Overwritten;
  } cases[] = {{0, 64, 64}, {0, 64, 20}, {16, 64, 8}, {16, 64, 40}, {16, 24000, 4096}, {8, 16, 0}};
  for (const auto& c : cases) {
    TEngineBuffer buffer;
    std::int32_t allocated = 0;
    if (c.Held > 0) {
      ResizeBuffer(c.Held, buffer, allocated, false);
      std::memset(buffer.get(), 0xAA, static_cast<std::size_t>(c.Held));
    }
    ResizeBuffer(c.Size, buffer, allocated, false, c.Overwritten);
    ASSERT_EQ(allocated, c.Size);
    // Plays the caller's part, but only over bytes that were already held.
    std::memset(buffer.get(), 0x55, static_cast<std::size_t>(std::min(c.Overwritten, c.Held)));
    const std::int32_t cleared = std::max(c.Held, c.Overwritten);
    for (std::int32_t i = std::min(c.Overwritten, c.Held); i < c.Held; ++i)
      ASSERT_EQ(buffer[i], 0xAA) << c.Held << "," << c.Size << "," << c.Overwritten << " at " << i;
    for (std::int32_t i = cleared; i < c.Size; ++i)
      ASSERT_EQ(buffer[i], 0) << c.Held << "," << c.Size << "," << c.Overwritten << " at " << i;
  }
}

TEST(EngineMemory, RoundUpToMultiple) {
  // Rounding goes towards positive infinity, so -5 with multiple 4 gives -4, not -8. A multiple of
  // 0 returns the value unchanged.
  const struct {
    std::int32_t a, m, result;
  } cases[] = {{0, 8, 0}, {1, 8, 8}, {8, 8, 8}, {9, 8, 16}, {-5, 4, -4}, {-8, 4, -8}, {5, 0, 5}};
  for (const auto& c : cases) EXPECT_EQ(RoundUpToMultiple(c.a, c.m), c.result) << c.a << "," << c.m;
}

TEST(EngineMemory, FlagsAndLists) {
  std::uint32_t set = 0;
  SetFlag(set, 3, true);
  // 35 - 32 is 3, so this sets the same bit again and the set stays 8; 67 reaches bit 3 as well.
  SetFlag(set, 35, true);  // bit numbers wrap at 32
  EXPECT_EQ(set, 8u);
  EXPECT_TRUE(IsFlagSet(set, 3));
  EXPECT_TRUE(IsFlagSet(set, 67));
  SetFlag(set, 31, true);
  EXPECT_TRUE(IsFlagSet(set, 31));
  SetFlag(set, 3, false);
  EXPECT_EQ(set, 0x80000000u);

  int a = 1, b = 2;
  std::vector<int*> source;
  source.reserve(20);
  // Assigning two items keeps the reserved room for 20, and the copy must take over that capacity
  // along with the items.
  source = {&a, &b};
  std::vector<int*> destination{&b};
  CopyPointerList(source, destination);
  EXPECT_EQ(destination, source);
  EXPECT_GE(destination.capacity(), 20u);
}

// Bulk memory: a block from kBulkMemBytes up starts on a 2 MB boundary and
// holds what is written across all of it; smaller ones are ordinary engine
// blocks. A container on the engine's allocator keeps its items as it grows
// past the bulk size and back.
TEST(EngineMemory, BulkBlocksAndContainersOnTheEngineAllocator) {
  // The sizes lie on both sides of the bulk limit, and one is a byte past a huge page. The
  // smallest is 2 so that the first and last byte differ.
  for (const std::size_t size : {std::size_t{2}, std::size_t{1000}, kBulkMemBytes - 1, kBulkMemBytes,
                                 kHugePageBytes + 1, 3 * kHugePageBytes}) {
    auto* block = static_cast<std::uint8_t*>(EngineGetBulkMem(size));
    ASSERT_NE(block, nullptr) << size;
    if (size >= kBulkMemBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePageBytes, 0u) << size;
    }
    block[0] = 0x11;
    block[size - 1] = 0x22;
    EXPECT_EQ(block[0], 0x11);
    EXPECT_EQ(block[size - 1], 0x22);
    // Bulk and ordinary blocks are released by the same call.
    EngineFreeMem(block);
  }
  std::vector<std::int32_t, TEngineAllocator<std::int32_t>> numbers;
  // Twice the bulk limit in bytes, so the growing vector is sure to move from ordinary into bulk
  // blocks.
  const auto count = static_cast<std::int32_t>(2 * kBulkMemBytes / sizeof(std::int32_t));
  for (std::int32_t i = 0; i < count; ++i) numbers.push_back(i * 3);
  for (std::int32_t i = 0; i < count; i += 997) ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i * 3) << i;
  numbers.resize(10);
  numbers.shrink_to_fit();
  // Items 0 to 9 remain, and the last is 9 * 3 = 27.
  EXPECT_EQ(numbers.back(), 27);
  const std::vector<std::int32_t, TEngineAllocator<std::int32_t>> copy(numbers);
  EXPECT_EQ(copy, numbers);
}

}  // namespace
}  // namespace rovida
