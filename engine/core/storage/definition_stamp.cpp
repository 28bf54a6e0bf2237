#include "engine/core/storage/definition_stamp.h"

#include <atomic>

namespace rovida {

std::uint64_t NextDefinitionStamp() noexcept {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace rovida
