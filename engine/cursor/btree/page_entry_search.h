// LastEntryNotAbove: where a key stands in one index page (the last entry
// whose key is not above it, 0 when every key is) for keys of up to 16
// bytes that order as plain bytes. Inserts, removals and look-ups of
// records written in no particular order land on leaves that are cold in
// the processor's caches: every line of a leaf's entries is asked for at
// once (the branch pages above them, passed by every descent, are warm and
// are not), and each key is read as one or two numbers in byte order, so
// that the probes choose their half without a branch.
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

namespace page_entry_search {

// The leading Bytes (0 to 8) of a word kept, the rest cleared.
inline std::uint64_t LeadingMask(std::int32_t Bytes) {
  return Bytes <= 0 ? 0 : Bytes >= 8 ? ~std::uint64_t{0} : ~std::uint64_t{0} << (8 * (8 - Bytes));
}

// Counting from 0, the last of Count entries that NotAbove accepts, -1
// when none is; base moves only onto accepted entries.
template <class TNotAbove>
std::int32_t LastAccepted(std::int32_t Count, const TNotAbove& NotAbove) {
  std::int32_t base = 0;
  std::int32_t n = Count;
  while (n > 1) {
    const std::int32_t half = n / 2;
    base = NotAbove(base + half) ? base + half : base;
    n -= half;
  }
  return NotAbove(base) ? base : -1;
}

}  // namespace page_entry_search

// False, leaving KeyCounter alone, when the page's keys are not such keys
// of KeySize bytes (1 to 16); the caller then searches the usual way. The
// page's keys rise strictly, as every page of an index keeps them.
inline bool LastEntryNotAbove(const TPage& Page, const std::uint8_t* Key, std::int32_t KeySize,
                              bool Bytewise, std::int32_t& KeyCounter) {
  using page_entry_search::LeadingMask;
  using page_entry_search::LastAccepted;
  const std::int32_t count = Page.NumberOfKeys();
  const std::int32_t stride = EntryStride(Page.KeySize());
  // Each entry has room for a whole word past the key's start (two for
  // keys over eight bytes): the counts after the key are masked off.
  const std::int32_t words = KeySize > 8 ? 2 : 1;
  if (!Bytewise || KeySize < 1 || KeySize > 16 || Page.KeySize() != KeySize || count < 1 ||
      stride < 8 * words || Page.Buffer() == nullptr ||
      static_cast<std::int64_t>(count) * stride > Page.Size())
    return false;
  const std::uint8_t* first = Page.Buffer();
  if (!IsBranchPageType(Page.PageType())) {
    constexpr std::int64_t kCacheLine = 64;
    const std::int64_t span = static_cast<std::int64_t>(count) * stride;
    // Four lines a turn: one at a time, the loop's own steps cost more
    // than the prefetches.
    std::int64_t at = 0;
    for (; at + 3 * kCacheLine < span; at += 4 * kCacheLine) {
      __builtin_prefetch(first + at);
      __builtin_prefetch(first + at + kCacheLine);
      __builtin_prefetch(first + at + 2 * kCacheLine);
      __builtin_prefetch(first + at + 3 * kCacheLine);
    }
    for (; at < span; at += kCacheLine) __builtin_prefetch(first + at);
  }
  const auto entry = [&](std::int32_t Index) {
    return first + static_cast<std::size_t>(Index) * static_cast<std::size_t>(stride);
  };
  if (words == 1) {
    const std::uint64_t mask = LeadingMask(KeySize);
    std::uint8_t padded[8] = {};
    std::memcpy(padded, Key, static_cast<std::size_t>(KeySize));
    const std::uint64_t sought = LeadingKeyBytes(padded);
    KeyCounter = 1 + LastAccepted(count, [&](std::int32_t Index) {
                   return (LeadingKeyBytes(entry(Index)) & mask) <= sought;
                 });
    return true;
  }
  const std::uint64_t mask = LeadingMask(KeySize - 8);
  // The last eight bytes of the key, read in one go, shifted up to where
  // the bytes after the first eight stand: the zeros come in below them.
  const std::uint64_t sought_high = LeadingKeyBytes(Key);
  const std::uint64_t sought_low = LeadingKeyBytes(Key + KeySize - 8) << (8 * (16 - KeySize));
  KeyCounter = 1 + LastAccepted(count, [&](std::int32_t Index) {
                 const std::uint8_t* at = entry(Index);
                 const std::uint64_t high = LeadingKeyBytes(at);
                 const std::uint64_t low = LeadingKeyBytes(at + 8) & mask;
                 // Both comparisons made, so that the choice stays free of branches.
                 return static_cast<bool>((high < sought_high) | ((high == sought_high) & (low <= sought_low)));
               });
  return true;
}

}  // namespace rovida
