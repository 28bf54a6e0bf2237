// Waits for a lock that the process may cut short: a stopping server ends
// every retry loop at once (the lock is then not taken and the caller
// raises its usual error) instead of after its full count of retries.
#pragma once

namespace rovida {

// While one of these lives, every lock wait gives up at its next retry.
class TLockWaitsCancelled {
 public:
  TLockWaitsCancelled() noexcept;
  ~TLockWaitsCancelled();
  TLockWaitsCancelled(const TLockWaitsCancelled&) = delete;
  TLockWaitsCancelled& operator=(const TLockWaitsCancelled&) = delete;
};

bool LockWaitsCancelled() noexcept;

}  // namespace rovida
