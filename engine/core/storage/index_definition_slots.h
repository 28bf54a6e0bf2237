// TIndexDefinitionSlots: the 32 index definition slots an index file holds
// in memory. A slot is made the first time it is written or handed out for
// writing; until then it reads as an empty definition. A table made and
// dropped for one look-up (a one-row result) uses two slots: filling and
// clearing all 32 each time cost more than the rest of its index file.
// A slot, once made, stays at its address until the slots go: callers keep
// pointers to definitions across clears. The slots take a new definition
// stamp whenever one may be written (see definition_stamp.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/storage/definition_stamp.h"
#include "engine/core/storage/index_definition.h"

namespace rovida {

class TIndexDefinitionSlots {
 public:
  TIndexDefinitionSlots() = default;
  TIndexDefinitionSlots(const TIndexDefinitionSlots& Other) { *this = Other; }
  TIndexDefinitionSlots& operator=(const TIndexDefinitionSlots& Other) {
    if (this == &Other) return *this;
    FStamp = NextDefinitionStamp();
    for (std::size_t s = 0; s < FSlots.size(); ++s) {
      if (Other.FSlots[s])
        Made(s) = *Other.FSlots[s];
      else if (FSlots[s])
        *FSlots[s] = TIndexDefinition{};
    }
    return *this;
  }

  // The slot to write, made when it is not yet.
  TIndexDefinition& operator[](std::size_t Slot) {
    FStamp = NextDefinitionStamp();
    return Made(Slot);
  }
  // The slot made as above, handed out to be read: the stamp stays.
  TIndexDefinition& Made(std::size_t Slot) {
    std::unique_ptr<TIndexDefinition>& slot = FSlots[Slot];
    if (!slot) slot = std::make_unique<TIndexDefinition>();
    return *slot;
  }
  const TIndexDefinition& operator[](std::size_t Slot) const {
    return FSlots[Slot] ? *FSlots[Slot] : Empty();
  }

  // Every slot reads as an empty definition again.
  void Clear() {
    FStamp = NextDefinitionStamp();
    for (const std::unique_ptr<TIndexDefinition>& slot : FSlots)
      if (slot) slot->Reset();
  }

  // Changed by every way to a slot that may write it.
  std::uint64_t Stamp() const noexcept { return FStamp; }

 private:
  static const TIndexDefinition& Empty() {
    static const TIndexDefinition empty{};
    return empty;
  }

  std::array<std::unique_ptr<TIndexDefinition>, kIndexDefinitionSlots> FSlots;
  std::uint64_t FStamp = NextDefinitionStamp();
};

}  // namespace rovida
