#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/text/list_comparers.h"

namespace rovida {
namespace {

TEST(ListComparers, LockOffsetsOrderAcrossTheHalves) {
  struct Case {
    std::int64_t entry, value;
    int expected;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0xFFFFFFFFLL, 0x100000000LL, -1},            // low half full vs next high half
      {0x7FFFFFFFFFFFFFFFLL, 0xFFFFFFFFLL, 1},
      {0xFFFF0000LL, 0xFFFEF000LL, 1},               // low halves compare unsigned
      {-1, 0, -1},                                   // high halves compare signed
  };
  for (const Case& c : cases) EXPECT_EQ(CompareLockOffsets(c.entry, c.value), c.expected) << c.entry;
  EXPECT_EQ(CompareIntegers(-5, 3), -1);
  EXPECT_EQ(CompareIntegers(7, 7), 0);
  EXPECT_EQ(CompareIntegers(2147483647, -2147483647 - 1), 1);
}

}  // namespace
}  // namespace rovida
