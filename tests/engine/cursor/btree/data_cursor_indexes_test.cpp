// Adding, deleting and choosing indexes on a table that holds records,
// with what happens to records a new unique index cannot take.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/storage/index_header.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::MakeIndex;
using testing_support::ErrorCodeOf;

// As the engine component asks for an index: with progress and data-lost
// callbacks, and once dropping the records that violate the new key.
constexpr TIndexBuildOptions kWithCallbacks{.SendProgress = true, .SendDataLost = true};
// Differs from kWithCallbacks only in the suppressed violations, so a test can compare the two
// builds on the same records.
constexpr TIndexBuildOptions kDroppingViolations{
    .SuppressKeyViolation = true, .SendProgress = true, .SendDataLost = true};

// What the callbacks were told during a test, and the answer OnDataLost gives. An entry of
// DataLost is the cause as a number, a colon and the context, such as "1:" followed by the text.
struct TCallbackLog {
  std::vector<std::string> DataLost;
  std::vector<std::string> Lines;
  bool AnswerContinue = true;
};

// The callbacks are plain functions and reach the running test's log through this pointer. It must
// be set whenever a cursor with these callbacks can still call them.
TCallbackLog* gLog = nullptr;

// The answer goes out through Continue, while the return value stays true either way. The last
// argument is left as the caller set it. to_string takes the cause as an integer, so cause 1
// becomes the digit 1 and not a character of that code.
bool OnDataLost(std::int32_t, std::uint8_t Cause, std::string& ContextInfo, bool& Continue,
                bool&) {
  gLog->DataLost.push_back(std::to_string(Cause) + ":" + ContextInfo);
  Continue = gLog->AnswerContinue;
  return true;
}

void OnLog(std::int32_t, const std::string& Text) { gLog->Lines.push_back(Text); }

// Each test starts from three records with the codes 7, 8 and 7 and one index, ByName. A unique
// key on Code therefore has exactly one record too many, the third, "plum".
class CursorIndexesTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    gLog = &Log;
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 20)};
    fields[0].FieldNum = 1;
    fields[1].FieldNum = 2;
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // Only ByName exists at first, so the tests count from one index: adding ByCode makes two.
    indexes[1] = MakeIndex("ByName", 2, false);
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, 2, fields, 1, indexes, true);
    // Records 1 and 3 share the code 7.
    Append(7, "apple");
    Append(8, "pear");
    Append(7, "plum");
    // The callbacks are set after the table is filled, so the log holds only what the test itself
    // causes.
    Cursor->SetDataLostCallback(0, OnDataLost);
    Cursor->SetLogCallback(0, OnLog);
  }

  void TearDown() override {
    // The cursor goes first, while gLog still points at the log its callbacks write to.
    Cursor->Destroy();
    gLog = nullptr;
    CursorFolderTest::TearDown();
  }

  void Append(std::int32_t Code, const char* Name) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(1, record.data(), &Code);
    // Zeroed and one byte longer than the copy limit, so the text stays terminated even at 20
    // bytes.
    std::array<char, 21> text{};
    std::strncpy(text.data(), Name, 20);
    Cursor->PutField(2, record.data(), text.data());
    Cursor->AppendRecord(record.data());
  }

  // The names in the order of the named index.
  std::vector<std::string> Names(const std::string& IndexName) {
    Cursor->SetIndexName(IndexName);
    Cursor->SetToBegin();
    std::vector<std::string> names;
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    while (Cursor->GetNextRecord(record.data()) == 0) {
      std::array<char, 22> text{};
      bool blank = false;
      Cursor->GetField(2, record.data(), text.data(), blank);
      names.emplace_back(text.data());
    }
    return names;
  }

  // The test framework builds a new fixture for each test, so the log starts empty and continuing
  // is the default answer.
  TCallbackLog Log;
  TDataCursor* Cursor = nullptr;
};

// Record 1 takes the code 7 first, so record 3 is the one that violates the key. It leaves the
// table, not just the new index: the count falls from 3 to 2.
TEST_F(CursorIndexesTest, UniqueIndexDropsTheLaterDuplicateEverywhere) {
  Cursor->AddSecondaryIndex(MakeIndex("ByCode", 1, true), kWithCallbacks);
  EXPECT_EQ(Cursor->IndexCount(), 2);
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 2);
  EXPECT_EQ(Names("ByCode"), (std::vector<std::string>{"apple", "pear"}));
  // The older index no longer holds the dropped record.
  EXPECT_EQ(Names("ByName"), (std::vector<std::string>{"apple", "pear"}));
  ASSERT_EQ(Log.DataLost.size(), 1u);
  // Only the cause is compared; the context after the colon is left open.
  EXPECT_EQ(Log.DataLost[0].substr(0, 2), "1:");
  ASSERT_EQ(Log.Lines.size(), 1u);
}

// Suppressing changes neither the outcome nor the reports: the same record goes, with one
// data-lost call and one log line.
TEST_F(CursorIndexesTest, SuppressedViolationsAreStillReported) {
  Cursor->AddSecondaryIndex(MakeIndex("ByCode", 1, true), kDroppingViolations);
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 2);
  EXPECT_EQ(Log.DataLost.size(), 1u);
  EXPECT_EQ(Log.Lines.size(), 1u);
}

// The callback answers no at the first violation, and the whole addition is undone: all three
// records stay, ByName still finds them, and the name ByCode is unknown again.
TEST_F(CursorIndexesTest, RefusingToContinueRestoresTheIndexFile) {
  Log.AnswerContinue = false;
  Cursor->AddSecondaryIndex(MakeIndex("ByCode", 1, true), kWithCallbacks);
  EXPECT_EQ(Cursor->IndexCount(), 1);
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 3);
  EXPECT_EQ(Names("ByName"), (std::vector<std::string>{"apple", "pear", "plum"}));
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->SetIndexName("ByCode"); }), ROVIDA_INVALIDINDEXNAME);
}

TEST_F(CursorIndexesTest, PrimaryKeyAndItsDeletion) {
  // The primary key on Code is unique too, so it drops "plum" just as a unique secondary index
  // does.
  Cursor->AddPrimaryIndex(MakeIndex("", 1, true), kWithCallbacks);
  EXPECT_FALSE(Cursor->AutoPrimaryIndex());
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 2);
  EXPECT_EQ(Names(""), (std::vector<std::string>{"apple", "pear"}));
  EXPECT_EQ(Names("ByName"), (std::vector<std::string>{"apple", "pear"}));

  // Deleting the key brings the automatic primary index back, but not the record the key cost: the
  // count stays 2.
  Cursor->DeleteIndex("");
  EXPECT_TRUE(Cursor->AutoPrimaryIndex());
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 2);
  EXPECT_EQ(Names(""), (std::vector<std::string>{"apple", "pear"}));
}

TEST_F(CursorIndexesTest, DeletingIndexes) {
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->DeleteIndex("Missing"); }), ROVIDA_INVALIDINDEXNAME);
  // The name is matched without regard to case or to the blanks around it.
  Cursor->DeleteIndex(" byname ");
  EXPECT_EQ(Cursor->IndexCount(), 0);
  Cursor->AddSecondaryIndex(MakeIndex("ByName", 2, false), kWithCallbacks);
  Cursor->AddSecondaryIndex(MakeIndex("ByCode", 1, false), kWithCallbacks);
  // This ByCode is not unique, so both records of code 7 stay, in the order they were appended,
  // ahead of code 8.
  EXPECT_EQ(Names("ByCode"), (std::vector<std::string>{"apple", "plum", "pear"}));
  Cursor->DeleteAllIndexes();
  EXPECT_EQ(Cursor->IndexCount(), 0);
  EXPECT_TRUE(Cursor->AutoPrimaryIndex());
  // The text index keeps its definition, although the index count is 0.
  EXPECT_EQ(Cursor->GetIndexDefinition(kTextIndexPos)->IndexName, "Sys Text");
  EXPECT_EQ(Names("").size(), 3u);
}

// A definition on field number 0 has no field to build a key from. It is refused with an error,
// and ByName remains the only index counted.
TEST_F(CursorIndexesTest, AddingNeedsAKeyThatFits) {
  TIndexDefinition none = MakeIndex("Empty", 0, false);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->AddSecondaryIndex(none, kWithCallbacks); }),
            ROVIDA_INVALIDKEY);
  EXPECT_EQ(Cursor->IndexCount(), 1);
}

TEST_F(CursorIndexesTest, EmptyTableKeepsDefinitionsAndDropsRecords) {
  Cursor->EmptyTable();
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 0);
  // ByName is still defined after the emptying, and both walks below end at once without an error.
  EXPECT_EQ(Cursor->IndexCount(), 1);
  EXPECT_TRUE(Names("ByName").empty());
  EXPECT_TRUE(Names("").empty());
}

// Every record the cursor reaches in the order of the named index.
std::vector<std::vector<std::uint8_t>> Records(TDataCursor& Cursor, const std::string& IndexName) {
  Cursor.SetIndexName(IndexName);
  Cursor.SetToBegin();
  std::vector<std::vector<std::uint8_t>> records;
  // One buffer serves all steps; push_back copies it, so later reads don't change the records
  // already kept.
  std::vector<std::uint8_t> record(Cursor.RecordSize());
  while (Cursor.GetNextRecord(record.data()) == 0) records.push_back(record);
  return records;
}

std::string NameOf(TDataCursor& Cursor, const std::vector<std::uint8_t>& Record) {
  std::array<char, 22> text{};
  bool blank = false;
  Cursor.GetField(2, Record.data(), text.data(), blank);
  return text.data();
}

// As 7919 % 600 is 119, the filler names run 100000, 100119, 100238 and so on. 119 and 600 share
// no factor, so the 600 names all differ and reach ByName out of order, while the codes rise from
// 1000 to 1599.
TEST_F(CursorIndexesTest, RecordsAppendedAfterEmptyingAreFoundThroughEveryIndex) {
  // Enough keys before the emptying for both indexes to span several
  // levels of pages and to leave pages behind.
  for (std::int32_t i = 0; i < 600; ++i)
    Append(1000 + i, ("filler" + std::to_string(100000 + i * 7919 % 600)).c_str());
  Cursor->EmptyTable();
  EXPECT_EQ(Cursor->DataTable()->RecordCount(), 0);
  // The index file starts over: no roots, no free pages, no pages at all.
  for (const std::string index : {"", "ByName"}) {
    Cursor->SetIndexName(index);
    EXPECT_EQ(Cursor->GetRootPageNumber(), 0) << "index '" << index << "'";
  }
  TIndexHeader header;
  Cursor->DataTable()->GetIndexHeader(header);
  EXPECT_EQ(header.NextFreePage, 0);
  EXPECT_EQ(header.NextEndingPage, 1);
  // Appended in an order that is neither that of the names nor that of the codes. The primary walk
  // must give quince, fig, lime, while ByName gives fig, lime, quince.
  Append(9, "quince");
  Append(4, "fig");
  Append(6, "lime");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as emptied" : "after reopening");
    EXPECT_EQ(Cursor->DataTable()->RecordCount(), 3);
    EXPECT_EQ(Names("ByName"), (std::vector<std::string>{"fig", "lime", "quince"}));
    EXPECT_EQ(Names(""), (std::vector<std::string>{"quince", "fig", "lime"}));
    // Taken once in primary order, then looked up through both indexes, so each index has to find
    // records it didn't supply itself.
    const std::vector<std::vector<std::uint8_t>> records = Records(*Cursor, "");
    ASSERT_EQ(records.size(), 3u);
    for (const std::string index : {"", "ByName"}) {
      Cursor->SetIndexName(index);
      for (const std::vector<std::uint8_t>& record : records) {
        std::vector<std::uint8_t> found(Cursor->RecordSize());
        EXPECT_TRUE(Cursor->Find(false, record.data(), 0, false, 0, found.data()))
            << "index '" << index << "', " << NameOf(*Cursor, record);
        // A find that answers true but lands on another record is caught here.
        EXPECT_EQ(NameOf(*Cursor, found), NameOf(*Cursor, record));
        // On the leading field only, and by the whole key without ranges.
        EXPECT_TRUE(Cursor->Find(false, record.data(), 1, false, 0, found.data()))
            << "index '" << index << "', " << NameOf(*Cursor, record);
        EXPECT_EQ(NameOf(*Cursor, found), NameOf(*Cursor, record));
        EXPECT_TRUE(Cursor->ExactFind(record.data(), found.data()))
            << "index '" << index << "', " << NameOf(*Cursor, record);
      }
      // Backwards too, from the end of the index.
      Cursor->SetToEnd();
      // SetToEnd has moved the cursor away from where the last find left it, so the walk back has
      // to pass all three records.
      std::vector<std::uint8_t> record(Cursor->RecordSize());
      std::int32_t count = 0;
      while (Cursor->GetPriorRecord(record.data()) == 0) ++count;
      EXPECT_EQ(count, 3) << "index '" << index << "'";
    }
    // Reopening at the end of the first pass makes the second one repeat the checks on a table
    // opened anew. After the second pass it leaves the cursor open for TearDown.
    Cursor->CloseCursor();
    Cursor->OpenCursor();
  }
}

TEST_F(CursorIndexesTest, SpaceStatisticsCountKeys) {
  std::int32_t internal_count = 0, internal_space = 0, external_count = 0, external_space = 0,
               keys = 0;
  // Position 1 is ByName, which has one key for each of the three records; the shared code 7 plays
  // no part in it.
  Cursor->GetIndexSpaceStats(1, internal_count, internal_space, external_count, external_space,
                             keys);
  EXPECT_EQ(keys, 3);
  EXPECT_EQ(external_count, 1);
  // No index stands at position 9, and asking for it is an error rather than a set of zero counts.
  EXPECT_EQ(ErrorCodeOf([&] {
              Cursor->GetIndexSpaceStats(9, internal_count, internal_space, external_count,
                                         external_space, keys);
            }),
            ROVIDA_OUTOFRANGE);
}

}  // namespace
}  // namespace rovida
