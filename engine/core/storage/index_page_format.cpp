#include "engine/core/storage/index_page_format.h"

#include <algorithm>
#include <cstring>

#include "engine/core/text/key_bytes.h"
#include "engine/core/base/little_endian.h"

namespace rovida {

namespace {

// A non-unique key keeps its RecordID suffix whole: the trailing zeros are
// those just before it.
bool UsesSuffixLayout(const TPageKeyFormat& Format, std::int32_t DuplicateCount) {
  return !Format.KeyUnique && HasTrailingByte(Format.KeyCompressionType) &&
         Format.KeySize - DuplicateCount >= kRecordIDSuffixSize + 1;
}

// One plain entry's bytes (a key's and its record number's, four or more)
// between separate buffers: a write of a page copies each of its few
// hundred entries, where a library call per entry costs more than the
// copy. Eight bytes at a time, the last eight (or four) overlapping the
// ones before, so that no byte outside the entry is read or written.
inline void CopyEntry(std::uint8_t* To, const std::uint8_t* From, std::size_t Size) {
  if (Size < 8) {
    if (Size < 4) {
      for (std::size_t at = 0; at < Size; ++at) To[at] = From[at];
      return;
    }
    std::memcpy(To, From, 4);
    std::memcpy(To + Size - 4, From + Size - 4, 4);
    return;
  }
  for (std::size_t at = 0; at + 8 < Size; at += 8) std::memcpy(To + at, From + at, 8);
  std::memcpy(To + Size - 8, From + Size - 8, 8);
}

// Count plain entries of Size bytes each, packed one after another. Of
// entries of 8 to 32 bytes, all but the last move 16 or 32 bytes whole:
// what passes the entry is overwritten by the next one, and what is read
// past it still lies within that next entry, so a page's few hundred
// entries cost a move or two each. The last goes byte-exact.
void CopyEntries(std::uint8_t* Out, const std::uint8_t* Entries, std::int32_t Count, std::size_t Size,
                 std::size_t Stride) {
  if (Count <= 0) return;
  std::int32_t k = 0;
  if (Size >= 8 && Size <= 16) {
    for (; k + 1 < Count; ++k, Out += Size, Entries += Stride) {
      std::uint8_t move[16];
      std::memcpy(move, Entries, 16);
      std::memcpy(Out, move, 16);
    }
  } else if (Size > 16 && Size <= 32) {
    for (; k + 1 < Count; ++k, Out += Size, Entries += Stride) {
      std::uint8_t move[32];
      std::memcpy(move, Entries, 32);
      std::memcpy(Out, move, 32);
    }
  }
  for (; k < Count; ++k, Out += Size, Entries += Stride) CopyEntry(Out, Entries, Size);
}

// Words plain entries, each of Each bytes read from In and moved to Out
// Stride bytes apart as Words eight-byte words, the bytes past the entry
// masked to zeros.
template <std::size_t Words>
void MoveMaskedEntries(std::uint8_t* Out, const std::uint8_t* In, std::size_t Entries, std::size_t Each,
                       std::size_t Stride) {
  std::uint8_t kept[8 * Words] = {};
  std::memset(kept, 0xFF, Each);
  std::uint64_t mask[Words];
  std::memcpy(mask, kept, sizeof(mask));
  for (std::size_t k = 0; k < Entries; ++k, Out += Stride, In += Each) {
    std::uint64_t words[Words];
    std::memcpy(words, In, sizeof(words));
    for (std::size_t w = 0; w < Words; ++w) words[w] &= mask[w];
    std::memcpy(Out, words, sizeof(words));
  }
}

// Count plain entries of Each bytes, packed one after another, into
// entries Stride bytes apart, each followed by zeros up to the next (its
// lower-key count and compression counts, where not stored). Of entries
// up to 32 bytes apart, all but the last few move as whole words, the
// bytes past the entry masked to zeros: what passes the entry lands in
// the next one, written after it, and what is read past it lies within
// the body. A page read on a miss then costs no clearing pass over all
// of its entries first. The rest go byte-exact.
void UnpackPlainEntries(std::uint8_t* Entries, const std::uint8_t* In, std::size_t Room, std::int32_t Count,
                        std::size_t Each, std::size_t Stride) {
  const std::size_t total = static_cast<std::size_t>(Count) * Stride;
  std::size_t done = 0;
  if (Stride <= 32) {
    const std::size_t words = (Stride + 7) / 8;
    const std::size_t span = 8 * words;
    // Entry k moves whole while k x Stride + span <= total and k x Each +
    // span <= Room.
    if (total >= span && Room >= span)
      done = std::min((total - span) / Stride + 1, (Room - span) / Each + 1);
    if (words <= 2) {
      MoveMaskedEntries<2>(Entries, In, done, Each, Stride);
    } else if (words == 3) {
      MoveMaskedEntries<3>(Entries, In, done, Each, Stride);
    } else {
      MoveMaskedEntries<4>(Entries, In, done, Each, Stride);
    }
  }
  for (std::size_t k = done; k < static_cast<std::size_t>(Count); ++k) {
    std::uint8_t* out = Entries + k * Stride;
    CopyEntry(out, In + k * Each, Each);
    std::memset(out + Each, 0, Stride - Each);
  }
}

}  // namespace

TPageHeader ReadPageHeader(TPageHeaderBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TPageHeader h;
  h.PageType = p[0];
  h.NumberOfKeys = GetLittleEndian<std::uint16_t>(p + 1);
  h.LeftNumber = GetLittleEndian<std::int32_t>(p + 3);
  h.RightNumber = GetLittleEndian<std::int32_t>(p + 7);
  h.CompressedSize = GetLittleEndian<std::uint16_t>(p + 11);
  return h;
}

void WritePageHeader(const TPageHeader& h, TPageHeaderBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  p[0] = h.PageType;
  PutLittleEndian<std::uint16_t>(p + 1, h.NumberOfKeys);
  PutLittleEndian<std::int32_t>(p + 3, h.LeftNumber);
  PutLittleEndian<std::int32_t>(p + 7, h.RightNumber);
  PutLittleEndian<std::uint16_t>(p + 11, h.CompressedSize);
}

std::int32_t MinimumPackedEntrySize(const TPageKeyFormat& Format) {
  if (!IsCompressedLeaf(Format)) return PlainEntrySize(Format);
  const std::uint8_t c = Format.KeyCompressionType;
  std::int32_t removable = 0;
  if (HasDuplicateByte(c)) removable += kMaxCompressionCount;
  if (HasTrailingByte(c)) removable += kMaxCompressionCount;
  if (removable > Format.KeySize) removable = Format.KeySize;
  return (HasDuplicateByte(c) ? 1 : 0) + (HasTrailingByte(c) ? 1 : 0) + Format.KeySize - removable + 4;
}

std::int32_t PackPageKeys(const TPageKeyFormat& Format, std::uint8_t* Entries, std::int32_t Count,
                          std::span<std::uint8_t> Dest) {
  const std::int32_t n = Format.KeySize;
  const std::int32_t stride = EntryStride(n);
  const auto room = static_cast<std::int64_t>(Dest.size());
  std::uint8_t* out = Dest.data();
  std::int64_t pos = 0;

  if (!IsCompressedLeaf(Format)) {
    const std::int32_t each = PlainEntrySize(Format);
    if (static_cast<std::int64_t>(Count) * each > room) return -1;
    CopyEntries(out, Entries, Count, static_cast<std::size_t>(each), static_cast<std::size_t>(stride));
    return static_cast<std::int32_t>(static_cast<std::int64_t>(Count) * each);
  }
  if (!IsKnownCompression(Format.KeyCompressionType)) return -1;

  const std::uint8_t c = Format.KeyCompressionType;
  for (std::int32_t k = 0; k < Count; ++k) {
    std::uint8_t* entry = Entries + static_cast<std::size_t>(k) * stride;
    const std::uint8_t* previous = k > 0 ? entry - stride : nullptr;
    std::int32_t d = 0;
    std::int32_t t = 0;
    CalcEntryCounts(Format, entry, previous, d, t);
    entry[EntryDuplicateCountAt(n)] = static_cast<std::uint8_t>(d);
    entry[EntryTrailingCountAt(n)] = static_cast<std::uint8_t>(t);
    if (pos + PackedEntrySize(Format, d, t) > room) return -1;

    if (HasDuplicateByte(c)) out[pos++] = static_cast<std::uint8_t>(d);
    if (HasTrailingByte(c)) out[pos++] = static_cast<std::uint8_t>(t);
    if (UsesSuffixLayout(Format, d)) {
      const std::int32_t head = n - kRecordIDSuffixSize - t - d;
      std::memcpy(out + pos, entry + d, static_cast<std::size_t>(head));
      pos += head;
      std::memcpy(out + pos, entry + n - kRecordIDSuffixSize, kRecordIDSuffixSize);
      pos += kRecordIDSuffixSize;
    } else {
      const std::int32_t stored = n - t - d;
      std::memcpy(out + pos, entry + d, static_cast<std::size_t>(stored));
      pos += stored;
    }
    std::memcpy(out + pos, entry + EntryNumberAt(n), 4);
    pos += 4;
  }
  return static_cast<std::int32_t>(pos);
}

bool UnpackPageKeys(const TPageKeyFormat& Format, std::span<const std::uint8_t> Src,
                    std::int32_t Count, std::uint8_t* Entries, std::int32_t& Consumed) {
  Consumed = 0;
  const std::int32_t n = Format.KeySize;
  const std::int32_t stride = EntryStride(n);
  const auto room = static_cast<std::int64_t>(Src.size());
  const std::uint8_t* in = Src.data();
  std::int64_t pos = 0;
  if (Count < 0 || n < 0) return false;

  if (!IsCompressedLeaf(Format)) {
    const std::int32_t each = PlainEntrySize(Format);
    if (static_cast<std::int64_t>(Count) * each > room) return false;
    UnpackPlainEntries(Entries, in, static_cast<std::size_t>(room), Count, static_cast<std::size_t>(each),
                       static_cast<std::size_t>(stride));
    Consumed = Count * each;
    return true;
  }
  if (!IsKnownCompression(Format.KeyCompressionType)) return false;
  if (Count > 0) std::memset(Entries, 0, static_cast<std::size_t>(Count) * static_cast<std::size_t>(stride));

  const std::uint8_t c = Format.KeyCompressionType;
  const std::int32_t count_bytes = (HasDuplicateByte(c) ? 1 : 0) + (HasTrailingByte(c) ? 1 : 0);
  for (std::int32_t k = 0; k < Count; ++k) {
    std::uint8_t* entry = Entries + static_cast<std::size_t>(k) * stride;
    if (pos + count_bytes > room) return false;
    std::int32_t d = HasDuplicateByte(c) ? in[pos++] : 0;
    const std::int32_t t = HasTrailingByte(c) ? in[pos++] : 0;
    // The first key is always whole.
    if (k == 0) d = 0;
    const bool suffix = UsesSuffixLayout(Format, d);
    if (d > n || t > n || d + t > n) return false;
    if (suffix && d + t > n - kRecordIDSuffixSize) return false;
    const std::int32_t stored = n - d - t;
    if (pos + stored + 4 > room) return false;

    if (d > 0) std::memcpy(entry, entry - stride, static_cast<std::size_t>(d));
    if (suffix) {
      const std::int32_t head = stored - kRecordIDSuffixSize;
      std::memcpy(entry + d, in + pos, static_cast<std::size_t>(head));
      // The zeros between stay from the memset above.
      std::memcpy(entry + n - kRecordIDSuffixSize, in + pos + head, kRecordIDSuffixSize);
    } else {
      std::memcpy(entry + d, in + pos, static_cast<std::size_t>(stored));
    }
    pos += stored;
    std::memcpy(entry + EntryNumberAt(n), in + pos, 4);
    pos += 4;
    entry[EntryDuplicateCountAt(n)] = static_cast<std::uint8_t>(d);
    entry[EntryTrailingCountAt(n)] = static_cast<std::uint8_t>(t);
  }
  Consumed = static_cast<std::int32_t>(pos);
  return true;
}

}  // namespace rovida
