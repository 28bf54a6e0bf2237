// CompareKeyBytes: the plain byte order of two keys of an index with no text
// and no descending field; KeyBytesEqual: whether two such keys are the same.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace rovida {

// memcmp's order, with equal runs passed over eight bytes at a time and a
// differing word (or the four bytes after the words) ordered at once as a
// number in byte order: keys are short, and a descent or an in-page search
// compares many of them, where the library call costs more than the
// comparison.
inline int CompareKeyBytes(const void* Key1, const void* Key2, std::int32_t Length) {
  const auto* a = static_cast<const std::uint8_t*>(Key1);
  const auto* b = static_cast<const std::uint8_t*>(Key2);
  std::int32_t i = 0;
  for (; i + 8 <= Length; i += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x == y) continue;
    if constexpr (std::endian::native == std::endian::little) {
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
    }
    return x < y ? -1 : 1;
  }
  if (i + 4 <= Length) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap32(x);
        y = __builtin_bswap32(y);
      }
      return x < y ? -1 : 1;
    }
    i += 4;
  }
  for (; i < Length; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// Whether the first Length bytes are the same, the check a descent ends
// with: no order is worked out, and the bytes past the whole words are
// taken as the last word (or the last four bytes), overlapping the ones
// already compared.
inline bool KeyBytesEqual(const void* Key1, const void* Key2, std::int32_t Length) {
  const auto* a = static_cast<const std::uint8_t*>(Key1);
  const auto* b = static_cast<const std::uint8_t*>(Key2);
  const auto differ = [&]<class TWord>(TWord, std::int32_t At) {
    TWord x = 0;
    TWord y = 0;
    std::memcpy(&x, a + At, sizeof x);
    std::memcpy(&y, b + At, sizeof y);
    return x != y;
  };
  const auto differ64 = [&](std::int32_t At) { return differ(std::uint64_t{}, At); };
  const auto differ32 = [&](std::int32_t At) { return differ(std::uint32_t{}, At); };
  if (Length >= 8) {
    for (std::int32_t i = 0; i + 8 <= Length; i += 8)
      if (differ64(i)) return false;
    return Length % 8 == 0 || !differ64(Length - 8);
  }
  if (Length >= 4) return !differ32(0) && !differ32(Length - 4);
  for (std::int32_t i = 0; i < Length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace rovida
