// A periodic timer whose handler runs on a thread of its own, independent
// of any message loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/os/os_sync.h"

namespace rovida {

class TThreadTimer;

// Called with the timer as sender.
using TTimerEvent = std::function<void(TThreadTimer* sender)>;

// The thread of a running timer: waits one interval, calls the timer's
// handler, waits again, until it is stopped.
class TTimerThread {
 public:
  // Made suspended: nothing runs until Resume.
  TTimerThread(TThreadTimer* timer, std::uint32_t interval);
  // Waits for the thread to end (it must have been stopped); a thread that
  // destroys its own timer from the handler is left to end by itself.
  ~TTimerThread();
  TTimerThread(const TTimerThread&) = delete;
  TTimerThread& operator=(const TTimerThread&) = delete;

  // Starts the thread; the first call comes one interval later.
  void Resume();
  // Tells the thread to end and returns at once; a handler call under way
  // completes first.
  void Stop();
  bool Finished() const noexcept { return state_->FFinished; }

 private:
  // What the thread itself uses: kept alive by the thread as long as it
  // runs, whatever happens to this object.
  struct TState {
    TEventObject FEvent;
    TThreadTimer* FTimer = nullptr;
    std::uint32_t FInterval = 0;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    // Opened by Resume once the owner has stored the thread, so that the
    // thread sees the owner's writes (it may destroy the timer itself).
    std::latch FStarted{1};
  };

  static void Execute(const std::shared_ptr<TState>& state);

  std::shared_ptr<TState> state_;
  std::thread thread_;
};

// Runs exactly while the interval is not 0, it is enabled and a handler is
// set. Every change that keeps it running starts a fresh thread with a full
// interval; the timer's properties are changed from one owner thread.
class TThreadTimer {
 public:
  TThreadTimer() = default;
  // Stops the thread and waits for every thread of the timer to end, so no
  // handler call outlives the timer.
  ~TThreadTimer();
  TThreadTimer(const TThreadTimer&) = delete;
  TThreadTimer& operator=(const TThreadTimer&) = delete;

  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool value);
  // Milliseconds; 1000 after creation.
  std::uint32_t Interval() const noexcept { return FInterval; }
  void SetInterval(std::uint32_t value);
  TTimerEvent OnTimer() const;
  void SetOnTimer(TTimerEvent handler);

 private:
  friend class TTimerThread;

  void ApplyTimerState();
  // On the timer thread: calls the handler when one is set.
  void FireTimer();
  void StopThread();

  std::uint32_t FInterval = 1000;
  std::unique_ptr<TTimerThread> FThread;
  TTimerEvent FOnTimer;
  bool FEnabled = false;
  // The handler is read on the timer thread while the owner may replace it.
  mutable std::mutex FHandlerLock;
  // Threads told to stop that may still be finishing a handler call.
  std::vector<std::unique_ptr<TTimerThread>> FStopped;
};

}  // namespace rovida
