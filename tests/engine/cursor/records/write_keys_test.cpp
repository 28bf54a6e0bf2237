// A write's key room: a store takes over the room a store before it left
// on its thread; every key of every live store keeps its own full length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/cursor/records/write_keys.h"

namespace rovida {
namespace {

// A store lending Count keys, each filled whole with a byte of its own.
struct TLentKeys {
  TLentKeys(std::size_t Count, std::uint8_t First) : Store(std::make_unique<TWriteKeyStore>()), Count(Count) {
    Keys = std::make_unique<TWriteKeys>(*Store, Count);
    for (std::size_t i = 0; i < Count; ++i)
      std::fill((*Keys)[i].begin(), (*Keys)[i].end(), static_cast<std::uint8_t>(First + i));
    this->First = First;
  }
  // Keys whose bytes are not all their own.
  std::size_t Spoilt() {
    std::size_t spoilt = 0;
    for (std::size_t i = 0; i < Count; ++i) {
      const auto own = static_cast<std::uint8_t>(First + i);
      if (!std::all_of((*Keys)[i].begin(), (*Keys)[i].end(), [own](std::uint8_t b) { return b == own; })) ++spoilt;
      if (Keys->Path(i).Levels != 0) ++spoilt;
    }
    return spoilt;
  }
  std::unique_ptr<TWriteKeyStore> Store;
  std::unique_ptr<TWriteKeys> Keys;
  std::size_t Count;
  std::uint8_t First = 0;
};

TEST(WriteKeys, StoresMadeAfterOthersWentKeepEveryKeyWhole) {
  struct TStep {
    std::size_t Count;
    bool Kept;  // still alive when the later stores are made
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
  };
  const TCase cases[] = {
      {"fewer keys than the room left", {{3, false}, {2, true}, {1, true}}},
      {"more keys than the room left", {{2, false}, {5, true}, {5, true}}},
      {"room left while another store lives", {{4, true}, {3, false}, {4, true}, {2, true}}},
      {"many indexes, then one", {{kIndexDefinitionSlots * 2, false}, {1, true}, {kIndexDefinitionSlots, true}}},
  };
  for (const TCase& c : cases) {
    std::vector<std::unique_ptr<TLentKeys>> kept;
    std::uint8_t first = 1;
    for (const TStep& step : c.Steps) {
      auto lent = std::make_unique<TLentKeys>(step.Count, first);
      first = static_cast<std::uint8_t>(first + step.Count);
      EXPECT_EQ(lent->Spoilt(), 0u) << c.Name;
      if (step.Kept) kept.push_back(std::move(lent));
    }
    for (const auto& lent : kept) EXPECT_EQ(lent->Spoilt(), 0u) << c.Name << ", " << lent->Count << " keys";
  }
}

TEST(WriteKeys, AStoreGoneOnAnotherThreadLeavesItsRoomThere) {
  auto lent = std::make_unique<TLentKeys>(3, 1);
  std::unique_ptr<TLentKeys> other;
  std::thread([&] {
    // Made and gone there: this thread's next store does not take it.
    { TLentKeys gone(3, 100); }
    other = std::make_unique<TLentKeys>(2, 50);
    EXPECT_EQ(other->Spoilt(), 0u);
  }).join();
  lent.reset();
  TLentKeys next(3, 7);
  EXPECT_EQ(next.Spoilt(), 0u);
  EXPECT_EQ(other->Spoilt(), 0u);
}

}  // namespace
}  // namespace rovida
