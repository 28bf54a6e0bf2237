// TRootFloor: the root entry a cursor's last descent went down through, and
// the leaf keys counted before it. A join seeks the keys of its inner table
// in rising order, and one root entry leads to the leaves of many of them:
// while the root is the same buffer, unchanged, and the key sought lies
// between that entry and the next, the entry is the root's answer again and
// its page needs no search. Only the seeks that ask for it try it (a random
// look-up would mostly miss, paying the check for nothing).
#pragma once

#include <cstdint>

namespace rovida {

class TRootFloor {
 public:
  // What a descent found on the root page Page (of the index at IndexPos):
  // its floor entry and the leaf keys before it. Changes and Freed are the
  // page's change stamp and the count of freed buffers then.
  void Keep(const void* Page, std::int32_t Number, std::uint32_t Changes, std::uint64_t Freed,
            std::uint8_t IndexPos, std::int32_t KeyCounter, std::int32_t Before) noexcept {
    FPage = Page;
    FNumber = Number;
    FChanges = Changes;
    FFreed = Freed;
    FIndexPos = IndexPos;
    FKeyCounter = KeyCounter;
    FBefore = Before;
  }
  // Page is the kept root and reads as it did: its answers hold still.
  bool Holds(const void* Page, std::int32_t Number, std::uint32_t Changes, std::uint64_t Freed,
             std::uint8_t IndexPos) const noexcept {
    return FPage != nullptr && FPage == Page && FNumber == Number && FChanges == Changes && FFreed == Freed &&
           FIndexPos == IndexPos;
  }
  std::int32_t KeyCounter() const noexcept { return FKeyCounter; }
  std::int32_t Before() const noexcept { return FBefore; }

  bool Wanted() const noexcept { return FWanted; }

  // The seeks within its life try the kept entry first.
  class TScope {
   public:
    explicit TScope(TRootFloor& Floor) noexcept : FFloor(Floor), FWas(Floor.FWanted) { Floor.FWanted = true; }
    ~TScope() { FFloor.FWanted = FWas; }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TRootFloor& FFloor;
    bool FWas;
  };

 private:
  const void* FPage = nullptr;
  std::int32_t FNumber = 0;
  std::uint32_t FChanges = 0;
  std::uint64_t FFreed = 0;
  std::uint8_t FIndexPos = 0;
  std::int32_t FKeyCounter = 0;
  std::int32_t FBefore = 0;
  bool FWanted = false;
};

}  // namespace rovida
