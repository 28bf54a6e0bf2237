// The structure of a table as creating or altering it takes it: the header
// values, the full-text parameters and the field and index definitions.
// The local alteration, the server's create and alter requests and the
// client's remote alteration all hold it; each sets its own defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/text/char_set.h"
#include "engine/core/text/locale_string_list.h"

namespace rovida {

struct TTableStructure {
  std::int32_t LocaleID = 0;
  std::uint16_t UserMajorVersion = 0;
  std::uint16_t UserMinorVersion = 0;
  bool Encrypted = false;
  std::string Password;
  std::string Description;
  std::int32_t IndexPageSize = 0;
  std::int32_t BlobBlockSize = 0;
  std::int32_t LastAutoIncID = 0;
  // None: the engine's default stop words on a create, the table's own on
  // an alteration.
  std::optional<TLocaleStringList> StopWords;
  // Empty: the default characters, likewise.
  TCharSet SpaceChars{};
  TCharSet IncludeChars{};
  std::vector<TFieldDefinition> Fields;
  // Index positions 0 to IndexCount are used; the full-text index is the
  // last slot (kTextIndexPos).
  std::uint8_t IndexCount = 0;
  std::array<TIndexDefinition, kIndexDefinitionSlots> Indexes{};

  std::uint16_t FieldCount() const noexcept { return static_cast<std::uint16_t>(Fields.size()); }
  const TLocaleStringList* StopWordList() const noexcept { return StopWords ? &*StopWords : nullptr; }
};

}  // namespace rovida
