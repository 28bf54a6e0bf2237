// The table structure items of create and alter requests: the header
// values, the full-text parameters, and the field and index definitions.
// Counts beyond the engine's slots (1024 fields, 32 index positions) are
// refused with 11308 before any definition is read.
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

namespace wire {
class TWireFrame;
}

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
  // None: the engine's default stop words.
  std::optional<TLocaleStringList> StopWords;
  TCharSet SpaceChars{};
  TCharSet IncludeChars{};
  std::vector<TFieldDefinition> Fields;
  std::uint8_t IndexCount = 0;
  std::array<TIndexDefinition, kIndexDefinitionSlots> Indexes{};

  // Locale to full-text parameters.
  void ReadHeader(wire::TWireFrame& In);
  // Field count and definitions, index count and definitions.
  void ReadDefinitions(wire::TWireFrame& In);
  const TLocaleStringList* StopWordList() const noexcept { return StopWords ? &*StopWords : nullptr; }
};

}  // namespace rovida
