/*
 * Runs timers at short intervals and watches the calls their handlers receive. Progress is awaited
 * by polling up to a limit, while fixed sleeps check that no further call comes. The tests cover
 * starting, stopping and restarting, then destruction from outside and from inside a handler, and
 * a handler that throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/core/os/thread_timer.h"

namespace rovida {
namespace {

using namespace std::chrono_literals;

// Polls every 2 ms and returns false once the limit has passed. The condition is tested before the
// deadline, so one that already holds succeeds even with a limit of zero. The steady clock keeps
// changes of the system time out of the wait.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Counts the calls and the threads they came on.
struct Calls {
  std::atomic<int> count{0};
  std::mutex mutex;
  std::set<std::thread::id> threads;

  // The handler keeps a pointer to this object, which must therefore stay alive while calls can
  // come. The thread is recorded before the count rises, so whoever sees a count of 3 also finds
  // the threads of those three calls in the set.
  TTimerEvent Handler() {
    return [this](TThreadTimer*) {
      {
        std::lock_guard guard(mutex);
        threads.insert(std::this_thread::get_id());
      }
      ++count;
    };
  }
  std::size_t ThreadCount() {
    std::lock_guard guard(mutex);
    return threads.size();
  }
};

TEST(ThreadTimer, NewTimerIsStoppedUntilItHasAHandler) {
  TThreadTimer timer;
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_FALSE(timer.OnTimer());

  Calls calls;
  timer.SetInterval(5);
  timer.SetEnabled(true);  // no handler: nothing runs
  std::this_thread::sleep_for(40ms);
  // The timer was enabled without a handler, so setting one is enough to start the calls.
  timer.SetOnTimer(calls.Handler());
  EXPECT_TRUE(WaitUntil([&] { return calls.count >= 3; }));
  EXPECT_EQ(calls.ThreadCount(), 1u);
}

TEST(ThreadTimer, EnablingTwiceStartsOneThread) {
  Calls calls;
  TThreadTimer timer;
  timer.SetInterval(5);
  timer.SetOnTimer(calls.Handler());
  timer.SetEnabled(true);
  timer.SetEnabled(true);
  // Five calls give a second thread, had one been started, time to show up in the set.
  EXPECT_TRUE(WaitUntil([&] { return calls.count >= 5; }));
  EXPECT_EQ(calls.ThreadCount(), 1u);
}

TEST(ThreadTimer, IntervalZeroStopsAndANewIntervalRestarts) {
  Calls calls;
  TThreadTimer timer;
  timer.SetInterval(5);
  timer.SetOnTimer(calls.Handler());
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return calls.count >= 2; }));

  timer.SetInterval(0);
  std::this_thread::sleep_for(30ms);  // a call under way may still finish
  const int stopped_at = calls.count;
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(calls.count, stopped_at);
  // Enabled tells what was asked for, not whether calls are coming: it stays true at interval 0,
  // which is why a new interval alone restarts the timer.
  EXPECT_TRUE(timer.Enabled());

  timer.SetInterval(5);
  EXPECT_TRUE(WaitUntil([&] { return calls.count > stopped_at; }));
}

TEST(ThreadTimer, DisablingStopsTheCalls) {
  Calls calls;
  TThreadTimer timer;
  timer.SetInterval(5);
  timer.SetOnTimer(calls.Handler());
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return calls.count >= 1; }));
  timer.SetEnabled(false);
  std::this_thread::sleep_for(30ms);
  const int stopped_at = calls.count;
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(calls.count, stopped_at);
}

TEST(ThreadTimer, FirstCallComesOneIntervalAfterTheStart) {
  Calls calls;
  TThreadTimer timer;
  timer.SetInterval(60000);
  timer.SetOnTimer(calls.Handler());
  timer.SetEnabled(true);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(calls.count, 0);
}  // and destroying it does not wait out the minute

TEST(ThreadTimer, DestructionWaitsForAHandlerUnderWay) {
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  std::atomic<std::uint32_t> seen_interval{0};
  auto timer = std::make_unique<TThreadTimer>();
  timer->SetInterval(5);
  timer->SetOnTimer([&](TThreadTimer* sender) {
    // Only the first call goes on; a later one returns at once and leaves the results alone.
    if (entered.exchange(true)) return;
    std::this_thread::sleep_for(150ms);
    seen_interval = sender->Interval();  // the timer must still be alive here
    finished = true;
  });
  timer->SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
  // The handler is most likely still in its 150 ms sleep here. If the reset returned without
  // waiting, finished would still be false below.
  timer.reset();
  EXPECT_TRUE(finished);
  EXPECT_EQ(seen_interval, 5u);
}

TEST(ThreadTimer, NoCallAfterDestruction) {
  Calls calls;
  {
    TThreadTimer timer;
    timer.SetInterval(1);
    timer.SetOnTimer(calls.Handler());
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return calls.count >= 3; }));
    // Restarts leave stopped threads behind; all must be gone with the timer.
    timer.SetInterval(2);
    timer.SetInterval(1);
  }
  const int at_end = calls.count;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(calls.count, at_end);
}

TEST(ThreadTimer, HandlerMayDestroyItsOwnTimer) {
  auto timer = std::make_unique<TThreadTimer>();
  std::atomic<int> count{0};
  std::atomic<bool> destroyed{false};
  timer->SetInterval(5);
  timer->SetOnTimer([&](TThreadTimer*) {
    ++count;
    // The destructor runs on the timer's own thread here, so waiting for the handler to end would
    // never finish. The next statement still uses a captured reference, so the handler object has
    // to outlive the timer.
    timer.reset();
    destroyed = true;
  });
  timer->SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return destroyed.load(); }));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(count, 1);
}

TEST(ThreadTimer, AFailingHandlerEndsOnlyItsThread) {
  std::atomic<int> count{0};
  TThreadTimer timer;
  timer.SetInterval(5);
  timer.SetOnTimer([&](TThreadTimer*) {
    ++count;
    // An exception that leaves a thread's function ends the process, so reaching the checks below
    // also shows that it was caught.
    throw std::runtime_error("handler failed");
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return count >= 1; }));
  // Eight intervals pass without a second call, yet the timer still reports itself enabled.
  std::this_thread::sleep_for(40ms);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(timer.Enabled());
  // The next change starts a fresh thread.
  timer.SetInterval(6);
  EXPECT_TRUE(WaitUntil([&] { return count >= 2; }));
}

}  // namespace
}  // namespace rovida
