// The hash a GROUP BY's in-memory groups are found by, and their keys'
// comparison byte for byte: only equal leading key bytes need equal
// hashes, so the bytes are mixed eight at a time instead of one by one as
// a text's hash takes them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rovida {

// The hash of Key's first Length bytes. Room bytes from Key (at least
// Length) may be read; what lies past Length never changes the answer.
inline std::size_t GroupKeyHash(const std::uint8_t* Key, std::size_t Length, std::size_t Room) noexcept {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = Length * kMultiplier;
  const auto mix = [&hash](std::uint64_t Word) {
    hash = (hash ^ Word) * kMultiplier;
    hash ^= hash >> 29;
  };
  std::size_t at = 0;
  for (; at + 8 <= Length; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, Key + at, 8);
    mix(word);
  }
  const std::size_t rest = Length - at;
  if (rest == 0) return static_cast<std::size_t>(hash);
  // The last bytes as the low bytes of a word: read whole and masked where
  // the room allows, else one at a time.
  std::uint64_t word = 0;
  if (std::endian::native == std::endian::little && at + 8 <= Room) {
    std::memcpy(&word, Key + at, 8);
    word &= ~std::uint64_t{0} >> (8 * (8 - rest));
  } else {
    for (std::size_t i = 0; i < rest; ++i) word |= std::uint64_t{Key[at + i]} << (8 * i);
  }
  mix(word);
  return static_cast<std::size_t>(hash);
}

// Whether the first Length bytes of A and B are the same; Room bytes from
// each (at least Length) may be read. A key of a word or less (a flag and
// a number) is compared as one masked word, without the library's call.
inline bool SameGroupKeyBytes(const std::uint8_t* A, const std::uint8_t* B, std::size_t Length,
                              std::size_t Room) noexcept {
  if (std::endian::native == std::endian::little && Length <= 8 && Room >= 8) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, A, 8);
    std::memcpy(&b, B, 8);
    const std::uint64_t mask = Length == 0 ? 0 : ~std::uint64_t{0} >> (8 * (8 - Length));
    return ((a ^ b) & mask) == 0;
  }
  return std::memcmp(A, B, Length) == 0;
}

}  // namespace rovida
