// What one table alteration works from: the new structure, checked and
// resolved against the table, and the answers of the data-lost callback,
// which hold for the whole operation.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/storage/index_definition.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/table_structure.h"

namespace rovida {

// Causes a data-lost callback gets.
inline constexpr std::uint8_t kDataLostUnknown = 0;
inline constexpr std::uint8_t kDataLostKeyViolation = 1;
inline constexpr std::uint8_t kDataLostValidityCheckFail = 2;
inline constexpr std::uint8_t kDataLostFieldDeletion = 3;
inline constexpr std::uint8_t kDataLostFieldConversion = 4;

// The new structure, resolved: the stop words are always set, and the
// password is without surrounding blanks, as the table keeps it.
struct TDataCursor::TAlterRequest : TTableStructure {
  bool SuppressBackups = false;

  // The stop words or the character sets differ from the table's.
  bool TextParamsChanged = false;
  // Index positions whose keys are built again (index-only change).
  std::array<bool, kIndexDefinitionSlots> IndexChanged{};

  bool Continue = true;
  bool StopAsking = false;
  std::int32_t LastPercent = 0;
};

}  // namespace rovida
