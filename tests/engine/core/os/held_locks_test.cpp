#include "engine/core/os/held_locks.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Bytes mostly taken one after another, as appends take their records'
// bytes, in both directions, among scattered ones; then released from
// within, from either end and in short runs. Every answer is compared with
// the model.
TEST(HeldLocks, BytesTakenOneAfterAnotherAnswerAsAnyOthers) {
  std::mt19937_64 random(11);
  THeldLocks held;
  TModel model;
  std::uniform_int_distribution<int> step(0, 99);
  std::int64_t next = 5000;
  const auto take = [&](std::int64_t Offset) {
    const bool free = !model.Overlaps(Offset, 1);
    ASSERT_EQ(held.Overlaps(Offset, 1), !free) << Offset;
    if (!free) return;
    held.Add(Offset, 1);
    model.Locks.emplace(Offset, 1);
  };
  for (int round = 0; round < 40000; ++round) {
    const int what = step(random);
    const std::int64_t near = std::max<std::int64_t>(0, next - 2000) + static_cast<std::int64_t>(random() % 2100);
    if (what < 45) {
      if (random() % 200 == 0) next = static_cast<std::int64_t>(random() % 20000);
      take(next++);
    } else if (what < 50) {
      // The byte before a held one: a run growing downwards.
      if (model.Holds(near + 1, 1)) take(near);
      else take(static_cast<std::int64_t>(random() % 20000));
    } else if (what < 85) {
      const bool holds = model.Holds(near, 1);
      ASSERT_EQ(held.Holds(near, 1), holds) << round;
      if (holds) {
        held.Remove(near, 1);
        model.Locks.erase(near);
      }
    } else if (what < 95) {
      const std::int64_t count = 1 + static_cast<std::int64_t>(random() % 6);
      const bool holds = model.HoldsBytes(near, count);
      ASSERT_EQ(held.HoldsBytes(near, count), holds) << round;
      if (holds) {
        held.RemoveBytes(near, count);
        for (std::int64_t i = 0; i < count; ++i) model.Locks.erase(near + i);
      }
    } else {
      ASSERT_EQ(held.Overlaps(near - 3000, 4000), model.Overlaps(near - 3000, 4000)) << round;
      ASSERT_EQ(held.Overlaps(near, 3), model.Overlaps(near, 3)) << round;
      ASSERT_EQ(held.Overlaps(near - 100000, 400000), model.Overlaps(near - 100000, 400000)) << round;
    }
    ASSERT_EQ(held.Empty(), model.Locks.empty());
  }
  for (std::int64_t byte = 0; byte < 25000; ++byte) ASSERT_EQ(held.Holds(byte, 1), model.Holds(byte, 1)) << byte;
}

// Runs of bytes taken at once, each just below the last (as a transaction's
// appends reserve their records' bytes), among scattered single bytes; then
// released a run at a time and byte by byte from within.
TEST(HeldLocks, RunsTakenCountingDownAnswerAsAnyOthers) {
  std::mt19937_64 random(5);
  THeldLocks held;
  TModel model;
  const auto check = [&](std::int64_t Offset, std::int64_t Count) {
    ASSERT_EQ(held.HoldsBytes(Offset, Count), model.HoldsBytes(Offset, Count)) << Offset << "+" << Count;
    ASSERT_EQ(held.Overlaps(Offset, Count), model.Overlaps(Offset, Count)) << Offset << "+" << Count;
  };
  std::int64_t low = 1000000;
  for (int run = 0; run < 200; ++run) {
    const std::int64_t count = 1 + static_cast<std::int64_t>(random() % 300);
    ASSERT_FALSE(held.Overlaps(low - count, count));
    held.AddBytes(low - count, count);
    for (std::int64_t i = 0; i < count; ++i) model.Locks.emplace(low - count + i, 1);
    low -= count;
    // Outside the span the runs reach (at most 200 x 300 bytes below 1,000,000).
    const std::int64_t single = static_cast<std::int64_t>(random() % 2 == 0 ? random() % 900000 : 1000000 + random() % 100000);
    if (!model.Overlaps(single, 1)) {
      held.Add(single, 1);
      model.Locks.emplace(single, 1);
    }
  }
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t offset = low - 50 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(1000100 - low));
    check(offset, 1 + static_cast<std::int64_t>(random() % 400));
  }
  // Released from the lowest byte up in runs, with bytes from within
  // taken out first here and there.
  while (low < 1000000) {
    const std::int64_t inside = low + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(1000000 - low));
    if (model.Holds(inside, 1) && random() % 3 == 0) {
      ASSERT_TRUE(held.Holds(inside, 1));
      held.Remove(inside, 1);
      model.Locks.erase(inside);
    }
    std::int64_t count = 0;
    while (low + count < 1000000 && count < 256 && model.Holds(low + count, 1)) ++count;
    if (count > 0) {
      ASSERT_TRUE(held.HoldsBytes(low, count));
      held.RemoveBytes(low, count);
      for (std::int64_t i = 0; i < count; ++i) model.Locks.erase(low + i);
    }
    low += std::max<std::int64_t>(count, 1);
    check(low - 300, 600);
    check(inside, 1);
  }
  for (const auto& [offset, length] : model.Locks) ASSERT_TRUE(held.Holds(offset, length)) << offset;
  ASSERT_EQ(held.Empty(), model.Locks.empty());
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

// Bytes in the run and in the set, inside and outside a range: those
// inside are counted and become the range; split back, the kept ones are
// bytes again and those outside never moved.
TEST(HeldLocks, BytesInARangeMergeIntoItAndSplitBack) {
  THeldLocks held;
  for (std::int64_t b = 990; b <= 1010; ++b) held.Add(b, 1);  // a run across the range's start
  for (const std::int64_t b : {1500, 1700, 5000, 20}) held.Add(b, 1);
  held.Add(100, 10);
  EXPECT_EQ(held.BytesIn(1000, 1000), 11 + 2);
  EXPECT_EQ(held.BytesIn(95, 1000), -1) << "the range at 100 lies in it";
  EXPECT_EQ(held.BytesIn(6000, 10), 0);
  held.MergeBytesInto(1000, 1000);
  EXPECT_TRUE(held.Holds(1000, 1000));
  EXPECT_FALSE(held.Holds(1500, 1));
  EXPECT_TRUE(held.Overlaps(1999, 1));
  for (const std::int64_t b : {990, 999, 5000, 20}) EXPECT_TRUE(held.Holds(b, 1)) << b;
  EXPECT_EQ(held.BytesIn(0, 6000), -1);
  held.SplitIntoBytes(1000, 1000, {1001, 1700, 3000});
  EXPECT_FALSE(held.Holds(1000, 1000));
  EXPECT_TRUE(held.Holds(1001, 1));
  EXPECT_TRUE(held.Holds(1700, 1));
  EXPECT_FALSE(held.Holds(3000, 1)) << "outside the range";
  EXPECT_FALSE(held.Overlaps(1002, 698));
  EXPECT_EQ(held.BytesIn(900, 1200), 10 + 2);
  EXPECT_TRUE(held.HoldsBytes(990, 10));
  held.RemoveBytes(990, 10);
  held.Remove(1001, 1);
  held.Remove(1700, 1);
  held.Remove(5000, 1);
  held.Remove(20, 1);
  held.Remove(100, 10);
  EXPECT_TRUE(held.Empty());
}

}  // namespace
}  // namespace rovida
