// Little-endian integers and floats at a byte position, as the table files
// store them. Callers check that the position and width lie in their span.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rovida {

// On a little-endian machine the bytes are the value: one load or store
// (the byte loop is not merged by the compiler, and index pages sum these
// counts by the hundred per search).
template <typename T>
T GetLittleEndian(const std::uint8_t* P) noexcept {
  using U = std::make_unsigned_t<T>;
  U value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, P, sizeof(U));
  } else {
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<U>(static_cast<U>(P[i]) << (8 * i));
  }
  return static_cast<T>(value);
}

template <typename T>
void PutLittleEndian(std::uint8_t* P, T Value) noexcept {
  using U = std::make_unsigned_t<T>;
  const U value = static_cast<U>(Value);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(P, &value, sizeof(U));
  } else {
    for (std::size_t i = 0; i < sizeof(T); ++i) P[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline double GetLittleEndianDouble(const std::uint8_t* P) noexcept {
  return std::bit_cast<double>(GetLittleEndian<std::uint64_t>(P));
}

inline void PutLittleEndianDouble(std::uint8_t* P, double Value) noexcept {
  PutLittleEndian<std::uint64_t>(P, std::bit_cast<std::uint64_t>(Value));
}

}  // namespace rovida
