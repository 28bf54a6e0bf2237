// A database folder in a fresh temporary directory, with a session and a
// directory object over it, and a helper that creates a table in it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/data_cursor.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/data_engine_start.h"

namespace rovida::testing_support {

inline TFieldDefinition MakeField(const std::string& Name, std::uint8_t DataType,
                                  std::uint8_t SubType = 0, std::uint16_t Length = 0) {
  TFieldDefinition d;
  d.FieldName = Name;
  d.DataType = DataType;
  d.SubType = SubType;
  d.Length = Length;
  CalculateFieldDataSize(d);
  return d;
}

// Numbers the fields from 1, as a table's header wants them.
inline void NumberFields(std::vector<TFieldDefinition>& Fields) {
  for (std::size_t i = 0; i < Fields.size(); ++i) Fields[i].FieldNum = static_cast<std::int16_t>(i + 1);
}

// Numbers the fields from 1 and lays them out after the 25-byte header.
inline std::vector<TFieldDefinition> LayOut(std::vector<TFieldDefinition> Fields) {
  NumberFields(Fields);
  std::uint16_t offset = 25;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    Fields[i].Offset = offset;
    offset = static_cast<std::uint16_t>(offset + Fields[i].DataSize + 1);
  }
  return Fields;
}

// An index over one field; creating the table works out the rest.
inline TIndexDefinition MakeIndex(const std::string& Name, std::uint16_t Field, bool Unique) {
  TIndexDefinition d;
  d.IndexName = Name;
  d.KeyUnique = Unique;
  d.KeyFields[0] = Field;
  return d;
}

// A calculated field's callback for tables whose first field is an integer
// code: twice the code.
inline bool TwiceTheCode(TDataCursor& C, const TFieldDefinition&, std::uint8_t* Record,
                         std::vector<std::uint8_t>& Value) {
  std::int32_t code = 0;
  bool blank = false;
  C.GetField(1, Record, &code, blank);
  const std::int32_t twice = code * 2;
  std::memcpy(Value.data(), &twice, sizeof(twice));
  return true;
}

// An exclusive cursor on a new table of Fields (numbered here) whose
// primary index is the first field, unique.
inline TDataCursor& CreateKeyedTable(TDataDirectory& Directory, const std::string& Name,
                                     std::int32_t LocaleID, std::vector<TFieldDefinition> Fields) {
  NumberFields(Fields);
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[0].KeyFields[0] = 1;
  indexes[0].KeyFieldCount = 1;
  indexes[0].KeyUnique = true;
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName(Name);
  cursor.SetExclusive(true);
  cursor.CreateTable(LocaleID, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false,
                     static_cast<std::uint16_t>(Fields.size()), Fields, 0, indexes, true);
  return cursor;
}

// Walks Cursor in Order onto the first record whose CodeField holds Code,
// read into Row; a test failure when none does.
inline void StandOnCode(TDataCursor& Cursor, std::uint8_t Order, std::uint16_t CodeField, std::int32_t Code,
                        std::vector<std::uint8_t>& Row) {
  Cursor.SetIndexPos(Order);
  Cursor.SetToBegin();
  Row.assign(Cursor.RecordSize(), 0);
  while (Cursor.GetNextRecord(Row.data()) == 0) {
    std::int32_t code = 0;
    bool blank = false;
    Cursor.GetField(CodeField, Row.data(), &code, blank);
    if (code == Code) return;
  }
  ADD_FAILURE() << "no record " << Code;
}

class CursorFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::StartedDataEngine();
    Temp.emplace();
    Folder = Temp->Text();
    Session = std::make_unique<TDataSession>(GetDataEngine());
    // Progress only at the end of an operation, unless a test asks for steps.
    Session->SetProgress(0);
    Directory = std::make_unique<TDataDirectory>(*Session, "shop", Folder);
  }

  void TearDown() override {
    Directory.reset();
    Session.reset();
    Temp.reset();
  }

  void CreateTable(const std::string& Name, const std::vector<TFieldDefinition>& Fields,
                   std::int32_t BlobBlockSize = 512, std::int32_t IndexPageSize = 4096) {
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // No declared key: slot 0 is the auto primary index over the RecordID.
    TIndexDefinition& primary = indexes[0];
    primary.KeyUnique = true;
    primary.KeyFieldCount = 1;
    primary.KeyFields[0] = kKeyFieldRecordID;
    primary.KeySize = kRecordIDKeyLength;
    // An empty full-text index.
    TIndexDefinition& text = indexes[kTextIndexPos];
    text.IndexName = kTextIndexName;
    text.KeySize = kTextIndexKeySize;
    text.KeyCompressionType = icFull;
    text.NoKeyStatistics = true;
    TDataTable& table = Directory->CreateDataTable(Name, false, 1046, 1, 0, 0, BlobBlockSize,
                                                   IndexPageSize, "", "", false, Fields, 0, indexes);
    Directory->CloseDataTable(table, false, false, false, false);
  }

  std::optional<test_support::TempFolder> Temp;
  std::string Folder;
  std::unique_ptr<TDataSession> Session;
  std::unique_ptr<TDataDirectory> Directory;
};

}  // namespace rovida::testing_support
