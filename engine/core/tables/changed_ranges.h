// ChangedRanges: where two images of a block differ, as the few stretches
// a commit's journal keeps of it instead of the whole block. Blocks are
// compared 64 bytes at a time; neighbouring differing stretches form one
// range, trimmed to its first and last differing byte.
#pragma once

#include <cstdint>
#include <vector>

namespace rovida {

struct TChangedRange {
  std::int32_t Start = 0;
  std::int32_t Length = 0;
  bool operator==(const TChangedRange&) const = default;
};

// Appends to Ranges, ascending, the stretches of Count bytes where Old and
// New differ; none when they are equal.
void ChangedRanges(const std::uint8_t* Old, const std::uint8_t* New, std::int32_t Count,
                   std::vector<TChangedRange>& Ranges);

}  // namespace rovida
