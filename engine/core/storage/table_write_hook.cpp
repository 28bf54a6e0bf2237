/*
 * Holds the process-wide hook atomically; while it is null, calls do nothing.
 */
#include "engine/core/storage/table_write_hook.h"

#include <atomic>

namespace rovida {

namespace {

std::atomic<pTableWriteHook> WriteHook{nullptr};

}  // namespace

void SetTableWriteHook(pTableWriteHook Hook) noexcept { WriteHook.store(Hook); }

void CallTableWriteHook() {
  // Loaded once, so the pointer tested is the one called.
  if (const pTableWriteHook hook = WriteHook.load()) hook();
}

}  // namespace rovida
