// The sales two of the B-tree tests search: "items" with sales 1 .. kSales
// of kLines lines each but every tenth sale, which has none, under the
// unique index on Sale and Line (and with BySale, a non-unique index on
// Sale alone); and a line as a cursor read it, with its position.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida::testing_support {

inline constexpr std::int32_t kSales = 1200;
inline constexpr std::int32_t kLines = 4;
inline bool HasLines(std::int32_t Sale) { return Sale % 10 != 0; }

struct TSaleLine {
  std::int32_t Sale = 0;
  std::int32_t Line = 0;
  std::int32_t Position = 0;
  bool operator==(const TSaleLine&) const = default;
};
inline void PrintTo(const TSaleLine& L, std::ostream* Out) {
  *Out << "sale " << L.Sale << " line " << L.Line << " at " << L.Position;
}

inline std::vector<std::uint8_t> SaleLineRecord(TDataCursor& C, std::int32_t Sale, std::int32_t Line) {
  std::vector<std::uint8_t> record(C.RecordSize());
  C.InitRecord(record.data());
  C.PutField(1, record.data(), &Sale);
  C.PutField(2, record.data(), &Line);
  return record;
}

inline void InsertSaleLine(TDataCursor& C, std::int32_t Sale, std::int32_t Line) {
  std::vector<std::uint8_t> record = SaleLineRecord(C, Sale, Line);
  C.AppendRecord(record.data());
}

// Creates and fills the table through Cursor (made for it, not yet open),
// which it leaves open.
inline void CreateSaleLines(TDataDirectory& Directory, TDataCursor& Cursor, bool BySale) {
  std::vector<TFieldDefinition> fields = {MakeField("Sale", kDataTypeInteger), MakeField("Line", kDataTypeInteger)};
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].FieldNum = static_cast<std::uint16_t>(i + 1);
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[0].KeyFieldCount = 2;
  indexes[0].KeyFields[0] = 1;
  indexes[0].KeyFields[1] = 2;
  indexes[0].KeyUnique = true;
  if (BySale) {
    indexes[1].IndexName = "BySale";
    indexes[1].KeyFieldCount = 1;
    indexes[1].KeyFields[0] = 1;
  }
  Cursor.SetTableName("items");
  Cursor.SetExclusive(true);
  Cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 2, fields,
                     BySale ? 1 : 0, indexes, false);
  Cursor.SetExclusive(false);
  Cursor.OpenCursor();
  Directory.StartTransaction(false);
  for (std::int32_t sale = 1; sale <= kSales; ++sale)
    if (HasLines(sale))
      for (std::int32_t line = 1; line <= kLines; ++line) InsertSaleLine(Cursor, sale, line);
  Directory.CommitTransaction(false, true, false);
}

}  // namespace rovida::testing_support
