// The key room a store leaves behind for the next one on its thread.
#include "engine/cursor/records/write_keys.h"

#include <utility>

namespace rovida {

namespace {

struct TSpareKeys {
  std::unique_ptr<TKeyBuffer[]> Keys;
  std::size_t Count = 0;
};

// Plain values, readable until the thread ends: a store that goes after
// the holder below (a cursor of a static object at exit) frees its own.
thread_local TSpareKeys* tSpare = nullptr;
thread_local bool tSpareGone = false;

struct TSpareHolder {
  TSpareKeys Spare;
  TSpareHolder() { tSpare = &Spare; }
  ~TSpareHolder() {
    tSpare = nullptr;
    tSpareGone = true;
  }
  TSpareHolder(const TSpareHolder&) = delete;
  TSpareHolder& operator=(const TSpareHolder&) = delete;
};

TSpareKeys* Spare() {
  if (tSpare == nullptr && !tSpareGone) {
    thread_local TSpareHolder holder;
  }
  return tSpare;
}

}  // namespace

void TWriteKeyStore::MakeKeys(std::size_t Count) {
  TSpareKeys* spare = Spare();
  if (spare != nullptr && spare->Count >= Count) {
    FKeys = std::move(spare->Keys);
    FKeyCount = std::exchange(spare->Count, 0);
    return;
  }
  FKeys = std::make_unique_for_overwrite<TKeyBuffer[]>(Count);
  FKeyCount = Count;
}

void TWriteKeyStore::MakeRegionHints(std::uint8_t IndexPos) {
  FRegionHints[IndexPos].Slots.resize(kKeyRegionSlots);
  if (FRegionRepeated.empty()) FRegionRepeated.resize(kIndexDefinitionSlots);
  FRegionRepeated[IndexPos] = std::make_unique<bool[]>(kKeyRegionSlots);
}

TWriteKeyStore::~TWriteKeyStore() {
  if (!FKeys) return;
  TSpareKeys* spare = Spare();
  // The larger room stays: it serves any store after it.
  if (spare != nullptr && spare->Count < FKeyCount) {
    spare->Keys = std::move(FKeys);
    spare->Count = FKeyCount;
  }
}

}  // namespace rovida
