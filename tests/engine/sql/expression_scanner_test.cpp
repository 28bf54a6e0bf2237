/*
 * Checks how TExpressionParser cuts text into tokens: their kinds, spelling, decoded values and
 * positions, and the errors for tokens that are never closed. Scan reads a whole text with a fresh
 * parser and returns what it saw, and Kinds reduces that to the kinds. Tests that look at parser
 * state between tokens step through a TFilterParser themselves. In either case SetExpression comes
 * first, and NextToken must run before there is a token to look at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/sql/expression_parser.h"

namespace rovida {
namespace {

// Kind is a small code for names, numbers and quoted tokens, and the character itself for
// punctuation: "1-2" gives 6, '-', 6. Literal is the spelling in the source, quotes included.
struct TScanned {
  char Kind;
  std::string Literal;
  std::int32_t Line;
  std::int32_t Column;
};

struct TFilterParser : TExpressionParser {
  TFilterParser() {
    SetErrorCode(ROVIDA_INVALIDFILTER);
    SetErrorContext("filter expression");
    SetErrorTableName("customers");
  }
};

// Line and Column are the position given to the first character of Text.
std::vector<TScanned> Scan(const std::string& Text, std::int32_t Line = 1, std::int32_t Column = 1) {
  TExpressionParser parser;
  parser.SetErrorCode(ROVIDA_INVALIDFILTER);
  parser.SetErrorContext("filter expression");
  parser.SetExpression(Text, Line, Column);
  std::vector<TScanned> tokens;
  // The end token is not stored, so a text without tokens gives an empty list. Scanner errors pass
  // through to the caller.
  while (parser.NextToken() != kTokenEnd)
    tokens.push_back({parser.Token(), parser.TokenLiteralString(), parser.CurLine(), parser.CurColumn()});
  return tokens;
}

std::vector<char> Kinds(const std::string& Text) {
  std::vector<char> kinds;
  for (const auto& token : Scan(Text)) kinds.push_back(token.Kind);
  return kinds;
}

// A minus belongs to a number only in an exponent: "1.5E-3" is one token, "1-2" is three. A number
// stops at the first character that cannot continue it, so "12abc" is a number and a name.
// Operators come one character at a time, so "||" is two tokens.
TEST(ExpressionScanner, TokenKinds) {
  const std::vector<std::pair<std::string, std::vector<char>>> cases = {
      {"12", {6}},
      {"12.5", {7}},
      {"1e5", {7}},
      {"1.5E-3", {7}},
      {".5", {7}},
      {"12abc", {6, 1}},
      {"1-2", {6, '-', 6}},
      {"1.2.3", {7}},
      {".5.5", {7, 7}},
      {"#13", {5}},
      {"#", {5}},
      {"a$b", {1}},
      {"$a", {'$', 1}},
      {"'It''s'", {3}},
      {"''", {3}},
      {"[Order Details]", {2}},
      {"\"a\"\"b\"", {4}},
      {"< >", {'<', '>'}},
      {"a||b", {1, '|', '|', 1}},
      {"x_1 ( , . = ?", {1, '(', ',', '.', '=', '?'}},
  };
  for (const auto& [text, kinds] : cases) EXPECT_EQ(Kinds(text), kinds) << text;
}

// TokenAsString gives the decoded value, with the delimiters gone and doubled quotes made single,
// while TokenLiteralString keeps the source spelling.
TEST(ExpressionScanner, TokenValues) {
  TFilterParser parser;
  parser.SetExpression("'It''s' [Order Details] \"say \"\"hi\"\"\" '' name", 1, 1);
  parser.NextToken();
  EXPECT_EQ(parser.TokenAsString(), "It's");
  EXPECT_EQ(parser.TokenLiteralString(), "'It''s'");
  parser.NextToken();
  EXPECT_EQ(parser.TokenAsString(), "Order Details");
  EXPECT_TRUE(parser.TokenIsSymbol());
  parser.NextToken();
  EXPECT_EQ(parser.TokenAsString(), "say \"hi\"");
  parser.NextToken();
  EXPECT_EQ(parser.TokenAsString(), "");
  EXPECT_TRUE(parser.TokenIsString());
  parser.NextToken();
  // The source has "name" in lower case, so this also shows that symbols match without regard to
  // case.
  EXPECT_TRUE(parser.CheckTokenSymbol("NAME"));
}

// Brackets make a word a plain name, even one spelled like a keyword; the bare "and" still
// matches.
TEST(ExpressionScanner, BracketedKeywordIsNotAKeyword) {
  TFilterParser parser;
  parser.SetExpression("[AND] and", 1, 1);
  parser.NextToken();
  EXPECT_FALSE(parser.CheckTokenSymbol("AND"));
  parser.NextToken();
  EXPECT_TRUE(parser.CheckTokenSymbol("AND"));
}

TEST(ExpressionScanner, CommentsLinesAndColumns) {
  const auto tokens = Scan("a -- note\nb /* two\nlines */ c\r\n  d");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].Line, 1);
  EXPECT_EQ(tokens[0].Column, 1);
  EXPECT_EQ(tokens[1].Line, 2);
  EXPECT_EQ(tokens[1].Column, 1);
  EXPECT_EQ(tokens[2].Line, 3);
  EXPECT_EQ(tokens[2].Column, 10);
  EXPECT_EQ(tokens[3].Line, 4);
  EXPECT_EQ(tokens[3].Column, 3);
}

// With x at column 5 and two blanks after it, y is at column 8. After the line break, lines count
// on from 10 but columns start again at 1.
TEST(ExpressionScanner, OffsetsApplyToTheFirstLineOnly) {
  const auto tokens = Scan("x  y\nz", 10, 5);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].Line, 10);
  EXPECT_EQ(tokens[0].Column, 5);
  EXPECT_EQ(tokens[1].Column, 8);
  EXPECT_EQ(tokens[2].Line, 11);
  EXPECT_EQ(tokens[2].Column, 1);
}

TEST(ExpressionScanner, TextEndsAtTheFirstZeroByte) {
  // The explicit length keeps the zero byte and the b in the string; without it the string would
  // end at a, and the test would prove nothing.
  const auto tokens = Scan(std::string("a\0b", 3));
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].Literal, "a");
}

struct TErrorCase {
  std::string Text;
  std::string Message;
  std::int32_t Line;
  std::int32_t Column;
};

TEST(ExpressionScanner, UnterminatedTokensAndComments) {
  const std::vector<TErrorCase> cases = {
      {"a /* open", "Missing / in filter expression", 1, 10},
      {"x = 'abc", "Expected ' but instead found 'abc in filter expression", 1, 5},
      {"x = 'ab\nc'", "Expected ' but instead found 'ab in filter expression", 1, 5},
      {"[Order", "Expected ] but instead found [Order in filter expression", 1, 1},
      {"\"name", "Expected \" but instead found \"name in filter expression", 1, 1},
  };
  for (const auto& c : cases) {
    TFilterParser parser;
    parser.SetExpression(c.Text, 1, 1);
    try {
      while (parser.NextToken() != kTokenEnd) {
      }
      // Reached only when the text scans without an error. It records a failure and lets the
      // remaining cases run.
      ADD_FAILURE() << c.Text;
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), ROVIDA_INVALIDFILTER);
      EXPECT_EQ(e.ErrorMessage(), c.Message) << c.Text;
      EXPECT_EQ(e.ErrorLine(), c.Line) << c.Text;
      EXPECT_EQ(e.ErrorColumn(), c.Column) << c.Text;
      EXPECT_EQ(e.ErrorTableName(), "customers");
    }
  }
}

// Each mark remembers the start of the token that is current when it is set, so the order of the
// calls below decides what is cut out.
TEST(ExpressionScanner, MarksCutStatementAndExpressionText) {
  TFilterParser parser;
  parser.SetExpression("SELECT a +\r\n b FROM t", 1, 1);
  parser.NextToken();
  parser.MarkStatement();
  parser.NextToken();
  parser.MarkExpression();
  parser.MarkSaveToken();
  parser.NextToken();
  parser.NextToken();
  // The current token is b, and the saved text runs through it.
  EXPECT_EQ(parser.SaveTokenLiteralString(), "a +\r\n b");
  parser.NextToken();  // FROM
  // The current token is now FROM, which is left out. ExpressionAsString turns the line break and
  // blank into one space, while StatementAsString keeps them.
  EXPECT_EQ(parser.ExpressionAsString(), "a + b");
  EXPECT_EQ(parser.StatementAsString(), "SELECT a +\r\n b");
  EXPECT_EQ(parser.CurSaveTokenLine(), 1);
  EXPECT_EQ(parser.CurSaveTokenColumn(), 8);
}

}  // namespace
}  // namespace rovida
