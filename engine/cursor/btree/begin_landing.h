// TBeginLanding: where a cursor's last counted descent to its range's begin
// landed, the leaf entry and the keys before it. A kept filter's range is
// settled (RefreshRange descends to its begin), then read from its first
// record (SetToBegin, the first step after it), at every execution with a
// new key: while the index reads as it did at that descent (its stamp, no
// buffer freed, the root and the leaf the same buffers unchanged) and the
// begin is the same key, the landing is a descent's answer again.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace rovida {

class TBeginLanding {
 public:
  // The pages as the descent read them: Root and Leaf with their numbers
  // and change stamps (the same page when the root is a leaf).
  struct TPages {
    const void* Root = nullptr;
    std::int32_t RootNumber = 0;
    std::uint32_t RootChanges = 0;
    const void* Leaf = nullptr;
    std::int32_t LeafNumber = 0;
    std::uint32_t LeafChanges = 0;

    // The root as the descent took it, and the leaf it landed on.
    template <class TPageType>
    void NoteRoot(const TPageType& Page) noexcept {
      Root = &Page;
      RootNumber = Page.Number();
      RootChanges = Page.Changes();
    }
    template <class TPageType>
    void NoteLeaf(const TPageType& Page) noexcept {
      Leaf = &Page;
      LeafNumber = Page.Number();
      LeafChanges = Page.Changes();
    }
  };

  void Keep(const TPages& Pages, std::uint64_t Freed, std::uint8_t IndexPos, std::int32_t IndexStamp,
            const std::uint8_t* Key, std::uint16_t KeySize, std::int32_t KeyCounter, std::int32_t Sequence) {
    FPages = Pages;
    FFreed = Freed;
    FIndexPos = IndexPos;
    FIndexStamp = IndexStamp;
    FKey.assign(Key, Key + KeySize);
    FKeyCounter = KeyCounter;
    FSequence = Sequence;
    FValid = true;
  }
  void Forget() noexcept { FValid = false; }

  // A descent to Key on the index at IndexPos, stamped IndexStamp, would
  // land where the kept one did, as long as its pages read as Pages' do.
  bool Holds(std::uint64_t Freed, std::uint8_t IndexPos, std::int32_t IndexStamp, const std::uint8_t* Key,
             std::uint16_t KeySize) const noexcept {
    return FValid && FFreed == Freed && FIndexPos == IndexPos && FIndexStamp == IndexStamp && FKey.size() == KeySize &&
           std::memcmp(FKey.data(), Key, KeySize) == 0;
  }
  const TPages& Pages() const noexcept { return FPages; }
  std::int32_t KeyCounter() const noexcept { return FKeyCounter; }
  std::int32_t Sequence() const noexcept { return FSequence; }

 private:
  bool FValid = false;
  TPages FPages;
  std::uint64_t FFreed = 0;
  std::uint8_t FIndexPos = 0;
  std::int32_t FIndexStamp = 0;
  std::vector<std::uint8_t> FKey;
  std::int32_t FKeyCounter = 0;
  std::int32_t FSequence = 0;
};

}  // namespace rovida
