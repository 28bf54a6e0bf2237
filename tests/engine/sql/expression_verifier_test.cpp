/*
 * Checks what verification does to a parsed filter: the types and sizes it gives the nodes, the
 * rewriting of Boolean columns, the conversion of date text, and the wording of type errors. The
 * Verify helper returns either a summary of the root node or the error message, so a table of
 * cases can compare plain strings. Tests that look deeper into the tree call the harness directly
 * and keep the tree. Nothing is evaluated here, so column values play no part.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/sql/expression_harness.h"

namespace rovida {
namespace {

using testing::SampleTable;

// The message of the verification error, or "type size subtype" of the root.
std::string Verify(const std::string& Text, bool TransformBooleans = false) {
  testing::TTestTable table = SampleTable();
  try {
    // Parsing is inside the try block too, so a syntax error would also come back as a message.
    TExpTokenPtr tree = testing::ParseFilter(Text);
    testing::VerifyFilter(*tree, table, TransformBooleans);
    // The root carries the type of the whole expression, so "Sold - Sold" gives "Integer 4 0".
    return std::string(testing::TypeName(tree->FDataType)) + " " + std::to_string(tree->DataSize()) + " " +
           std::to_string(tree->FSubType);
  } catch (const EROVIDAEngineError& e) {
    // Checked in the helper, so each case that ends in an error also checks the code.
    EXPECT_EQ(e.ErrorCode(), ROVIDA_INVALIDFILTER);
    return e.ErrorMessage();
  }
}

// The operand named in a message is the one that was refused. In "Name = 5" the column decides
// what is expected and the 5 is refused. In "Active > FALSE" the column itself is refused, since
// Boolean is not among the types the operator accepts.
TEST(ExpressionVerifier, TypeErrorsNameTheExpectedTypes) {
  struct TCase {
    const char* text;
    const char* message;
  } cases[] = {
      {"Name = 5",
       "Expected NULL, FixedChar, GUID, String, Memo, or BLOB expression but instead found 5 in filter expression"},
      {"Sold = 'abc'", "Expected NULL, Date, Time, or Timestamp expression but instead found 'abc' in filter expression"},
      {"Active > FALSE",
       "Expected NULL, FixedChar, GUID, String, Bytes, VarBytes, SmallInt, Word, AutoInc, Integer, LargeInt, "
       "Currency, Float, BCD, Date, Time, Timestamp, Memo, or BLOB expression but instead found Active in filter "
       "expression"},
      {"Qty AND Active", "Expected NULL, Boolean expression but instead found Qty in filter expression"},
      {"Unknown = 1", "Expected column name but instead found Unknown in filter expression"},
      {"TEXTSEARCH('x' IN 'y')", "Expected column name but instead found 'y' in filter expression"},
      {"COALESCE(NULL, NULL)",
       "At least one of the COALESCE expression arguments must be a non-NULL value in filter expression"},
      {"CAST(Qty AS VARCHAR(0))",
       "Length argument must be greater than 0 and less than or equal to 512 in filter expression"},
      {"CAST(Qty AS VARCHAR(513))",
       "Length argument must be greater than 0 and less than or equal to 512 in filter expression"},
      {"CAST(Name AS WIDECHAR(257))",
       "Length argument must be greater than 0 and less than or equal to 512 in filter expression"},
      {"CAST(Qty AS DECIMAL(10,5))",
       "Scale argument must be an integer less than or equal to 4 but greater than or equal to 0 in filter "
       "expression"},
      {"Sold + Sold", "Expected NULL, SmallInt, Word, AutoInc, Integer, or LargeInt expression but instead found Sold in "
                      "filter expression"},
      {"SUBSTRING(Qty FROM 1)", "Expected NULL, Memo expression but instead found Qty in filter expression"},
      {"EXTRACT(YEAR FROM 'abc')",
       "Expected NULL, Date, Time, or Timestamp expression but instead found 'abc' in filter expression"},
  };
  for (const auto& c : cases) EXPECT_EQ(Verify(c.text), c.message) << c.text;
}

// String sizes count a closing zero: 'ab' + 'cde' is 2 + 3 + 1 = 6, and REPEAT('ab', 3) is 2 * 3 +
// 1 = 7. COALESCE skips the NULL and takes the type that holds both 1 and 2.5. MOD of two SmallInt
// columns widens to Integer.
TEST(ExpressionVerifier, ResultTypesAndSizes) {
  struct TCase {
    const char* text;
    const char* result;  // type, size, subtype
  } cases[] = {
      {"Sold - Sold", "Integer 4 0"},
      {"Stamp - Sold", "Float 8 0"},
      {"Money * 2", "Float 8 21"},
      {"'ab' + 'cde'", "String 6 0"},
      {"Price + 2", "BCD 34 0"},
      {"CAST(Name AS WIDECHAR(256))", "String 257 32"},
      {"CAST(Qty AS VARCHAR(10))", "String 11 0"},
      {"COALESCE(NULL, 1, 2.5)", "Float 8 0"},
      {"REPEAT('ab', 3)", "String 7 0"},
      {"MOD(Small, Small)", "Integer 4 0"},
      {"CEILING(Ratio)", "LargeInt 8 0"},
      {"Qty IN (1, 2)", "Boolean 2 0"},
      {"Sold = '2024-01-31'", "Boolean 2 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Verify(c.text), c.result) << c.text;
}

// A bare Boolean column used as a condition becomes "Active = TRUE", so later steps find a
// comparison with two operands.
TEST(ExpressionVerifier, BooleanColumnsBecomeComparisonsWithTrue) {
  testing::TTestTable table = SampleTable();
  TExpTokenPtr tree = testing::ParseFilter("Active");
  testing::VerifyFilter(*tree, table, true);
  ASSERT_EQ(tree->FTokenType, etBINARY);
  EXPECT_EQ(tree->FTokenOperator, eoEQ);
  // ASSERT ends the test here if the operand is missing; the next line would otherwise follow a
  // null pointer.
  ASSERT_NE(tree->LeftExpToken(), nullptr);
  EXPECT_EQ(tree->LeftExpToken()->FFieldName, "Active");
  EXPECT_EQ(tree->RightExpToken()->FTokenLiteral, "TRUE");

  // Inside IF the column is an operand, not a condition.
  tree = testing::ParseFilter("IF(Active THEN 1 ELSE 2) = 1");
  testing::VerifyFilter(*tree, table, true);
  // The condition is argument 0 of the IF node and must still be the plain field, not a
  // comparison.
  EXPECT_EQ(tree->LeftExpToken()->GetArgument(0)->FTokenType, etFIELD);

  // With rewriting on, an Integer column is accepted as a condition. Without it, "Qty AND Active"
  // is a type error, as the first test shows.
  EXPECT_EQ(Verify("Active AND Qty", true), "Boolean 2 0");
}

// Text compared with a Date column is converted during verification, so evaluation compares two
// day numbers. The constant changes type and size, while its literal keeps the quoted source text.
TEST(ExpressionVerifier, DateTextBecomesADateValue) {
  testing::TTestTable table = SampleTable();
  TExpTokenPtr tree = testing::ParseFilter("Sold = '2024-01-31'");
  testing::VerifyFilter(*tree, table, false);
  const TExpToken& constant = *tree->RightExpToken();
  EXPECT_EQ(constant.FDataType, kDataTypeDate);
  EXPECT_EQ(constant.DataSize(), 4);
  EXPECT_EQ(constant.FTokenLiteral, "'2024-01-31'");
  EXPECT_EQ(GetInt32Value(NodeValue(constant)), EncodeDayNumber(2024, 1, 31));
}

// These texts are the building blocks of the "Expected ..." messages. Data types put "or" before
// the last name only when more than one type follows NULL, so the Boolean set reads "NULL,
// Boolean". Token types use "or" with just two entries.
TEST(ExpressionVerifier, TypeSetTexts) {
  EXPECT_EQ(TExpressionVerifier::DataTypesText(type_sets::kDateTime), "NULL, Date, Time, or Timestamp expression");
  EXPECT_EQ(TExpressionVerifier::DataTypesText(type_sets::kBoolean), "NULL, Boolean expression");
  EXPECT_EQ(TExpressionVerifier::TokenTypesText({etFIELD, etCONST}), "column name, or constant value");
  EXPECT_EQ(TExpressionVerifier::TokenTypesText({etCONST}), "constant value");
}

}  // namespace
}  // namespace rovida
