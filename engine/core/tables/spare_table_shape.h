// TSpareTableShape: what an in-memory temporary table was made from, as its
// maker gave it, and what the making left in the table (its definition
// stamps and header values). A folder keeps a table its last user left
// (TDataDirectory::KeepSpareTable) only while the table shows no change
// since it was made, and hands it only to a maker of the same structure.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"

namespace rovida {

class TDataTable;

// The header values a table is made with, its description a view of the
// maker's text or a copy of its own.
template <class TText>
struct TTableHeaderValues {
  std::int32_t LocaleID = 0;
  std::uint16_t UserMajorVersion = 0;
  std::uint16_t UserMinorVersion = 0;
  TText Description{};
  std::int32_t IndexPageSize = 0;
  std::int32_t BlobBlockSize = 0;

  template <class TOtherText>
  bool operator==(const TTableHeaderValues<TOtherText>& Other) const {
    return LocaleID == Other.LocaleID && UserMajorVersion == Other.UserMajorVersion &&
           UserMinorVersion == Other.UserMinorVersion &&
           std::string_view(Description) == std::string_view(Other.Description) &&
           IndexPageSize == Other.IndexPageSize && BlobBlockSize == Other.BlobBlockSize;
  }
};

// A table's making as its maker is about to ask for it: the header values,
// the field definitions and the index slots, before the making checks them.
struct TTableMaking {
  TTableHeaderValues<std::string_view> Header;
  std::span<const TFieldDefinition> Fields;
  std::uint8_t IndexCount = 0;
  // Slots 0 .. IndexCount and the full-text index's are read; the others
  // are empty.
  std::span<const TIndexDefinition, kIndexDefinitionSlots> Indexes;
};

class TSpareTableShape {
 public:
  explicit TSpareTableShape(const TTableMaking& Making);

  // Whether Making is the making this shape was taken from.
  bool IsMadeAs(const TTableMaking& Making) const;
  // Notes what the making left in Table, just made.
  void NoteMade(const TDataTable& Table);
  // Whether Table still has what NoteMade found.
  bool Unchanged(const TDataTable& Table) const;

 private:
  // A table's header values, as read from it.
  struct THeader {
    TTableHeaderValues<std::string> Values;
    bool Encrypted = false;
    bool operator==(const THeader&) const = default;
  };
  static THeader HeaderOf(const TDataTable& Table);

  TTableHeaderValues<std::string> FGiven;
  std::vector<TFieldDefinition> FFields;
  std::uint8_t FIndexCount = 0;
  // Slots 0 .. FIndexCount, then the full-text index's.
  std::vector<TIndexDefinition> FIndexes;

  THeader FMade;
  std::uint64_t FFieldsStamp = 0;
  std::uint64_t FIndexStamp = 0;
};

}  // namespace rovida
