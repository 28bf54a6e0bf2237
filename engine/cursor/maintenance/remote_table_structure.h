// The structure a create or an alteration of a remote table sends: the
// values and definitions the cursor's call was given, as they are.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "engine/cursor/table_structure.h"

namespace rovida {

struct TRemoteStructureValues {
  std::int32_t LocaleID = 0;
  std::uint16_t UserMajorVersion = 0;
  std::uint16_t UserMinorVersion = 0;
  bool Encrypted = false;
  const std::string& Password;
  const std::string& Description;
  std::int32_t IndexPageSize = 0;
  std::int32_t BlobBlockSize = 0;
  std::int32_t LastAutoIncID = 0;
  // None given: nullptr.
  const TLocaleStringList* StopWords = nullptr;
  const TCharSet& SpaceChars;
  const TCharSet& IncludeChars;
};

inline TTableStructure RemoteTableStructure(const TRemoteStructureValues& Values, std::uint16_t FieldCount,
                                            std::span<const TFieldDefinition> Fields, std::uint8_t IndexCount,
                                            std::span<const TIndexDefinition, kIndexDefinitionSlots> Indexes) {
  TTableStructure structure;
  structure.LocaleID = Values.LocaleID;
  structure.UserMajorVersion = Values.UserMajorVersion;
  structure.UserMinorVersion = Values.UserMinorVersion;
  structure.Encrypted = Values.Encrypted;
  structure.Password = Values.Password;
  structure.Description = Values.Description;
  structure.IndexPageSize = Values.IndexPageSize;
  structure.BlobBlockSize = Values.BlobBlockSize;
  structure.LastAutoIncID = Values.LastAutoIncID;
  if (Values.StopWords != nullptr) structure.StopWords = *Values.StopWords;
  structure.SpaceChars = Values.SpaceChars;
  structure.IncludeChars = Values.IncludeChars;
  structure.Fields.assign(Fields.begin(), Fields.begin() + std::min<std::size_t>(FieldCount, Fields.size()));
  structure.IndexCount = IndexCount;
  std::copy(Indexes.begin(), Indexes.end(), structure.Indexes.begin());
  return structure;
}

}  // namespace rovida
