/*
 * Runs ChangedRanges over pairs of blocks and compares what it appends with a list worked out by
 * hand. Each case fills an old block with a fixed pattern, copies it and alters the copy at the
 * listed positions, so those positions and the block length alone decide the answer. A range is a
 * start and a length: positions 60 and 70 give {60, 11}, since 70 - 60 + 1 = 11.
 */
#include "engine/core/tables/changed_ranges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rovida {
namespace {

struct TCase {
  std::string Name;
  std::int32_t Count;
  std::vector<std::int32_t> Changed;  // positions of New that differ
  std::vector<TChangedRange> Expected;
};

// Neighbouring differing stretches join, far ones stay apart, and every
// range starts and ends on a differing byte, whole steps or not.
TEST(ChangedRanges, NamesExactlyTheStretchesThatDiffer) {
  const std::vector<TCase> cases = {
      {"equal", 4096, {}, {}},
      {"first byte", 4096, {0}, {{0, 1}}},
      {"last byte", 4096, {4095}, {{4095, 1}}},
      {"one byte inside", 4096, {1000}, {{1000, 1}}},
      {"header and tail, far apart", 4096, {2, 3, 4000, 4010}, {{2, 2}, {4000, 11}}},
      {"across a step boundary", 4096, {60, 70}, {{60, 11}}},
      {"neighbouring steps join", 4096, {10, 127}, {{10, 118}}},
      {"a clean step between parts them", 4096, {10, 200}, {{10, 1}, {200, 1}}},
      {"short block", 40, {5, 39}, {{5, 35}}},
      {"only the short tail", 100, {70, 99}, {{70, 30}}},
      {"a step running into the tail", 100, {63, 64, 98}, {{63, 36}}},
      {"whole steps apart from the tail", 150, {0, 140}, {{0, 1}, {140, 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> old_bytes(static_cast<std::size_t>(c.Count));
    for (std::size_t i = 0; i < old_bytes.size(); ++i) old_bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> new_bytes = old_bytes;
    // XOR with a non-zero value is sure to alter the byte, but a position listed twice would be
    // flipped back to equal.
    for (const std::int32_t at : c.Changed) new_bytes[static_cast<std::size_t>(at)] ^= 0x5A;
    std::vector<TChangedRange> ranges = {{-1, -1}};  // appended to, never cleared
    ChangedRanges(old_bytes.data(), new_bytes.data(), c.Count, ranges);
    // The marker entry has to stay in front, even in the case that adds no range.
    std::vector<TChangedRange> expected = {{-1, -1}};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(ranges, expected);
  }
}

}  // namespace
}  // namespace rovida
