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

}  // namespace rovida
