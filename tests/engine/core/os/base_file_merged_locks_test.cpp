// The in-memory file's own lock list merges one-byte locks into a range
// and splits it back as the disk files do.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/os/base_file.h"

namespace rovida {
namespace {

TEST(BaseFileMergedLocks, OneByteLocksBecomeTheRangeAndComeBackAsTheKeptBytes) {
  TBaseFile file(nullptr);
  constexpr std::int64_t start = 1000;
  constexpr std::int64_t length = 1000;
  for (const std::int64_t b : {1002, 1004, 1500}) ASSERT_TRUE(file.Lock(b, 1));
  ASSERT_TRUE(file.LockBytes(1800, 5));
  ASSERT_TRUE(file.Lock(999, 1));  // outside: stays as it is
  ASSERT_TRUE(file.Lock(2000, 1));
  EXPECT_FALSE(file.MergeBytes(start, length, 7)) << "eight bytes are held";
  ASSERT_TRUE(file.Lock(1600, 3));
  EXPECT_FALSE(file.MergeBytes(start, length, 8)) << "a longer lock lies in the range";
  ASSERT_TRUE(file.Unlock(1600, 3));
  ASSERT_TRUE(file.MergeBytes(start, length, 8));
  EXPECT_FALSE(file.Lock(1003, 1));
  EXPECT_FALSE(file.Unlock(1002, 1)) << "no longer a lock of its own";
  EXPECT_FALSE(file.Lock(999, 1));
  EXPECT_FALSE(file.SplitLock(start, length - 1, {}));
  ASSERT_TRUE(file.SplitLock(start, length, {1004, 1801}));
  EXPECT_FALSE(file.Lock(1004, 1));
  EXPECT_FALSE(file.Lock(1801, 1));
  for (const std::int64_t b : {1000, 1002, 1500, 1800, 1999}) EXPECT_TRUE(file.Lock(b, 1)) << b;
  EXPECT_FALSE(file.Lock(2000, 1));
  EXPECT_FALSE(file.Lock(999, 1));
}

}  // namespace
}  // namespace rovida
