// The read-ahead of a physical-order walk over its set: the count crossing
// gaps a word at a time must be the count of the walk record by record.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/cursor/records/physical_read_ahead.h"

namespace rovida {
namespace {

// The walk record by record, gaps included.
std::int32_t CountByRecord(const TRecordsBitmap& Set, std::int32_t Current, std::int32_t Count, int Direction) {
  if (Count <= 0) return 0;
  const std::int32_t Used = Set.NumOfBits();
  const std::int32_t Step = Direction == 1 ? 1 : -1;
  const auto Inside = [&](std::int32_t N) { return N >= 1 && N <= Used; };
  std::int32_t Number = Current + Step;
  std::int32_t Result = 1;
  while (Result < Count && Inside(Number)) {
    if (Set.IsBitSet(Number)) {
      ++Result;
      Number += Step;
      continue;
    }
    const std::int32_t GapStart = Number + Step;
    while (Inside(Number) && !Set.IsBitSet(Number) && (Number - GapStart) * Step <= Count / 4) Number += Step;
    if (!Inside(Number) || !Set.IsBitSet(Number)) break;
  }
  return Result;
}

struct TSetCase {
  const char* Name;
  std::int32_t Size;
  std::vector<std::pair<std::int32_t, std::int32_t>> Runs;  // first, last
};

// Runs and gaps of every length around a word and the reach of a gap,
// a set stored only around its runs, and runs at both ends.
TEST(PhysicalReadAhead, CountsAsTheWalkRecordByRecord) {
  const TSetCase sets[] = {
      {"one run mid-table", 4000, {{1001, 1200}}},
      {"gaps of 1 to 40", 3000, {{5, 5}, {7, 9}, {12, 31}, {33, 64}, {70, 96}, {137, 160}, {190, 191}, {231, 300}}},
      {"gap just past the reach", 2000, {{100, 163}, {180, 180}, {181, 200}, {217, 230}, {247, 247}}},
      {"at both ends", 500, {{1, 40}, {460, 500}}},
      {"far apart", 200000, {{300, 310}, {150000, 150100}, {199990, 200000}}},
      {"every other", 600, {{2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {64, 64}, {66, 66}, {97, 97}}},
      {"empty", 1000, {}},
  };
  const std::int32_t counts[] = {1, 2, 3, 16, 64, 65, 100, 1024, 100000};
  for (const TSetCase& c : sets) {
    TRecordsBitmap set;
    set.SetNumOfBits(c.Size);
    for (const auto& [first, last] : c.Runs)
      for (std::int32_t n = first; n <= last; ++n) set.SetBit(n);
    std::vector<std::int32_t> starts = {0, 1, c.Size, c.Size + 1};
    for (const auto& [first, last] : c.Runs)
      for (const std::int32_t n : {first - 2, first - 1, first, first + 1, last - 1, last, last + 1, last + 17})
        starts.push_back(n);
    for (const std::int32_t start : starts)
      for (const std::int32_t count : counts)
        for (const int direction : {1, -1})
          EXPECT_EQ(CountReadAheadInSet(set, start, count, direction), CountByRecord(set, start, count, direction))
              << c.Name << ", from " << start << ", count " << count << ", direction " << direction;
  }
}

}  // namespace
}  // namespace rovida
