/*
 * Parses short expressions into token trees and checks the free functions that write such trees
 * back to text, compare, copy, free and search them. The local Parse helper supplies nearly every
 * tree; one test builds a node by hand. Comparing, copying and searching work on raw pointers, so
 * the owning pointer must outlive the call.
 */
#include "engine/sql/exp_token_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/sql/expression_parser.h"

namespace rovida {
namespace {

// The tree stays usable after the local parser is gone. NextToken has to load the first token
// before ParseExpression1 can start from it.
TExpTokenPtr Parse(const std::string& Text) {
  TExpressionParser parser;
  parser.SetErrorCode(ROVIDA_SQLPARSE);
  parser.SetErrorContext("SELECT SQL statement");
  parser.SetExpression(Text, 1, 1);
  parser.NextToken();
  return parser.ParseExpression1(
      TParseOptions{pmAllowAggregates, pmAllowAllFields, pmAllowExtPredicates, pmAllowTableQualifier});
}

// Text is rebuilt from the tree, so grouping parentheses vanish and keywords between function
// arguments become commas. IS NULL ends in a blank because its last operand has an empty literal.
TEST(ExpressionToText, WritesTheTreeBack) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a = 1 AND b <> 'x'", "a = 1 AND b <> 'x'"},
      {"x IN (1,2)", "x IN (1 , 2)"},
      {"x BETWEEN 1 AND 5", "x BETWEEN 1 AND 5"},
      {"CAST(a AS INTEGER)", "CAST(a,INTEGER)"},
      {"EXTRACT(YEAR FROM d)", "EXTRACT(YEAR,d)"},
      {"TRIM(BOTH ' ' FROM s)", "TRIM(BOTH ' ',s)"},
      {"NOT (a = 1)", "NOT a = 1"},
      {"-5", "-5"},
      {"-ABS(x)", "-ABS"},
      {"[Order Details]", "[Order Details]"},
      {"n not like 'a%' escape '!'", "n not like 'a%' '!'"},
      {"SUBSTRING(s FROM 1 FOR 2)", "SUBSTRING(s,1,2)"},
      {"x IS NULL", "x IS NULL "},
      {"t.name || 'x'", "t.name || 'x'"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ExpressionToText(Parse(text).get()), expected) << text;
  // Starting with text in the variable shows that a null tree clears it.
  std::string text = "left over";
  ExpressionToText(nullptr, text);
  EXPECT_EQ(text, "");
}

TEST(ExpTokensEqual, ComparesWholeTrees) {
  EXPECT_TRUE(ExpTokensEqual(nullptr, nullptr));
  EXPECT_FALSE(ExpTokensEqual(Parse("a").get(), nullptr));
  // Column names match in any case and spacing is gone after parsing, but operand order counts.
  EXPECT_TRUE(ExpTokensEqual(Parse("a + 1").get(), Parse("A  +  1").get()));
  EXPECT_FALSE(ExpTokensEqual(Parse("a + 1").get(), Parse("1 + a").get()));
  EXPECT_FALSE(ExpTokensEqual(Parse("a + 1").get(), Parse("a + 2").get()));
  EXPECT_FALSE(ExpTokensEqual(Parse("COALESCE(a, b)").get(), Parse("COALESCE(a, b, c)").get()));
  const auto tree = Parse("CASE x WHEN 1 THEN UPPER(s) ELSE 'b' END");
  const auto copy = CopyExpTokens(tree.get());
  EXPECT_TRUE(ExpTokensEqual(tree.get(), copy.get()));
  // Different addresses at the same position show a deep copy.
  EXPECT_NE(copy->GetArgument(0), tree->GetArgument(0));
  EXPECT_EQ(CopyExpTokens(nullptr), nullptr);
}

TEST(CopyExpTokens, KeepsEmptyArgumentEntries) {
  TExpToken node;
  node.FTokenType = etFUNC;
  // Setting entry 2 on a fresh node leaves entries 0 and 1 null; the copy must keep them, or later
  // arguments would shift.
  node.SetArgument(2, Parse("a"));
  const auto copy = CopyExpTokens(&node);
  ASSERT_EQ(copy->ArgumentCount(), 3);
  EXPECT_EQ(copy->GetArgument(0), nullptr);
  EXPECT_EQ(copy->GetArgument(2)->FFieldName, "a");
}

TEST(FreeExpTokens, ClearsTheVariable) {
  TExpTokenPtr empty;
  FreeExpTokens(empty);
  EXPECT_FALSE(empty);
  auto tree = Parse("a + b");
  FreeExpTokens(tree);
  EXPECT_FALSE(tree);
}

TEST(AggregateNameToOperator, NamesInAnyCase) {
  const std::vector<std::pair<std::string, TExpOperator>> cases = {
      {"sum", eoSUM}, {"RunSum", eoRUNSUM}, {"AVG", eoAVG},    {"stddev", eoSTDDEV}, {"min", eoMIN},
      {"MAX", eoMAX}, {"count", eoCOUNT},   {"List", eoLIST}, {"Total", eoNOTDEFINED}};
  for (const auto& [name, op] : cases) EXPECT_EQ(AggregateNameToOperator(name), op) << name;
}

TEST(TreeSearches, FirstFieldAndLastPosition) {
  auto tree = Parse("1 + UPPER(a)");
  ASSERT_NE(FindFirstFieldToken(tree.get()), nullptr);
  EXPECT_EQ(FindFirstFieldToken(tree.get())->FFieldName, "a");
  EXPECT_EQ(FindFirstFieldToken(Parse("1 + 2").get()), nullptr);
  tree = Parse("a + b");
  EXPECT_EQ(FindLastPositionedToken(tree.get())->FFieldName, "b");
  tree = Parse("-a");
  EXPECT_EQ(FindLastPositionedToken(tree.get())->FFieldName, "a");
  // The arguments of a function are not searched here, so the root itself is the answer.
  tree = Parse("UPPER(a)");
  EXPECT_EQ(FindLastPositionedToken(tree.get()), tree.get());
  tree = Parse("(b\n) + a");
  EXPECT_EQ(FindLastPositionedToken(tree.get())->FFieldName, "a");
}

}  // namespace
}  // namespace rovida
