// What one table alteration works from: the new structure, checked and
// resolved against the table, and the answers of the data-lost callback,
// which hold for the whole operation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text/char_set.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/text/locale_string_list.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

// Causes a data-lost callback gets.
inline constexpr std::uint8_t kDataLostUnknown = 0;
inline constexpr std::uint8_t kDataLostKeyViolation = 1;
inline constexpr std::uint8_t kDataLostValidityCheckFail = 2;
inline constexpr std::uint8_t kDataLostFieldDeletion = 3;
inline constexpr std::uint8_t kDataLostFieldConversion = 4;

struct TDataCursor::TAlterRequest {
  std::int32_t LocaleID = 0;
  std::uint16_t UserMajorVersion = 0;
  std::uint16_t UserMinorVersion = 0;
  bool Encrypted = false;
  // Without surrounding blanks, as the table keeps it.
  std::string Password;
  std::string Description;
  std::int32_t IndexPageSize = 0;
  std::int32_t BlobBlockSize = 0;
  std::int32_t LastAutoIncID = 0;
  TLocaleStringList StopWords;
  TCharSet SpaceChars{};
  TCharSet IncludeChars{};
  bool SuppressBackups = false;
  std::vector<TFieldDefinition> Fields;
  std::uint8_t IndexCount = 0;
  std::array<TIndexDefinition, kIndexDefinitionSlots> Indexes{};

  // The stop words or the character sets differ from the table's.
  bool TextParamsChanged = false;
  // Index positions whose keys are built again (index-only change).
  std::array<bool, kIndexDefinitionSlots> IndexChanged{};

  bool Continue = true;
  bool StopAsking = false;
  std::int32_t LastPercent = 0;

  std::uint16_t FieldCount() const noexcept { return static_cast<std::uint16_t>(Fields.size()); }
};

}  // namespace rovida
