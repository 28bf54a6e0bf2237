// The value of a join's sought integer field as one number: its stored
// bytes (at most eight) with zeros past them. A seek compares and looks up
// that value once for every record it reads; the copy of a size known at
// compile time is a load, where the size read from the join at run time
// costs a library call each time.
#pragma once

#include <cstdint>
#include <cstring>

namespace rovida {

inline std::uint64_t JoinSeekValue(const std::uint8_t* Bytes, std::uint16_t Size) noexcept {
  std::uint64_t value = 0;
  switch (Size) {
    case 2: std::memcpy(&value, Bytes, 2); break;
    case 4: std::memcpy(&value, Bytes, 4); break;
    case 8: std::memcpy(&value, Bytes, 8); break;
    default: std::memcpy(&value, Bytes, Size < 8 ? Size : 8); break;
  }
  return value;
}

}  // namespace rovida
