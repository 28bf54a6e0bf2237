// TIndexDefinitionSlots: the 32 index definition slots an index file holds
// in memory. A slot is made the first time it is written or handed out for
// writing; until then it reads as an empty definition. A table made and
// dropped for one look-up (a one-row result) uses two slots: filling and
// clearing all 32 each time cost more than the rest of its index file.
// A slot, once made, stays at its address until the slots go: callers keep
// pointers to definitions across clears.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/storage/index_definition.h"

namespace rovida {

class TIndexDefinitionSlots {
 public:
  TIndexDefinitionSlots() = default;
  TIndexDefinitionSlots(const TIndexDefinitionSlots& Other) { *this = Other; }
  TIndexDefinitionSlots& operator=(const TIndexDefinitionSlots& Other) {
    if (this == &Other) return *this;
    for (std::size_t s = 0; s < FSlots.size(); ++s) {
      if (Other.FSlots[s])
        (*this)[s] = *Other.FSlots[s];
      else if (FSlots[s])
        *FSlots[s] = TIndexDefinition{};
    }
    return *this;
  }

  // The slot to write, made when it is not yet.
  TIndexDefinition& operator[](std::size_t Slot) {
    std::unique_ptr<TIndexDefinition>& slot = FSlots[Slot];
    if (!slot) slot = std::make_unique<TIndexDefinition>();
    return *slot;
  }
  const TIndexDefinition& operator[](std::size_t Slot) const {
    return FSlots[Slot] ? *FSlots[Slot] : Empty();
  }

  // Every slot reads as an empty definition again.
  void Clear() {
    for (const std::unique_ptr<TIndexDefinition>& slot : FSlots)
      if (slot) slot->Reset();
  }

 private:
  static const TIndexDefinition& Empty() {
    static const TIndexDefinition empty{};
    return empty;
  }

  std::array<std::unique_ptr<TIndexDefinition>, kIndexDefinitionSlots> FSlots;
};

}  // namespace rovida
