// Where a search through cached index pages found the leaves of a sought
// key's run (TDataCursor::CachedKeyRecords): while the index is as it was
// then (no page of it changed or freed, the leaves the same buffers
// unchanged), a later read of the same key's run (ReadCachedRun) takes its
// leaves from the note without searching the index again.
#pragma once

#include <cstdint>

namespace rovida {

struct TKeyRunNote {
  bool Valid = false;
  std::uint8_t IndexPos = 0;
  std::int32_t IndexStamp = 0;
  std::uint64_t Freed = 0;
  const void* Leaf = nullptr;
  std::int32_t LeafNumber = 0;
  std::uint32_t LeafChanges = 0;
  const void* Next = nullptr;
  std::int32_t NextNumber = 0;
  std::uint32_t NextChanges = 0;
  // The run: entries First .. End - 1 of the leaf, then 1 .. NextEnd - 1
  // of the next leaf where there is one.
  std::int32_t First = 0;
  std::int32_t End = 0;
  std::int32_t NextEnd = 0;
};

}  // namespace rovida
