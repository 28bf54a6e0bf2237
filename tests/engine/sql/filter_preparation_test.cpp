/*
 * Checks the step between verification and evaluation, in which a filter is rewritten into a form
 * that is cheaper to run for each record. Prepared returns the rewritten tree, so tests can check
 * its shape; EvaluatePrepared runs it, so they can check that the result is still right. The
 * rewrites covered are folding of column-free parts, prefix comparisons for trailing wildcards,
 * and fitting constants to the type of the other side. The last tests call the tree helpers
 * directly, mostly on trees that were only parsed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "tests/engine/sql/expression_harness.h"

namespace rovida {
namespace {

using testing::EvaluatePrepared;
using testing::SampleTable;

// Booleans are rewritten here, as in EvaluatePrepared, so both see the same tree. Errors are not
// caught and fail the calling test. The verified tree is freed on return, so the result has to
// stand on its own.
TExpTokenPtr Prepared(const std::string& Text, testing::TTestTable& Table, bool CaseInsensitive = false,
                      bool NoPartialMatch = false) {
  TExpTokenPtr tree = testing::ParseFilter(Text);
  testing::VerifyFilter(*tree, Table, true);
  return PrepareFilterExpression(*tree, &Table, &testing::TTestTable::ReadField, 0, CaseInsensitive, NoPartialMatch);
}

// A side the optimiser keeps as it is still folds when it names no column:
// it is computed once for the filter, not for every record.
TEST(FilterPreparation, ColumnFreeOperandsAreComputedOnce) {
  testing::TTestTable table = SampleTable();
  for (const char* text : {"REPEAT('ab' FOR 3) = Name", "REPEAT('ab' FOR 3) LIKE Name",
                           "UPPER('jo') IN (Name, City)", "2 * 3 BETWEEN Qty AND Small"}) {
    SCOPED_TRACE(text);
    TExpTokenPtr p = Prepared(text, table);
    // Binary nodes keep the tested value as the left operand; nodes without one keep it as
    // argument 0.
    const TExpToken* value = p->LeftExpToken() != nullptr ? p->LeftExpToken() : p->GetArgument(0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->FTokenType, etCONST);
  }
  // The left side folds to 'Jo' + 'hn' = 'John', the value of Name.
  EXPECT_EQ(EvaluatePrepared("REPEAT('Jo' FOR 1) + 'hn' = Name", table), "Boolean True");
  // Name is the pattern here and 'Jo%' the text. The percent sign in the text is no wildcard, so
  // it does not match John.
  EXPECT_EQ(EvaluatePrepared("'J' + 'o%' LIKE Name", table), "Boolean False");
  EXPECT_EQ(EvaluatePrepared("UPPER('john') IN (UPPER(Name), City)", table), "Boolean True");
  TExpTokenPtr kept = Prepared("Name = 'x' OR Qty + 1 = 6", table);
  // Qty + 1 names a column and must stay an expression, or the first record's value would serve
  // for all.
  EXPECT_NE(kept->RightExpToken()->LeftExpToken()->FTokenType, etCONST);
}

TEST(FilterPreparation, TrailingStarBecomesAPrefixComparison) {
  testing::TTestTable table = SampleTable();
  TExpTokenPtr p = Prepared("Name = 'Jo*'", table);
  EXPECT_EQ(p->FTokenType, etCOMPARE);
  // The star is dropped from the constant and only the first two characters are compared, so 'Jo*'
  // matches John.
  EXPECT_EQ(p->FPartialLength, 2);
  EXPECT_EQ(NodeText(*p->RightExpToken()), "Jo");
  // A prefix may be as long as the value: 'John*' matches John, 'Johnny*' does not. A lone
  // wildcard leaves an empty prefix, which John matches, so <> and NOT LIKE give False. The NULL
  // in Blank counts as no match, so NOT LIKE 'a%' is True for it. The CURRENT_DATE case needs a
  // system clock later than the date in Sold.
  struct TCase {
    const char* text;
    bool case_insensitive;
    bool no_partial;
    const char* expected;
  } cases[] = {
      {"Name = 'Jo*'", false, false, "Boolean True"},
      {"Name = 'Ja*'", false, false, "Boolean False"},
      {"Name = 'John*'", false, false, "Boolean True"},
      {"Name = 'Johnny*'", false, false, "Boolean False"},
      {"Name = 'Jo*'", false, true, "Boolean False"},   // compares the text 'Jo*' whole
      {"Name = '*'", false, false, "Boolean True"},
      {"Name <> '*'", false, false, "Boolean False"},
      {"Name <> 'Jo*'", false, false, "Boolean False"},
      {"Name = 'JOHN'", true, false, "Boolean True"},
      {"Name = 'JOHN'", false, false, "Boolean False"},
      {"Name = 'jo*'", true, false, "Boolean True"},
      {"Name LIKE 'Jo%'", false, false, "Boolean True"},
      {"Name LIKE 'J_%'", false, false, "Boolean True"},
      {"Name LIKE '%'", false, false, "Boolean True"},
      {"Name NOT LIKE '%'", false, false, "Boolean False"},
      {"Name NOT LIKE 'Jo%'", false, false, "Boolean False"},
      {"Blank LIKE 'a%'", false, false, "Boolean False"},
      {"Blank NOT LIKE 'a%'", false, false, "Boolean True"},
      {"Qty > 2 * 3", false, false, "Boolean False"},
      {"NOT (1 = 2)", false, false, "Boolean True"},
      {"Active", false, false, "Boolean True"},
      {"Active AND Qty", false, false, "Boolean True"},
      {"CASE WHEN Qty > 1 THEN 'a' ELSE 'b' END = 'a'", false, false, "Boolean True"},
      {"Sold < CURRENT_DATE", false, false, "Boolean True"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EvaluatePrepared(c.text, table, c.case_insensitive, c.no_partial), c.expected) << c.text;
}

// The doubled backslashes are C++ escapes, so the pattern is ab\%% with a backslash as escape. The
// first percent is text and the second the wildcard, which leaves the prefix "ab%" of length 3.
TEST(FilterPreparation, LikeRewriteKeepsEscapedWildcards) {
  testing::TTestTable table({{"Code", kDataTypeString, 0, 21, 0, "ab%x"}});
  TExpTokenPtr p = Prepared("Code LIKE 'ab\\%%' ESCAPE '\\'", table);
  ASSERT_EQ(p->FTokenType, etCOMPARE);
  EXPECT_EQ(p->FPartialLength, 3);
  EXPECT_EQ(NodeText(*p->RightExpToken()), "ab%");
  EXPECT_EQ(EvaluatePrepared("Code LIKE 'ab\\%%' ESCAPE '\\'", table), "Boolean True");
  // Here x stands where the value has a percent sign, so the prefix "abx" does not fit "ab%x".
  EXPECT_EQ(EvaluatePrepared("Code LIKE 'abx%'", table), "Boolean False");
  // Only an escaped wildcard: not rewritten.
  EXPECT_EQ(Prepared("Code LIKE '\\%' ESCAPE '\\'", table)->FTokenType, etEXTBINARY);
  // An escape inside the prefix would be compared as a character.
  EXPECT_EQ(Prepared("Code LIKE 'a\\%b%' ESCAPE '\\'", table)->FTokenType, etEXTBINARY);
  // A wildcard in the middle cannot be written as a prefix, so the node stays a LIKE.
  EXPECT_EQ(Prepared("Code LIKE 'a%b'", table)->FTokenType, etEXTBINARY);
}

TEST(FilterPreparation, ConstantsFoldToTheOtherSidesType) {
  testing::TTestTable table = SampleTable();
  TExpTokenPtr p = Prepared("Qty > 2 * 3", table);
  const TExpToken& six = *p->RightExpToken();
  EXPECT_EQ(six.FTokenType, etCONST);
  // The product is folded and stored in the type of Qty, so no conversion is left for each record.
  EXPECT_EQ(testing::ShowValue(six), "Integer 6");

  // A value the column's type cannot hold keeps its own, wider type: cut
  // to the column it would compare equal to values it is not.
  p = Prepared("Small = 70000", table);
  // SmallInt ends at 32767. Cut to 16 bits, 70000 would become 70000 - 65536 = 4464 and match
  // records holding that number.
  EXPECT_EQ(testing::ShowValue(*p->RightExpToken()), "Integer 70000");
  // The attempt to fit the value into SmallInt must not leave the constant marked as invalid.
  EXPECT_FALSE(p->RightExpToken()->FInvalidValue);
  p = Prepared("Qty = 2.5", table);
  // 2.5 has a fraction that Integer would lose, so it stays a Float; 2.0 converts without loss and
  // becomes Integer 2.
  EXPECT_EQ(p->RightExpToken()->FDataType, kDataTypeFloat);
  p = Prepared("Qty = 2.0", table);
  EXPECT_EQ(testing::ShowValue(*p->RightExpToken()), "Integer 2");

  p = Prepared("NOT (1 = 2)", table);
  // With no column in it, the whole filter shrinks to a single constant node.
  EXPECT_EQ(p->FTokenType, etCONST);
  EXPECT_EQ(testing::ShowValue(*p), "Boolean True");

  p = Prepared("UPPER(Name) = UPPER('x')", table);
  // Upper case on both sides amounts to a comparison that ignores case. UPPER against LOWER does
  // not: ignoring case would let a Name of 'x' match, although 'X' and 'x' differ.
  EXPECT_TRUE(p->FCaseInsensitive);
  p = Prepared("UPPER(Name) = LOWER('x')", table);
  EXPECT_FALSE(p->FCaseInsensitive);
}

// True needs at least one wildcard at the end and none before that closing run, so "ab**" passes
// and "*ab" does not. An escaped wildcard is text: ab\% has no wildcard left, while ab\%% still
// has one. An escape of 0 means there is none.
TEST(FilterPreparation, TrailingWildcardPatterns) {
  struct TCase {
    const char* text;
    char wildcard;
    char escape;
    bool expected;
  } cases[] = {
      {"ab*", '*', 0, true},    {"ab**", '*', 0, true},  {"*", '*', 0, true},      {"**", '*', 0, true},
      {"a*b", '*', 0, false},   {"*ab", '*', 0, false},  {"ab", '*', 0, false},    {"", '*', 0, false},
      {"ab\\%", '%', '\\', false}, {"ab\\%%", '%', '\\', true}, {"a%%b", '%', 0, false}, {"\\%", '%', '\\', false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTrailingWildcardPattern(c.text, c.wildcard, c.escape), c.expected) << c.text;
}

TEST(TreeRewriting, FlipAndExchange) {
  testing::TTestTable table = SampleTable();
  TExpTokenPtr tree = testing::ParseFilter("Qty >= Small");
  // Swapping the operands must also mirror the operator: Qty >= Small becomes Small <= Qty.
  FlipComparison(*tree);
  EXPECT_EQ(tree->FTokenOperator, eoLE);
  EXPECT_EQ(tree->LeftExpToken()->FFieldName, "Small");

  tree = testing::ParseFilter("(Qty = 1 AND Small = 2) OR Name = 'x'");
  testing::VerifyFilter(*tree, table, false);
  TExpToken* and_node = tree->LeftExpToken();
  TExpToken* qty = and_node->LeftExpToken();
  TExpToken* small = and_node->RightExpToken();
  ExchangeExpTokens(*qty, *small);  // siblings: unchanged
  EXPECT_EQ(and_node->LeftExpToken(), qty);
  TExpToken* name = tree->RightExpToken();
  // The nodes trade places between two levels of the tree. They are moved, not copied, so the
  // pointers taken above stay valid and can be compared.
  ExchangeExpTokens(*qty, *name);
  EXPECT_EQ(and_node->LeftExpToken(), name);
  EXPECT_EQ(tree->RightExpToken(), qty);
  // The links to the parent have to follow the move: qty now hangs below the OR, name below the
  // AND.
  EXPECT_EQ(qty->FUpperExpToken, tree.get());
  EXPECT_EQ(name->FUpperExpToken, and_node);
  // Putting a node in the place of its own child would tie the tree into a loop, so the call
  // leaves it alone.
  ExchangeExpTokens(*and_node, *name);  // a subtree and its own child: unchanged
  EXPECT_EQ(and_node->LeftExpToken(), name);

  TExpTokenPtr conditions;
  // The first condition becomes the whole tree, without an AND. Only the second creates an AND
  // node, which also gets its literal text.
  AddAndCondition(conditions, testing::ParseFilter("Qty = 1"));
  EXPECT_EQ(conditions->FTokenOperator, eoEQ);
  AddAndCondition(conditions, testing::ParseFilter("Small = 2"));
  EXPECT_EQ(conditions->FTokenOperator, eoAND);
  EXPECT_EQ(conditions->FTokenLiteral, "AND");
}

// The trees are only parsed, so these checks do not depend on verification. They must look into
// function arguments and IN lists as well as operands: Name sits inside UPPER, the constants
// inside the list. Each temporary tree lives until its call has returned, which keeps the pointer
// from get() valid.
TEST(TreePredicates, WalkOperandsAndArguments) {
  EXPECT_TRUE(ExpTokensReferenceFields(testing::ParseFilter("1 + UPPER(Name) = 'X'").get()));
  EXPECT_FALSE(ExpTokensReferenceFields(testing::ParseFilter("CURRENT_DATE + 1").get()));
  EXPECT_TRUE(ExpTokensContainConstants(testing::ParseFilter("Qty IN (1, 2)").get()));
  EXPECT_TRUE(ExpTokensContainTextSearch(testing::ParseFilter("Qty = 1 OR TEXTSEARCH('a' IN Name)").get()));
  EXPECT_TRUE(ExpTokensContainNot(testing::ParseFilter("Qty = 1 AND NOT Active").get()));
  // A unary minus is not a NOT, even though both take a single operand.
  EXPECT_FALSE(ExpTokensContainNot(testing::ParseFilter("-Qty = 1").get()));
}

}  // namespace
}  // namespace rovida
