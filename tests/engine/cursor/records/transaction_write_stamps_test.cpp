// A write raises the table's header stamps by the same steps inside a
// transaction as outside one, and another cursor on the table catches up
// with it through them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/customer_table_fields.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::MakeIndex;
using testing_support::NumberFields;
using testing_support::customer_table::EmailOf;
using testing_support::customer_table::GetNotes;
using testing_support::customer_table::GetText;
using testing_support::customer_table::kCode;
using testing_support::customer_table::kEmail;
using testing_support::customer_table::kName;
using testing_support::customer_table::kNotes;
using testing_support::customer_table::PutNotes;
using testing_support::customer_table::PutText;
using Bytes = std::vector<std::uint8_t>;

// Codes run from 1 to this. The test spends one record per case, so it must not fall below the
// number of cases, four now.
constexpr std::int32_t kRecords = 6;

// Holds either the stamps themselves or the steps between two readings; the defaulted comparison
// takes in all three members.
struct TStamps {
  std::int32_t Data = 0, Index = 0, Blob = 0;
  bool operator==(const TStamps&) const = default;
};

TStamps StampsOf(TDataCursor& C) {
  const TDataTable& table = *C.DataTable();
  return {table.LastDataUpdateStamp(), table.LastIndexUpdateStamp(), table.LastBlobUpdateStamp()};
}

// From {7, 3, 2} to {8, 4, 2} the steps are {1, 1, 0}, so writes that start at different stamps
// can be compared.
TStamps Steps(const TStamps& Before, const TStamps& After) {
  return {After.Data - Before.Data, After.Index - Before.Index, After.Blob - Before.Blob};
}

// Code, name and notes of every record, in the order of the name index.
std::vector<std::string> ByName(TDataCursor& C) {
  std::vector<std::string> rows;
  Bytes record(C.RecordSize());
  // The cursor's own index is put back at the end, so a call leaves the order it had selected.
  const std::uint8_t saved = C.IndexPos();
  // Position 2 is the slot where SetUp puts ByName.
  C.SetIndexPos(2);
  C.SetToBegin();
  // The bound lets one row too many through: a seventh record would show up as a difference, and a
  // walk that never ended still stops there.
  while (C.GetNextRecord(record.data()) == 0 && rows.size() <= kRecords) {
    std::int32_t code = 0;
    bool blank = false;
    C.GetField(kCode, record.data(), &code, blank);
    rows.push_back(std::to_string(code) + " " + GetText(C, kName, record.data()) + " " +
                   GetNotes(C, record.data()));
  }
  C.SetIndexPos(saved);
  return rows;
}

// Two cursors on one table, opened through the same Directory: one writes, the other only reads.
class TransactionWriteStampsTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Email", kDataTypeString, 0, 40),
        MakeField("Name", kDataTypeString, 0, 20), MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0] = MakeIndex("", kCode, true);
    indexes[1] = MakeIndex("ByEmail", kEmail, true);
    indexes[2] = MakeIndex("ByName", kName, false);
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 1024, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, 2, indexes,
                        false);
    // Exclusive just for the creation: Other opens the same table below while this cursor is still
    // open.
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    Record.assign(Cursor->RecordSize(), 0);
    // Appended in code order to a new table, so record number and code agree; Modify relies on
    // that when it goes to a record by its code.
    for (std::int32_t code = 1; code <= kRecords; ++code) {
      Cursor->InitRecord(Record.data());
      Cursor->PutField(kCode, Record.data(), &code);
      PutText(*Cursor, kEmail, Record.data(), EmailOf(code));
      PutText(*Cursor, kName, Record.data(), "n" + std::to_string(code));
      Cursor->AppendRecord(Record.data());
    }
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName("items");
    Other->OpenCursor();
  }

  void TearDown() override {
    Other->Destroy();
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Edits the record of Code under its lock and writes it back; the memo
  // handle an edit of the memo opened is freed after.
  void Modify(std::int32_t Code, const std::function<void()>& Edit, bool Memo) {
    // A failed ASSERT_ returns from Modify alone, before the edit; the test itself goes on.
    ASSERT_TRUE(Cursor->SetToRecordNumber(Code));
    ASSERT_EQ(Cursor->GetCurrentRecord(Record.data(), false), 0);
    // Read again with the lock, so that Edit changes the bytes of the locked record.
    ASSERT_EQ(Cursor->GetCurrentRecord(Record.data(), true), 0);
    Edit();
    Cursor->ModifyRecord(Record.data());
    if (Memo) Cursor->FreeBlob(kNotes, Record.data(), false, false);
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
  // The one working buffer: Modify fills it, the edits of the cases change it in place, and
  // ModifyRecord writes it back.
  Bytes Record;
};

TEST_F(TransactionWriteStampsTest, AWriteRaisesTheSameStampsInsideATransactionAsOutside) {
  struct Case {
    const char* Label;
    std::function<void(const std::string&)> Edit;  // given a text of its own per write
    // Must be true when Edit writes the notes, or Modify leaves the memo handle open.
    bool Memo;
  };
  const std::vector<Case> cases = {
      {"an indexed field",
       [&](const std::string& Text) { PutText(*Cursor, kName, Record.data(), Text); }, false},
      {"a memo",
       [&](const std::string& Text) {
         // 700 times "a" outside the transaction and 700 times "b" inside: the same length, but a
         // real change both times.
         PutNotes(*Cursor, Record.data(), std::string(700, Text[0]));
       },
       true},
      {"both",
       [&](const std::string& Text) {
         PutText(*Cursor, kName, Record.data(), Text);
         PutNotes(*Cursor, Record.data(), Text);
       },
       true},
      {"nothing", [&](const std::string&) {}, false},
  };
  std::int32_t code = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case gets a record no earlier case has touched.
    ++code;
    // Also makes Other read the old rows first, so that it has something to catch up with after
    // the write.
    const std::vector<std::string> before = ByName(*Other);
    TStamps start = StampsOf(*Cursor);
    Modify(
        code, [&] { c.Edit("a" + std::to_string(code)); }, c.Memo);
    const TStamps outside = Steps(start, StampsOf(*Cursor));
    // Holds for the edit that changes nothing too: the write alone counts.
    EXPECT_EQ(outside.Data, 1);
    EXPECT_EQ(ByName(*Other), ByName(*Cursor));
    if (std::string(c.Label) != "nothing") {
      EXPECT_NE(ByName(*Other), before);
    }

    Directory->StartTransaction(false);
    // Taken after the start of the transaction, so only the write's own steps are counted.
    start = StampsOf(*Cursor);
    Modify(
        code, [&] { c.Edit("b" + std::to_string(code)); }, c.Memo);
    EXPECT_EQ(Steps(start, StampsOf(*Cursor)), outside);
    // The other cursor finds the change before the commit, on its next read.
    EXPECT_EQ(ByName(*Other), ByName(*Cursor));
    Directory->CommitTransaction(false, true, false);
    EXPECT_EQ(ByName(*Other), ByName(*Cursor));
  }
}

}  // namespace
}  // namespace rovida
