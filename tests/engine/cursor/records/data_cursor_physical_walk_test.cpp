// A walk in physical order steps onto the next slot and reads it in line;
// a cursor with a calculated field goes the general way. Both read the
// same records, in the same order, while another cursor deletes, renames
// and adds records ahead of the walk, with or without a filter, with the
// records cached and past the cache; both end and step back alike.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::CreateKeyedTable;
using testing_support::TwiceTheCode;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;
constexpr std::int32_t kRows = 3000;

class CursorPhysicalWalkTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    TDataCursor& table = CreateKeyedTable(*Directory, "codes", 0,
                                          {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20)});
    for (std::int32_t code = 1; code <= kRows; ++code) {
      std::vector<std::uint8_t> record = Record(table, code);
      table.AppendRecord(record.data());
    }
    table.Destroy();
  }

  void TearDown() override {
    TDataCursor::SetExpressionFieldEvaluator(nullptr);
    CursorFolderTest::TearDown();
  }

  static std::vector<std::uint8_t> Record(TDataCursor& C, std::int32_t Code) {
    std::vector<std::uint8_t> record(C.RecordSize());
    C.InitRecord(record.data());
    C.PutField(kCode, record.data(), &Code);
    return record;
  }

  static std::int32_t CodeOf(TDataCursor& C, const std::vector<std::uint8_t>& Record) {
    std::int32_t code = 0;
    bool blank = false;
    C.GetField(kCode, Record.data(), &code, blank);
    return code;
  }

  static std::string NameOf(TDataCursor& C, const std::vector<std::uint8_t>& Record) {
    std::array<char, 21> name{};
    bool blank = false;
    C.GetField(kName, Record.data(), name.data(), blank);
    return std::string(name.data());
  }

  TDataCursor& Open(std::uint8_t IndexPos) {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName("codes");
    cursor.OpenCursor();
    cursor.SetIndexPos(IndexPos);
    return cursor;
  }
};

TEST_F(CursorPhysicalWalkTest, AWalkReadsWhatTheGeneralStepsRead) {
  InstallCursorExpressionServices();
  TDataCursor::SetExpressionFieldEvaluator(TwiceTheCode);
  TDataEngine& engine = GetDataEngine();
  const std::int32_t data_bytes = engine.MaxDataBufferSize();
  struct TRestore {
    TDataEngine& Engine;
    std::int32_t Bytes;
    ~TRestore() { Engine.SetMaxDataBufferSize(Bytes); }
  } restore{engine, data_bytes};
  std::int32_t round = 0;
  for (const bool filtered : {false, true}) {
    for (const std::int32_t cache : {data_bytes, 8 << 20}) {
      ++round;
      SCOPED_TRACE(std::to_string(filtered) + " " + std::to_string(cache));
      engine.SetMaxDataBufferSize(cache);
      TDataCursor& walk = Open(kIndexPosPhysical);
      TDataCursor& general = Open(kIndexPosPhysical);
      TDataCursor& other = Open(0);
      // The general walk's view adds a calculated field.
      std::vector<TFieldDefinition> view = {*general.GetFieldDefinitionByPos(kCode),
                                            *general.GetFieldDefinitionByPos(kName)};
      TFieldDefinition twice = MakeField("Twice", kDataTypeInteger);
      twice.FieldNum = 99;
      twice.ExpressionField = true;
      twice.ExpressionTokens = 1;
      view.push_back(twice);
      general.SetFieldMapping(static_cast<std::uint16_t>(view.size()), view);
      ASSERT_TRUE(general.HasExpressionFields());
      if (filtered) {
        // All but the ends of the table and a run in its middle.
        for (TDataCursor* cursor : {&walk, &general}) {
          TFilter* filter = nullptr;
          cursor->AddFilter(0, "(Code > 2 AND Code < 1400) OR (Code > 1410 AND Code < 2990)", nullptr, false, nullptr,
                            false, true, false, false, filter);
          cursor->ActivateFilter(filter);
        }
      }
      std::vector<std::uint8_t> a(walk.RecordSize());
      std::vector<std::uint8_t> b(general.RecordSize());
      std::vector<std::uint8_t> found(other.RecordSize());
      walk.SetToBegin();
      general.SetToBegin();
      std::int32_t steps = 0;
      for (;;) {
        const std::uint16_t code = walk.GetNextRecord(a.data());
        ASSERT_EQ(code, general.GetNextRecord(b.data())) << steps;
        if (code != 0) break;
        ++steps;
        ASSERT_EQ(CodeOf(walk, a), CodeOf(general, b)) << steps;
        ASSERT_EQ(NameOf(walk, a), NameOf(general, b)) << steps;
        ASSERT_EQ(walk.RecordNumber(), general.RecordNumber()) << steps;
        // Ahead of both walks: the next codes lie in the next slots.
        const std::int32_t next = CodeOf(walk, a) + 1;
        std::vector<std::uint8_t> key = Record(other, next);
        if (steps % 53 == 5 && other.Find(false, key.data(), 1, false, 0, found.data())) {
          other.DeleteRecord(found.data());
        } else if (steps % 53 == 20 && other.Find(false, key.data(), 1, false, 0, found.data())) {
          bool held = false;
          ASSERT_EQ(other.GetCurrentRecordForChange(found.data(), held), 0);
          const std::string name = "renamed-" + std::to_string(next);
          other.PutField(kName, found.data(), name.c_str());
          other.ModifyRecord(found.data());
        } else if (steps % 53 == 35) {
          // A code of its own each round.
          std::vector<std::uint8_t> added = Record(other, -(round * 10000 + next));
          other.AppendRecord(added.data());
        } else if (steps % 131 == 60) {
          ASSERT_EQ(walk.GetPriorRecord(a.data()), general.GetPriorRecord(b.data()));
          ASSERT_EQ(CodeOf(walk, a), CodeOf(general, b));
          ASSERT_EQ(walk.GetNextRecord(a.data()), general.GetNextRecord(b.data()));
          ASSERT_EQ(CodeOf(walk, a), CodeOf(general, b));
        }
      }
      EXPECT_GT(steps, filtered ? kRows / 4 : kRows / 2);
      ASSERT_EQ(walk.GetPriorRecord(a.data()), 0);
      ASSERT_EQ(general.GetPriorRecord(b.data()), 0);
      EXPECT_EQ(CodeOf(walk, a), CodeOf(general, b));
      other.Destroy();
      general.Destroy();
      walk.Destroy();
    }
  }
}

}  // namespace
}  // namespace rovida
