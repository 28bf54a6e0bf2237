#include "engine/core/storage/record_number_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <tuple>

namespace rovida {

namespace {

// Fewer numbers than this are sorted by comparison: the counts of a digit
// pass cost more than what it spares.
constexpr std::size_t kDigitPassesFrom = 96;
// Two digits of at most this many bits cover four million records, their
// counts in the first-level cache; higher numbers (and any below 0) are
// sorted by comparison.
constexpr unsigned kMostDigitBits = 11;
constexpr std::size_t kMostDigits = std::size_t{1} << kMostDigitBits;

}  // namespace

void SortRecordNumbers(std::vector<std::int32_t>& Numbers) {
  const std::size_t count = Numbers.size();
  // The records of one key come in ascending order already; others
  // mostly tell at their second or third.
  if (std::is_sorted(Numbers.begin(), Numbers.end())) return;
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
  if (count >= kDigitPassesFrom)
    for (const std::int32_t number : Numbers) {
      lowest = std::min(lowest, number);
      highest = std::max(highest, number);
    }
  const auto bits = static_cast<unsigned>(std::bit_width(static_cast<std::uint32_t>(highest)));
  if (count < kDigitPassesFrom || lowest < 0 || bits > 2 * kMostDigitBits) {
    std::sort(Numbers.begin(), Numbers.end());
    return;
  }
  // Two digits, the bits shared out evenly: fewer counts to add up than
  // full-width digits would leave.
  const unsigned width = (bits + 1) / 2;
  const std::uint32_t mask = (1u << width) - 1;
  const std::size_t digits = std::size_t{1} << width;
  std::array<std::uint32_t, kMostDigits> low;
  std::array<std::uint32_t, kMostDigits> high;
  std::fill_n(low.begin(), digits, 0u);
  std::fill_n(high.begin(), digits, 0u);
  for (const std::int32_t number : Numbers) {
    const auto value = static_cast<std::uint32_t>(number);
    ++low[value & mask];
    ++high[value >> width];
  }
  // By the low digit, then by the high one keeping that order among equals.
  std::vector<std::int32_t> spare(count);
  for (auto [starts, shift, from, to] : {std::tuple{low.data(), 0u, &Numbers, &spare},
                                         std::tuple{high.data(), width, &spare, &Numbers}}) {
    std::uint32_t at = 0;
    for (std::size_t digit = 0; digit < digits; ++digit) {
      const std::uint32_t here = starts[digit];
      starts[digit] = at;
      at += here;
    }
    for (const std::int32_t number : *from)
      (*to)[starts[(static_cast<std::uint32_t>(number) >> shift) & mask]++] = number;
  }
}

}  // namespace rovida
