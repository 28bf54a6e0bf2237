// Records appended to an emptied table, whose record buffers wait in its
// cache still holding the records it had (a query's result at each run),
// take the numbers from 1 on and are stored byte for byte alike whether
// those old records were live or freed: every byte of theirs set, the
// chain of free records left empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kNote = 2;

class EmptiedTableAppendTest : public CursorFolderTest {
 protected:
  // A result's shape: exclusive, no triggers, keyed by the RecordID.
  TDataCursor& Open(const std::string& Name) { return Open(*Directory, Name); }
  TDataCursor& Open(TDataDirectory& In, const std::string& Name) {
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Note", kDataTypeString, 0, 8)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = kKeyFieldRecordID;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    TDataCursor& cursor = TDataCursor::Create(In);
    cursor.SetTableName(Name);
    cursor.SetExclusive(true);
    cursor.SetSuppressTriggers(true);
    cursor.CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                       false, 2, fields, 0, indexes, true);
    Cursors.push_back(&cursor);
    return cursor;
  }

  void TearDown() override {
    for (TDataCursor* cursor : Cursors) cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  static TBytes Row(TDataCursor& C, std::int32_t Code) {
    TBytes row(C.RecordSize());
    C.InitRecord(row.data());
    C.PutField(kCode, row.data(), &Code);
    const std::string note = "n" + std::to_string(Code);
    C.PutField(kNote, row.data(), note.c_str());
    return row;
  }

  // Appends the codes, as a group when asked; the numbers the rows got.
  static std::vector<std::int32_t> Append(TDataCursor& C, const std::vector<std::int32_t>& Codes, bool Group) {
    std::vector<std::int32_t> numbers;
    if (Group) {
      TBytes rows;
      for (std::int32_t code : Codes) {
        const TBytes row = Row(C, code);
        rows.insert(rows.end(), row.begin(), row.end());
      }
      const std::array<bool, 8> hash = {true, true, true, true, true, true, true, true};
      C.BeginAppendGroup();
      C.AppendRecordGroup(rows.data(), C.RecordSize(), Codes.size(), hash.data(), true);
      C.EndAppendGroup();
      for (std::size_t i = 0; i < Codes.size(); ++i)
        numbers.push_back(TDataCursor::GetRecordNo(rows.data() + i * C.RecordSize()));
      return numbers;
    }
    for (std::int32_t code : Codes) {
      TBytes row = Row(C, code);
      C.AppendRecord(row.data(), false, true, true);
      numbers.push_back(TDataCursor::GetRecordNo(row.data()));
    }
    return numbers;
  }

  TBytes File(const std::string& Name) const {
    return test_support::ReadFileBytes(std::filesystem::path(Folder) / Name);
  }
  // A data file without the time of its last update.
  TBytes Data(const std::string& Name) const {
    TBytes bytes = test_support::ReadDataFileBytes(std::filesystem::path(Folder) / (Name + ".dat"));
    EXPECT_GT(bytes.size(), 71u);
    return bytes;
  }

  std::vector<TDataCursor*> Cursors;
};

TEST_F(EmptiedTableAppendTest, AppendsAfterDeletesAndEmptyingStoreWhatAppendsAfterEmptyingStore) {
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group ? "a group" : "one by one");
    const std::string tag = group ? "g" : "s";
    TDataCursor& kept = Open("kept" + tag);
    TDataCursor& emptied = Open("emptied" + tag);
    // Deleted first to last, each record left free names the one before
    // it in the chain: the last one's buffer, the first to be taken again,
    // names the fifth.
    for (std::int32_t code = 11; code <= 16; ++code) emptied.AppendRecord(Row(emptied, code).data());
    TBytes record(emptied.RecordSize());
    for (int i = 0; i < 6; ++i) {
      emptied.SetToBegin();
      ASSERT_EQ(emptied.GetNextRecord(record.data()), 0);
      emptied.DeleteRecord(record.data());
    }
    emptied.EmptyTable();
    // The same records emptied while live: the two tables' headers agree.
    for (std::int32_t code = 11; code <= 16; ++code) kept.AppendRecord(Row(kept, code).data());
    kept.EmptyTable();

    const std::vector<std::int32_t> codes = {21, 22, 23};
    const std::vector<std::int32_t> numbers = {1, 2, 3};
    EXPECT_EQ(Append(emptied, codes, group), numbers);
    EXPECT_EQ(Append(kept, codes, group), numbers);
    EXPECT_EQ(emptied.DataTable()->RecordCount(), 3);
  }
  for (TDataCursor* cursor : Cursors) cursor->Destroy();
  Cursors.clear();
  for (const std::string tag : {"s", "g"}) {
    EXPECT_EQ(Data("emptied" + tag), Data("kept" + tag)) << tag;
    EXPECT_EQ(File("emptied" + tag + ".idx"), File("kept" + tag + ".idx")) << tag;
  }
}

// An emptied table's files are cut after their headers; emptied again
// without a write since, there is nothing to cut, but once records went
// out to the files they are cut again.
TEST_F(EmptiedTableAppendTest, EachEmptyingLeavesTheFilesHoldingTheirHeadersAlone) {
  TDataCursor& cursor = Open("cut");
  const auto sizes = [&] {
    return std::array<std::uintmax_t, 2>{std::filesystem::file_size(std::filesystem::path(Folder) / "cut.dat"),
                                         std::filesystem::file_size(std::filesystem::path(Folder) / "cut.idx")};
  };
  const auto write_out = [&](std::int32_t First) {
    std::vector<std::int32_t> codes;
    for (std::int32_t code = First; code < First + 40; ++code) codes.push_back(code);
    Append(cursor, codes, false);
    cursor.FlushBuffers(true, false, true, true, false);
  };
  cursor.EmptyTable();
  const std::array<std::uintmax_t, 2> headers = sizes();
  // The first step of each round: another emptying, or records written out.
  for (const bool write_first : {false, true, true, false, true}) {
    SCOPED_TRACE(write_first ? "written out, then emptied" : "emptied again");
    if (write_first) {
      write_out(100);
      const std::array<std::uintmax_t, 2> grown = sizes();
      EXPECT_GT(grown[0], headers[0]);
      EXPECT_GT(grown[1], headers[1]);
    }
    cursor.EmptyTable();
    EXPECT_EQ(sizes(), headers);
    EXPECT_EQ(cursor.RecordCount(), 0);
  }
  // What is stored after all that is what a table emptied once stores.
  TDataCursor& once = Open("once");
  once.EmptyTable();
  const std::vector<std::int32_t> codes = {7, 8, 9};
  Append(cursor, codes, true);
  Append(once, codes, true);
  for (TDataCursor* c : Cursors) c->Destroy();
  Cursors.clear();
  EXPECT_EQ(Data("cut"), Data("once"));
  EXPECT_EQ(File("cut.idx"), File("once.idx"));
}

// The same in memory, where the files tell their sizes without a call: a
// result's table emptied again is cut only once records reached its files,
// and reads as empty either way.
TEST_F(EmptiedTableAppendTest, EachEmptyingInMemoryLeavesTheFilesHoldingTheirHeadersAlone) {
  TDataDirectory memory(*Session, "Memory", Folder + "/emptied in memory/");
  TDataCursor& cursor = Open(memory, "cut");
  const auto sizes = [&] {
    TDataTable& table = *cursor.DataTable();
    return std::array<std::int64_t, 2>{table.DataFile().GetSize(), table.IndexFile().GetSize()};
  };
  cursor.EmptyTable();
  const std::array<std::int64_t, 2> headers = sizes();
  TBytes record(cursor.RecordSize());
  for (const bool write_first : {false, true, true, false, true}) {
    SCOPED_TRACE(write_first ? "written out, then emptied" : "emptied again");
    std::vector<std::int32_t> codes;
    for (std::int32_t code = 100; code < 140; ++code) codes.push_back(code);
    Append(cursor, codes, false);
    if (write_first) {
      cursor.FlushBuffers(true, false, true, true, false);
      const std::array<std::int64_t, 2> grown = sizes();
      EXPECT_GT(grown[0], headers[0]);
      EXPECT_GT(grown[1], headers[1]);
    }
    cursor.EmptyTable();
    EXPECT_EQ(sizes(), headers);
    EXPECT_EQ(cursor.RecordCount(), 0);
    cursor.SetToBegin();
    EXPECT_NE(cursor.GetNextRecord(record.data()), 0);
    // Filled again after the emptying, it holds the new rows alone.
    for (std::int32_t code = 7; code <= 9; ++code) cursor.AppendRecord(Row(cursor, code).data());
    EXPECT_EQ(cursor.DataTable()->RecordCount(), 3);
    cursor.SetToBegin();
    std::vector<std::int32_t> read;
    while (cursor.GetNextRecord(record.data()) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      cursor.GetField(kCode, record.data(), &code, blank);
      read.push_back(code);
    }
    EXPECT_EQ(read, (std::vector<std::int32_t>{7, 8, 9}));
    cursor.EmptyTable();
  }
  cursor.Destroy();
  Cursors.clear();
}

}  // namespace
}  // namespace rovida
