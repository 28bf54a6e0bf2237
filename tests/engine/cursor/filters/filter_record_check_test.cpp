// A filter's record check kept from record to record answers every record
// as a check prepared for that record alone does, nodes included, and once
// told to forget it follows the constants' new values. It vouches for an
// index's keys selecting what it accepts only where they compare as it does.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/cursor/filters/filter_expression_services.h"
#include "engine/cursor/filters/filter_record_check.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::CreateKeyedTable;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;

class FilterRecordCheckTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
    Cursor = &CreateKeyedTable(*Directory, "checked", 0,
                               {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20)});
  }
  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  std::vector<std::uint8_t> Record(std::int32_t Code, const char* Name) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(kCode, record.data(), &Code);
    if (Name != nullptr) {
      std::array<char, 21> text{};
      std::snprintf(text.data(), text.size(), "%s", Name);
      Cursor->PutField(kName, record.data(), text.data());
    }
    return record;
  }

  TExpTokenPtr Tree(const char* Condition) {
    return FilterExpressionServices()->PrepareFilterText(*Cursor, Condition, false, false);
  }

  // The answer of a check made for this record alone.
  bool Fresh(TExpToken& Tree, std::vector<std::uint8_t>& Record) {
    TRecordsBitmap bitmap;
    return Cursor->EvaluateFilterRecord(Record.data(), 0, nullptr, 0, &Tree, bitmap);
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(FilterRecordCheckTest, AnswersEachRecordAsAFreshCheck) {
  struct TCase {
    const char* Condition;
    bool Compares;  // answered from the stored field
  };
  const TCase cases[] = {{"Code > 3", true}, {"Code BETWEEN 2 AND 4", true}, {"Name = 'ab*'", true},
                         {"Name <> 'ab*'", true}, {"Code + 1 > 3", false}};
  const std::pair<std::int32_t, const char*> rows[] = {{1, "abc"}, {5, "xyz"}, {3, nullptr}, {4, "ab"},
                                                        {2, "abd"}, {7, "abc"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Condition);
    TExpTokenPtr kept_tree = Tree(c.Condition);
    TExpTokenPtr fresh_tree = Tree(c.Condition);
    TFilterRecordCheck check;
    TRecordsBitmap bitmap;
    for (const auto& [code, name] : rows) {
      SCOPED_TRACE(code);
      std::vector<std::uint8_t> record = Record(code, name);
      const bool expected = Fresh(*fresh_tree, record);
      EXPECT_EQ(check.Compares(*Cursor, *kept_tree, Cursor->LocaleID()), c.Compares);
      EXPECT_EQ(Cursor->EvaluateFilterRecord(record.data(), 0, nullptr, 0, kept_tree.get(), bitmap, &check),
                expected);
      // The nodes as the fresh check left them.
      EXPECT_EQ(kept_tree->FIsNull, fresh_tree->FIsNull);
      EXPECT_EQ(NodeTruth(*kept_tree), NodeTruth(*fresh_tree));
      const TExpToken* kept_field = kept_tree->LeftExpToken();
      const TExpToken* fresh_field = fresh_tree->LeftExpToken();
      if (kept_field != nullptr && fresh_field != nullptr && kept_field->FFieldNumber == kName) {
        EXPECT_EQ(kept_field->FIsNull, fresh_field->FIsNull);
        EXPECT_EQ(std::string(NodeText(*kept_field)), std::string(NodeText(*fresh_field)));
      }
    }
  }
}

TEST_F(FilterRecordCheckTest, AfterForgetTheNewConstantsCount) {
  struct TCase {
    const char* Before;
    const char* After;
  };
  const TCase cases[] = {{"Code > 3", "Code > 6"}, {"Name = 'ab*'", "Name = 'xy*'"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Before);
    TExpTokenPtr tree = Tree(c.Before);
    TExpTokenPtr after = Tree(c.After);
    TFilterRecordCheck check;
    TRecordsBitmap bitmap;
    std::vector<std::uint8_t> low = Record(5, "abc");
    std::vector<std::uint8_t> high = Record(7, "xyz");
    ASSERT_TRUE(Cursor->EvaluateFilterRecord(low.data(), 0, nullptr, 0, tree.get(), bitmap, &check));
    // The constant takes the other condition's value, as a kept statement's
    // filter is given its new parameters.
    tree->RightExpToken()->CopyValue(*after->RightExpToken());
    check.Forget();
    EXPECT_FALSE(Cursor->EvaluateFilterRecord(low.data(), 0, nullptr, 0, tree.get(), bitmap, &check));
    EXPECT_TRUE(Cursor->EvaluateFilterRecord(high.data(), 0, nullptr, 0, tree.get(), bitmap, &check));
  }
}

TEST_F(FilterRecordCheckTest, VouchesForAnIndexsKeysOnlyWhereTheyCompareAsItDoes) {
  // A table with a locale beside the one without: its keys compare by the
  // locale's order, not byte for byte.
  TDataCursor& localed = testing_support::CreateKeyedTable(
      *Directory, "localed", 1046, {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 20)});
  struct TCase {
    const char* Condition;
    bool CaseInsensitive;
    bool Localed;
    bool Vouches;
  };
  const TCase cases[] = {{"Code = 3", false, false, true},        {"Code > 3", false, false, false},
                         {"Name = 'ab*'", false, false, true},    {"Name <> 'ab*'", false, false, false},
                         {"Name = 'ab*'", true, false, false},    {"Name = 'ab*'", false, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Condition) + (c.CaseInsensitive ? " ignoring case" : "") +
                 (c.Localed ? " with a locale" : ""));
    TDataCursor& cursor = c.Localed ? localed : *Cursor;
    TExpTokenPtr tree = FilterExpressionServices()->PrepareFilterText(cursor, c.Condition, c.CaseInsensitive, false);
    TFilterRecordCheck check;
    ASSERT_TRUE(check.Compares(cursor, *tree, cursor.LocaleID()));
    EXPECT_EQ(check.SelectsAsIndexKeys(), c.Vouches);
  }
  localed.Destroy();
}

}  // namespace
}  // namespace rovida
