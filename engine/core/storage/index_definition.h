// TIndexDefinition: the one description of an index, as stored in the 32
// definition slots of an index file (768 bytes each), sent on the wire and
// used by cursors, table creation and alter table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace rovida {

inline constexpr std::int32_t kIndexDefinitionSize = 768;
inline constexpr std::int32_t kMaxIndexNameLength = 60;
inline constexpr std::int32_t kMaxKeyFields = 128;
// Longest key without the RecordID suffix.
inline constexpr std::int32_t kMaxKeyLength = 4106;
// Bytes of the RecordID suffix that ends every key of a non-unique index.
inline constexpr std::int32_t kRecordIDSuffixSize = 4;

// Key field numbers of the hidden fields, and their bytes in a key.
inline constexpr std::uint16_t kKeyFieldRecordID = 0xFFFF;
inline constexpr std::uint16_t kKeyFieldRecordHash = 0xFFFE;
inline constexpr std::int32_t kRecordIDKeyLength = 5;
inline constexpr std::int32_t kRecordHashKeyLength = 17;

// Slots: 0 the primary index, 1 .. 30 the secondary indexes, 31 the
// full-text index.
inline constexpr std::int32_t kIndexDefinitionSlots = 32;
inline constexpr std::int32_t kMaxSecondaryIndexes = 30;
inline constexpr std::int32_t kTextIndexPos = 31;
inline constexpr const char* kTextIndexName = "Sys Text";
inline constexpr std::uint16_t kTextIndexKeySize = 68;

enum TIndexCompression : std::uint8_t {
  icNone = 0,
  icDuplicateByte = 1,
  icTrailingByte = 2,
  icFull = 3,
};

// Entries [1..128] are held at [0..127].
using TDescendingKeyFields = std::array<bool, kMaxKeyFields>;
using TKeyFields = std::array<std::uint16_t, kMaxKeyFields>;

struct TIndexDefinition {
  std::string IndexName;  // up to 60 characters; empty for the primary index
  std::uint16_t KeySize = 0;
  bool KeyForeign = false;
  std::uint8_t KeyForeignRule = 0;
  std::string KeyForeignTable;
  bool KeyDescending = false;
  bool KeyCaseInsensitive = false;
  bool KeyUnique = false;
  std::uint8_t KeyCompressionType = icNone;  // a TIndexCompression
  std::uint8_t KeyFieldCount = 0;
  TDescendingKeyFields KeyDescendingFields{};
  TKeyFields KeyFields{};
  bool NoKeyStatistics = false;
  bool IndexChanged = false;
  bool RemoveIndex = false;
  std::array<std::uint8_t, 250> EmptySpace{};

  bool operator==(const TIndexDefinition&) const = default;
  // Empty again, as made, in place: the slots of a table made for each
  // look-up are put back this way every time (no fresh definition to
  // build, move and drop), the texts keeping their memory.
  void Reset() noexcept;
};

inline void TIndexDefinition::Reset() noexcept {
  IndexName.clear();
  KeySize = 0;
  KeyForeign = false;
  KeyForeignRule = 0;
  KeyForeignTable.clear();
  KeyDescending = false;
  KeyCaseInsensitive = false;
  KeyUnique = false;
  KeyCompressionType = icNone;
  KeyFieldCount = 0;
  KeyDescendingFields.fill(false);
  KeyFields.fill(0);
  NoKeyStatistics = false;
  IndexChanged = false;
  RemoveIndex = false;
  EmptySpace.fill(0);
}

using pIndexDefinition = TIndexDefinition*;

using TIndexDefinitionBytes = std::span<const std::uint8_t, kIndexDefinitionSize>;
using TIndexDefinitionBuffer = std::span<std::uint8_t, kIndexDefinitionSize>;

// A name's length byte may claim more than its 60 characters (a damaged
// definition); the name then takes the bytes that follow, up to the end of
// the 768, so the header check can see it is too long.
TIndexDefinition ReadIndexDefinition(TIndexDefinitionBytes Bytes);
// Names longer than 60 characters are cut.
void WriteIndexDefinition(const TIndexDefinition& Definition, TIndexDefinitionBuffer Bytes);

// Slot 0 of a table without a declared primary key: unique on RecordID.
TIndexDefinition AutoPrimaryIndexDefinition();
bool IsAutoPrimaryIndex(const TIndexDefinition& Definition);

// First character of an index name: a letter, an underscore or 0x80-0xFE.
bool IsValidIndexNameStart(char First);
// Blanks and control characters off both ends.
std::string TrimIndexName(const std::string& Name);

}  // namespace rovida
