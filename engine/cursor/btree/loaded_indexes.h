// TLoadedIndexes: what LoadIndexDefinition gave a cursor for each index of
// its table, kept so that a record's delete, which selects every index of a
// cursor in physical order, takes it up again instead of loading it (a
// look-up per key field and the name's copy). The copies stand for the
// table's definitions as long as their stamps do (see definition_stamp.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/btree/kept_index.h"

namespace rovida {

class TDataTable;

// Indexes with more key fields are loaded each time.
inline constexpr std::size_t kLoadedKeyFields = 4;

struct TLoadedIndex {
  bool Loaded = false;
  TKeptIndex Kept{};
  std::string Name;
  std::uint8_t KeyFieldCount = 0;
  std::array<std::uint16_t, kLoadedKeyFields> KeyFields{};
  std::array<bool, kLoadedKeyFields> KeyDescendingFields{};
  std::array<TFieldDefinition*, kLoadedKeyFields> KeyFieldDefinitions{};
};

struct TLoadedIndexes {
  // The table and stamps the copies were made under.
  const TDataTable* Table = nullptr;
  std::uint64_t IndexStamp = 0;
  std::uint64_t FieldStamp = 0;
  std::array<TLoadedIndex, kIndexDefinitionSlots> Indexes;
};

}  // namespace rovida
