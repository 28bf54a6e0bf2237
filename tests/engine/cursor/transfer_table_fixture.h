// A shop's item table with one field of each kind the transfers convert
// (integer, text, decimal, float, date, time, time stamp, boolean, memo),
// rows put in and read back as engine text ("2024-02-29", "12.25"), and a
// twin table of the same structure to transfer into.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cursor_folder_fixture.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida::testing_support {

inline constexpr std::uint16_t kCode = 1;   // primary key
inline constexpr std::uint16_t kName = 2;   // index ByName, not unique
inline constexpr std::uint16_t kPrice = 3;  // DECIMAL, 2 decimals
inline constexpr std::uint16_t kRatio = 4;
inline constexpr std::uint16_t kDay = 5;
inline constexpr std::uint16_t kAt = 6;
inline constexpr std::uint16_t kStamp = 7;
inline constexpr std::uint16_t kPaid = 8;
inline constexpr std::uint16_t kNotes = 9;  // memo
inline constexpr std::uint16_t kItemFields = 9;

// A row as engine text, one entry per field; "" is NULL.
using TRowText = std::vector<std::string>;

// The percentages a transfer reported, in order; the callback that
// records them.
inline std::vector<std::uint16_t>& ProgressSeen() {
  static std::vector<std::uint16_t> seen;
  return seen;
}

inline bool RecordProgress(std::int32_t, std::uint16_t Percent) {
  ProgressSeen().push_back(Percent);
  return true;
}

class TransferTableTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    Items = &MakeTable("items", false);
    // The copy is the import's target: exclusive, so that it can be emptied.
    Copy = &MakeTable("copy", true);
    Record.assign(Items->RecordSize(), 0);
  }

  void TearDown() override {
    Items->Destroy();
    Copy->Destroy();
    CursorFolderTest::TearDown();
  }

  TDataCursor& MakeTable(const std::string& Name, bool Exclusive) {
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger),  MakeField("Name", kDataTypeString, 0, 20),
        MakeField("Price", kDataTypeBCD),     MakeField("Ratio", kDataTypeFloat),
        MakeField("Day", kDataTypeDate),      MakeField("At", kDataTypeTime),
        MakeField("Stamp", kDataTypeTimeStamp), MakeField("Paid", kDataTypeBoolean),
        MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
    fields[kPrice - 1].Decimals = 2;
    fields[kPrice - 1].DataDecimals = 2;
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyUnique = true;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyFields[0] = kCode;
    indexes[1].IndexName = "ByName";
    indexes[1].KeyFieldCount = 1;
    indexes[1].KeyFields[0] = kName;
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Name);
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                       false, static_cast<std::uint16_t>(fields.size()), fields, 1, indexes, false);
    cursor.SetExclusive(Exclusive);
    cursor.OpenCursor();
    return cursor;
  }

  // Engine text into a field of Buffer; "" leaves it NULL.
  static void PutText(TDataCursor& C, std::uint16_t Field, std::uint8_t* Buffer,
                      const std::string& Text) {
    if (Text.empty()) return;
    const TFieldDefinition& d = *C.GetFieldDefinition(Field);
    if (d.DataType == kDataTypeBlob) {
      std::int32_t size = 0;
      C.OpenBlob(Field, Buffer, kBlobOpenWrite, false, true, size);
      C.PutBlob(Field, Buffer, false, 0, Text.data(), static_cast<std::int32_t>(Text.size()));
      return;
    }
    std::array<std::uint8_t, 1024> value{};
    std::memcpy(value.data(), Text.data(), Text.size());
    ASSERT_TRUE(ConvertFieldValue(kDataTypeString, static_cast<std::uint16_t>(Text.size() + 1), 0,
                                  d.DataType, d.DataSize, d.DataDecimals, value))
        << d.FieldName << " " << Text;
    C.PutField(Field, Buffer, value.data());
  }

  static std::string GetText(TDataCursor& C, std::uint16_t Field, std::uint8_t* Buffer) {
    const TFieldDefinition& d = *C.GetFieldDefinition(Field);
    std::array<std::uint8_t, 1024> value{};
    bool blank = true;
    C.GetField(Field, Buffer, value.data(), blank);
    if (blank) return "";
    if (d.DataType == kDataTypeBlob) {
      std::int32_t size = 0;
      C.OpenBlob(Field, Buffer, kBlobOpenRead, false, false, size);
      std::string text(static_cast<std::size_t>(size), '\0');
      std::int32_t read = 0;
      if (size > 0) C.GetBlob(Field, Buffer, false, 0, text.data(), size, read);
      C.FreeBlob(Field, Buffer, false, false);
      return text;
    }
    EXPECT_TRUE(ConvertFieldValue(d.DataType, d.DataSize, d.DataDecimals, kDataTypeString, 513, 0,
                                  value));
    return reinterpret_cast<const char*>(value.data());
  }

  void Append(TDataCursor& C, const TRowText& Row) {
    std::vector<std::uint8_t> record(C.RecordSize(), 0);
    C.InitRecord(record.data());
    for (std::size_t i = 0; i < Row.size(); ++i)
      PutText(C, static_cast<std::uint16_t>(i + 1), record.data(), Row[i]);
    C.AppendRecord(record.data());
    C.FreeAllBlobs(true, false);
  }

  // Every record in the order of the active index.
  std::vector<TRowText> Rows(TDataCursor& C) {
    std::vector<TRowText> rows;
    std::vector<std::uint8_t> record(C.RecordSize(), 0);
    C.SetToBegin();
    while (C.GetNextRecord(record.data()) == 0) {
      TRowText row;
      for (std::uint16_t f = 1; f <= C.FieldCount(); ++f) row.push_back(GetText(C, f, record.data()));
      rows.push_back(row);
    }
    return rows;
  }

  // All fields of the cursor as transfer columns.
  static std::vector<const TFieldDefinition*> AllFields(TDataCursor& C) {
    std::vector<const TFieldDefinition*> fields;
    for (std::uint16_t f = 1; f <= C.FieldCount(); ++f) fields.push_back(C.GetFieldDefinition(f));
    return fields;
  }

  TDataCursor* Items = nullptr;
  TDataCursor* Copy = nullptr;
  std::vector<std::uint8_t> Record;
};

}  // namespace rovida::testing_support
