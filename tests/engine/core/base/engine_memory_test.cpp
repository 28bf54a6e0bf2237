#include <gtest/gtest.h>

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
  ResizeBuffer(4, buffer, allocated, false);
  EXPECT_EQ(allocated, 16);
  ResizeBuffer(4, buffer, allocated, true);
  EXPECT_EQ(allocated, 4);
  EXPECT_EQ(buffer[3], 0xAA);
  ResizeBuffer(0, buffer, allocated, false);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(allocated, 0);
}

TEST(EngineMemory, RoundUpToMultiple) {
  const struct {
    std::int32_t a, m, result;
  } cases[] = {{0, 8, 0}, {1, 8, 8}, {8, 8, 8}, {9, 8, 16}, {-5, 4, -4}, {-8, 4, -8}, {5, 0, 5}};
  for (const auto& c : cases) EXPECT_EQ(RoundUpToMultiple(c.a, c.m), c.result) << c.a << "," << c.m;
}

TEST(EngineMemory, FlagsAndLists) {
  std::uint32_t set = 0;
  SetFlag(set, 3, true);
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
  source = {&a, &b};
  std::vector<int*> destination{&b};
  CopyPointerList(source, destination);
  EXPECT_EQ(destination, source);
  EXPECT_GE(destination.capacity(), 20u);
}

}  // namespace
}  // namespace rovida
