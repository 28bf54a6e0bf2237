// TKeptIndex: what a removal along a path found earlier reads of its index.
// A delete keeps it when it selects the index for the path's search, and
// takes it up again for the removal instead of loading the whole
// definition. The key fields and the name stay those of the index loaded
// before, until LoadIndexDefinition loads the active index again.
#pragma once

#include <cstdint>

namespace rovida {

struct TKeptIndex {
  std::uint8_t IndexPos;
  std::uint16_t KeySize;
  std::uint8_t KeyCompressionType;
  bool KeyDescending;
  bool KeyUnique;
  bool KeyBytewise;
  bool KeyCaseInsensitive;
  bool NoKeyStatistics;
};

}  // namespace rovida
