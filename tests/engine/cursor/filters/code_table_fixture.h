// A table of two whole numbers made for a filter test: Code 1 .. Rows, the
// unique primary key, and a second field whose value a function of the
// code gives, indexed or not; opened alone or shared.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida::testing_support {

class CodeTableTest : public CursorFolderTest {
 protected:
  // Table Name; Second names the second field, Index (when not empty)
  // names an index on it.
  void CreateCodeTable(const std::string& Name, const std::string& Second, const std::string& Index,
                       std::int32_t Rows, std::int32_t (*ValueOf)(std::int32_t)) {
    InstallCursorExpressionServices();
    FTableName = Name;
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger), MakeField(Second, kDataTypeInteger)};
    fields[0].FieldNum = 1;
    fields[1].FieldNum = 2;
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = 1;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    if (!Index.empty()) indexes[1] = MakeIndex(Index, 2, false);
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Name);
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 2,
                       fields, Index.empty() ? 0 : 1, indexes, true);
    std::vector<std::uint8_t> record(cursor.RecordSize());
    for (std::int32_t code = 1; code <= Rows; ++code) {
      cursor.InitRecord(record.data());
      const std::int32_t value = ValueOf(code);
      cursor.PutField(1, record.data(), &code);
      cursor.PutField(2, record.data(), &value);
      cursor.AppendRecord(record.data());
    }
    cursor.Destroy();
  }

  TDataCursor& Open(bool Exclusive) {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(FTableName);
    cursor.SetExclusive(Exclusive);
    cursor.OpenCursor();
    return cursor;
  }

 private:
  std::string FTableName;
};

}  // namespace rovida::testing_support
