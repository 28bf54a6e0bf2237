// A walk in index order that catches up with another session's commit
// which moved the record the walker stands on to another key, or deleted
// it: the walk goes on from the key the record had, to the record after it
// there, neither passing one nor taking one again. The record the cursor
// then stands on, once read as the current one, is passed by the next step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CreateKeyedTable;
using testing_support::CursorFolderTest;
using testing_support::MakeField;

constexpr std::uint16_t kCode = 1;
// Codes 10, 20 .. 100, in one leaf.
constexpr std::int32_t kRows = 10;

class CursorCatchUpMovedKeyTest : public CursorFolderTest {
 protected:
  // A new table of codes 10, 20 .. 100 named Name, which Open opens.
  void NewTable(const std::string& Name) {
    Table = Name;
    TDataCursor& maker = CreateKeyedTable(*Directory, Name, 0, {MakeField("Code", kDataTypeInteger)});
    std::vector<std::uint8_t> record(maker.RecordSize());
    for (std::int32_t i = 1; i <= kRows; ++i) {
      maker.InitRecord(record.data());
      const std::int32_t code = 10 * i;
      maker.PutField(kCode, record.data(), &code);
      maker.AppendRecord(record.data());
    }
    maker.Destroy();
  }

  TDataCursor& Open(TDataDirectory& In) {
    TDataCursor& cursor = TDataCursor::Create(In);
    cursor.SetTableName(Table);
    cursor.OpenCursor();
    cursor.SetIndexPos(0);
    return cursor;
  }

  std::string Table;

  static std::int32_t CodeOf(TDataCursor& Cursor, const std::uint8_t* Record) {
    std::int32_t code = -1;
    bool blank = false;
    Cursor.GetField(kCode, Record, &code, blank);
    return code;
  }
};

TEST_F(CursorCatchUpMovedKeyTest, TheWalkGoesOnFromTheKeyTheRecordLeft) {
  constexpr std::int32_t kDeleted = -1;
  struct {
    const char* Label;
    bool Forward;
    std::int32_t NewCode;  // kDeleted: the record is deleted
    bool ReadCurrent;      // the current record read before the steps
    // The codes read after 30 (70 backwards), the current record's first.
    std::vector<std::int32_t> Rest;
  } const cases[] = {
      {"forward, moved behind", true, 5, false, {40, 50, 60, 70, 80, 90, 100}},
      {"forward, moved ahead", true, 1000, false, {40, 50, 60, 70, 80, 90, 100, 1000}},
      {"forward, deleted", true, kDeleted, false, {40, 50, 60, 70, 80, 90, 100}},
      {"forward, deleted, current read", true, kDeleted, true, {40, 50, 60, 70, 80, 90, 100}},
      {"backward, moved ahead", false, 1000, false, {60, 50, 40, 30, 20, 10}},
      {"backward, moved behind", false, 5, false, {60, 50, 40, 30, 20, 10, 5}},
      {"backward, deleted", false, kDeleted, false, {60, 50, 40, 30, 20, 10}},
  };
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  int table = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    NewTable("codes" + std::to_string(++table));
    const std::int32_t stand = c.Forward ? 30 : 70;
    TDataCursor& walker = Open(*Directory);
    std::vector<std::uint8_t> record(walker.RecordSize());
    const auto step = [&] {
      return c.Forward ? walker.GetNextRecord(record.data()) : walker.GetPriorRecord(record.data());
    };
    if (c.Forward)
      walker.SetToBegin();
    else
      walker.SetToEnd();
    while (step() == 0 && CodeOf(walker, record.data()) != stand) {
    }
    ASSERT_EQ(CodeOf(walker, record.data()), stand);

    // The other session changes the record the walker stands on.
    TDataCursor& writer = Open(other);
    std::vector<std::uint8_t> changed(writer.RecordSize());
    writer.SetToBegin();
    while (writer.GetNextRecord(changed.data()) == 0 && CodeOf(writer, changed.data()) != stand) {
    }
    if (c.NewCode == kDeleted) {
      writer.DeleteRecord(changed.data());
    } else {
      bool held = false;
      ASSERT_EQ(writer.GetCurrentRecordForChange(changed.data(), held), 0);
      writer.PutField(kCode, changed.data(), &c.NewCode);
      writer.ModifyRecord(changed.data());
    }
    writer.Destroy();
    // This session's table catches up through another cursor: the walker's
    // next step starts with catching up itself.
    TDataCursor& refresher = Open(*Directory);
    refresher.Refresh();
    refresher.Destroy();

    std::vector<std::int32_t> rest;
    if (c.ReadCurrent) {
      ASSERT_EQ(walker.GetCurrentRecord(record.data(), false), 0);
      rest.push_back(CodeOf(walker, record.data()));
    }
    while (step() == 0) rest.push_back(CodeOf(walker, record.data()));
    EXPECT_EQ(rest, c.Rest);
    walker.Destroy();
  }
}

}  // namespace
}  // namespace rovida
