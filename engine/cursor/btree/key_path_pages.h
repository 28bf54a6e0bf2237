// The pages of a key path, kept from the search that found the path to the
// removal that follows it. A delete checks every other index before its
// first change and removes the key along the path afterwards: the removal
// takes each level's page from here instead of asking the cache for it
// again. The pages stay in the cache meanwhile (their use counts raised,
// so nothing evicts them); any the removal did not take go back when the
// holder ends, whichever way the write ends.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/page_probes.h"
#include "engine/cursor/records/write_keys.h"

namespace rovida {

class TKeyPathPages {
 public:
  // Trees deeper than this keep no pages: their removal asks the cache.
  static constexpr std::size_t kLevels = 8;

  explicit TKeyPathPages(TDataCursor& Cursor) noexcept : FCursor(Cursor) {}
  ~TKeyPathPages() { Clear(); }
  TKeyPathPages(const TKeyPathPages&) = delete;
  TKeyPathPages& operator=(const TKeyPathPages&) = delete;

  void Clear() noexcept {
    for (std::size_t i = 0; i < FCount; ++i) FCursor.PutIndexPage(std::exchange(FPages[i], nullptr));
    FCount = 0;
    FTooDeep = false;
  }
  // The page of the next level down, the root first.
  void Keep(TPage* Page) noexcept {
    if (FTooDeep || FCount == kLevels) {
      FCursor.PutIndexPage(Page);
      FTooDeep = true;
      return;
    }
    FPages[FCount++] = Page;
  }
  // Every one of Levels levels is kept.
  bool Whole(std::size_t Levels) const noexcept { return !FTooDeep && Levels > 0 && FCount == Levels; }
  // Asks for the leaf entries the removal along Path, to the key itself,
  // will move.
  void PrefetchRemoval(const TKeyPath& Path) {
    if (Whole(Path.Levels) && Path.Found && FPages[Path.Levels - 1])
      PrefetchEntriesFrom(FPages[Path.Levels - 1], Path.Counters[Path.Levels - 1]);
  }
  // The page of Level (0: the root), handed over to the caller, who puts
  // it back; nullptr when not kept or taken already.
  TPage* Take(std::size_t Level) noexcept {
    return Level < FCount ? std::exchange(FPages[Level], nullptr) : nullptr;
  }

 private:
  TDataCursor& FCursor;
  std::array<TPage*, kLevels> FPages{};
  std::size_t FCount = 0;
  bool FTooDeep = false;
};

}  // namespace rovida
