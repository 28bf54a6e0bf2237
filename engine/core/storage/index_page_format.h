// The stored form of an index page: the 13-byte page header, the page
// types, and the packed key entries of every compression kind. Pages are
// held in memory as fixed-size entries of KeySize + 10 bytes (key, number,
// lower-key count, duplicate count, trailing count); these routines turn
// the one form into the other over plain byte spans.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/storage/index_definition.h"
#include "engine/core/text/key_bytes.h"

namespace rovida {

inline constexpr std::int32_t kPageHeaderSize = 13;
// Number, lower-key count, duplicate count and trailing count after the key.
inline constexpr std::int32_t kPageEntryExtra = 10;
// Longest run a duplicate or trailing count stands for.
inline constexpr std::int32_t kMaxCompressionCount = 254;

inline constexpr std::uint8_t kPageTypeRootBranch = 0;
inline constexpr std::uint8_t kPageTypeBranch = 1;
inline constexpr std::uint8_t kPageTypeLeaf = 2;
inline constexpr std::uint8_t kPageTypeRootLeaf = 3;
inline constexpr std::uint8_t kPageTypeData = 4;

struct TPageHeader {
  std::uint8_t PageType = 0;
  std::uint16_t NumberOfKeys = 0;
  std::int32_t LeftNumber = 0;
  std::int32_t RightNumber = 0;
  std::uint16_t CompressedSize = 0;
};

using TPageHeaderBytes = std::span<const std::uint8_t, kPageHeaderSize>;
using TPageHeaderBuffer = std::span<std::uint8_t, kPageHeaderSize>;

TPageHeader ReadPageHeader(TPageHeaderBytes Bytes);
void WritePageHeader(const TPageHeader& Header, TPageHeaderBuffer Bytes);

// What the entries of one page look like: the key properties of its index
// definition and its page type.
struct TPageKeyFormat {
  std::int32_t KeySize = 0;
  bool KeyUnique = false;
  std::uint8_t KeyCompressionType = icNone;
  bool NoKeyStatistics = false;
  std::uint8_t PageType = 0;
};

inline bool IsBranchPageType(std::uint8_t PageType) { return PageType < kPageTypeLeaf; }
inline bool IsKnownCompression(std::uint8_t Compression) { return Compression <= icFull; }
inline bool HasDuplicateByte(std::uint8_t Compression) {
  return Compression == icDuplicateByte || Compression == icFull;
}
inline bool HasTrailingByte(std::uint8_t Compression) {
  return Compression == icTrailingByte || Compression == icFull;
}
// Leaves of a compressing index; branch pages are never compressed.
inline bool IsCompressedLeaf(const TPageKeyFormat& Format) {
  return !IsBranchPageType(Format.PageType) && Format.PageType != kPageTypeData &&
         Format.KeyCompressionType != icNone;
}
// Bytes of one entry in memory.
inline std::int32_t EntryStride(std::int32_t KeySize) { return KeySize + kPageEntryExtra; }

// Where the parts of an in-memory entry lie after its key.
inline std::int32_t EntryNumberAt(std::int32_t KeySize) { return KeySize; }
inline std::int32_t EntryLowerKeyCountAt(std::int32_t KeySize) { return KeySize + 4; }
inline std::int32_t EntryDuplicateCountAt(std::int32_t KeySize) { return KeySize + 8; }
inline std::int32_t EntryTrailingCountAt(std::int32_t KeySize) { return KeySize + 9; }

// Bytes of an entry of a page that is not compressed.
inline std::int32_t PlainEntrySize(const TPageKeyFormat& Format) {
  const bool counted = IsBranchPageType(Format.PageType) && !Format.NoKeyStatistics;
  return Format.KeySize + (counted ? 8 : 4);
}
// A compressed leaf's entry of compression kind Kind: its count bytes, the
// key's bytes less those the kind's counts stand for, the record number.
inline std::int32_t CompressedEntrySize(std::uint8_t Kind, std::int32_t KeySize, std::int32_t DuplicateCount,
                                        std::int32_t TrailingCount) {
  const bool duplicates = HasDuplicateByte(Kind);
  const bool trailing = HasTrailingByte(Kind);
  return (duplicates ? 1 : 0) + (trailing ? 1 : 0) + KeySize - (duplicates ? DuplicateCount : 0) -
         (trailing ? TrailingCount : 0) + 4;
}
// Bytes one entry takes in the packed body, given its counts (ignored on
// pages that are not compressed). Inline, with the counts below: every
// key inserted into a leaf asks for both.
inline std::int32_t PackedEntrySize(const TPageKeyFormat& Format, std::int32_t DuplicateCount,
                                    std::int32_t TrailingCount) {
  if (!IsCompressedLeaf(Format)) return PlainEntrySize(Format);
  return CompressedEntrySize(Format.KeyCompressionType, Format.KeySize, DuplicateCount, TrailingCount);
}
// The smallest packed entry a page of this format can hold.
std::int32_t MinimumPackedEntrySize(const TPageKeyFormat& Format);

// Counts of a leaf key against the key before it (none for the first
// entry), by the page's compression kind.
inline std::int32_t CalcDuplicateCount(const std::uint8_t* Key, const std::uint8_t* PreviousKey,
                                       std::int32_t KeySize) {
  if (!PreviousKey || KeySize <= 0) return 0;
  return CommonPrefixLength(Key, PreviousKey, KeySize);
}
inline std::int32_t CalcTrailingCount(const std::uint8_t* Key, std::int32_t KeySize, bool KeyUnique,
                                      std::int32_t DuplicateCount) {
  // Most keys end in a byte that is not zero: no run to count.
  const std::int32_t rest = KeySize - DuplicateCount;
  if (KeyUnique) return rest > 0 && Key[KeySize - 1] == 0 ? CountTrailingZeroBytes(Key + KeySize - 1, rest) : 0;
  if (rest < kRecordIDSuffixSize + 1 || Key[KeySize - kRecordIDSuffixSize - 1] != 0) return 0;
  return CountTrailingZeroBytes(Key + KeySize - kRecordIDSuffixSize - 1, rest - kRecordIDSuffixSize);
}
inline void CalcEntryCounts(const TPageKeyFormat& Format, const std::uint8_t* Key,
                            const std::uint8_t* PreviousKey, std::int32_t& DuplicateCount,
                            std::int32_t& TrailingCount) {
  DuplicateCount = 0;
  TrailingCount = 0;
  if (!IsCompressedLeaf(Format)) return;
  const std::uint8_t c = Format.KeyCompressionType;
  if (HasDuplicateByte(c)) DuplicateCount = CalcDuplicateCount(Key, PreviousKey, Format.KeySize);
  if (HasTrailingByte(c))
    TrailingCount = CalcTrailingCount(Key, Format.KeySize, Format.KeyUnique, DuplicateCount);
}

// Packs Count in-memory entries into Dest. The counts of compressed leaves
// are worked out afresh and stored back into the entries. Answers the
// bytes written, or -1 when they do not fit or the compression kind is
// unknown (nothing beyond Dest is touched).
std::int32_t PackPageKeys(const TPageKeyFormat& Format, std::uint8_t* Entries, std::int32_t Count,
                          std::span<std::uint8_t> Dest);
// Unpacks Count entries from Src into Entries (Count x stride bytes).
// False on a damaged body: a count out of range, an entry running past
// Src, or an unknown compression kind. Consumed is the bytes read.
bool UnpackPageKeys(const TPageKeyFormat& Format, std::span<const std::uint8_t> Src,
                    std::int32_t Count, std::uint8_t* Entries, std::int32_t& Consumed);

}  // namespace rovida
