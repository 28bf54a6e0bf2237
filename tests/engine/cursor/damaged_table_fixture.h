// A small table "items" with a primary key, a non-unique secondary index,
// an auto-increment field and BLOB values of one, three and two blocks,
// and the tools to damage its files byte by byte (offsets as the file
// layouts give them) and to run verification or repair on it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cursor_folder_fixture.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida::testing_support {

using TBytes = std::vector<std::uint8_t>;

// What one run reported: its result, log lines and "Step percent" lines.
struct TRepairOutcome {
  bool Valid = false;
  std::vector<std::string> Log;
  std::vector<std::string> Progress;
};

class DamagedTableTest : public CursorFolderTest {
 protected:
  static constexpr std::uint16_t kCode = 1;
  static constexpr std::uint16_t kName = 2;
  static constexpr std::uint16_t kNotes = 4;
  static constexpr std::int32_t kBlockSize = 512;

  // Data header fields.
  static constexpr std::int64_t kLastRecordIDAt = 33;
  static constexpr std::int64_t kLastAutoIncIDAt = 37;
  static constexpr std::int64_t kRecordCountAt = 41;
  static constexpr std::int64_t kRecordLengthAt = 45;
  // Record header fields.
  static constexpr std::int64_t kRecordIDAt = 5;
  static constexpr std::int64_t kRecordHashAt = 9;
  // Block header fields.
  static constexpr std::int64_t kNextNumberAt = 4;
  static constexpr std::int64_t kSignatureAt = 10;

  void SetUp() override {
    CursorFolderTest::SetUp();
    MakeItems();
  }

  // Codes 1 to 4 ("ana", "bia", "caio", "dora") with BLOBs of 10, 1200,
  // 0 and 600 bytes; RecordIDs and Serial values 1 to 4.
  void MakeItems() {
    std::error_code ignored;
    for (const char* extension : {".dat", ".idx", ".blb", ".dbk", ".ibk", ".bbk"})
      std::filesystem::remove(FilePath(extension), ignored);
    Fields = LayOut({MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20),
                     MakeField("Serial", kDataTypeInteger, kSubTypeAutoInc),
                     MakeField("Notes", kDataTypeBlob)});
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyUnique = true;
    indexes[0].KeyFields[0] = kCode;
    indexes[1].IndexName = "ByName";
    indexes[1].KeyFields[0] = kName;
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName("items");
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 1, 0, false, "", "", 4096, kBlockSize, 0, nullptr, TCharSet{}, TCharSet{},
                       true, static_cast<std::uint16_t>(Fields.size()), Fields, 1, indexes, true);
    const struct {
      std::int32_t Code;
      const char* Name;
      std::size_t Notes;
    } rows[] = {{1, "ana", 10}, {2, "bia", 1200}, {3, "caio", 0}, {4, "dora", 600}};
    TBytes record(cursor.RecordSize());
    for (const auto& row : rows) {
      cursor.InitRecord(record.data());
      cursor.PutField(kCode, record.data(), &row.Code);
      std::array<char, 21> text{};
      std::strncpy(text.data(), row.Name, 20);
      cursor.PutField(kName, record.data(), text.data());
      if (row.Notes > 0) {
        std::int32_t size = 0;
        cursor.OpenBlob(kNotes, record.data(), kBlobOpenWrite, false, false, size);
        const TBytes value = NotesValue(row.Notes);
        cursor.PutBlob(kNotes, record.data(), false, 0, value.data(),
                       static_cast<std::int32_t>(value.size()));
      }
      cursor.AppendRecord(record.data());
      if (row.Notes > 0) cursor.FreeBlob(kNotes, record.data(), false, false);
    }
    cursor.Destroy();
  }

  static TBytes NotesValue(std::size_t Size) {
    TBytes value(Size);
    for (std::size_t i = 0; i < Size; ++i) value[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return value;
  }

  // --- runs -------------------------------------------------------------------------

  TRepairOutcome Run(bool VerifyOnly, bool FixBlobSignatures = false, bool ForceIndexRebuild = false,
                     bool RecoverDeletedRecords = false) {
    TRepairOutcome outcome;
    Current = &outcome;
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName("items");
    cursor.SetExclusive(true);
    cursor.SetLogCallback(0, &LogLine);
    cursor.SetSteppedProgressCallback(0, &ProgressLine);
    try {
      outcome.Valid = cursor.RepairTable({.VerifyOnly = VerifyOnly,
                                          .FixBlobSignatures = FixBlobSignatures,
                                          .ForceIndexRebuild = ForceIndexRebuild,
                                          .RecoverDeletedRecords = RecoverDeletedRecords});
    } catch (...) {
      cursor.Destroy();
      Current = nullptr;
      throw;
    }
    cursor.Destroy();
    Current = nullptr;
    return outcome;
  }

  // The first and last lines carry the date; the lines between are exact.
  static void ExpectLog(const TRepairOutcome& Outcome, bool VerifyOnly,
                        const std::vector<std::string>& Between) {
    const std::string mode = VerifyOnly ? "Verification" : "Repair";
    ASSERT_EQ(Outcome.Log.size(), Between.size() + 2) << ::testing::PrintToString(Outcome.Log);
    const std::string started = mode + " of table items started at ";
    const std::string completed = mode + " of table items completed at ";
    EXPECT_EQ(Outcome.Log.front().substr(0, started.size()), started);
    EXPECT_GT(Outcome.Log.front().size(), started.size());
    EXPECT_EQ(Outcome.Log.back().substr(0, completed.size()), completed);
    EXPECT_GT(Outcome.Log.back().size(), completed.size());
    const std::vector<std::string> between(Outcome.Log.begin() + 1, Outcome.Log.end() - 1);
    EXPECT_EQ(between, Between);
  }

  // --- files ------------------------------------------------------------------------

  std::string FilePath(const std::string& Extension) const {
    return (std::filesystem::path(Folder) / ("items" + Extension)).string();
  }

  TBytes ReadFile(const std::string& Extension) const {
    return test_support::ReadFileBytes(FilePath(Extension));
  }

  void WriteFile(const std::string& Extension, const TBytes& Bytes) const {
    test_support::WriteFileBytes(FilePath(Extension), Bytes);
  }

  std::int32_t ReadInt(const std::string& Extension, std::int64_t Offset) const {
    const TBytes bytes = ReadFile(Extension);
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes.at(static_cast<std::size_t>(Offset + i));
    return static_cast<std::int32_t>(value);
  }

  void PatchInt(const std::string& Extension, std::int64_t Offset, std::int32_t Value) const {
    TBytes bytes = ReadFile(Extension);
    const auto value = static_cast<std::uint32_t>(Value);
    for (int i = 0; i < 4; ++i) bytes.at(static_cast<std::size_t>(Offset + i)) = static_cast<std::uint8_t>(value >> (8 * i));
    WriteFile(Extension, bytes);
  }

  std::int64_t RecordLength() const {
    const TBytes bytes = ReadFile(".dat");
    return bytes.at(kRecordLengthAt) | (bytes.at(kRecordLengthAt + 1) << 8);
  }

  // Where physical record N starts in the data file.
  std::int64_t RecordAt(std::int32_t N) const {
    return 512 + 768 * static_cast<std::int64_t>(Fields.size()) + (N - 1) * RecordLength();
  }

  // Where BLOB block N starts in the BLOB file.
  static std::int64_t BlockAt(std::int32_t N) { return 512 + (N - 1) * static_cast<std::int64_t>(kBlockSize); }

  std::int32_t FirstBlockOf(std::int32_t N) const {
    return ReadInt(".dat", RecordAt(N) + Fields[kNotes - 1].Offset + 1);
  }

  std::int32_t NextBlockOf(std::int32_t Block) const {
    return ReadInt(".blb", BlockAt(Block) + kNextNumberAt);
  }

  // Runs Action on an exclusive cursor open on the table, then writes.
  template <class TAction>
  void WithOpenTable(TAction&& Action) {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName("items");
    cursor.SetExclusive(true);
    cursor.OpenCursor();
    Action(cursor);
    cursor.FlushBuffers(true, false, true, true, true);
    cursor.Destroy();
  }

  // The stored image of physical record N, sized for Cursor.
  TBytes RecordImage(const TDataCursor& Cursor, std::int32_t N) const {
    const TBytes bytes = ReadFile(".dat");
    const auto at = static_cast<std::size_t>(RecordAt(N));
    TBytes image(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(RecordLength())));
    image.resize(Cursor.RecordSize());
    return image;
  }

  std::vector<TFieldDefinition> Fields;

 private:
  static void LogLine(std::int32_t, const std::string& Text) { Current->Log.push_back(Text); }
  static void ProgressLine(std::int32_t, const std::string& Step, std::uint16_t Percent) {
    Current->Progress.push_back(Step + " " + std::to_string(Percent));
  }
  static inline TRepairOutcome* Current = nullptr;
};

}  // namespace rovida::testing_support
