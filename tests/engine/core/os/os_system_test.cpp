/*
 * Checks the tick counters, the clock, system names, the temp directory and the path and language
 * helpers against library calls or worked constants. Upper time bounds are wide because a sleep
 * may overrun. The TMPDIR test changes the environment of the whole process and puts it back at
 * its end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/core/os/os_paths.h"
#include "engine/core/os/os_system.h"

namespace rovida {
namespace {

TEST(OSSystem, TickDifferenceSpansTheWrapOfTheCounter) {
  // The start is 0xFFFFFF00: 256 ticks reach zero and 256 more reach the end, 512 in all.
  EXPECT_EQ(TickDifference(0xFFFFFFFFu - 255u, 256u), 512u);
  EXPECT_EQ(TickDifference(1000u, 1250u), 250u);
  EXPECT_EQ(TickDifference(7u, 7u), 0u);
}

TEST(OSSystem, TickCounterMovesInMilliseconds) {
  const std::uint32_t start = GetTickCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t elapsed = TickDifference(start, GetTickCounter());
  EXPECT_GE(elapsed, 25u);
  EXPECT_LT(elapsed, 60000u);
}

// The coarse counter is the same count, behind by a tick at most.
TEST(OSSystem, CoarseTickCounterFollowsTheTickCounter) {
  const std::uint32_t fine = GetTickCounter();
  const std::uint32_t coarse = GetCoarseTickCounter();
  // The cast makes a small step backwards, such as 0xFFFFFFFF, read as -1, so the check holds
  // whichever counter is ahead.
  EXPECT_LT(std::abs(static_cast<std::int32_t>(TickDifference(coarse, fine))), 50);
  const std::uint32_t start = GetCoarseTickCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t elapsed = TickDifference(start, GetCoarseTickCounter());
  // The closing reading may lag by a tick, so 30 ms of sleep can measure shorter here than on the
  // fine counter.
  EXPECT_GE(elapsed, 15u);
  EXPECT_LT(elapsed, 60000u);
}

TEST(OSSystem, UTCDateTimeCountsDaysFrom1899) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // 25569 is the number of days from 30 December 1899 to 1 January 1970; the fraction is the time
  // of day. The tolerance is five seconds, written in days.
  const double expected = 25569.0 + static_cast<double>(seconds) / 86400.0;
  EXPECT_NEAR(GetUTCDateTime(), expected, 5.0 / 86400.0);
}

TEST(OSSystem, NamesAndIdentifiers) {
  const std::string computer = GetComputerNameStr();
  EXPECT_FALSE(computer.empty());
  EXPECT_LE(computer.size(), 15u);

  const std::string temp = GetTempDirectory();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');

  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(GetCurrentDirectoryName(), std::string(cwd).substr(0, 255));

  EXPECT_EQ(GetProcessID(), static_cast<std::uint32_t>(::getpid()));
  std::uint32_t other = 0;
  // The join completes the write to other before it is read.
  std::thread([&] { other = GetThreadID(); }).join();
  EXPECT_NE(other, GetThreadID());
  EXPECT_EQ(GetOSPlatformID(), 2u);
  EXPECT_GT(GetOSVersionNumber(), 0.0);
}

TEST(OSSystem, TempDirectoryFollowsTMPDIR) {
  const char* saved = std::getenv("TMPDIR");
  // The text is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string keep = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", "/var/balcora", 1);
  EXPECT_EQ(GetTempDirectory(), "/var/balcora/");
  ::setenv("TMPDIR", "/var/balcora/", 1);
  EXPECT_EQ(GetTempDirectory(), "/var/balcora/");
  ::setenv("TMPDIR", "", 1);
  EXPECT_EQ(GetTempDirectory(), "/tmp/");
  if (saved != nullptr) ::setenv("TMPDIR", keep.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

TEST(OSPaths, DelimitersAndLanguageIDs) {
  EXPECT_EQ(GetPathDelimiter(), "/");
  EXPECT_EQ(GetAltPathDelimiter(), "\\");
  EXPECT_EQ(GetDriveDelimiter(), ":");
  EXPECT_EQ(GetExtensionDelimiter(), ".");

  EXPECT_EQ(MakeLongInt(0x1234, 0x5678), 0x56781234);
  // Only the low 16 bits of the first argument count; its sign must not spread into the high word.
  EXPECT_EQ(MakeLongInt(-1, 0), 0x0000FFFF);
  EXPECT_EQ(MakeLongInt(0, 0xFFFF), static_cast<std::int32_t>(0xFFFF0000u));

  EXPECT_EQ(MakeLanguageID(0x16, 1), 0x0416);  // Portuguese (Brazil)
  EXPECT_EQ(MakeLanguageID(0x07, 1), 0x0407);
  // The sublanguage sits above the ten bits of the primary language: 3 * 0x400 + 0x0A = 0x0C0A.
  EXPECT_EQ(MakeLanguageID(0x0A, 3), 0x0C0A);
  EXPECT_EQ(GetPrimaryLanguageID(0x0816), 0x16);
  EXPECT_EQ(GetSubLanguageID(0x0816), 2);
  EXPECT_EQ(GetPrimaryLanguageID(0x10407), 0x07);  // sort ID bits aside
  EXPECT_EQ(GetSubLanguageID(0x10407), 1);
}

}  // namespace
}  // namespace rovida
