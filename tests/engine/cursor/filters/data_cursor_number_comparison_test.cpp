// A filter comparing a number field with a constant, on every kind of
// whole number and on floats, with NULLs, negative values and constants of
// the other kind: the rows shown are those the comparison rules pick (NULL
// passes only "<>"), whether the table is scanned in runs, visited record
// by record after another filter, or a record is judged again as the
// cursor reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

using Bytes = std::vector<std::uint8_t>;

// Checks what a cursor shows under a filter against an answer worked out separately in plain C++.
// RowOf makes every row from its number alone, so SetUp can store the rows and Expected can
// rebuild them later without reading the table. Shown sends filter text through the cursor, while
// OrderOf and Passes judge the same condition on the rebuilt rows, and the two code lists must
// match in order as well as content. A filter must be added, activated, walked and then dropped
// before the next one is tried.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kSmall = 2;
constexpr std::uint16_t kWhole = 3;
constexpr std::uint16_t kWord = 4;
constexpr std::uint16_t kLarge = 5;
constexpr std::uint16_t kPrice = 6;
constexpr std::int32_t kRows = 400;

struct TRow {
  std::int32_t Code = 0;
  std::optional<std::int16_t> Small;
  std::optional<std::int32_t> Whole;
  std::optional<std::uint16_t> Word;
  std::optional<std::int64_t> Large;
  std::optional<double> Price;
};

// Row i: each field NULL now and then, signs and sizes mixed.
TRow RowOf(std::int32_t I) {
  TRow row;
  row.Code = I;
  // Each nullable field uses a different prime for its NULLs, so they seldom coincide: row 11 has
  // only Small NULL, while row 143 (11 * 13) has Small and Whole NULL.
  if (I % 11 != 0) row.Small = static_cast<std::int16_t>((I * 37) % 200 - 100);
  if (I % 13 != 0) row.Whole = (I * 7919) % 4001 - 2000;
  if (I % 17 != 0) row.Word = static_cast<std::uint16_t>((I * 131) % 65536);
  // Crosses zero at row 200 and moves in steps too big for 32 bits, so the product has to be
  // formed in 64 bits.
  if (I % 19 != 0) row.Large = (static_cast<std::int64_t>(I) - 200) * 40000000000LL;
  if (I % 23 != 0) row.Price = ((I * 37) % 1000) * 0.01 - 2.5;
  return row;
}

class CursorNumberComparisonTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Small", kDataTypeSmallInt),
        MakeField("Whole", kDataTypeInteger), MakeField("Wrd", kDataTypeWord),
        MakeField("Large", kDataTypeLargeInt), MakeField("Price", kDataTypeFloat)};
    // The order of this list has to agree with kCode to kPrice, 1 to 6, because records are read
    // and written by those numbers.
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("numbers");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, 0, indexes, false);
    // Exclusive use ends before the table is opened; one test opens a second cursor on the same
    // table.
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    Directory->StartTransaction(false);
    for (std::int32_t i = 1; i <= kRows; ++i) Write(*Cursor, RowOf(i), false);
    Directory->CommitTransaction(false, true, false);
  }

  void TearDown() override {
    // Other is set only by the test that needs a second cursor. Keeping it in the fixture means it
    // is destroyed even when an ASSERT ends that test early.
    if (Other != nullptr) Other->Destroy();
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // PutField receives a bare address, so T has to be the C++ type that matches the column. An
  // empty Value is passed as a null pointer, which stores NULL.
  template <class T>
  static void Put(TDataCursor& C, Bytes& Record, std::uint16_t Field, const std::optional<T>& Value) {
    if (Value) {
      T v = *Value;
      C.PutField(Field, Record.data(), &v);
    } else {
      C.PutField(Field, Record.data(), nullptr);
    }
  }

  // Appends the row, or writes it over the current record.
  static void Write(TDataCursor& C, const TRow& Row, bool Modify) {
    // With Modify set, the cursor must already stand on the record to be replaced, since the code
    // in Row is not used to find it. A failed ASSERT here leaves only this function, not the
    // calling test.
    Bytes record(C.RecordSize());
    if (Modify) {
      ASSERT_EQ(C.GetCurrentRecord(record.data(), false), 0);
      ASSERT_EQ(C.GetCurrentRecord(record.data(), true), 0);
    } else {
      C.InitRecord(record.data());
    }
    std::int32_t code = Row.Code;
    C.PutField(kCode, record.data(), &code);
    Put(C, record, kSmall, Row.Small);
    Put(C, record, kWhole, Row.Whole);
    Put(C, record, kWord, Row.Word);
    Put(C, record, kLarge, Row.Large);
    Put(C, record, kPrice, Row.Price);
    if (Modify)
      C.ModifyRecord(record.data());
    else
      C.AppendRecord(record.data());
  }

  static std::vector<std::int32_t> Walk(TDataCursor& C) {
    std::vector<std::int32_t> codes;
    Bytes record(C.RecordSize());
    C.SetToBegin();
    // The size limit ends the walk with a failed comparison rather than an endless loop if the
    // cursor never reports its end. It leaves room for repeated rows to appear in the result.
    while (C.GetNextRecord(record.data()) == 0 && codes.size() <= 2 * kRows) {
      std::int32_t code = 0;
      bool blank = false;
      C.GetField(kCode, record.data(), &code, blank);
      codes.push_back(code);
    }
    return codes;
  }

  std::vector<std::int32_t> Shown(const std::string& Text) {
    TFilter* filter = nullptr;
    Cursor->AddFilter(0, Text, nullptr, false, nullptr, false, true, false, false, filter);
    Cursor->ActivateFilter(filter);
    std::vector<std::int32_t> codes = Walk(*Cursor);
    // Counted while the filter is still active, so the reported count is held against the rows
    // really visited. EXPECT does not return on failure, so the filter is dropped either way and
    // cannot affect the next text.
    EXPECT_EQ(Cursor->FilterRecordCount(), static_cast<std::int32_t>(codes.size()));
    Cursor->DropFilter(filter);
    return codes;
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
};

// -1, 0 or 1 of a stored value against the constant; nothing for NULL.
using TOrder = std::function<std::optional<int>(const TRow&)>;

// Both sides are widened to long double so one template serves every field type. The Large values
// reach at most 8000000000000 in size, which even a plain double holds exactly.
template <class T, class C>
TOrder OrderOf(std::optional<T> TRow::*Field, C Constant) {
  return [Field, Constant](const TRow& Row) -> std::optional<int> {
    if (!(Row.*Field)) return std::nullopt;
    const long double a = static_cast<long double>(*(Row.*Field));
    const long double b = static_cast<long double>(Constant);
    return a < b ? -1 : (a > b ? 1 : 0);
  };
}

bool Passes(const std::string& Operator, std::optional<int> Order) {
  // An empty Order means the field is NULL, and this must be settled before the value is read.
  if (!Order) return Operator == "<>";
  const int o = *Order;
  if (Operator == "=") return o == 0;
  if (Operator == "<>") return o != 0;
  if (Operator == "<") return o < 0;
  if (Operator == "<=") return o <= 0;
  if (Operator == ">") return o > 0;
  // Any operator not matched above is treated as ">=".
  return o >= 0;
}

// Codes come out ascending, so the cursor must also deliver its rows in Code order for the lists
// to be equal. Also adds a second condition; left null, it excludes nothing.
std::vector<std::int32_t> Expected(const std::string& Operator, const TOrder& Order,
                                   const std::function<bool(const TRow&)>& Also = nullptr) {
  std::vector<std::int32_t> codes;
  for (std::int32_t i = 1; i <= kRows; ++i) {
    const TRow row = RowOf(i);
    if (Passes(Operator, Order(row)) && (!Also || Also(row))) codes.push_back(i);
  }
  return codes;
}

// The constant is given twice, as filter text and inside Order, and the two must agree. Field is
// the column name used in the text, so the Word member goes with "Wrd".
struct TCase {
  std::string Field;
  std::string Constant;
  TOrder Order;
};

// Some constants hit stored values and others fall between them. Small is -7 in rows 89 and 289,
// and Large is -40000000000 in row 199, but 3 lies between row 200 (0) and row 201 (40000000000),
// so "=" finds nothing there. 40000 is above the signed 16-bit range.
std::vector<TCase> Cases() {
  return {
      {"Small", "-7", OrderOf(&TRow::Small, -7)},
      {"Small", "12", OrderOf(&TRow::Small, 12)},
      {"Whole", "0", OrderOf(&TRow::Whole, 0)},
      {"Whole", "-1999", OrderOf(&TRow::Whole, -1999)},
      {"Wrd", "40000", OrderOf(&TRow::Word, 40000)},
      {"Large", "-40000000000", OrderOf(&TRow::Large, -40000000000LL)},
      {"Large", "3", OrderOf(&TRow::Large, 3)},
      {"Price", "1", OrderOf(&TRow::Price, 1.0)},
      {"Price", "-1.3", OrderOf(&TRow::Price, -1.3)},
      {"Price", "0.37", OrderOf(&TRow::Price, 0.37)},
  };
}

const char* const kOperators[] = {"=", "<>", "<", "<=", ">", ">="};

TEST_F(CursorNumberComparisonTest, ShowsTheRowsTheComparisonRulesPick) {
  for (const TCase& c : Cases()) {
    for (const std::string op : kOperators) {
      const std::string text = c.Field + " " + op + " " + c.Constant;
      SCOPED_TRACE(text);
      EXPECT_EQ(Shown(text), Expected(op, c.Order));
    }
  }
}

TEST_F(CursorNumberComparisonTest, AfterAnotherConditionOnlyItsRowsAreJudged) {
  // The second condition is judged record by record on what the index
  // let through for the first.
  const auto low_code = [](const TRow& Row) { return Row.Code <= 150; };
  for (const TCase& c : Cases()) {
    // These two operators treat NULL in opposite ways: "<" drops it and "<>" keeps it.
    for (const std::string op : {"<", "<>"}) {
      const std::string text = "Code <= 150 AND " + c.Field + " " + op + " " + c.Constant;
      SCOPED_TRACE(text);
      EXPECT_EQ(Shown(text), Expected(op, c.Order, low_code));
    }
  }
}

struct TBetweenCase {
  std::string Field;
  std::string Low;
  std::string High;
  TOrder FromLow;
  TOrder FromHigh;
};

TEST_F(CursorNumberComparisonTest, ShowsTheRowsBetweenTwoConstants) {
  // NULL lies between nothing, so NOT BETWEEN shows it; an integer field
  // with float ends and a float field with integer ends compare as floats.
  const std::vector<TBetweenCase> cases = {
      {"Small", "-7", "12", OrderOf(&TRow::Small, -7), OrderOf(&TRow::Small, 12)},
      {"Small", "12", "-7", OrderOf(&TRow::Small, 12), OrderOf(&TRow::Small, -7)},
      {"Whole", "-1999", "0", OrderOf(&TRow::Whole, -1999), OrderOf(&TRow::Whole, 0)},
      {"Whole", "0", "0", OrderOf(&TRow::Whole, 0), OrderOf(&TRow::Whole, 0)},
      {"Whole", "-2.5", "10.5", OrderOf(&TRow::Whole, -2.5), OrderOf(&TRow::Whole, 10.5)},
      {"Wrd", "100", "40000", OrderOf(&TRow::Word, 100), OrderOf(&TRow::Word, 40000)},
      {"Large", "-40000000000", "3", OrderOf(&TRow::Large, -40000000000LL), OrderOf(&TRow::Large, 3)},
      {"Price", "-1.3", "0.37", OrderOf(&TRow::Price, -1.3), OrderOf(&TRow::Price, 0.37)},
      {"Price", "-1", "1", OrderOf(&TRow::Price, -1), OrderOf(&TRow::Price, 1)},
  };
  const auto low_code = [](const TRow& Row) { return Row.Code <= 150; };
  for (const TBetweenCase& c : cases) {
    const auto between = [&c](const TRow& Row) {
      const std::optional<int> low = c.FromLow(Row);
      const std::optional<int> high = c.FromHigh(Row);
      return low && high && *low >= 0 && *high <= 0;
    };
    for (const bool negated : {false, true}) {
      const std::string condition =
          c.Field + (negated ? " NOT BETWEEN " : " BETWEEN ") + c.Low + " AND " + c.High;
      std::vector<std::int32_t> want;
      std::vector<std::int32_t> want_low;
      for (std::int32_t i = 1; i <= kRows; ++i) {
        const TRow row = RowOf(i);
        // Skips the rows the condition rejects, in both forms. Row 11 has Small NULL, so between
        // is false: it is skipped for BETWEEN and kept for NOT BETWEEN.
        if (between(row) == negated) continue;
        want.push_back(i);
        if (low_code(row)) want_low.push_back(i);
      }
      SCOPED_TRACE(condition);
      // A scan of every record, then one of what the index let through.
      EXPECT_EQ(Shown(condition), want);
      EXPECT_EQ(Shown("Code <= 150 AND " + condition), want_low);
    }
  }
}

TEST_F(CursorNumberComparisonTest, ARecordChangedMidWalkIsJudgedAgain) {
  TFilter* filter = nullptr;
  Cursor->AddFilter(0, "Price < 0", nullptr, false, nullptr, false, true, false, false, filter);
  // Activated before Other writes, so both rows still satisfy the filter at this point.
  Cursor->ActivateFilter(filter);
  const std::vector<std::int32_t> before = Expected("<", OrderOf(&TRow::Price, 0.0));
  // Two rows are changed below, and at least two more must remain for the final walk to show.
  ASSERT_GE(before.size(), 4u);
  // Another cursor lifts one listed row above zero and makes it NULL in
  // another; this cursor reaches both afterwards.
  Other = &TDataCursor::Create(*Directory);
  Other->SetTableName("numbers");
  Other->OpenCursor();
  Bytes record(Other->RecordSize());
  // These are rows 384 (Price about -0.42, raised to 5.0) and 385 (about -0.05, set to NULL).
  // Neither passes "Price < 0" afterwards.
  for (const std::int32_t code : {before[before.size() - 2], before.back()}) {
    Other->SetToBegin();
    std::int32_t seen = 0;
    bool blank = false;
    while (seen != code && Other->GetNextRecord(record.data()) == 0) Other->GetField(kCode, record.data(), &seen, blank);
    // Write replaces whatever record Other stands on, so the search must have stopped on the right
    // one.
    ASSERT_EQ(seen, code);
    TRow row = RowOf(code);
    if (code == before.back())
      row.Price.reset();
    else
      row.Price = 5.0;
    Write(*Other, row, true);
  }
  // Only the last two codes go; the rest must still appear, in the same order.
  std::vector<std::int32_t> want(before.begin(), before.end() - 2);
  EXPECT_EQ(Walk(*Cursor), want);
  Cursor->DropFilter(filter);
}

}  // namespace
}  // namespace rovida
