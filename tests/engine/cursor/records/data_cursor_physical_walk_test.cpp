// A walk in physical order steps onto the next slot and reads it in line;
// a cursor with a calculated field goes the general way. Both read the
// same records, in the same order, while another cursor deletes, renames
// and adds records ahead of the walk, with or without a filter, with the
// records cached and past the cache; both end and step back alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/walk_pair.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CodeRecord;
using testing_support::CreateKeyedTable;
using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::OpenCodes;
using testing_support::TAheadChange;

constexpr std::int32_t kRows = 3000;

class CursorPhysicalWalkTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    TDataCursor& table = CreateKeyedTable(*Directory, "codes", 0,
                                          {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20)});
    for (std::int32_t code = 1; code <= kRows; ++code) {
      std::vector<std::uint8_t> record = CodeRecord(table, code);
      table.AppendRecord(record.data());
    }
    table.Destroy();
  }

  void TearDown() override {
    TDataCursor::SetExpressionFieldEvaluator(nullptr);
    CursorFolderTest::TearDown();
  }
};

TEST_F(CursorPhysicalWalkTest, AWalkReadsWhatTheGeneralStepsRead) {
  InstallCursorExpressionServices();
  TDataCursor::SetExpressionFieldEvaluator(testing_support::TwiceTheCode);
  const testing_support::TDataCacheScope cache_scope;
  std::int32_t round = 0;
  for (const bool filtered : {false, true}) {
    for (const std::int32_t cache : cache_scope.Sizes()) {
      ++round;
      SCOPED_TRACE(std::to_string(filtered) + " " + std::to_string(cache));
      GetDataEngine().SetMaxDataBufferSize(cache);
      TDataCursor& walk = OpenCodes(*Directory, kIndexPosPhysical);
      TDataCursor& general = OpenCodes(*Directory, kIndexPosPhysical);
      TDataCursor& other = OpenCodes(*Directory, 0);
      // The general walk's view adds a calculated field.
      std::vector<TFieldDefinition> view = {*general.GetFieldDefinitionByPos(1), *general.GetFieldDefinitionByPos(2)};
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
          cursor->AddFilter(0, "(Code > 2 AND Code < 1400) OR (Code > 1410 AND Code < 2990)", nullptr, false,
                            nullptr, false, true, false, false, filter);
          cursor->ActivateFilter(filter);
        }
      }
      // Ahead of both walks: the next codes lie in the next slots.
      std::int32_t steps = 0;
      testing_support::WalkTogether(walk, general, true, steps, [&](std::int32_t Step, std::int32_t Code) {
        if (Step % 53 == 5) testing_support::ChangeAhead(other, TAheadChange::Delete, Code + 1);
        if (Step % 53 == 20) testing_support::ChangeAhead(other, TAheadChange::Rename, Code + 1);
        if (Step % 53 == 35) {
          // A code of its own each round, in a slot past the end.
          std::vector<std::uint8_t> added = CodeRecord(other, -(round * 10000 + Code));
          other.AppendRecord(added.data());
        }
      });
      EXPECT_GT(steps, filtered ? kRows / 4 : kRows / 2);
      other.Destroy();
      general.Destroy();
      walk.Destroy();
    }
  }
}

}  // namespace
}  // namespace rovida
