/*
 * Forwards free-function calls to critical section and event objects, and implements the event as
 * a flag guarded by a mutex, with a condition variable to announce changes. Signalling sets the
 * flag and wakes the waiters; a satisfied wait leaves the flag set, so a reset is needed before
 * later waits block again.
 */
#include "engine/core/os/os_sync.h"

#include <chrono>

namespace rovida {

PCriticalSection AllocCriticalSection() { return std::make_unique<TCriticalSection>(); }

void FreeCriticalSection(PCriticalSection& section) noexcept { section.reset(); }

void EnterSection(TCriticalSection& section) { section.Enter(); }

void LeaveSection(TCriticalSection& section) { section.Leave(); }

void TEventObject::Signal() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  // Notified after the lock is released, so a woken waiter need not block at once on a mutex still
  // held here.
  changed_.notify_all();
}

void TEventObject::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

int TEventObject::Wait(std::uint32_t milliseconds) {
  std::unique_lock lock(mutex_);
  if (milliseconds == kWaitInfinite) {
    changed_.wait(lock, [this] { return signalled_; });
    return kWaitSignalled;
  }
  // The flag is tested before sleeping, so 0 milliseconds polls it.
  const bool signalled = changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                           [this] { return signalled_; });
  return signalled ? kWaitSignalled : kWaitTimeout;
}

PEventObject CreateEventObject() { return std::make_unique<TEventObject>(); }

bool SignalEventObject(TEventObject& event) {
  event.Signal();
  return true;
}

bool ResetEventObject(TEventObject& event) {
  event.Reset();
  return true;
}

int WaitForEventObject(TEventObject& event, std::uint32_t milliseconds) {
  return event.Wait(milliseconds);
}

void CloseEventObject(PEventObject& event) noexcept { event.reset(); }

}  // namespace rovida
