// Key buffers for record writes. A write fills one key per index (two when
// it replaces keys), each room for the longest key: a cursor keeps one set
// and lends it to each write, so that appending a million rows allocates
// no key buffer after the first. A write that starts while the set is out
// (a trigger writing through the same cursor) gets a set of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/storage/index_definition.h"
#include "engine/core/storage/record_header.h"

namespace rovida {

// Room for the longest key and the RecordID suffix of a non-unique index.
using TKeyBuffer = std::array<std::uint8_t, kMaxKeyLength + kRecordIDSuffixSize>;

// Where a key stands, or would go, in one index: the entry taken on each
// level from the root down, the last one on the leaf (0 there: before the
// first key). A write's check finds it once and its change follows it
// without comparing keys again, so it holds only while that index is not
// changed in between.
struct TKeyPath {
  static constexpr std::size_t kLevels = 64;
  std::uint8_t Levels = 0;  // 0: no path (an empty index, or none taken)
  bool Found = false;       // the leaf entry holds the key itself
  std::array<std::int32_t, kLevels> Counters{};
};

// Where an inserted key landed: its leaf, its entry there and its place in
// the whole index (PageNumber 0: not known, the insert split the leaf).
struct TKeyPlace {
  std::int32_t PageNumber = 0;
  std::int32_t KeyCounter = 0;
  std::int32_t Sequence = 0;
};

// The entries the last search of a write took in one index, level by
// level from the root, with the page each stood on. The next write's search
// on the same page tries that entry and the one after it before a binary
// search: keys written in order (appends, a range deleted) cost a few
// comparisons a level. Only a guess: an entry is taken only when the keys
// around it bound the key, which is what the binary search answers too.
struct TKeyPathHint {
  static constexpr std::size_t kLevels = 8;
  std::array<std::int32_t, kLevels> Pages{};
  std::array<std::int32_t, kLevels> Counters{};
};

// Where the searches of keys sharing their leading bytes last went, one
// hint per run of equal leading bytes (hashed into a fixed number of
// slots): in an index of few distinct values (a group, a day) rows written
// in any order of values still add each key at the end of its value's
// run, beside where the last key of that value went, however many other
// values came in between.
inline constexpr std::size_t kKeyRegionSlots = 1024;

class TWriteKeyStore {
 public:
  TWriteKeyStore() = default;
  // Hands its key room on to the next store made on this thread.
  ~TWriteKeyStore();
  TWriteKeyStore(const TWriteKeyStore&) = delete;
  TWriteKeyStore& operator=(const TWriteKeyStore&) = delete;

  // The hint of an index position (nullptr for none: physical order).
  TKeyPathHint* Hint(std::uint8_t IndexPos) {
    if (IndexPos >= kIndexDefinitionSlots) return nullptr;
    if (FHints.empty()) FHints.resize(kIndexDefinitionSlots);
    return &FHints[IndexPos];
  }
  // The hint of Region (any number) in an index position, nullptr while
  // the index has no region hints.
  TKeyPathHint* RegionHint(std::uint8_t IndexPos, std::uint32_t Region) {
    if (IndexPos >= FRegionHints.size() || FRegionHints[IndexPos].Slots.empty()) return nullptr;
    return &FRegionHints[IndexPos].Slots[Region % kKeyRegionSlots];
  }
  // A search the plain hint did not answer: after a few dozen of them an
  // index gets its region hints, so that a cursor writing a few rows never
  // makes their slots.
  void NoteHintMissed(std::uint8_t IndexPos) {
    if (IndexPos >= kIndexDefinitionSlots) return;
    if (FRegionHints.empty()) FRegionHints.resize(kIndexDefinitionSlots);
    TRegionHints& hints = FRegionHints[IndexPos];
    if (hints.Slots.empty() && ++hints.Misses >= kRegionHintsAfterMisses) MakeRegionHints(IndexPos);
  }
  // The mark of the plain hint of IndexPos, or of the hint of Region
  // when Regional: the descent that last set the hint, to a key stored in
  // the index, took the branch entries it named before, so the next may
  // follow them (see hinted_branch_entry.h). Kept beside the hints, not in
  // them: every write's search steps through their slots.
  bool* RepeatedMark(std::uint8_t IndexPos, bool Regional, std::uint32_t Region) {
    if (IndexPos >= kIndexDefinitionSlots) return nullptr;
    if (!Regional) return &FHintsRepeated[IndexPos];
    if (IndexPos >= FRegionRepeated.size() || !FRegionRepeated[IndexPos]) return nullptr;
    return &FRegionRepeated[IndexPos][Region % kKeyRegionSlots];
  }

 private:
  friend class TWriteKeys;
  // Room for Count keys, the last store's on this thread when it has as
  // many: a look-up's one-row result makes and drops a cursor each time,
  // and kilobytes of key room for each index taken from the heap and given
  // back each time cost more than the rest of its write.
  void MakeKeys(std::size_t Count);
  // Not cleared when made: a cursor made for one row (a look-up's result)
  // would clear a whole key's room for each index only to write over it.
  std::unique_ptr<TKeyBuffer[]> FKeys;
  std::size_t FKeyCount = 0;
  std::vector<TKeyPath> FPaths;
  std::vector<TKeyPathHint> FHints;
  struct TRegionHints {
    std::int32_t Misses = 0;
    std::vector<TKeyPathHint> Slots;
  };
  // Out of line: the searches that note misses stay small.
  void MakeRegionHints(std::uint8_t IndexPos);
  static constexpr std::int32_t kRegionHintsAfterMisses = 64;
  std::vector<TRegionHints> FRegionHints;
  bool FLent = false;
  // The marks of RepeatedMark, apart from the hints.
  std::array<bool, kIndexDefinitionSlots> FHintsRepeated{};
  std::vector<std::unique_ptr<bool[]>> FRegionRepeated;
};

class TWriteKeys {
 public:
  // Count buffers, their contents undefined: a key is written whole
  // before it is read.
  // A path per buffer comes with them, empty.
  TWriteKeys(TWriteKeyStore& Store, std::size_t Count) {
    if (Store.FLent) {
      FOwn = std::make_unique_for_overwrite<TKeyBuffer[]>(Count);
      FOwnPaths = std::make_unique<TKeyPath[]>(Count);
      FKeys = FOwn.get();
      FPaths = FOwnPaths.get();
      return;
    }
    if (Store.FKeyCount < Count) Store.MakeKeys(Count);
    if (Store.FPaths.size() < Count) Store.FPaths.resize(Count);
    for (std::size_t i = 0; i < Count; ++i) Store.FPaths[i].Levels = 0;
    Store.FLent = true;
    FStore = &Store;
    FKeys = Store.FKeys.get();
    FPaths = Store.FPaths.data();
  }
  ~TWriteKeys() {
    if (FStore) FStore->FLent = false;
  }
  TWriteKeys(const TWriteKeys&) = delete;
  TWriteKeys& operator=(const TWriteKeys&) = delete;

  TKeyBuffer& operator[](std::size_t Index) noexcept { return FKeys[Index]; }
  TKeyPath& Path(std::size_t Index) noexcept { return FPaths[Index]; }

 private:
  TWriteKeyStore* FStore = nullptr;
  std::unique_ptr<TKeyBuffer[]> FOwn;
  std::unique_ptr<TKeyPath[]> FOwnPaths;
  TKeyBuffer* FKeys = nullptr;
  TKeyPath* FPaths = nullptr;
};

}  // namespace rovida
