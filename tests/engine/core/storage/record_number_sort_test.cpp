/*
 * Checks that SortRecordNumbers leaves a vector of 32-bit numbers in the order std::sort gives.
 * One copy of each named case goes through std::sort and another through the tested function, and
 * the two must match element for element, so a lost or doubled number shows as well as a misplaced
 * one. The inputs differ chiefly in how far they spread from their lowest number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/storage/record_number_sort.h"

namespace rovida {
namespace {

// Count numbers drawn from Low .. High, with some drawn twice.
std::vector<std::int32_t> Drawn(std::size_t Count, std::int32_t Low, std::int32_t High, unsigned Seed) {
  std::mt19937 gen(Seed);
  std::uniform_int_distribution<std::int32_t> pick(Low, High);
  std::vector<std::int32_t> numbers;
  for (std::size_t i = 0; i < Count; ++i) {
    numbers.push_back(pick(gen));
    // Every seventh number, from the first on, goes in twice: a Count of 1000 gives 1143 numbers.
    if (i % 7 == 0) numbers.push_back(numbers.back());
  }
  return numbers;
}

TEST(RecordNumberSort, SortsAsAComparisonSortDoes) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  struct TCase {
    const char* Name;
    std::vector<std::int32_t> Numbers;
  };
  std::vector<std::int32_t> descending;
  for (std::int32_t n = 3000; n >= 1; --n) descending.push_back(n);
  // The second byte of every number is 0; the first and third differ.
  std::vector<std::int32_t> middle_byte_shared;
  // For i = 7 this is 1 + 2 * 65536 + 3 = 131076, a distance of 0x020003 from the lowest number,
  // 1.
  for (std::int32_t i = 0; i < 500; ++i) middle_byte_shared.push_back(1 + (i % 5) * 65536 + (i * 37) % 256);
  const TCase cases[] = {
      {"none", {}},
      {"a few", {9, 3, 3, 1, 700000}},
      {"all the same", std::vector<std::int32_t>(300, 42)},
      {"descending", descending},
      {"ascending but the last", [&] {
         // The reversed copy runs from 1 to 3000 and already holds 1500, so just the last number
         // is out of place, and it has an equal.
         std::vector<std::int32_t> v(descending.rbegin(), descending.rend());
         v.push_back(1500);
         return v;
       }()},
      // Each byte of the distance from the lowest decides somewhere.
      {"within a byte", Drawn(1000, 1, 200, 1)},
      {"within two bytes", Drawn(1000, 1, 60000, 2)},
      {"within three bytes", Drawn(1000, 1, 1000000, 3)},
      // An odd number of bits, shared out over two digits.
      {"within 17 bits", Drawn(1000, 1, (1 << 17) - 1, 8)},
      {"within 21 bits", Drawn(1000, 1 << 20, (1 << 21) - 1, 9)},
      {"within 22 bits", Drawn(1000, 1, (1 << 22) - 1, 10)},
      {"within 23 bits", Drawn(1000, 1, (1 << 23) - 1, 11)},
      {"within four bytes", Drawn(1000, 1, kMost, 4)},
      {"a middle byte all share", middle_byte_shared},
      {"far from zero", Drawn(1000, kMost - 5000, kMost, 5)},
      {"the whole range", Drawn(1000, kLeast, kMost, 6)},
      {"the extremes", [&] {
         std::vector<std::int32_t> v = Drawn(200, -5, 5, 7);
         // With both extremes in, lowest and highest lie 4294967295 apart, which fits an unsigned
         // 32-bit number but not a signed one.
         v.push_back(kMost);
         v.push_back(kLeast);
         return v;
       }()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::int32_t> expected = c.Numbers;
    std::sort(expected.begin(), expected.end());
    std::vector<std::int32_t> sorted = c.Numbers;
    SortRecordNumbers(sorted);
    EXPECT_EQ(sorted, expected);
  }
}

}  // namespace
}  // namespace rovida
