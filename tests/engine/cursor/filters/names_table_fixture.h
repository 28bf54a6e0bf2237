// A table of names made for the text filter tests: Code, the unique primary
// key; Name, indexed (ByName); and Copy, the same names in a field no index
// covers, whose filter checks every record on its own. Names begin as "abc"
// does but for a letter's case or accent, among others: under the table's
// locale an index's range of 'abc*' may take in more of them than the
// condition itself accepts.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/cursor_expression_services.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida::testing_support {

// Whole-number field Number of Record.
inline std::int32_t IntField(TDataCursor& C, const std::vector<std::uint8_t>& Record, std::uint16_t Number) {
  std::int32_t value = 0;
  bool blank = false;
  C.GetField(Number, Record.data(), &value, blank);
  return value;
}

// Sets whole-number field Number of the row whose first field is Code,
// through C.
inline void SetRowField(TDataCursor& C, std::int32_t Code, std::uint16_t Number, std::int32_t Value) {
  std::vector<std::uint8_t> record(C.RecordSize());
  C.SetToBegin();
  while (C.GetNextRecord(record.data()) == 0) {
    if (IntField(C, record, 1) != Code) continue;
    ASSERT_EQ(C.GetCurrentRecord(record.data(), true), 0);
    C.PutField(Number, record.data(), &Value);
    C.ModifyRecord(record.data());
    return;
  }
  FAIL() << "no row " << Code;
}

// The leads the names take, in turn.
inline constexpr const char* kNameLeads[] = {"abc", "Abc", "\xE1" "bc", "abC", "ABC", "ab", "abd"};

// An open, exclusive cursor on a new table of Fields (locale 1046) keyed by
// its first field, with one more index, Name, over field Second.
inline TDataCursor& CreateIndexedTable(TDataDirectory& Directory, const std::string& Table,
                                       std::vector<TFieldDefinition> Fields, const std::string& Name,
                                       std::uint16_t Second) {
  NumberFields(Fields);
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[0].KeyFields[0] = 1;
  indexes[0].KeyFieldCount = 1;
  indexes[0].KeyUnique = true;
  indexes[1].IndexName = Name;
  indexes[1].KeyFields[0] = Second;
  indexes[1].KeyFieldCount = 1;
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName(Table);
  cursor.SetExclusive(true);
  cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false,
                     static_cast<std::uint16_t>(Fields.size()), Fields, 1, indexes, false);
  cursor.OpenCursor();
  return cursor;
}

class NamesTableTest : public CursorFolderTest {
 protected:
  static constexpr std::uint16_t kCodeField = 1;
  static constexpr std::uint16_t kNameField = 2;
  static constexpr std::uint16_t kCopyField = 3;

  // Rows rows, code 1 .. Rows, each named NameOf(code) in Name and Copy.
  void CreateNames(std::int32_t Rows, const std::function<std::string(std::int32_t)>& NameOf) {
    InstallCursorExpressionServices();
    FRows = Rows;
    Cursor = &CreateIndexedTable(*Directory, "names",
                                 {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20),
                                  MakeField("Copy", kDataTypeString, 0, 20)},
                                 "ByName", kNameField);
    Directory->StartTransaction(false);
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    for (std::int32_t code = 1; code <= Rows; ++code) {
      Cursor->InitRecord(record.data());
      const std::string name = NameOf(code);
      Cursor->PutField(kCodeField, record.data(), &code);
      Cursor->PutField(kNameField, record.data(), name.c_str());
      Cursor->PutField(kCopyField, record.data(), name.c_str());
      Cursor->AppendRecord(record.data());
    }
    Directory->CommitTransaction(false, true, false);
    Cursor->SetIndexPos(0);
  }

  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // The codes the filter Text lets a walk show, in the primary index's
  // order; Listed, how many records its filter key list held.
  std::vector<std::int32_t> Codes(const std::string& Text, std::size_t& Listed) {
    TFilter* handle = nullptr;
    Cursor->AddFilter(0, Text, nullptr, false, nullptr, false, true, false, false, handle);
    Cursor->ActivateFilter(handle);
    Listed = Cursor->FilterKeys().size();
    std::vector<std::int32_t> codes;
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(record.data()) == 0 && codes.size() <= static_cast<std::size_t>(FRows)) {
      std::int32_t code = 0;
      bool blank = false;
      Cursor->GetField(kCodeField, record.data(), &code, blank);
      codes.push_back(code);
    }
    Cursor->DropFilter(handle);
    return codes;
  }

  TDataCursor* Cursor = nullptr;

 private:
  std::int32_t FRows = 0;
};

}  // namespace rovida::testing_support
