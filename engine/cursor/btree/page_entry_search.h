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

// The first Size (1 to 8) bytes at Bytes as LeadingKeyBytes reads a word,
// the bytes after them zeros, not one byte past them read: two four-byte
// reads that overlap, where a copy of a length known only now costs a
// call or a jump table on every search.
inline std::uint64_t LeadingKeyBytesOf(const std::uint8_t* Bytes, std::int32_t Size) {
  if (Size >= 4) {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, Bytes, sizeof head);
    std::memcpy(&tail, Bytes + Size - 4, sizeof tail);
    if constexpr (std::endian::native == std::endian::little) {
      head = __builtin_bswap32(head);
      tail = __builtin_bswap32(tail);
    }
    // The bytes both reads hold land on the same places.
    return static_cast<std::uint64_t>(head) << 32 | static_cast<std::uint64_t>(tail) << (64 - 8 * Size);
  }
  std::uint64_t value = 0;
  for (std::int32_t i = 0; i < Size; ++i) value |= static_cast<std::uint64_t>(Bytes[i]) << (56 - 8 * i);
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
    // Eight lines a turn: one at a time, the loop's own steps cost more
    // than the prefetches (a leaf is some sixty to ninety lines).
    std::int64_t at = 0;
    for (; at + 7 * kCacheLine < span; at += 8 * kCacheLine) {
      const std::uint8_t* line = first + at;
      __builtin_prefetch(line);
      __builtin_prefetch(line + kCacheLine);
      __builtin_prefetch(line + 2 * kCacheLine);
      __builtin_prefetch(line + 3 * kCacheLine);
      __builtin_prefetch(line + 4 * kCacheLine);
      __builtin_prefetch(line + 5 * kCacheLine);
      __builtin_prefetch(line + 6 * kCacheLine);
      __builtin_prefetch(line + 7 * kCacheLine);
    }
    for (; at < span; at += kCacheLine) __builtin_prefetch(first + at);
  }
  const auto entry = [&](std::int32_t Index) {
    return first + static_cast<std::size_t>(Index) * static_cast<std::size_t>(stride);
  };
  if (words == 1) {
    const std::uint64_t mask = LeadingMask(KeySize);
    const std::uint64_t sought = LeadingKeyBytesOf(Key, KeySize);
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
  // The two words as one number: a single comparison, free of branches.
  using TWords = unsigned __int128;
  const TWords sought = static_cast<TWords>(sought_high) << 64 | sought_low;
  KeyCounter = 1 + LastAccepted(count, [&](std::int32_t Index) {
                 const std::uint8_t* at = entry(Index);
                 const TWords words = static_cast<TWords>(LeadingKeyBytes(at)) << 64 | (LeadingKeyBytes(at + 8) & mask);
                 return words <= sought;
               });
  return true;
}

}  // namespace rovida
