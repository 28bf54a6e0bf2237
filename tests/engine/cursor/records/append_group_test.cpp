// A group of records appended at once (a query's result, no triggers)
// leaves what appending each in turn leaves: the same files byte for byte,
// the same record numbers handed back in the rows, the same current
// record; a refused record raises with the ones before it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/tables/data_table.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::ErrorCodeOf;
using testing_support::MakeField;
using testing_support::NumberFields;

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kAmount = 2;
constexpr std::uint16_t kNote = 3;

class AppendGroupTest : public CursorFolderTest {
 protected:
  // A result's shape: exclusive, no triggers, keyed by Code and then the
  // RecordID (or by Code alone, unique, to refuse a repeated one).
  // Shape: what the table has besides, which the group's rows meet.
  enum class TShape { kPlain, kAutoIncAmount, kRequiredNote };
  TDataCursor& Open(const std::string& Name, bool CodeAlone, bool ByAmount = false,
                    TShape Shape = TShape::kPlain) {
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger),
        MakeField("Amount", kDataTypeInteger, Shape == TShape::kAutoIncAmount ? kSubTypeAutoInc : 0),
        MakeField("Note", kDataTypeString, 0, 8)};
    fields[2].Required = Shape == TShape::kRequiredNote;
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = kCode;
    if (!CodeAlone) indexes[0].KeyFields[1] = kKeyFieldRecordID;
    indexes[0].KeyFieldCount = CodeAlone ? 1 : 2;
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "ByAmount";
    indexes[1].KeyFields[0] = kAmount;
    indexes[1].KeyFieldCount = 1;
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Name);
    cursor.SetExclusive(true);
    cursor.SetSuppressTriggers(true);
    // Small pages: a few hundred keys split leaves and the root.
    cursor.CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                       false, 3, fields, ByAmount ? 1 : 0, indexes, true);
    Cursors.push_back(&cursor);
    return cursor;
  }

  void TearDown() override {
    for (TDataCursor* cursor : Cursors) cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Rows of codes rising in runs of equal ones; the rows whose hash the
  // caller puts get a made-up one, kept as given.
  static std::vector<TBytes> Rows(TDataCursor& C, std::size_t Count,
                                  std::vector<bool>& ComputeHash) {
    std::vector<TBytes> rows;
    ComputeHash.clear();
    for (std::size_t i = 0; i < Count; ++i) {
      TBytes row(C.RecordSize());
      C.InitRecord(row.data());
      const auto code = static_cast<std::int32_t>(i / 3);
      const auto amount = static_cast<std::int32_t>(i * 7);
      C.PutField(kCode, row.data(), &code);
      if (i % 4 != 1) C.PutField(kAmount, row.data(), &amount);
      std::array<char, 9> note{};
      std::snprintf(note.data(), note.size(), "n%zu", i);
      C.PutField(kNote, row.data(), note.data());
      const bool compute = i % 3 != 2;
      if (!compute) {
        const auto made_up = static_cast<std::uint32_t>(0x40404040u + i);
        const TMD5Digest digest{made_up, made_up + 1, made_up + 2, made_up + 3};
        TDataCursor::PutRecordHash(row.data(), digest);
      }
      ComputeHash.push_back(compute);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // The cursor's current record as a read gives it, with the read's code.
  static std::pair<std::uint16_t, TBytes> Current(TDataCursor& C) {
    TBytes record(C.RecordSize());
    const std::uint16_t code = C.GetCurrentRecord(record.data(), false);
    return {code, record};
  }
  static std::int32_t Stored(TDataCursor& C) { return C.DataTable()->RecordCount(); }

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

TEST_F(AppendGroupTest, AGroupLeavesWhatAppendsInTurnLeave) {
  TDataCursor& one = Open("one", false);
  TDataCursor& group = Open("two", false);
  std::vector<bool> compute;
  constexpr std::size_t kCount = 400;
  std::vector<TBytes> singly = Rows(one, kCount, compute);
  std::vector<TBytes> grouped = singly;
  const std::array<std::size_t, 7> sizes = {1, 3, 8, 8, 5, 8, 7};
  for (std::size_t at = 0, turn = 0; at < kCount; ++turn) {
    const std::size_t size = std::min(sizes[turn % sizes.size()], kCount - at);
    SCOPED_TRACE("group of " + std::to_string(size) + " from row " + std::to_string(at));
    one.BeginAppendGroup();
    for (std::size_t i = at; i < at + size; ++i)
      one.AppendRecord(singly[i].data(), false, compute[i], true);
    one.EndAppendGroup();
    // The rows lie side by side, as a query's waiting rows do.
    TBytes side_by_side;
    for (std::size_t i = at; i < at + size; ++i)
      side_by_side.insert(side_by_side.end(), grouped[i].begin(), grouped[i].end());
    std::array<bool, 8> flags{};
    for (std::size_t i = 0; i < size; ++i) flags[i] = compute[at + i];
    group.BeginAppendGroup();
    group.AppendRecordGroup(side_by_side.data(), group.RecordSize(), size, flags.data(), true);
    group.EndAppendGroup();
    for (std::size_t i = 0; i < size; ++i)
      grouped[at + i].assign(
          side_by_side.begin() + static_cast<std::ptrdiff_t>(i * group.RecordSize()),
          side_by_side.begin() + static_cast<std::ptrdiff_t>((i + 1) * group.RecordSize()));
    EXPECT_EQ(Current(group), Current(one));
    at += size;
  }
  // Each row got its record number back.
  EXPECT_EQ(grouped, singly);
  EXPECT_EQ(Stored(group), static_cast<std::int32_t>(kCount));
  for (TDataCursor* cursor : Cursors) cursor->Destroy();
  Cursors.clear();
  EXPECT_EQ(Data("two"), Data("one"));
  EXPECT_EQ(File("two.idx"), File("one.idx"));
}

// A group holds the rightmost pages of the first index between its keys:
// a key that lands before the last one, a leaf or a root split on the way,
// or another index's inserts in between, and the group's keys still go in
// as appends in turn put them. A table of one index and nothing else goes
// the plain way, one with an autoincrement field or a field's check the
// general one: both leave the same.
TEST_F(AppendGroupTest, KeysOutOfOrderAndSplitsInAGroupLeaveWhatAppendsInTurnLeave) {
  struct TCase {
    const char* Name;
    std::size_t Back;  // every Back-th row's code falls back (0: none)
    bool ByAmount;
    TShape Shape;
  };
  const TCase cases[] = {{"rising codes", 0, false, TShape::kPlain},
                         {"codes falling back", 5, false, TShape::kPlain},
                         {"a second index", 0, true, TShape::kPlain},
                         {"falling back, a second index", 7, true, TShape::kPlain},
                         {"an autoincrement field", 0, false, TShape::kAutoIncAmount},
                         {"a required field", 5, false, TShape::kRequiredNote}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const std::string one_name = "one" + std::to_string(&test - cases);
    const std::string group_name = "two" + std::to_string(&test - cases);
    TDataCursor& one = Open(one_name, false, test.ByAmount, test.Shape);
    TDataCursor& group = Open(group_name, false, test.ByAmount, test.Shape);
    std::vector<bool> compute;
    constexpr std::size_t kCount = 700;
    constexpr std::size_t kGroup = 32;
    std::vector<TBytes> rows = Rows(one, kCount, compute);
    for (std::size_t i = 0; test.Back > 0 && i < kCount; i += test.Back) {
      const auto back = static_cast<std::int32_t>(i / 7);
      one.PutField(kCode, rows[i].data(), &back);
    }
    for (std::size_t at = 0; at < kCount; at += kGroup) {
      const std::size_t size = std::min(kGroup, kCount - at);
      one.BeginAppendGroup();
      for (std::size_t i = at; i < at + size; ++i) one.AppendRecord(TBytes(rows[i]).data(), false, compute[i], true);
      one.EndAppendGroup();
      TBytes side_by_side;
      for (std::size_t i = at; i < at + size; ++i) side_by_side.insert(side_by_side.end(), rows[i].begin(), rows[i].end());
      std::array<bool, kGroup> flags{};
      for (std::size_t i = 0; i < size; ++i) flags[i] = compute[at + i];
      group.BeginAppendGroup();
      group.AppendRecordGroup(side_by_side.data(), group.RecordSize(), size, flags.data(), true);
      group.EndAppendGroup();
      EXPECT_EQ(Current(group), Current(one));
    }
    EXPECT_EQ(Stored(group), static_cast<std::int32_t>(kCount));
    one.Destroy();
    group.Destroy();
    Cursors.pop_back();
    Cursors.pop_back();
    EXPECT_EQ(Data(group_name), Data(one_name));
    EXPECT_EQ(File(group_name + ".idx"), File(one_name + ".idx"));
  }
}

TEST_F(AppendGroupTest, ARefusedRecordStopsTheGroupWithTheRowsBeforeItIn) {
  TDataCursor& one = Open("one", true);
  TDataCursor& group = Open("two", true);
  std::vector<bool> compute;
  // Codes 0, 0, ...: the second row repeats the first's unique code.
  std::vector<TBytes> rows = Rows(one, 2, compute);
  const std::int32_t next = 5;
  TBytes fresh = rows[0];
  one.PutField(kCode, fresh.data(), &next);
  const std::vector<TBytes> batch = {rows[0], fresh, rows[1], fresh};

  for (std::size_t i = 0; i < 2; ++i) one.AppendRecord(TBytes(batch[i]).data(), false, true, false);
  EXPECT_EQ(ErrorCodeOf([&] { one.AppendRecord(TBytes(batch[2]).data(), false, true, false); }),
            ROVIDA_KEYVIOL);

  TBytes side_by_side;
  for (const TBytes& row : batch) side_by_side.insert(side_by_side.end(), row.begin(), row.end());
  const std::array<bool, 4> flags = {true, true, true, true};
  EXPECT_EQ(ErrorCodeOf([&] {
              group.AppendRecordGroup(side_by_side.data(), group.RecordSize(), 4, flags.data(),
                                      false);
            }),
            ROVIDA_KEYVIOL);
  EXPECT_EQ(Stored(group), 2);
  EXPECT_EQ(Current(group), Current(one));

  // The table takes the next write as after the refusal of one append.
  const std::int32_t last = 9;
  TBytes after = rows[0];
  one.PutField(kCode, after.data(), &last);
  one.AppendRecord(TBytes(after).data(), false, true, false);
  group.AppendRecordGroup(TBytes(after).data(), group.RecordSize(), 1, flags.data(), false);
  EXPECT_EQ(Stored(group), 3);
  for (TDataCursor* cursor : Cursors) cursor->Destroy();
  Cursors.clear();
  EXPECT_EQ(Data("two"), Data("one"));
  EXPECT_EQ(File("two.idx"), File("one.idx"));
}

}  // namespace
}  // namespace rovida
