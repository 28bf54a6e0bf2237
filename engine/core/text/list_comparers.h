// Comparers of the engine's sorted lists: -1 when the list entry sorts
// before the value searched for, 0 when equal, 1 when after.
#pragma once

#include <cstdint>

namespace rovida {

inline int CompareIntegers(std::int32_t Entry, std::int32_t Value) noexcept {
  return Entry < Value ? -1 : (Entry > Value ? 1 : 0);
}

// Lock offsets compare as signed 64-bit values: high halves signed, low
// halves unsigned.
inline int CompareLockOffsets(std::int64_t Entry, std::int64_t Value) noexcept {
  const auto entry_high = static_cast<std::int32_t>(Entry >> 32);
  const auto value_high = static_cast<std::int32_t>(Value >> 32);
  if (entry_high != value_high) return entry_high < value_high ? -1 : 1;
  const auto entry_low = static_cast<std::uint32_t>(Entry);
  const auto value_low = static_cast<std::uint32_t>(Value);
  return entry_low < value_low ? -1 : (entry_low > value_low ? 1 : 0);
}

}  // namespace rovida
