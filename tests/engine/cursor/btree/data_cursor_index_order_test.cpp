// Indexes added to a table that already holds records order them exactly
// as the same indexes do when the table is created with them and filled.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/index_header.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::MakeIndex;

using TRow = std::pair<std::int32_t, std::string>;

// The rows are read back as code and name pairs, so comparing two lists compares both the order of
// an index and the records its keys lead to.
class CursorIndexOrderTest : public CursorFolderTest {
 protected:
  // Hands back the cursor that created the table, ready for appends; the test ends it with
  // Destroy.
  TDataCursor& Make(const std::string& Name, bool WithIndexes) {
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 20)};
    // Index definitions and PutField name a field by this number: 1 is Code, 2 is Name.
    fields[0].FieldNum = 1;
    fields[1].FieldNum = 2;
    // Slot 0 stays as it is; the secondary indexes start at slot 1, and count covers only them.
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    std::uint8_t count = 0;
    if (WithIndexes) {
      indexes[1] = MakeIndex("ByName", 2, false);
      indexes[2] = MakeIndex("ByCode", 1, true);
      count = 2;
    }
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Name);
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 2,
                       fields, count, indexes, true);
    return cursor;
  }

  static void Append(TDataCursor& Cursor, const TRow& Row) {
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    Cursor.InitRecord(record.data());
    Cursor.PutField(1, record.data(), &Row.first);
    // One byte more than the 20 copied at most: strncpy adds no terminator to a text that fills
    // its limit, so the last zero has to come from the array.
    std::array<char, 21> text{};
    std::strncpy(text.data(), Row.second.c_str(), 20);
    Cursor.PutField(2, record.data(), text.data());
    Cursor.AppendRecord(record.data());
  }

  static std::vector<TRow> Rows(TDataCursor& Cursor, const std::string& IndexName) {
    // The index is chosen before the cursor goes to the beginning, so that the walk starts at the
    // first key of this index.
    Cursor.SetIndexName(IndexName);
    Cursor.SetToBegin();
    std::vector<TRow> rows;
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    while (Cursor.GetNextRecord(record.data()) == 0) {
      TRow row;
      bool blank = false;
      Cursor.GetField(1, record.data(), &row.first, blank);
      std::array<char, 22> text{};
      Cursor.GetField(2, record.data(), text.data(), blank);
      row.second = text.data();
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(CursorIndexOrderTest, AddedAndReaddedIndexesMatchCreatedOnes) {
  TDataCursor& created = Make("created", true);
  TDataCursor& added = Make("added", false);

  // Unique codes; names with many duplicates and accents, so the
  // non-unique index leans on its RecordID suffix and the locale order.
  std::mt19937 random(20261213);
  const char* words[] = {"café", "cafe", "Ágata", "agua", "Zé", "ze", "pão", "pao", "maçã"};
  std::vector<std::int32_t> codes(1500);
  // Codes run 3, 10, 17 up to 10496, all different, so the unique ByCode has no record to refuse.
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::int32_t>(i * 7 + 3);
  std::shuffle(codes.begin(), codes.end(), random);
  for (std::int32_t code : codes) {
    // Nine words with 40 numbers make at most 360 names for 1500 rows, so at least 1140 rows
    // repeat a name. The row is built once and goes to both tables in the same turn, which keeps
    // the order of equal names comparable.
    const TRow row{code, std::string(words[random() % 9]) + std::to_string(random() % 40)};
    Append(created, row);
    Append(added, row);
  }

  added.AddSecondaryIndex(MakeIndex("ByName", 2, false));
  added.AddSecondaryIndex(MakeIndex("ByCode", 1, true));
  const auto by_name = Rows(created, "ByName");
  const auto by_code = Rows(created, "ByCode");
  // Without this check, two walks that both stopped early could still compare equal.
  ASSERT_EQ(by_name.size(), codes.size());
  EXPECT_EQ(Rows(added, "ByName"), by_name);
  EXPECT_EQ(Rows(added, "ByCode"), by_code);

  // Dropping an index and adding it back gives the same order again, and
  // leaves the other index as it was.
  added.DeleteIndex("ByName");
  EXPECT_EQ(Rows(added, "ByCode"), by_code);
  added.AddSecondaryIndex(MakeIndex("ByName", 2, false));
  EXPECT_EQ(Rows(added, "ByName"), by_name);
  EXPECT_EQ(Rows(added, "ByCode"), by_code);

  created.Destroy();
  added.Destroy();
}

}  // namespace
}  // namespace rovida
