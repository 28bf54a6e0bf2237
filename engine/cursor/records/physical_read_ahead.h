// How many records of a physical-order walk's set to read ahead from the
// record the walk stands on.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/storage/records_bitmap.h"

namespace rovida {

// Counts the record Current and the records of Set after it (before it,
// Direction not 1), up to Count, crossing gaps of up to about Count / 4
// records that are not in the set; the gaps are not counted.
inline std::int32_t CountReadAheadInSet(const TRecordsBitmap& Set, std::int32_t Current, std::int32_t Count,
                                        int Direction) {
  if (Count <= 0) return 0;
  const std::int32_t Used = Set.NumOfBits();
  const std::int32_t Step = Direction == 1 ? 1 : -1;
  const auto Inside = [&](std::int32_t N) { return N >= 1 && N <= Used; };
  std::int32_t Number = Current + Step;
  std::int32_t Result = 1;
  while (Result < Count && Inside(Number)) {
    if (Step == 1 && Set.IsBitSet(Number)) {
      // A run of set records forward is passed a word at a time.
      const std::int32_t Last = Set.LastOfRun(Number, Number + (Count - Result) - 1);
      Result += Last - Number + 1;
      Number = Last + 1;
      continue;
    }
    if (Set.IsBitSet(Number)) {
      ++Result;
      Number += Step;
      continue;
    }
    const std::int32_t GapStart = Number + Step;
    if (Step == 1) {
      // Forward, the gap too is crossed a word at a time (past the end of
      // an UPDATE's key range it is the rest of the table): to the next
      // record of the set, if it lies no further than the record by record
      // walk below would look.
      const std::int64_t Reach = std::min<std::int64_t>(Used, std::int64_t{GapStart} + Count / 4 + 1);
      std::int32_t Next = Number;
      if (!Set.GetNextBitsSet(Next, 1) || Next > Reach) break;
      Number = Next;
      continue;
    }
    while (Inside(Number) && !Set.IsBitSet(Number) && (Number - GapStart) * Step <= Count / 4) Number += Step;
    if (!Inside(Number) || !Set.IsBitSet(Number)) break;
  }
  return Result;
}

}  // namespace rovida
