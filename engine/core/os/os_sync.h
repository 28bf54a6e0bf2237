// Critical sections and events of the engine: thin wrappers over the
// standard library's mutexes and condition variables.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace rovida {

// A section the owning thread may enter again while it holds it, as every
// engine section expects.
class TCriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

using PCriticalSection = std::unique_ptr<TCriticalSection>;

// A section ready for use; FreeCriticalSection frees it and clears the
// pointer.
PCriticalSection AllocCriticalSection();
void FreeCriticalSection(PCriticalSection& section) noexcept;
void EnterSection(TCriticalSection& section);
void LeaveSection(TCriticalSection& section);

// Holds a section for the life of the guard.
class TSectionLock {
 public:
  explicit TSectionLock(TCriticalSection& section) : section_(section) { section_.Enter(); }
  ~TSectionLock() { section_.Leave(); }
  TSectionLock(const TSectionLock&) = delete;
  TSectionLock& operator=(const TSectionLock&) = delete;

 private:
  TCriticalSection& section_;
};

// Outcomes of WaitForEventObject.
inline constexpr int kWaitAbandoned = 0;
inline constexpr int kWaitSignalled = 1;
inline constexpr int kWaitTimeout = 2;
inline constexpr int kWaitFailed = 3;

// Time-out that never expires.
inline constexpr std::uint32_t kWaitInfinite = 0xFFFFFFFF;

// Manual-reset event: once signalled it stays signalled, waking every
// waiter, until it is reset.
class TEventObject {
 public:
  void Signal();
  void Reset();
  int Wait(std::uint32_t milliseconds);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

using PEventObject = std::unique_ptr<TEventObject>;

// A new event, not signalled.
PEventObject CreateEventObject();
bool SignalEventObject(TEventObject& event);
bool ResetEventObject(TEventObject& event);
// kWaitSignalled, or kWaitTimeout when the time passed first.
int WaitForEventObject(TEventObject& event, std::uint32_t milliseconds);
// Frees the event and clears the pointer.
void CloseEventObject(PEventObject& event) noexcept;

}  // namespace rovida
