// FloorEntryByLeadingBytes: the floor search of a page (the last entry whose
// key is not above the one sought, the first entry when none is) for short
// keys that order as plain bytes. A walk through a filter's key list
// descends once per listed key into pages that are cold in the processor's
// caches: this is the branch-free search of LastEntryNotAbove, which asks
// for every line of the page's entries at once.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/storage/index_page.h"
#include "engine/cursor/btree/page_entry_search.h"

namespace rovida {

// False, leaving KeyCounter alone, when the page's keys are not all such
// keys of KeySize bytes (1 to 8); the caller then searches the usual way.
// The page's keys rise strictly, as every page of an index keeps them.
inline bool FloorEntryByLeadingBytes(const TPage& Page, const std::uint8_t* Key, std::int32_t KeySize,
                                     bool Bytewise, std::int32_t& KeyCounter) {
  std::int32_t last = 0;
  if (KeySize > 8 || !LastEntryNotAbove(Page, Key, KeySize, Bytewise, last)) return false;
  // Entry 0 may still be above the key: the first entry is the answer then too.
  KeyCounter = std::max(last, 1);
  return true;
}

}  // namespace rovida
