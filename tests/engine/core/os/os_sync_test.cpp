/*
 * Runs events and critical sections through their life: creation, use from one or more threads,
 * and closing. Each test makes its own objects, so the tests share no state. Threads capture
 * locals by reference, so they are joined before the test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/os/os_sync.h"

namespace rovida {
namespace {

TEST(OSSync, UnsignalledEventTimesOut) {
  PEventObject event = CreateEventObject();
  EXPECT_EQ(WaitForEventObject(*event, 0), kWaitTimeout);
  EXPECT_EQ(WaitForEventObject(*event, 20), kWaitTimeout);
}

TEST(OSSync, EventStaysSignalledUntilReset) {
  PEventObject event = CreateEventObject();
  EXPECT_TRUE(SignalEventObject(*event));
  EXPECT_EQ(WaitForEventObject(*event, 0), kWaitSignalled);
  EXPECT_EQ(WaitForEventObject(*event, kWaitInfinite), kWaitSignalled);
  EXPECT_TRUE(ResetEventObject(*event));
  EXPECT_EQ(WaitForEventObject(*event, 0), kWaitTimeout);
}

TEST(OSSync, SignalWakesEveryWaiter) {
  PEventObject event = CreateEventObject();
  std::atomic<int> woken{0};
  // The comparison binds tighter than the addition, so a thread adds 1 only when its wait ended by
  // the signal; a timeout adds 0.
  std::thread a([&] { woken += WaitForEventObject(*event, 10000) == kWaitSignalled; });
  std::thread b([&] { woken += WaitForEventObject(*event, kWaitInfinite) == kWaitSignalled; });
  // Gives both threads time to start waiting. A thread that comes late still passes, because the
  // event stays signalled.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  SignalEventObject(*event);
  a.join();
  b.join();
  EXPECT_EQ(woken, 2);
}

TEST(OSSync, CloseClearsTheHandle) {
  PEventObject event = CreateEventObject();
  CloseEventObject(event);
  EXPECT_EQ(event, nullptr);
  PCriticalSection section = AllocCriticalSection();
  FreeCriticalSection(section);
  EXPECT_EQ(section, nullptr);
}

TEST(OSSync, SectionIsReentrantForItsOwnerAndExcludesOthers) {
  PCriticalSection section = AllocCriticalSection();
  EnterSection(*section);
  EnterSection(*section);  // the owner enters again without blocking
  std::atomic<bool> entered{false};
  std::thread other([&] {
    TSectionLock lock(*section);
    entered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Two enters need two leaves: the first takes the hold from 2 to 1, and the other thread stays
  // out.
  LeaveSection(*section);
  EXPECT_FALSE(entered);  // still held once
  LeaveSection(*section);
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
}  // namespace rovida
