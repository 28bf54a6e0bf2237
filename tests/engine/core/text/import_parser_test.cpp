/*
 * Drives the tokenizer that splits delimited import text into values, quoted strings, delimiters
 * and line ends, and checks the positions and messages it reports. The caller pulls tokens one at
 * a time and must call IncLine after each line feed, since line and column numbers depend on it.
 * The fixture sets the delimiter and the error details, and its Tokens helper runs that loop to
 * the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/text/import_parser.h"

namespace rovida {
namespace {

struct Tok {
  char kind;
  std::string value;
  // Lets EXPECT_EQ compare whole token lists.
  bool operator==(const Tok&) const = default;
};

// Googletest finds this by its name and argument type. The kind is printed as a number because
// line ends would be unreadable as characters.
void PrintTo(const Tok& t, std::ostream* os) { *os << "{" << int(t.kind) << ", \"" << t.value << "\"}"; }

class ImportParserTest : public ::testing::Test {
 protected:
  ImportParserTest() : parser(nullptr) {
    parser.FFieldDelimiter = ',';
    // These error fields come back in the exceptions, so the expected messages below depend on
    // them.
    parser.FErrorCode = ROVIDA_IMPORTERROR;
    parser.FErrorTableName = "customer";
    parser.FErrorDBName = "shop";
    parser.FErrorContext = "import data";
  }

  // Every token up to the end, calling IncLine after each line feed.
  std::vector<Tok> Tokens(const std::string& text) {
    parser.SetExpression(text.c_str());
    std::vector<Tok> out;
    for (;;) {
      const char kind = parser.NextToken();
      out.push_back({kind, parser.TokenAsString()});
      // The end token is stored before the loop stops, so every expected list closes with it.
      if (kind == TImportParser::kTokenEnd) return out;
      if (kind == TImportParser::kTokenLineFeed) parser.IncLine();
    }
  }

  TImportParser parser;
};

// Delimiters and line ends need no short name, as their kind is the character itself, such as 13
// for a carriage return.
constexpr char V = TImportParser::kTokenValue;
constexpr char S = TImportParser::kTokenSingleQuoted;
constexpr char D = TImportParser::kTokenDoubleQuoted;
constexpr char E = TImportParser::kTokenEnd;

TEST_F(ImportParserTest, Tokenizes) {
  struct Case {
    const char* text;
    std::vector<Tok> tokens;
  };
  // A doubled quote becomes one, even in an unquoted value. Leading blanks are skipped but
  // trailing ones stay. An empty field gives no token of its own, just two delimiters in a row,
  // and text after a closing quote starts a new value.
  const Case cases[] = {
      {"abc,'x''y',\"q\"\"r\"", {{V, "abc"}, {',', ","}, {S, "x'y"}, {',', ","}, {D, "q\"r"}, {E, ""}}},
      {"a b ,c", {{V, "a b "}, {',', ","}, {V, "c"}, {E, ""}}},
      {"a,,b", {{V, "a"}, {',', ","}, {',', ","}, {V, "b"}, {E, ""}}},
      {"'x'yz,1", {{S, "x"}, {V, "yz"}, {',', ","}, {V, "1"}, {E, ""}}},
      {"  a\r\nb", {{V, "a"}, {13, "\r"}, {10, "\n"}, {V, "b"}, {E, ""}}},
      {"", {{E, ""}}},
      {"'a\"b'", {{S, "a\"b"}, {E, ""}}},
      {"it''s", {{V, "it's"}, {E, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST_F(ImportParserTest, BlankDelimiterIsNeverAToken) {
  parser.FFieldDelimiter = ' ';
  // With a comma as delimiter the same text would stay one value, blank included.
  EXPECT_EQ(Tokens("a b"), (std::vector<Tok>{{V, "a"}, {V, "b"}, {E, ""}}));
}

TEST_F(ImportParserTest, EndTokenStaysAtTheEnd) {
  parser.SetExpression("x");
  EXPECT_EQ(parser.NextToken(), V);
  EXPECT_EQ(parser.NextToken(), E);
  // Asking again at the end is allowed and gives the end token once more.
  EXPECT_EQ(parser.NextToken(), E);
  EXPECT_EQ(parser.TokenLiteralString(), "");
}

TEST_F(ImportParserTest, ColumnsCountFromTheLineStart) {
  parser.SetExpression("ab,cd\n  ef");
  parser.NextToken();
  EXPECT_EQ(parser.CurrentColumn(), 1);
  parser.NextToken();
  parser.NextToken();
  // Columns start at 1 and point at the first character of the token, here the c of cd.
  EXPECT_EQ(parser.CurrentColumn(), 4);
  EXPECT_EQ(parser.NextToken(), TImportParser::kTokenLineFeed);
  parser.IncLine();
  EXPECT_EQ(parser.NextToken(), V);
  EXPECT_EQ(parser.CurLine(), 2);
  // The two skipped blanks still count, and IncLine has made the new line start at column 1.
  EXPECT_EQ(parser.CurrentColumn(), 3);
}

TEST_F(ImportParserTest, SymbolAndStringChecks) {
  parser.SetExpression("Null,'TRUE'");
  parser.NextToken();
  EXPECT_TRUE(parser.CheckToken(V));
  // Symbol checks match unquoted words and string checks match quoted ones, both ignoring case. A
  // quoted 'TRUE' is therefore never taken for a keyword.
  EXPECT_TRUE(parser.CheckTokenSymbol("NULL"));
  EXPECT_FALSE(parser.CheckTokenString("NULL"));
  parser.NextToken();
  parser.NextToken();
  EXPECT_TRUE(parser.CheckTokenString("true"));
  EXPECT_FALSE(parser.CheckTokenSymbol("true"));
}

TEST_F(ImportParserTest, MissingClosingQuoteReportsLineAndColumn) {
  try {
    Tokens("a,b\nc,d\nx,'abc\ny");
    FAIL() << "no error";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_IMPORTERROR);
    EXPECT_EQ(e.Context().message, "Expected ' but instead found 'abc in import data");
    EXPECT_EQ(e.Context().table, "customer");
    EXPECT_EQ(e.Context().database, "shop");
    // Line and column give the place of the opening quote. The line is 3 because Tokens has called
    // IncLine twice by then.
    EXPECT_EQ(e.Context().line, 3);
    EXPECT_EQ(e.Context().column, 3);
    EXPECT_NE(std::string(e.what()).find("An error occurred during the import into the table 'customer' - "
                                         "Expected ' but instead found 'abc in import data"),
              std::string::npos);
  }
  EXPECT_THROW(Tokens("\"open"), EROVIDAEngineError);
}

TEST_F(ImportParserTest, ErrorMessages) {
  auto message_of = [&](auto raise) {
    try {
      raise();
    } catch (const EROVIDAEngineError& e) {
      return e.Context().message;
    }
    // The explicit std::string keeps both return types equal, which a lambda with a deduced return
    // type requires.
    return std::string("no error");
  };
  parser.SetExpression("abc\r\n");
  parser.NextToken();
  EXPECT_EQ(message_of([&] { parser.ExpectedTokenError(','); }), "Expected , but instead found abc in import data");
  EXPECT_EQ(message_of([&] { parser.ExpectedExpressionError("a value"); }),
            "Expected a value but instead found abc in import data");
  EXPECT_EQ(message_of([&] { parser.InvalidExpressionError(); }), "Invalid expression abc found in import data");
  EXPECT_EQ(message_of([&] { parser.InvalidError("Invalid number of fields"); }),
            "Invalid number of fields in import data");
  // At a line end or the end of the text there is nothing to quote, so the message changes from
  // "Expected" to "Missing".
  parser.NextToken();  // the carriage return
  EXPECT_EQ(message_of([&] { parser.ExpectedTokenError(','); }), "Missing , in import data");
  parser.NextToken();
  parser.NextToken();  // the end
  EXPECT_EQ(message_of([&] { parser.ExpectedExpressionError("a value"); }), "Missing a value in import data");

  parser.FErrorContext = std::string(300, 'x');
  // The context alone has 300 characters, and the finished message is cut to 255.
  EXPECT_EQ(message_of([&] { parser.InvalidError("No fields specified"); }).size(), 255u);
}

}  // namespace
}  // namespace rovida
