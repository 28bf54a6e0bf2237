#include "engine/core/os/thread_timer.h"

#include <algorithm>
#include <utility>

namespace rovida {

TTimerThread::TTimerThread(TThreadTimer* timer, std::uint32_t interval)
    : state_(std::make_shared<TState>()) {
  state_->FTimer = timer;
  state_->FInterval = interval;
}

void TTimerThread::Resume() {
  if (thread_.joinable()) return;
  thread_ = std::thread([state = state_] { Execute(state); });
  state_->FStarted.count_down();
}

TTimerThread::~TTimerThread() {
  Stop();
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else
    thread_.join();
}

void TTimerThread::Stop() {
  // The flag keeps the stop even when the thread resets the event right
  // after a time-out.
  state_->FTerminated = true;
  state_->FEvent.Signal();
}

void TTimerThread::Execute(const std::shared_ptr<TState>& state) {
  state->FStarted.wait();
  try {
    while (!state->FTerminated) {
      const int outcome = state->FEvent.Wait(state->FInterval);
      state->FEvent.Reset();
      if (outcome != kWaitTimeout || state->FTerminated) break;
      state->FTimer->FireTimer();
    }
  } catch (...) {
    // A failing handler ends the thread; the timer then no longer fires.
  }
  state->FFinished = true;
}

TThreadTimer::~TThreadTimer() {
  FEnabled = false;
  ApplyTimerState();
  FStopped.clear();  // joins each thread
}

void TThreadTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  ApplyTimerState();
}

void TThreadTimer::SetInterval(std::uint32_t value) {
  if (value == FInterval) return;
  FInterval = value;
  ApplyTimerState();
}

TTimerEvent TThreadTimer::OnTimer() const {
  std::lock_guard guard(FHandlerLock);
  return FOnTimer;
}

void TThreadTimer::SetOnTimer(TTimerEvent handler) {
  {
    std::lock_guard guard(FHandlerLock);
    FOnTimer = std::move(handler);
  }
  ApplyTimerState();
}

void TThreadTimer::StopThread() {
  if (!FThread) return;
  FThread->Stop();
  FStopped.push_back(std::move(FThread));
}

void TThreadTimer::ApplyTimerState() {
  bool has_handler;
  {
    std::lock_guard guard(FHandlerLock);
    has_handler = static_cast<bool>(FOnTimer);
  }
  StopThread();
  // Threads that have ended are joined at once; the others wait for the
  // next change or for the timer's end.
  std::erase_if(FStopped, [](const std::unique_ptr<TTimerThread>& t) { return t->Finished(); });
  if (FInterval != 0 && FEnabled && has_handler) {
    FThread = std::make_unique<TTimerThread>(this, FInterval);
    FThread->Resume();
  }
}

void TThreadTimer::FireTimer() {
  TTimerEvent handler = OnTimer();
  // Nothing of the timer is touched after the call: the handler may have
  // destroyed it.
  if (handler) handler(this);
}

}  // namespace rovida
