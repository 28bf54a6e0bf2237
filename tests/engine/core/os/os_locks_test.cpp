#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <optional>

#include "engine/core/os/os_files.h"
#include "engine/core/os/os_locks.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
// The standard top lock offset and the record lock range below it.
constexpr std::int64_t kRecordLockByte = 0xFFFFFFFF;
constexpr std::int64_t kRecordLockRange = 200000000;

class OSLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    Temp.emplace();
    dir_ = Temp->Text();
    name_ = dir_ + "/table.dat";
    const TFileHandle h = CreatePhysicalFile(name_, false, false);
    ASSERT_GT(h, 0);
    ASSERT_EQ(WritePhysicalFile(h, "data", 4), 4);
    ASSERT_TRUE(ClosePhysicalFile(h));
    a_ = Open();
    b_ = Open();
  }
  void TearDown() override {
    if (a_ > 0) ClosePhysicalFile(a_);
    if (b_ > 0) ClosePhysicalFile(b_);
    Temp.reset();
  }
  TFileHandle Open(bool read_only = false) const {
    return OpenPhysicalFile(name_, read_only, false, false, false);
  }
  // Runs the check in a child process with handles of its own.
  bool InChild(const std::function<bool()>& check) const {
    const pid_t child = ::fork();
    if (child == -1) return false;
    if (child == 0) ::_exit(check() ? 0 : 1);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::optional<test_support::TempFolder> Temp;
  std::string dir_;
  std::string name_;
  TFileHandle a_ = -1;
  TFileHandle b_ = -1;
};

TEST_F(OSLocks, OverlappingRangesConflictOnEveryHandle) {
  ASSERT_GT(a_, 0);
  ASSERT_GT(b_, 0);
  ASSERT_TRUE(LockPhysicalFile(a_, 100, 10));  // bytes 100..109
  struct Case {
    std::int64_t offset;
    std::int64_t length;
    bool free;
  };
  const Case cases[] = {
      {100, 10, false}, {100, 1, false}, {109, 1, false}, {95, 6, false},
      {90, 30, false},  {105, 2, false}, {95, 5, true},   {110, 1, true},
  };
  for (TFileHandle h : {a_, b_}) {
    for (const Case& c : cases) {
      EXPECT_EQ(LockPhysicalFile(h, c.offset, c.length), c.free)
          << "handle " << (h == a_ ? "a" : "b") << " at " << c.offset << "+" << c.length;
      if (c.free) {
        EXPECT_TRUE(UnlockPhysicalFile(h, c.offset, c.length));
      }
    }
  }
}

TEST_F(OSLocks, UnlockNamesTheExactLock) {
  ASSERT_TRUE(LockPhysicalFile(a_, 1000, 50));
  EXPECT_FALSE(UnlockPhysicalFile(a_, 1001, 49));
  EXPECT_FALSE(UnlockPhysicalFile(a_, 1000, 49));
  EXPECT_FALSE(UnlockPhysicalFile(b_, 1000, 50));  // not this handle's lock
  EXPECT_FALSE(UnlockPhysicalFile(a_, 5000, 1));
  EXPECT_FALSE(LockPhysicalFile(b_, 1040, 1));  // still held whole
  EXPECT_TRUE(UnlockPhysicalFile(a_, 1000, 50));
  EXPECT_FALSE(UnlockPhysicalFile(a_, 1000, 50));
  EXPECT_TRUE(LockPhysicalFile(b_, 1000, 50));
}

// Two locks that touch go back in one step, but only as a pair the handle
// holds: apart (the range between would go too) or with one not held,
// neither is released.
TEST_F(OSLocks, TwoTouchingLocksGoBackTogether) {
  ASSERT_TRUE(LockPhysicalFile(a_, 100, 10));
  ASSERT_TRUE(LockPhysicalFile(a_, 110, 5));
  ASSERT_TRUE(LockPhysicalFile(a_, 200, 5));
  EXPECT_FALSE(UnlockPhysicalFilePair(a_, 110, 5, 200, 5));
  EXPECT_FALSE(UnlockPhysicalFilePair(a_, 110, 5, 115, 5));
  EXPECT_FALSE(PhysicalRangeIsFree(b_, 110, 5));
  EXPECT_FALSE(PhysicalRangeIsFree(b_, 200, 5));
  EXPECT_TRUE(UnlockPhysicalFilePair(a_, 110, 5, 100, 10));
  EXPECT_TRUE(PhysicalRangeIsFree(b_, 100, 15));
  EXPECT_FALSE(PhysicalRangeIsFree(b_, 200, 5));
  EXPECT_FALSE(UnlockPhysicalFile(a_, 100, 10));
  EXPECT_TRUE(LockPhysicalFile(b_, 100, 15));
  EXPECT_TRUE(UnlockPhysicalFile(a_, 200, 5));
}

TEST_F(OSLocks, ARunOfByteLocksGoesBackInOneStep) {
  // Records 1..5 locked one byte each below the lock byte, as a transaction
  // that appended them holds them.
  for (std::int64_t record = 1; record <= 5; ++record)
    ASSERT_TRUE(LockPhysicalFile(a_, kRecordLockByte - record, 1));
  ASSERT_TRUE(LockPhysicalFile(a_, kRecordLockByte - 7, 1));
  // A gap (record 6) or a lock of another handle refuses the whole run.
  EXPECT_FALSE(UnlockPhysicalFileBytes(a_, kRecordLockByte - 7, 7));
  EXPECT_FALSE(UnlockPhysicalFileBytes(b_, kRecordLockByte - 5, 5));
  EXPECT_FALSE(LockPhysicalFile(b_, kRecordLockByte - 3, 1)) << "nothing was released";
  EXPECT_TRUE(UnlockPhysicalFileBytes(a_, kRecordLockByte - 5, 5));
  for (std::int64_t record = 1; record <= 5; ++record) {
    EXPECT_FALSE(UnlockPhysicalFile(a_, kRecordLockByte - record, 1)) << "no longer held";
    EXPECT_TRUE(LockPhysicalFile(b_, kRecordLockByte - record, 1)) << "free for another handle";
  }
  EXPECT_FALSE(LockPhysicalFile(b_, kRecordLockByte - 7, 1)) << "outside the run, still held";
  EXPECT_TRUE(InChild([&] {
    const TFileHandle h = Open();
    return h > 0 && !LockPhysicalFile(h, kRecordLockByte - 7, 1) && LockPhysicalFile(h, kRecordLockByte - 6, 1);
  }));
}

TEST_F(OSLocks, ARunOfByteLocksIsTakenInOneStepAndReleasedByteByByte) {
  // Records 3..10 in one call: all or none.
  ASSERT_TRUE(LockPhysicalFile(b_, kRecordLockByte - 12, 1));
  EXPECT_FALSE(LockPhysicalFileBytes(a_, kRecordLockByte - 12, 10)) << "a byte of another handle";
  EXPECT_TRUE(LockPhysicalFile(a_, kRecordLockByte - 3, 1)) << "nothing of the refused run is held";
  EXPECT_FALSE(LockPhysicalFileBytes(a_, kRecordLockByte - 10, 8)) << "a byte of its own";
  ASSERT_TRUE(UnlockPhysicalFile(a_, kRecordLockByte - 3, 1));
  ASSERT_TRUE(LockPhysicalFileBytes(a_, kRecordLockByte - 10, 8));
  EXPECT_TRUE(InChild([&] {
    const TFileHandle h = Open();
    return h > 0 && !LockPhysicalFile(h, kRecordLockByte - 10, 1) && !LockPhysicalFile(h, kRecordLockByte - 3, 1) &&
           LockPhysicalFile(h, kRecordLockByte - 2, 1) && LockPhysicalFile(h, kRecordLockByte - 11, 1);
  }));
  // Each byte is a lock of its own: one goes alone, the rest as a run.
  EXPECT_FALSE(UnlockPhysicalFile(a_, kRecordLockByte - 10, 8)) << "not one lock of eight bytes";
  EXPECT_TRUE(UnlockPhysicalFile(a_, kRecordLockByte - 6, 1));
  EXPECT_TRUE(LockPhysicalFile(b_, kRecordLockByte - 6, 1));
  EXPECT_FALSE(LockPhysicalFile(b_, kRecordLockByte - 7, 1));
  EXPECT_TRUE(UnlockPhysicalFileBytes(a_, kRecordLockByte - 5, 3));
  EXPECT_TRUE(UnlockPhysicalFileBytes(a_, kRecordLockByte - 10, 4));
  EXPECT_TRUE(InChild([&] {
    const TFileHandle h = Open();
    return h > 0 && LockPhysicalFile(h, kRecordLockByte - 10, 4) && LockPhysicalFile(h, kRecordLockByte - 5, 3);
  }));
  EXPECT_FALSE(LockPhysicalFileBytes(a_, kRecordLockByte - 1, 0));
}

// Looking takes no lock: a range is free only while no byte of it is held,
// by the same handle, another handle or another process.
TEST_F(OSLocks, ARangeIsFreeOnlyWhileNobodyHoldsAByteOfIt) {
  const std::int64_t start = kRecordLockByte - 100;
  EXPECT_TRUE(PhysicalRangeIsFree(a_, start, 50));
  ASSERT_TRUE(LockPhysicalFile(b_, start + 49, 1));
  EXPECT_FALSE(PhysicalRangeIsFree(a_, start, 50)) << "a byte of another handle";
  EXPECT_FALSE(PhysicalRangeIsFree(b_, start, 50)) << "a byte of its own";
  EXPECT_TRUE(PhysicalRangeIsFree(a_, start, 49));
  EXPECT_TRUE(InChild([&] {
    const TFileHandle h = Open();
    return h > 0 && !PhysicalRangeIsFree(h, start, 50) && PhysicalRangeIsFree(h, start + 50, 50);
  }));
  ASSERT_TRUE(UnlockPhysicalFile(b_, start + 49, 1));
  EXPECT_TRUE(PhysicalRangeIsFree(a_, start, 50));
  // Nothing was taken by looking: the whole range locks at once.
  EXPECT_TRUE(LockPhysicalFile(a_, start, 50));
  EXPECT_FALSE(PhysicalRangeIsFree(a_, start, 0));
  EXPECT_FALSE(PhysicalRangeIsFree(-1, start, 50));
}

TEST_F(OSLocks, LocksLieFarBeyondTheEndOfTheFile) {
  // Record n's byte lies inside the table lock range: a locked record
  // keeps the table lock out, on the same handle too.
  ASSERT_TRUE(LockPhysicalFile(a_, kRecordLockByte - 7, 1));
  EXPECT_FALSE(LockPhysicalFile(a_, kRecordLockByte - kRecordLockRange, kRecordLockRange));
  EXPECT_FALSE(LockPhysicalFile(b_, kRecordLockByte - kRecordLockRange, kRecordLockRange));
  EXPECT_TRUE(UnlockPhysicalFile(a_, kRecordLockByte - 7, 1));
  EXPECT_TRUE(LockPhysicalFile(b_, kRecordLockByte - kRecordLockRange, kRecordLockRange));

  // Large-file offsets up to the last byte of the 63-bit space.
  EXPECT_TRUE(LockPhysicalFile(a_, kTop - 65535, 65535));
  EXPECT_FALSE(LockPhysicalFile(b_, kTop - 1, 1));
  EXPECT_TRUE(LockPhysicalFile(b_, kTop, 1));
}

TEST_F(OSLocks, RangesOutsideTheFileSpaceAreRefused) {
  struct Case {
    std::int64_t offset;
    std::int64_t length;
  };
  const Case cases[] = {{0, 0}, {10, -1}, {-1, 1}, {kTop, 2}, {kTop - 5, 7}, {2, kTop}};
  for (const Case& c : cases) EXPECT_FALSE(LockPhysicalFile(a_, c.offset, c.length));
  // None of them left anything locked.
  EXPECT_TRUE(LockPhysicalFile(b_, 0, kTop));
  EXPECT_FALSE(LockPhysicalFile(-1, 0, 1));
  EXPECT_FALSE(UnlockPhysicalFile(-1, 0, 1));
}

TEST_F(OSLocks, ClosingAHandleReleasesItsLocks) {
  ASSERT_TRUE(LockPhysicalFile(a_, 500, 1));
  ASSERT_TRUE(ClosePhysicalFile(a_));
  a_ = -1;
  EXPECT_TRUE(LockPhysicalFile(b_, 500, 1));
  // A new handle that gets the old number starts with no locks.
  const TFileHandle c = Open();
  ASSERT_GT(c, 0);
  EXPECT_FALSE(UnlockPhysicalFile(c, 500, 1));
  EXPECT_TRUE(LockPhysicalFile(c, 501, 1));
  ClosePhysicalFile(c);
}

TEST_F(OSLocks, LocksConflictBetweenProcesses) {
  ASSERT_TRUE(LockPhysicalFile(a_, kRecordLockByte - 1, 1));
  EXPECT_TRUE(InChild([this] {
    const TFileHandle h = Open();
    return h > 0 && !LockPhysicalFile(h, kRecordLockByte - 1, 1) &&
           !LockPhysicalFile(h, kRecordLockByte - 10, 10) &&
           LockPhysicalFile(h, kRecordLockByte - 2, 1);
  }));
  ASSERT_TRUE(UnlockPhysicalFile(a_, kRecordLockByte - 1, 1));
  EXPECT_TRUE(InChild([this] {
    const TFileHandle h = Open();
    return h > 0 && LockPhysicalFile(h, kRecordLockByte - 1, 1);
  }));
  // The child's locks ended with it.
  EXPECT_TRUE(LockPhysicalFile(a_, kRecordLockByte - 2, 2));
}

// A handle that holds the file exclusively is the only one that can lock
// its bytes: it is refused and must name its locks as any other handle.
TEST_F(OSLocks, AnExclusiveHandleKeepsItsLocksToItself) {
  ClosePhysicalFile(a_);
  ClosePhysicalFile(b_);
  a_ = b_ = -1;
  const TFileHandle only = OpenPhysicalFile(name_, false, true, false, false);
  ASSERT_GT(only, 0);
  EXPECT_EQ(Open(), kInvalidFileHandle) << "nobody else opens the file";
  EXPECT_TRUE(InChild([this] { return Open() == kInvalidFileHandle; }));
  for (std::int64_t record = 1; record <= 3; ++record)
    ASSERT_TRUE(LockPhysicalFile(only, kRecordLockByte - record, 1));
  EXPECT_FALSE(LockPhysicalFile(only, kRecordLockByte - 2, 1));
  EXPECT_FALSE(LockPhysicalFile(only, kRecordLockByte - kRecordLockRange, kRecordLockRange));
  EXPECT_FALSE(UnlockPhysicalFile(only, kRecordLockByte - 4, 1));
  EXPECT_FALSE(UnlockPhysicalFileBytes(only, kRecordLockByte - 4, 4));
  EXPECT_TRUE(UnlockPhysicalFileBytes(only, kRecordLockByte - 3, 3));
  EXPECT_TRUE(LockPhysicalFile(only, kRecordLockByte - kRecordLockRange, kRecordLockRange));
  EXPECT_FALSE(LockPhysicalFile(only, kRecordLockByte - 2, 1));
  EXPECT_TRUE(UnlockPhysicalFile(only, kRecordLockByte - kRecordLockRange, kRecordLockRange));
  ASSERT_TRUE(ClosePhysicalFile(only));
  // A shared handle that gets the old number locks through the system again.
  a_ = Open();
  ASSERT_GT(a_, 0);
  ASSERT_TRUE(LockPhysicalFile(a_, kRecordLockByte - 1, 1));
  EXPECT_TRUE(InChild([this] {
    const TFileHandle h = Open();
    return h > 0 && !LockPhysicalFile(h, kRecordLockByte - 1, 1);
  }));
}

// A transaction's many record locks become one lock over the whole record
// range, refused while another handle holds a byte of it; split back, only
// the kept bytes stay locked, and none of them was ever free in between.
TEST_F(OSLocks, ByteLocksMergeIntoTheRangeAndSplitBackToTheKeptBytes) {
  constexpr std::int64_t start = kRecordLockByte - kRecordLockRange;
  const auto record = [](std::int64_t n) { return kRecordLockByte - n; };
  for (const std::int64_t n : {2, 4, 6}) ASSERT_TRUE(LockPhysicalFile(a_, record(n), 1));
  ASSERT_TRUE(LockPhysicalFileBytes(a_, record(20), 5));  // records 16..20
  EXPECT_FALSE(MergePhysicalFileBytes(a_, start, kRecordLockRange, 7)) << "eight bytes are held";
  ASSERT_TRUE(LockPhysicalFile(b_, record(100), 1));
  EXPECT_FALSE(MergePhysicalFileBytes(a_, start, kRecordLockRange, 8))
      << "another handle holds a byte";
  EXPECT_FALSE(MergePhysicalFileBytes(b_, start, kRecordLockRange, 1)) << "bytes of another handle";
  EXPECT_TRUE(InChild([&] {
    const TFileHandle h = Open();
    return h > 0 && LockPhysicalFile(h, record(3), 1) && !LockPhysicalFile(h, record(4), 1);
  })) << "nothing changed";
  ASSERT_TRUE(UnlockPhysicalFile(b_, record(100), 1));
  ASSERT_TRUE(
      LockPhysicalFile(a_, kRecordLockByte - kRecordLockRange - 1, 1));  // a semaphore, outside
  ASSERT_TRUE(MergePhysicalFileBytes(a_, start, kRecordLockRange, 8));
  EXPECT_FALSE(LockPhysicalFile(b_, record(3), 1));
  EXPECT_FALSE(LockPhysicalFile(a_, record(3), 1)) << "the handle's own range";
  EXPECT_FALSE(UnlockPhysicalFile(a_, record(2), 1)) << "no longer a lock of its own";
  EXPECT_TRUE(InChild([&] {
    const TFileHandle h = Open();
    return h > 0 && !LockPhysicalFile(h, record(3), 1) &&
           !LockPhysicalFile(h, record(150000000), 1) &&
           !LockPhysicalFile(h, start, kRecordLockRange);
  }));
  EXPECT_FALSE(SplitPhysicalFileLock(b_, start, kRecordLockRange, {})) << "not its lock";
  ASSERT_TRUE(SplitPhysicalFileLock(a_, start, kRecordLockRange, {record(18), record(4)}));
  EXPECT_TRUE(InChild([&] {
    const TFileHandle h = Open();
    return h > 0 && !LockPhysicalFile(h, record(4), 1) && !LockPhysicalFile(h, record(18), 1) &&
           LockPhysicalFile(h, record(2), 1) && LockPhysicalFile(h, record(5), 1) &&
           LockPhysicalFile(h, record(17), 1) && LockPhysicalFile(h, record(19), 1) &&
           !LockPhysicalFile(h, kRecordLockByte - kRecordLockRange - 1, 1);
  }));
  EXPECT_TRUE(UnlockPhysicalFile(a_, record(4), 1));
  EXPECT_TRUE(UnlockPhysicalFile(a_, record(18), 1));
  EXPECT_TRUE(LockPhysicalFile(b_, start, kRecordLockRange)) << "every record free again";
}

TEST_F(OSLocks, ReadOnlyHandleLocksExcludeWritersAndThemselves) {
  const TFileHandle reader = Open(true);
  ASSERT_GT(reader, 0);
  EXPECT_TRUE(LockPhysicalFile(reader, 42, 1));
  EXPECT_FALSE(LockPhysicalFile(reader, 42, 1));
  EXPECT_FALSE(LockPhysicalFile(a_, 42, 1));
  EXPECT_TRUE(UnlockPhysicalFile(reader, 42, 1));
  EXPECT_TRUE(LockPhysicalFile(a_, 42, 1));
  EXPECT_FALSE(LockPhysicalFile(reader, 42, 1));
  ClosePhysicalFile(reader);
}

}  // namespace
}  // namespace rovida
