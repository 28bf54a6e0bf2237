/*
 * Turns an index definition into its fixed 768-byte form and back, and holds the small rules for
 * index names and the RecordID primary index. The reader and the writer share one set of offsets,
 * so a changed offset moves both at once but no longer fits definitions already stored. Counts,
 * key sizes and rule bytes pass through as they are, and judging them is left to the caller. No
 * state is kept between calls.
 */
#include "engine/core/storage/index_definition.h"

#include <bit>
#include <cstring>

#include "engine/core/text/fixed_text_bytes.h"
#include "engine/core/base/little_endian.h"

namespace rovida {

namespace {

// Byte offsets of the stored definition.
constexpr std::size_t kIndexNameAt = 0;
// A name takes one length byte and 60 characters, 61 bytes in all, so the key size follows at 61
// and the field after the foreign table name is at 65 + 61 = 126.
constexpr std::size_t kKeySizeAt = 61;
constexpr std::size_t kKeyForeignAt = 63;
constexpr std::size_t kKeyForeignRuleAt = 64;
constexpr std::size_t kKeyForeignTableAt = 65;
constexpr std::size_t kKeyDescendingAt = 126;
constexpr std::size_t kKeyCaseInsensitiveAt = 127;
constexpr std::size_t kKeyUniqueAt = 128;
constexpr std::size_t kKeyCompressionTypeAt = 129;
constexpr std::size_t kKeyFieldCountAt = 130;
constexpr std::size_t kKeyDescendingFieldsAt = 131;
// The 128 flags end at 131 + 128 = 259 and the 128 two-byte field numbers at 259 + 256 = 515.
constexpr std::size_t kKeyFieldsAt = 259;
constexpr std::size_t kNoKeyStatisticsAt = 515;
constexpr std::size_t kIndexChangedAt = 516;
constexpr std::size_t kRemoveIndexAt = 517;
// The last 250 bytes fill the definition up to 518 + 250 = 768. They are carried through reading
// and writing unchanged.
constexpr std::size_t kEmptySpaceAt = 518;

}  // namespace

TIndexDefinition ReadIndexDefinition(TIndexDefinitionBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TIndexDefinition d;
  d.IndexName = GetFixedText(Bytes, kIndexNameAt, kMaxIndexNameLength, Bytes.size());
  d.KeySize = GetLittleEndian<std::uint16_t>(p + kKeySizeAt);
  d.KeyForeign = p[kKeyForeignAt] != 0;
  d.KeyForeignRule = p[kKeyForeignRuleAt];
  d.KeyForeignTable = GetFixedText(Bytes, kKeyForeignTableAt, kMaxIndexNameLength);
  d.KeyDescending = p[kKeyDescendingAt] != 0;
  d.KeyCaseInsensitive = p[kKeyCaseInsensitiveAt] != 0;
  d.KeyUnique = p[kKeyUniqueAt] != 0;
  d.KeyCompressionType = p[kKeyCompressionTypeAt];
  d.KeyFieldCount = p[kKeyFieldCountAt];
  // A stored flag may hold any byte: each is told apart from zero.
  for (std::size_t i = 0; i < kMaxKeyFields; ++i) d.KeyDescendingFields[i] = p[kKeyDescendingFieldsAt + i] != 0;
  // Stored field numbers are little-endian, so a block copy is right only where the machine's own
  // order is the same.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(d.KeyFields.data(), p + kKeyFieldsAt, 2 * kMaxKeyFields);
  } else {
    for (std::size_t i = 0; i < kMaxKeyFields; ++i)
      d.KeyFields[i] = GetLittleEndian<std::uint16_t>(p + kKeyFieldsAt + 2 * i);
  }
  d.NoKeyStatistics = p[kNoKeyStatisticsAt] != 0;
  d.IndexChanged = p[kIndexChangedAt] != 0;
  d.RemoveIndex = p[kRemoveIndexAt] != 0;
  std::memcpy(d.EmptySpace.data(), p + kEmptySpaceAt, d.EmptySpace.size());
  return d;
}

void WriteIndexDefinition(const TIndexDefinition& d, TIndexDefinitionBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  PutFixedText(Bytes, kIndexNameAt, kMaxIndexNameLength, d.IndexName);
  PutLittleEndian<std::uint16_t>(p + kKeySizeAt, d.KeySize);
  p[kKeyForeignAt] = d.KeyForeign ? 1 : 0;
  p[kKeyForeignRuleAt] = d.KeyForeignRule;
  PutFixedText(Bytes, kKeyForeignTableAt, kMaxIndexNameLength, d.KeyForeignTable);
  p[kKeyDescendingAt] = d.KeyDescending ? 1 : 0;
  p[kKeyCaseInsensitiveAt] = d.KeyCaseInsensitive ? 1 : 0;
  p[kKeyUniqueAt] = d.KeyUnique ? 1 : 0;
  p[kKeyCompressionTypeAt] = d.KeyCompressionType;
  p[kKeyFieldCountAt] = d.KeyFieldCount;
  // Every index slot is written whole at each table's making: the two key
  // arrays go as blocks where their memory already holds the stored bytes.
  if constexpr (std::endian::native == std::endian::little && sizeof(bool) == 1) {
    std::memcpy(p + kKeyDescendingFieldsAt, d.KeyDescendingFields.data(), kMaxKeyFields);
    std::memcpy(p + kKeyFieldsAt, d.KeyFields.data(), 2 * kMaxKeyFields);
  } else {
    for (std::size_t i = 0; i < kMaxKeyFields; ++i) {
      p[kKeyDescendingFieldsAt + i] = d.KeyDescendingFields[i] ? 1 : 0;
      PutLittleEndian<std::uint16_t>(p + kKeyFieldsAt + 2 * i, d.KeyFields[i]);
    }
  }
  p[kNoKeyStatisticsAt] = d.NoKeyStatistics ? 1 : 0;
  p[kIndexChangedAt] = d.IndexChanged ? 1 : 0;
  p[kRemoveIndexAt] = d.RemoveIndex ? 1 : 0;
  std::memcpy(p + kEmptySpaceAt, d.EmptySpace.data(), d.EmptySpace.size());
}

TIndexDefinition AutoPrimaryIndexDefinition() {
  TIndexDefinition d;
  d.KeyUnique = true;
  d.KeyFieldCount = 1;
  d.KeyFields[0] = kKeyFieldRecordID;
  d.KeySize = kRecordIDKeyLength;
  d.KeyCompressionType = icNone;
  return d;
}

// Only the first key field decides. An empty definition has field number 0 there and so does not
// count as one.
bool IsAutoPrimaryIndex(const TIndexDefinition& Definition) {
  return Definition.KeyFields[0] == kKeyFieldRecordID;
}

bool IsValidIndexNameStart(char First) {
  // Where char is signed, bytes from 0x80 up would compare as negative and be refused without this
  // cast. 0xFF, digits and blanks are refused either way.
  const auto c = static_cast<unsigned char>(First);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0x80 && c <= 0xFE);
}

// A name of blanks alone gives an empty string, as the second loop stops where the first one
// ended. For " Key " first is 1 and last is 4, so three characters are kept. The casts keep bytes
// from 0x80 up from being taken for control characters.
std::string TrimIndexName(const std::string& Name) {
  std::size_t first = 0;
  std::size_t last = Name.size();
  while (first < last && static_cast<unsigned char>(Name[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(Name[last - 1]) <= ' ') --last;
  return Name.substr(first, last - first);
}

}  // namespace rovida
