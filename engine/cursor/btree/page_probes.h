// Binary searches over an index page: the entries the next step may probe
// are asked for while the current one is compared. A page seldom stays in
// the processor's cache between searches, and the probes would otherwise
// wait for memory one after the other.
#pragma once

#include <cstdint>

#include "engine/core/storage/index_page.h"

namespace rovida {

// Low .. High is the part still searched, Mid the entry compared now.
inline void PrefetchNextProbes(TPage* Page, std::int32_t Low, std::int32_t Mid, std::int32_t High) {
  // The last steps fall within a few cache lines anyway.
  if (High - Low <= 8) return;
  __builtin_prefetch(Page->GetKey((Low + Mid - 1) / 2));
  __builtin_prefetch(Page->GetKey((Mid + 1 + High) / 2));
}

// The entries a removal of entry KeyCounter moves over it (those before
// it or those after it, whichever are fewer), with the entry itself:
// asked for before the write's other steps, so that a leaf that left the
// processor's cache (a secondary index, where each row lands in another
// leaf) is mostly back by the time they move.
inline void PrefetchEntriesFrom(TPage* Page, std::int32_t KeyCounter) {
  const std::int32_t count = Page->NumberOfKeys();
  if (KeyCounter < 1 || KeyCounter > count) return;
  const bool front = Page->RemovalMovesFront(KeyCounter);
  const std::uint8_t* from = Page->GetKey(front ? 1 : KeyCounter);
  const std::uint8_t* end = Page->GetKey(front ? KeyCounter : count) + EntryStride(Page->KeySize());
  for (const std::uint8_t* line = from; line < end; line += 64) __builtin_prefetch(line, 1);
}

}  // namespace rovida
