// FloorEntryByLeadingBytes: the floor search of a page (the last entry whose
// key is not above the one sought, the first entry when none is) for short
// keys that order as plain bytes. A walk through a filter's key list
// descends once per listed key into pages that are cold in the processor's
// caches. Here every line of the page's entries is asked for at once, and
// each key is read as one number in byte order so that the probes choose
// their half without a branch; the usual search waits for each probe's
// line in turn and mispredicts about half of its turns.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"

namespace rovida {

// The first eight bytes at Bytes as a number that orders as the bytes do.
inline std::uint64_t LeadingKeyBytes(const std::uint8_t* Bytes) {
  std::uint64_t value = 0;
  std::memcpy(&value, Bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return value;
}

// False, leaving KeyCounter alone, when the page's keys are not all such
// keys of KeySize bytes (1 to 8); the caller then searches the usual way.
// The page's keys rise strictly, as every page of an index keeps them.
inline bool FloorEntryByLeadingBytes(const TPage& Page, const std::uint8_t* Key, std::int32_t KeySize,
                                     bool Bytewise, std::int32_t& KeyCounter) {
  const std::int32_t count = Page.NumberOfKeys();
  const std::int32_t stride = EntryStride(Page.KeySize());
  if (!Bytewise || KeySize < 1 || KeySize > 8 || Page.KeySize() != KeySize || count < 1 ||
      stride < 8 || Page.Buffer() == nullptr ||
      static_cast<std::int64_t>(count) * stride > Page.Size())
    return false;
  // Every entry has room for eight bytes (key and counts); the bytes past
  // the key are masked off.
  const std::uint64_t mask = ~std::uint64_t{0} << (8 * (8 - KeySize));
  std::uint8_t padded[8] = {};
  std::memcpy(padded, Key, static_cast<std::size_t>(KeySize));
  const std::uint64_t sought = LeadingKeyBytes(padded);
  const std::uint8_t* first = Page.Buffer();
  const auto key_at = [&](std::int32_t Index) {
    return LeadingKeyBytes(first + static_cast<std::size_t>(Index) * static_cast<std::size_t>(stride)) & mask;
  };
  constexpr std::int64_t kCacheLine = 64;
  const std::int64_t span = static_cast<std::int64_t>(count) * stride;
  for (std::int64_t at = 0; at < span; at += kCacheLine) __builtin_prefetch(first + at);
  // Counting from 0, the entry sought lies in base .. base + n - 1; base
  // moves only onto entries not above the key.
  std::int32_t base = 0;
  std::int32_t n = count;
  while (n > 1) {
    const std::int32_t half = n / 2;
    base = key_at(base + half) <= sought ? base + half : base;
    n -= half;
  }
  // Entry 0 may still be above the key: the first entry is the answer then too.
  KeyCounter = base + 1;
  return true;
}

}  // namespace rovida
