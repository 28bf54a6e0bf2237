// The stored form of an index page: the 13-byte page header, the page
// types, and the packed key entries of every compression kind. Pages are
// held in memory as fixed-size entries of KeySize + 10 bytes (key, number,
// lower-key count, duplicate count, trailing count); these routines turn
// the one form into the other over plain byte spans.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/storage/index_definition.h"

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
// Leaves of a compressing index; branch pages are never compressed.
bool IsCompressedLeaf(const TPageKeyFormat& Format);
// Bytes of one entry in memory.
inline std::int32_t EntryStride(std::int32_t KeySize) { return KeySize + kPageEntryExtra; }

// Where the parts of an in-memory entry lie after its key.
inline std::int32_t EntryNumberAt(std::int32_t KeySize) { return KeySize; }
inline std::int32_t EntryLowerKeyCountAt(std::int32_t KeySize) { return KeySize + 4; }
inline std::int32_t EntryDuplicateCountAt(std::int32_t KeySize) { return KeySize + 8; }
inline std::int32_t EntryTrailingCountAt(std::int32_t KeySize) { return KeySize + 9; }

// Bytes one entry takes in the packed body, given its counts (ignored on
// pages that are not compressed).
std::int32_t PackedEntrySize(const TPageKeyFormat& Format, std::int32_t DuplicateCount,
                             std::int32_t TrailingCount);
// The smallest packed entry a page of this format can hold.
std::int32_t MinimumPackedEntrySize(const TPageKeyFormat& Format);

// Counts of a leaf key against the key before it (none for the first
// entry), by the page's compression kind.
std::int32_t CalcDuplicateCount(const std::uint8_t* Key, const std::uint8_t* PreviousKey,
                                std::int32_t KeySize);
std::int32_t CalcTrailingCount(const std::uint8_t* Key, std::int32_t KeySize, bool KeyUnique,
                               std::int32_t DuplicateCount);
void CalcEntryCounts(const TPageKeyFormat& Format, const std::uint8_t* Key,
                     const std::uint8_t* PreviousKey, std::int32_t& DuplicateCount,
                     std::int32_t& TrailingCount);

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
