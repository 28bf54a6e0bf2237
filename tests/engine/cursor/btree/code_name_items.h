// The "items" table the index-walk read tests share: Code with the unique
// secondary index ByCode, and Name "name-<code>"; record n (from 1) holds
// the code CodeOf(n). RenameAllItems renames every record as another
// session would.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida::testing_support {

inline void CreateCodeNameItems(TDataDirectory& Directory, std::int32_t Records,
                                const std::function<std::int32_t(std::int32_t)>& CodeOf) {
  std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                          MakeField("Name", kDataTypeString, 0, 20)};
  fields[0].FieldNum = 1;
  fields[1].FieldNum = 2;
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[1] = MakeIndex("ByCode", 1, true);
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName("items");
  cursor.SetExclusive(true);
  cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                     false, 2, fields, 1, indexes, true);
  std::vector<std::uint8_t> record(cursor.RecordSize());
  for (std::int32_t number = 1; number <= Records; ++number) {
    cursor.InitRecord(record.data());
    const std::int32_t code = CodeOf(number);
    cursor.PutField(1, record.data(), &code);
    const std::string name = "name-" + std::to_string(code);
    cursor.PutField(2, record.data(), name.c_str());
    cursor.AppendRecord(record.data());
  }
  cursor.Destroy();
}

// Through Other, renames every record to "new-<code>" in one committed
// transaction.
inline void RenameAllItems(TDataDirectory& Other) {
  TDataCursor& cursor = TDataCursor::Create(Other);
  cursor.SetTableName("items");
  cursor.OpenCursor();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  Other.StartTransaction(false);
  cursor.SetToBegin();
  while (cursor.GetNextRecord(record.data()) == 0) {
    ASSERT_EQ(cursor.GetCurrentRecord(record.data(), true), 0);
    std::int32_t code = -1;
    bool blank = false;
    cursor.GetField(1, record.data(), &code, blank);
    const std::string name = "new-" + std::to_string(code);
    cursor.PutField(2, record.data(), name.c_str());
    cursor.ModifyRecord(record.data());
  }
  Other.CommitTransaction(false, true, false);
  cursor.Destroy();
}

}  // namespace rovida::testing_support
