// THintedDescent: a descent to a key stored in an index that goes down
// through the branch entries its write hint names without searching them.
// The hint names, level by level, the pages the last descent passed and
// the entries it took; while the hinted entry of a branch page still leads
// to the page the hint went to next, it is the way down to every key under
// that page. Whether the key is there only its leaf tells: a descent that
// followed entries and did not end on its key goes down again searching.
// A descent follows only when the last one that set the hint searched its
// way down through the very entries the hint named before it (rows deleted
// in the order of an index, or within a run of one value of another), so
// that keys written in no order pay for no second descent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/storage/index_page.h"
#include "engine/cursor/records/write_keys.h"

namespace rovida {

class THintedDescent {
 public:
  // Hint and Region (nullptr when the index has none, else the hint of
  // RegionNumber) of the index at IndexPos as its search takes them, the
  // region's first; Wanted: the caller's key is stored (without it the
  // descent only searches, and leaves the marks alone).
  THintedDescent(TWriteKeyStore& Store, std::uint8_t IndexPos, TKeyPathHint* Hint,
                 TKeyPathHint* Region, std::uint32_t RegionNumber, bool Wanted) noexcept
      : FHint(Hint),
        FRegion(Region),
        FNamed(Region ? Region : Hint),
        FMark(Wanted && FNamed ? Store.RepeatedMark(IndexPos, Region != nullptr, RegionNumber)
                               : nullptr),
        FFollow(FMark != nullptr && *FMark),
        FRepeated(FMark != nullptr) {}

  // The entry of branch Page at Level to go down through unsearched; the
  // hints are left as a search would leave them.
  bool Follow(const TPage& Page, std::size_t Level, std::int32_t& KeyCounter) noexcept {
    if (!FFollow || Level + 1 >= TKeyPathHint::kLevels) return false;
    const std::int32_t number = Page.Number();
    const std::int32_t k = FNamed->Counters[Level];
    if (FNamed->Pages[Level] != number || k < 1 || k > Page.NumberOfKeys() ||
        Page.GetRecordNumber(k) != FNamed->Pages[Level + 1])
      return false;
    for (TKeyPathHint* hint : {FHint, FRegion}) {
      if (!hint) continue;
      hint->Pages[Level] = number;
      hint->Counters[Level] = k;
    }
    KeyCounter = k;
    FFollowed = true;
    return true;
  }
  // The entry the hint names on branch Page at Level, taken before its
  // search (-1: none), and the entry that search took.
  std::int32_t Named(const TPage& Page, std::size_t Level) const noexcept {
    return FMark && Level < TKeyPathHint::kLevels && FNamed->Pages[Level] == Page.Number()
               ? FNamed->Counters[Level]
               : -1;
  }
  void Searched(std::int32_t Named, std::int32_t KeyCounter) noexcept {
    FRepeated = FRepeated && Named >= 1 && KeyCounter == Named;
  }
  // The leaf reached, holding the key or not: the next descent follows
  // when this one went the hint's way to its key.
  void Ended(bool Found) noexcept {
    if (FMark) *FMark = FRepeated && Found;
  }
  bool Followed() const noexcept { return FFollowed; }

 private:
  TKeyPathHint* FHint;
  TKeyPathHint* FRegion;
  TKeyPathHint* FNamed;
  bool* FMark;
  bool FFollow;
  bool FRepeated;
  bool FFollowed = false;
};

}  // namespace rovida
