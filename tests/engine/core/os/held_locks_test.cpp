#include "engine/core/os/held_locks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace rovida {
namespace {

// The held locks as a plain ordered map of offset -> length, checked byte
// by byte: what THeldLocks must answer.
struct TModel {
  std::map<std::int64_t, std::int64_t> Locks;

  bool Overlaps(std::int64_t Offset, std::int64_t Length) const {
    for (const auto& [offset, length] : Locks)
      if (offset <= Offset + Length - 1 && Offset <= offset + length - 1) return true;
    return false;
  }
  bool Holds(std::int64_t Offset, std::int64_t Length) const {
    const auto found = Locks.find(Offset);
    return found != Locks.end() && found->second == Length;
  }
  bool HoldsBytes(std::int64_t Offset, std::int64_t Count) const {
    for (std::int64_t i = 0; i < Count; ++i)
      if (!Holds(Offset + i, 1)) return false;
    return true;
  }
};

// Random locks, unlocks and runs of byte unlocks over a narrow span, so
// that probe runs collide, wrap and empty out again; every answer is
// compared with the model.
TEST(HeldLocks, AnswersAsAPlainMapOfRangesWould) {
  for (const std::int64_t base : {std::int64_t{0}, std::int64_t{0xFFFFFFFF} - 3000}) {
    std::mt19937_64 random(7 + static_cast<std::uint64_t>(base));
    THeldLocks held;
    TModel model;
    std::uniform_int_distribution<std::int64_t> offset_in(base, base + 3000);
    std::uniform_int_distribution<int> step(0, 99);
    for (int round = 0; round < 60000; ++round) {
      const std::int64_t offset = offset_in(random);
      const int what = step(random);
      if (what < 55) {
        const std::int64_t length = what < 50 ? 1 : 1 + static_cast<std::int64_t>(random() % 40);
        const bool free = !model.Overlaps(offset, length);
        ASSERT_EQ(held.Overlaps(offset, length), !free) << round << ": " << offset << "+" << length;
        if (free) {
          held.Add(offset, length);
          model.Locks.emplace(offset, length);
        }
      } else if (what < 85) {
        const std::int64_t length = what < 80 ? 1 : 1 + static_cast<std::int64_t>(random() % 40);
        const bool holds = model.Holds(offset, length);
        ASSERT_EQ(held.Holds(offset, length), holds) << round;
        if (holds) {
          held.Remove(offset, length);
          model.Locks.erase(offset);
        }
      } else if (what < 95) {
        const std::int64_t count = 1 + static_cast<std::int64_t>(random() % 6);
        const bool holds = model.HoldsBytes(offset, count);
        ASSERT_EQ(held.HoldsBytes(offset, count), holds) << round;
        if (holds) {
          held.RemoveBytes(offset, count);
          for (std::int64_t i = 0; i < count; ++i) model.Locks.erase(offset + i);
        }
      } else {
        // A long range (a table lock) is checked against every held byte.
        ASSERT_EQ(held.Overlaps(offset - 5000, 9000), model.Overlaps(offset - 5000, 9000));
        ASSERT_EQ(held.Overlaps(offset, 40), model.Overlaps(offset, 40));
      }
      ASSERT_EQ(held.Empty(), model.Locks.empty());
    }
  }
}

TEST(HeldLocks, ARunOfBytesThatIsEveryHeldByteGoesAtOnce) {
  THeldLocks held;
  for (std::int64_t i = 0; i < 100000; ++i) held.Add(1000000 - i, 1);
  held.Add(10, 5);
  EXPECT_TRUE(held.HoldsBytes(900001, 100000));
  EXPECT_FALSE(held.HoldsBytes(900000, 100001));
  held.RemoveBytes(900001, 100000);
  EXPECT_FALSE(held.Overlaps(900001, 100000));
  EXPECT_FALSE(held.Empty()) << "the range stays";
  EXPECT_TRUE(held.Overlaps(14, 1));
  held.Add(950000, 1);
  EXPECT_TRUE(held.Holds(950000, 1));
}

}  // namespace
}  // namespace rovida
