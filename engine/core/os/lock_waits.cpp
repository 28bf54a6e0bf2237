/*
 * Keeps one process-wide atomic count of live TLockWaitsCancelled objects; several may overlap,
 * and waits stay cancelled until the last is destroyed.
 */
#include "engine/core/os/lock_waits.h"

#include <atomic>

namespace rovida {

namespace {

std::atomic<int>& CancelCount() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

TLockWaitsCancelled::TLockWaitsCancelled() noexcept { CancelCount().fetch_add(1); }
TLockWaitsCancelled::~TLockWaitsCancelled() { CancelCount().fetch_sub(1); }

bool LockWaitsCancelled() noexcept { return CancelCount().load(std::memory_order_relaxed) > 0; }

}  // namespace rovida
