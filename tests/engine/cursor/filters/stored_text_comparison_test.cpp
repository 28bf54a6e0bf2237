// A text field compared with a constant (whole, on leading characters, case
// folded, under a locale or none) is answered from the stored field exactly
// as the expression evaluator answers it, nodes included.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/cursor/filters/filter_expression_services.h"
#include "engine/cursor/filters/stored_text_comparison.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::CreateKeyedTable;

constexpr std::uint16_t kName = 2;

class StoredTextComparisonTest : public CursorFolderTest {
 protected:
  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Each locale gets a table of its own, names0 and names1046, so the second can be created while
  // the first one's files are still in the folder. The earlier cursor is destroyed here because
  // TearDown sees only the last one.
  void Open(std::int32_t LocaleID) {
    if (Cursor != nullptr) Cursor->Destroy();
    Cursor = &CreateKeyedTable(*Directory, "names" + std::to_string(LocaleID), LocaleID,
                               {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20)});
  }

  // The record lives in this buffer and is never appended. A null Name skips PutField and leaves
  // the field blank, a different case from the empty string.
  std::vector<std::uint8_t> Record(const char* Name) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    if (Name != nullptr) {
      // Twenty characters and a terminator: snprintf cuts whatever is longer, so the text fits the
      // field's length.
      std::array<char, 21> text{};
      std::snprintf(text.data(), text.size(), "%s", Name);
      Cursor->PutField(kName, record.data(), text.data());
    }
    return record;
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(StoredTextComparisonTest, AnswersAsTheEvaluator) {
  InstallCursorExpressionServices();
  TFilterExpressionServices& services = *FilterExpressionServices();
  // The accented name is written as two literals because b and c are hex digits and would
  // otherwise be read as part of the escape.
  const char* names[] = {"abc-1", "ABC-2", "abd", "ab", "abc", "", nullptr, "\xC1" "bc", "abc  ", "abcd", "abc-12",
                         "abcdefghijklmnopqrst"};
  const char* conditions[] = {"Name = 'abc*'", "Name = 'abc'", "Name <> 'abc*'", "Name = 'ab'",
                              "Name = ''",     "Name <> ''",   "Name = 'ABC*'",  "Name = '*'",
                              "Name = 'abc-12*'", "Name = 'abcd'",
                              // The whole field, and more than it holds.
                              "Name = 'abcdefghijklmnopqrst'", "Name = 'abcdefghijklmnopqrst*'",
                              "Name = 'abcdefghijklmnopqrstuv'", "Name = 'abcdefghijklmnopqrstuv*'"};
  for (const std::int32_t locale : {0, 1046}) {
    Open(locale);
    for (const char* condition : conditions) {
      for (const bool case_insensitive : {false, true}) {
        SCOPED_TRACE(std::to_string(locale) + " " + condition + (case_insensitive ? " no case" : ""));
        TExpTokenPtr tree = services.PrepareFilterText(*Cursor, condition, case_insensitive, false);
        TStoredTextComparison comparison;
        const bool prepared = comparison.Prepare(*Cursor, *tree, Cursor->LocaleID());
        // Leading characters always take this way; whole texts where the
        // parser leaves them a comparison node.
        if (std::string(condition).find("c*") != std::string::npos) {
          // Just the two conditions on 'abc*' contain "c*", since the search minds case and passes
          // over 'ABC*'. The others may stay unprepared and are then skipped.
          ASSERT_TRUE(prepared);
        }
        if (!prepared) continue;
        for (const char* name : names) {
          SCOPED_TRACE(name == nullptr ? "<blank>" : name);
          std::vector<std::uint8_t> record = Record(name);
          // The evaluator goes first, and its answer, field text and null flag are copied out,
          // because SettleNodes is then checked on the nodes of this same tree.
          services.EvaluateExpression(*tree, record.data(), Cursor, &TDataCursor::GetFilterFieldValue,
                                      Cursor->LocaleID());
          // A null result counts as false, so that it can be compared with the plain yes or no of
          // Holds.
          const bool evaluated = !tree->FIsNull && NodeTruth(*tree);
          const std::string field_text(NodeText(*tree->LeftExpToken()));
          const bool field_null = tree->LeftExpToken()->FIsNull;
          EXPECT_EQ(comparison.Holds(record.data()), evaluated);
          comparison.SettleNodes();
          // After SettleNodes the tree must read as the evaluator left it, for code that looks at
          // the nodes instead of at the result of Holds.
          EXPECT_EQ(!tree->FIsNull && NodeTruth(*tree), evaluated);
          EXPECT_EQ(std::string(NodeText(*tree->LeftExpToken())), field_text);
          EXPECT_EQ(tree->LeftExpToken()->FIsNull, field_null);
        }
      }
    }
  }
}

}  // namespace
}  // namespace rovida
