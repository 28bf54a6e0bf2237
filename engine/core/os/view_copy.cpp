#include "engine/core/os/view_copy.h"

#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <cstring>

namespace rovida {
namespace {

// Where a fault of this thread's copy under way returns to, or nullptr.
thread_local sigjmp_buf* tCopyUnderWay = nullptr;
struct sigaction gPreviousBusHandler {};

void OnBusError(int Signal, siginfo_t* Info, void* Context) {
  if (sigjmp_buf* copy = tCopyUnderWay) {
    tCopyUnderWay = nullptr;
    siglongjmp(*copy, 1);
  }
  // Not a copy from a view: the fault goes where it went before.
  if ((gPreviousBusHandler.sa_flags & SA_SIGINFO) != 0) {
    if (gPreviousBusHandler.sa_sigaction != nullptr) gPreviousBusHandler.sa_sigaction(Signal, Info, Context);
    return;
  }
  if (gPreviousBusHandler.sa_handler != SIG_DFL && gPreviousBusHandler.sa_handler != SIG_IGN) {
    gPreviousBusHandler.sa_handler(Signal);
    return;
  }
  // The system's own action: put back, the faulting instruction runs again
  // into it.
  ::sigaction(SIGBUS, &gPreviousBusHandler, nullptr);
}

bool InstallBusHandler() noexcept {
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  // Not blocked while handled: the jump out leaves the thread's mask as the
  // copy found it.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &gPreviousBusHandler) == 0;
}

// Apart from the jump's frame, so that nothing it changes lives across it.
[[gnu::noinline]] void CopyPieces(const TViewCopy* Copies, std::size_t Count) noexcept {
  for (std::size_t i = 0; i < Count; ++i) std::memcpy(Copies[i].Target, Copies[i].Source, Copies[i].Count);
}

}  // namespace

bool CopyFromView(const TViewCopy* Copies, std::size_t Count) noexcept {
  static const bool installed = InstallBusHandler();
  if (!installed) return false;
  sigjmp_buf jump;
  // The mask is not saved: the handler leaves it as it was.
  if (sigsetjmp(jump, 0) != 0) return false;
  tCopyUnderWay = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  CopyPieces(Copies, Count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tCopyUnderWay = nullptr;
  return true;
}

}  // namespace rovida
