/*
 * Runs the expression parser over short texts and checks the trees it builds, the types it
 * presets, the errors it raises and the calls it makes to its owner. Parse returns the tree
 * together with the token at which parsing stopped, and Dump turns a tree into nested lists so
 * that its shape can be compared as a string. The parse options decide which syntax is accepted,
 * so one text may pass under kSelect and fail under kFilter. Syntax errors arrive as
 * EROVIDAEngineError with a code, a message and a position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/field_definition.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/expression_parser.h"

namespace rovida {
namespace {

// Aggregates, parameters and table qualifiers are left out, so SUM(a), a = ? and t.a are errors
// here although kSelect accepts them. Neither set allows subselects; tests that need them add the
// option through With.
const TParseOptions kFilter{pmAllowExtPredicates};
const TParseOptions kSelect{pmAllowAggregates, pmAllowAllFields, pmAllowExtPredicates, pmAllowParameters,
                            pmAllowTableQualifier};

struct TParsed {
  TExpTokenPtr Root;
  // Empty when the whole text was consumed. Parsing stops without an error at a token that cannot
  // continue the expression, so this is how a test sees an early end.
  std::string Rest;  // the current token after the expression
};

// The start position 1, 1 is what error lines and columns count from. NextToken must run before
// ParseExpression1, and the rest is read after it, when the current token is the first one not
// used.
TParsed Parse(const std::string& Text, TParseOptions Options = kSelect) {
  TExpressionParser parser;
  parser.SetErrorCode(ROVIDA_SQLPARSE);
  parser.SetErrorContext("SELECT SQL statement");
  parser.SetExpression(Text, 1, 1);
  parser.NextToken();
  TParsed parsed;
  parsed.Root = parser.ParseExpression1(Options);
  parsed.Rest = parser.TokenLiteralString();
  return parsed;
}

// The tree as nested lists: (literal operands...).
std::string Dump(const TExpToken* Node) {
  // A missing operand shows as a dash, so it cannot be mistaken for one with an empty literal,
  // which adds nothing after its blank, as in "(IS NULL x )".
  if (!Node) return "-";
  switch (Node->FTokenType) {
    case etUNARY:
      return "(" + Node->FTokenLiteral + " " + Dump(Node->LeftExpToken()) + ")";
    case etBINARY:
      return "(" + Node->FTokenLiteral + " " + Dump(Node->LeftExpToken()) + " " + Dump(Node->RightExpToken()) + ")";
    // These two kinds keep their operands in the argument list, whose length varies, while unary
    // and binary nodes use the left and right links.
    case etEXTBINARY:
    case etFUNC: {
      std::string text = "(" + Node->FTokenLiteral;
      for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i) text += " " + Dump(Node->GetArgument(i));
      return text + ")";
    }
    default:
      return Node->FTokenLiteral;
  }
}

// AND binds tighter than OR, and operators of equal rank group to the left. BETWEEN claims the
// first AND after it, so in "x BETWEEN 1 AND 5 AND y = 2" the second one joins the conditions.
// Operator literals keep the spelling and inner spacing of the source. The part named in EXTRACT
// is not an argument, LTRIM gains a blank as its first argument, and brackets or double quotes
// turn a keyword into a name.
TEST(ExpressionGrammar, PrecedenceAndAssociativity) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a = 1 OR b = 2 AND c = 3", "(OR (= a 1) (AND (= b 2) (= c 3)))"},
      {"NOT a = 1", "(NOT (= a 1))"},
      {"NOT NOT", "(NOT NOT)"},
      {"-a * b", "(* (-a a) b)"},
      {"a - b - c", "(- (- a b) c)"},
      {"a + b * c MOD 2", "(+ a (MOD (* b c) 2))"},
      {"x BETWEEN 1 AND 5 AND y = 2", "(AND (BETWEEN x 1 5) (= y 2))"},
      {"'abc' || 'def'", "(|| 'abc' 'def')"},
      {"a <> b", "(<> a b)"},
      {"a >< b", "(>< a b)"},
      {"a < = b", "(< = a b)"},
      {"a >= b", "(>= a b)"},
      {"(a + b) * c", "(* (+ a b) c)"},
      {"x IN (1, 2, 3)", "(IN x 1 2 3)"},
      {"x NOT IN (1)", "(NOT IN x 1)"},
      {"n LIKE 'a%' ESCAPE '\\'", "(LIKE n 'a%' '\\')"},
      {"n NOT  LIKE 'a%'", "(NOT  LIKE n 'a%')"},
      {"x NOT BETWEEN 1 AND 2", "(NOT BETWEEN x 1 2)"},
      {"x IS NULL", "(IS NULL x )"},
      {"x is not null", "(is not null x )"},
      {"COUNT(*)", "(COUNT *)"},
      {"SUBSTRING(s FROM 2 FOR 3)", "(SUBSTRING s 2 3)"},
      {"TRIM(LEADING 'x' FROM s)", "(TRIM 'x' s)"},
      {"LTRIM(s)", "(LTRIM   s)"},
      {"EXTRACT(YEAR FROM d)", "(EXTRACT d)"},
      {"IF(a > 1 THEN 'y' ELSE 'n')", "(IF (> a 1) 'y' 'n')"},
      {"COALESCE(a, b, 0)", "(COALESCE a b 0)"},
      {"RAND", "(RAND)"},
      {"RAND()", "(RAND)"},
      {"RAND(10)", "(RAND 10)"},
      {"RAND(RANGE 10)", "(RAND 10)"},
      {"PI", "(PI)"},
      {"PI()", "(PI)"},
      {"ROUND(x TO 2)", "(ROUND x 2)"},
      {"CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' END", "(CASE (CASE (= x 1) (= x 2)) (CASE 'a' 'b' NULL))"},
      {"CASE WHEN a > 1 THEN 1 ELSE 2 END", "(CASE (CASE (> a 1)) (CASE 1 2))"},
      {"[LEFT] + \"POS\"", "(+ [LEFT] \"POS\")"},
      {"a = b = c", "(= a b)"},
  };
  for (const auto& [text, dump] : cases) EXPECT_EQ(Dump(Parse(text).Root.get()), dump) << text;
  // Comparisons do not chain: a = b is complete, and the second = is left as the current token.
  EXPECT_EQ(Parse("a = b = c").Rest, "=");
}

// A primary with no NOT or sign before it is read straight away: each
// operator after it, in any case, must still carry the expression on, and
// any other token must end it there.
TEST(ExpressionGrammar, OperandThenWhatFollowsIt) {
  struct TCase {
    std::string Text;
    std::string Dump;
    std::string Rest;
  };
  // Operator words must match in full: ANDY, AN and BETWEENS end the expression, and so does the
  // bracketed [OR], which is a name. Each of them has to remain unread as the current token.
  const std::vector<TCase> cases = {
      {"a", "a", ""},
      {"a, b", "a", ","},
      {"a FROM t", "a", "FROM"},
      {"a ORDER BY a", "a", "ORDER"},
      {"a ANDY", "a", "ANDY"},
      {"a AN", "a", "AN"},
      {"a BETWEENS", "a", "BETWEENS"},
      {"a [OR] b", "a", "[OR]"},
      {"a) OR b", "a", ")"},
      {"1 or b", "(or 1 b)", ""},
      {"'s' And b", "(And 's' b)", ""},
      {"a not like 'x'", "(not like a 'x')", ""},
      {"a Not In (1)", "(Not In a 1)", ""},
      {"a is null", "(is null a )", ""},
      {"a In (1, 2)", "(In a 1 2)", ""},
      {"a like 'x%'", "(like a 'x%')", ""},
      {"a between 1 and 2 or b", "(or (between a 1 2) b)", ""},
      {"a mod 2 = 0", "(= (mod a 2) 0)", ""},
      {"a * b + c", "(+ (* a b) c)", ""},
      {"a / b", "(/ a b)", ""},
      {"a - b < c", "(< (- a b) c)", ""},
      {"a || b", "(|| a b)", ""},
      {"a > b AND c <> d", "(AND (> a b) (<> c d))", ""},
      {"UPPER(a) = 'X' OR b", "(OR (= (UPPER a) 'X') b)", ""},
      {"(a) AND b, c", "(AND a b)", ","},
      {"NOT a OR b", "(OR (NOT a) b)", ""},
      {"-a = b", "(= (-a a) b)", ""},
      {"+a", "(+a a)", ""},
  };
  for (const auto& c : cases) {
    const TParsed parsed = Parse(c.Text);
    EXPECT_EQ(Dump(parsed.Root.get()), c.Dump) << c.Text;
    EXPECT_EQ(parsed.Rest, c.Rest) << c.Text;
  }
  // The Boolean type of a logical node and the operator of a lower-case word are already set by
  // parsing.
  EXPECT_EQ(Parse("a or b").Root->FDataType, kDataTypeBoolean);
  EXPECT_EQ(Parse("a mod 2").Root->FTokenOperator, eoMOD);
}

// Whole numbers take the smallest type that holds them: 2147483647 fits 4 bytes, 2147483648 needs
// 8, and twenty nines exceed 64 bits and become a float. The size of quoted text includes a
// closing zero byte, so 'abc' takes 4. The text '' has size 1 and counts as NULL.
TEST(ExpressionGrammar, ConstantsOfEveryType) {
  struct TCase {
    std::string Text;
    std::uint8_t DataType;
    std::int32_t DataSize;
    bool IsNull;
  };
  const std::vector<TCase> cases = {
      {"2147483647", 6, 4, false},         {"2147483648", 18, 8, false},
      {"99999999999999999999", 7, 8, false}, {"1.5", 7, 8, false},
      {".5", 7, 8, false},                 {"'abc'", 1, 4, false},
      {"''", 1, 1, true},                  {"#65", 1, 3, false},
      {"TRUE", 4, 2, false},               {"false", 4, 2, false},
      {"NULL", 0, 0, true},
  };
  for (const auto& c : cases) {
    const auto root = Parse(c.Text).Root;
    ASSERT_TRUE(root) << c.Text;
    EXPECT_EQ(root->FTokenType, etCONST) << c.Text;
    EXPECT_EQ(root->FDataType, c.DataType) << c.Text;
    EXPECT_EQ(root->DataSize(), c.DataSize) << c.Text;
    EXPECT_EQ(root->FIsNull, c.IsNull) << c.Text;
    EXPECT_EQ(root->FTokenLiteral, c.Text);
  }
  // Values are stored as little-endian bytes, hence the reading helpers. The temporary tree lives
  // until the end of the full expression, so the pointer from Value is still valid while it is
  // read.
  EXPECT_EQ(GetLittleEndian<std::int32_t>(Parse("2147483647").Root->Value()), 2147483647);
  EXPECT_EQ(GetLittleEndian<std::int64_t>(Parse("2147483648").Root->Value()), 2147483648LL);
  EXPECT_EQ(GetLittleEndianDouble(Parse("1.5E-3").Root->Value()), 1.5E-3);
  EXPECT_EQ(Parse("#65").Root->Value()[0], 'A');
  // Two quotes inside a text stand for one. Comparing as a C string relies on the closing zero
  // byte.
  EXPECT_STREQ(reinterpret_cast<const char*>(Parse("'It''s'").Root->Value()), "It's");
  EXPECT_EQ(GetLittleEndian<std::uint16_t>(Parse("TRUE").Root->Value()), 1);
}

// These are the types straight after parsing, before any column is known. UPPER has a type but
// size 0, and MOD has neither. Different spellings share one operator, as UCASE and UPPER do, and
// the part of EXTRACT or the side of TRIM is folded into the operator.
TEST(ExpressionGrammar, PresetTypesOfFunctions) {
  struct TCase {
    std::string Text;
    TExpOperator Operator;
    std::uint8_t DataType;
    std::int32_t DataSize;
  };
  const std::vector<TCase> cases = {
      {"LENGTH(s)", eoLENGTH, 6, 4},         {"UCASE(s)", eoUPPER, 1, 0},
      {"CEIL(x)", eoCEILING, 18, 8},         {"SQRT(x)", eoSQRT, 7, 8},
      {"CURRENT_DATE", eoCURDATE, 2, 4},     {"CURRENT_TIMESTAMP()", eoCURTIMESTAMP, 11, 8},
      {"CURRENT_GUID", eoCURGUID, 1, 39},    {"POSITION('a' IN s)", eoPOS, 6, 4},
      {"TEXTSEARCH('a' IN s)", eoTEXTSEARCH, 4, 0}, {"MOD(a, 2)", eoMOD, 0, 0},
      {"EXTRACT(msecond, t)", eoEXTRACTMSECOND, 6, 4}, {"TRIM(TRAILING ' ' , s)", eoTRIMTRAILING, 1, 0},
  };
  for (const auto& c : cases) {
    const auto root = Parse(c.Text).Root;
    EXPECT_EQ(root->FTokenType, etFUNC) << c.Text;
    EXPECT_EQ(root->FTokenOperator, c.Operator) << c.Text;
    EXPECT_EQ(root->FDataType, c.DataType) << c.Text;
    EXPECT_EQ(root->DataSize(), c.DataSize) << c.Text;
  }
}

TEST(ExpressionGrammar, WordsInAnyCaseAndColumnsShapedLikeThem) {
  struct TCase {
    std::string Text;
    TExpTokenType Type;
    TExpOperator Operator;
  };
  // Longer than any keyword in these tests; such a word must still come out whole as a column
  // name.
  const std::string long_name(70, 'c');
  // Function and constant words match in any case but only as a whole: "pi" is a function, while
  // "p" and "pix" are columns.
  const std::vector<TCase> cases = {
      {"pi", etFUNC, eoPI},
      {"sUm(x)", etFUNC, eoSUM},
      {"ident_current(t)", etFUNC, eoIDENTCURRENT},
      {"yearsfrommsecs(x)", etFUNC, eoMSECSYEARS},
      {"current_guid", etFUNC, eoCURGUID},
      {"true", etCONST, eoNOTDEFINED},
      {"nULL", etCONST, eoNOTDEFINED},
      {"p", etFIELD, eoNOTDEFINED},
      {"pix", etFIELD, eoNOTDEFINED},
      {"nulls", etFIELD, eoNOTDEFINED},
      {"truest", etFIELD, eoNOTDEFINED},
      {"current_dates", etFIELD, eoNOTDEFINED},
      {"_ident", etFIELD, eoNOTDEFINED},
      {long_name, etFIELD, eoNOTDEFINED},
  };
  for (const auto& c : cases) {
    const auto root = Parse(c.Text).Root;
    ASSERT_TRUE(root) << c.Text;
    EXPECT_EQ(root->FTokenType, c.Type) << c.Text;
    EXPECT_EQ(root->FTokenOperator, c.Operator) << c.Text;
    if (c.Type == etFIELD) {
      EXPECT_EQ(root->FFieldName, c.Text);
    }
  }
}

// A plain name has at most two parts, so "customers.dat.name" stops before its second dot. Inside
// brackets the dot belongs to the name; there the ".dat" ending is dropped from the alias, and
// blanks next to the brackets are trimmed.
TEST(ExpressionGrammar, QualifiedNames) {
  auto root = Parse("t.name").Root;
  EXPECT_EQ(root->FSourceAlias, "t");
  EXPECT_EQ(root->FFieldName, "name");
  EXPECT_EQ(root->FTokenLiteral, "t.name");
  auto dat = Parse("customers.dat.name");
  EXPECT_EQ(dat.Root->FSourceAlias, "customers");
  EXPECT_EQ(dat.Root->FFieldName, "dat");
  EXPECT_EQ(dat.Rest, ".");
  root = Parse("[customers.dat].name").Root;
  EXPECT_EQ(root->FSourceAlias, "customers");
  EXPECT_EQ(root->FFieldName, "name");
  root = Parse("[ Order Details ]").Root;
  EXPECT_EQ(root->FFieldName, "Order Details");
  root = Parse("t.*").Root;
  EXPECT_EQ(root->FFieldName, "*");
}

// The target type is stored on the CAST node itself. Argument 0 is the value to convert, and the
// numbers in parentheses follow it: DECIMAL(10,2) adds 10 and 2, which makes three arguments. A
// comma may stand in place of AS.
TEST(ExpressionGrammar, CastAndDataTypes) {
  auto root = Parse("CAST(x AS DECIMAL(10,2))").Root;
  EXPECT_EQ(root->FDataType, 8);
  ASSERT_EQ(root->ArgumentCount(), 3);
  EXPECT_EQ(root->GetArgument(0)->FFieldName, "x");
  EXPECT_EQ(root->GetArgument(1)->FTokenLiteral, "10");
  EXPECT_EQ(root->GetArgument(2)->FTokenLiteral, "2");
  root = Parse("CAST(x, INTEGER IDENTITY)").Root;
  EXPECT_EQ(root->FDataType, 6);
  EXPECT_EQ(root->FSubType, 29);
  root = Parse("CAST(x AS CHAR(20))").Root;
  EXPECT_EQ(root->FDataType, 1);
  EXPECT_EQ(root->FSubType, 31);
  root = Parse("CAST(x AS memo)").Root;
  EXPECT_EQ(root->FDataType, 3);
  EXPECT_EQ(root->FSubType, 22);
}

// The root holds two lists, conditions and results, matched by position. Two WHEN branches give
// two conditions but three results, since the last one is the ELSE value and is filled with NULL
// when the text has none.
TEST(ExpressionGrammar, CaseOperandIsCopiedIntoEachCondition) {
  auto root = Parse("CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' END").Root;
  ASSERT_EQ(root->ArgumentCount(), 2);
  TExpToken* conditions = root->GetArgument(0);
  TExpToken* results = root->GetArgument(1);
  EXPECT_EQ(conditions->FTokenOperator, eoCASEOPTION);
  EXPECT_EQ(results->FTokenOperator, eoCASERESULT);
  ASSERT_EQ(conditions->ArgumentCount(), 2);
  ASSERT_EQ(results->ArgumentCount(), 3);
  // Each condition has its own node for x, so altering one comparison leaves the other as it was.
  EXPECT_NE(conditions->GetArgument(0)->LeftExpToken(), conditions->GetArgument(1)->LeftExpToken());
  EXPECT_TRUE(results->GetArgument(2)->FIsNull);
}

// Line and Column give the start of the token at fault, counted from 1.
struct TErrorCase {
  std::string Text;
  TParseOptions Options;
  std::string Message;
  std::int32_t Line;
  std::int32_t Column;
};

TEST(ExpressionGrammar, SyntaxErrors) {
  const std::string in = " in SELECT SQL statement";
  // If the text ends too early, the column is one past its end: "a +" reports 4. A refused
  // operator of several words is reported where its first word starts, with its inner spacing
  // kept. The last case checks that a line break raises the line and restarts the column.
  const std::vector<TErrorCase> cases = {
      {"", kSelect, "Missing expression" + in, 1, 1},
      {"a +", kSelect, "Missing expression" + in, 1, 4},
      {"a | b", kSelect, "Expected | but instead found b" + in, 1, 5},
      {"#256", kSelect, "Expected character constant but instead found #256" + in, 1, 1},
      {"#", kSelect, "Expected character constant but instead found #" + in, 1, 1},
      {"1.2.3", kSelect, "Expected numeric expression but instead found 1.2.3" + in, 1, 1},
      {"LEFT + 1", kSelect, "Expected ( but instead found +" + in, 1, 6},
      {"LEFT(s 2)", kSelect, "Expected FOR or , but instead found 2" + in, 1, 8},
      {"SUM(*)", kSelect, "Invalid expression * found" + in, 1, 5},
      {"* * 2", kSelect, "Invalid expression * * found" + in, 1, 1},
      {"SUM(a)", kFilter, "Invalid expression SUM found" + in, 1, 1},
      {"a = ?", kFilter, "Invalid expression ? found" + in, 1, 5},
      {"t.a", kFilter, "Invalid expression . found" + in, 1, 2},
      {"t.'x'", kSelect, "Expected identifier but instead found 'x'" + in, 1, 3},
      {"a LIKE 'x'", TParseOptions{}, "Invalid expression LIKE found" + in, 1, 3},
      {"a NOT  LIKE 'x'", TParseOptions{}, "Invalid expression NOT  LIKE found" + in, 1, 3},
      {"a IS NOT NULL", TParseOptions{}, "Invalid expression IS NOT NULL found" + in, 1, 3},
      {"a NOT 1", kSelect, "Expected expression but instead found 1" + in, 1, 7},
      {"a IS 1", kSelect, "Expected NULL or NOT but instead found 1" + in, 1, 6},
      {"a IS NOT 1", kSelect, "Expected NULL but instead found 1" + in, 1, 10},
      {"a BETWEEN 1 OR 2", kSelect, "Expected AND but instead found OR" + in, 1, 13},
      {"a IN 1", kSelect, "Expected ( but instead found 1" + in, 1, 6},
      {"a IN (1, 2", kSelect, "Missing )" + in, 1, 11},
      {"a IN (SELECT b FROM t)", kSelect.With(pmAllowSubSelects), "Invalid expression SELECT found" + in, 1, 7},
      {"CASE x THEN", kSelect, "Expected WHEN but instead found THEN" + in, 1, 8},
      {"CASE WHEN a ELSE", kSelect, "Expected THEN but instead found ELSE" + in, 1, 13},
      {"CASE WHEN a THEN b", kSelect, "Missing END" + in, 1, 19},
      {"CAST(x AS VARCHAR)", kSelect, "Expected ( but instead found )" + in, 1, 18},
      {"CAST(x AS TEXT)", kSelect, "Expected SQL data type but instead found TEXT" + in, 1, 11},
      {"TRIM(s)", kSelect, "Expected LEADING, TRAILING, or BOTH but instead found s" + in, 1, 6},
      {"EXTRACT(CENTURY FROM d)", kSelect,
       "Expected YEAR, MONTH, WEEK, DAY, DAYOFWEEK, DAYOFYEAR, HOUR, MINUTE, SECOND, or MSECOND but instead "
       "found CENTURY" + in,
       1, 9},
      {"NULLIF(a b)", kSelect, "Expected , but instead found b" + in, 1, 10},
      {"x\n  + )", kSelect, "Expected expression but instead found )" + in, 2, 5},
  };
  for (const auto& c : cases) {
    try {
      Parse(c.Text, c.Options);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), ROVIDA_SQLPARSE) << c.Text;
      // The message holds neither the position nor the error number; these are read through their
      // own accessors.
      EXPECT_EQ(e.ErrorMessage(), c.Message) << c.Text;
      EXPECT_EQ(e.ErrorLine(), c.Line) << c.Text;
      EXPECT_EQ(e.ErrorColumn(), c.Column) << c.Text;
    }
  }
}

TEST(ExpressionGrammar, FilterErrorsCarryTheFilterCodeAndText) {
  // The parser is set up by hand because the Parse helper fixes the error code and context to
  // those of a SELECT statement.
  TExpressionParser parser;
  parser.SetErrorCode(ROVIDA_INVALIDFILTER);
  parser.SetErrorContext("filter expression");
  parser.SetErrorTableName("customers");
  parser.SetExpression("name = ?", 1, 1);
  parser.NextToken();
  try {
    parser.ParseExpression1(kFilter);
    ADD_FAILURE();
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_INVALIDFILTER);
    // The full text adds the error number, the table name and the position to the message. The
    // question mark is the eighth character of "name = ?".
    EXPECT_STREQ(e.what(),
                 "ROVIDA Engine Error # 10051 Filter error for the table 'customers' - Invalid expression ? found "
                 "in filter expression at line 1, column 8");
  }
}

// Input nested this deeply must end in an exception and not exhaust the call stack. Parentheses
// and function calls are tried separately.
TEST(ExpressionGrammar, DeepNestingIsRefusedNotFatal) {
  const std::string text = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_THROW(Parse(text), EROVIDAEngineError);
  const std::string calls = [] {
    std::string s;
    for (int i = 0; i < 50000; ++i) s += "ABS(";
    return s + "1" + std::string(50000, ')');
  }();
  EXPECT_THROW(Parse(calls), EROVIDAEngineError);
  // Fifty levels must still be accepted, so the depth limit may not drop below that. Grouping
  // parentheses add no nodes, which is why the dump is just the constant.
  EXPECT_EQ(Dump(Parse(std::string(50, '(') + "1" + std::string(50, ')')).Root.get()), "1");
}

class TRecordingOwner : public TExpressionParserOwner {
 public:
  // Keeps the address of the node and not a copy, so the entries are valid only while the tree
  // exists.
  void AddConstantParameter(TExpToken& Parameter) override { Parameters.push_back(&Parameter); }
  // Stops in front of the closing parenthesis and leaves it for the parser; the check for the end
  // token keeps an unclosed subselect from looping forever.
  void ParseSubSelect(TExpressionParser& Parser, TExpToken& Holder) override {
    Parser.MarkSaveToken();
    while (!Parser.CheckToken(')') && Parser.Token() != kTokenEnd) Parser.NextToken();
    // A fixed text that does not depend on the tokens skipped, so finding it in the output shows
    // that the holder became part of the tree.
    Holder.FTokenLiteral = "SELECT b FROM t";
  }
  std::vector<TExpToken*> Parameters;
};

TEST(ExpressionGrammar, ParametersAndSubSelectsGoToTheOwner) {
  // Declared before the parser, which is given its address, so that it is destroyed after it.
  TRecordingOwner owner;
  TExpressionParser parser(&owner);
  parser.SetErrorCode(ROVIDA_SQLPARSE);
  parser.SetErrorContext("SELECT SQL statement");
  parser.SetExpression("a = ? AND b NOT IN (SELECT b FROM t) OR c = ?", 1, 1);
  parser.NextToken();
  auto root = parser.ParseExpression1(kSelect.With(pmAllowSubSelects));
  ASSERT_EQ(owner.Parameters.size(), 2u);
  // OR is the root and AND its left side, so the first parameter is reached by going left, left
  // and then right. The same address shows that the owner was given the node of the tree itself.
  EXPECT_EQ(owner.Parameters[0], root->LeftExpToken()->LeftExpToken()->RightExpToken());
  TExpToken* in = root->LeftExpToken()->RightExpToken();
  // A subselect in the parentheses gives NOT IN an operator of its own, and the holder filled by
  // the owner becomes argument 1.
  EXPECT_EQ(in->FTokenOperator, eoNOTSUBIN);
  EXPECT_EQ(in->GetArgument(1)->FTokenType, etFIELD);
  EXPECT_EQ(ExpressionToText(in), "b NOT IN SELECT b FROM t");
}

}  // namespace
}  // namespace rovida
