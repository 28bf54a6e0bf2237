/*
 * Evaluates expression texts against a sample row and compares the result as one string: the type
 * name followed by the value, NULL, or an "error:" message. Most tests are case tables that
 * ExpectAll runs through the harness; the others call the harness directly to count column reads,
 * attach a full-text source or use the prepared form. Expected values depend on the columns of the
 * sample row, for example Qty 5, Price 10.5, Sold 2024-02-28 and the NULL columns NoQty and Blank,
 * so a change to that row changes results here.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/sql/expression_harness.h"

namespace rovida {
namespace {

using testing::Evaluate;
using testing::SampleTable;

constexpr std::int32_t kPortugueseBrazil = 1046;

// The expected string includes the result type, so "Integer 1" and "Float 1" are different
// outcomes.
struct TCase {
  const char* text;
  const char* expected;
};

// The cases of one call share one table. A mismatch prints its expression and the loop goes on to
// the next case.
void ExpectAll(std::initializer_list<TCase> cases, std::int32_t LocaleID = 0) {
  testing::TTestTable table = SampleTable();
  for (const TCase& c : cases) EXPECT_EQ(Evaluate(c.text, table, LocaleID), c.expected) << c.text;
}

// Comparisons give True or False even with NULL operands. Two NULLs count as equal, which also
// makes NULL >= NULL True, while ordering a number against NULL is False. NoQty = 1 is therefore
// False and its NOT is True. Arithmetic with a NULL number gives a typed NULL, but joining text
// skips a NULL side and is NULL when both sides are.
TEST(ExpressionEvaluation, NullRulesOfComparisonsAndArithmetic) {
  ExpectAll({
      {"NULL = NULL", "Boolean True"},
      {"NULL <> NULL", "Boolean False"},
      {"5 = NULL", "Boolean False"},
      {"5 <> NULL", "Boolean True"},
      {"5 > NULL", "Boolean False"},
      {"5 < NULL", "Boolean False"},
      {"NULL > NULL", "Boolean False"},
      {"NULL >= NULL", "Boolean True"},
      {"NULL <= 5", "Boolean False"},
      {"NoQty = NULL", "Boolean True"},
      {"Blank = ''", "Boolean True"},              // '' is NULL
      {"'abc' > Blank", "Boolean True"},           // a NULL text orders as empty
      {"Blank < 'abc'", "Boolean True"},
      {"'abc' + Blank", "String 'abc'"},
      {"Blank + Blank", "String NULL"},
      {"5 + NoQty", "Integer NULL"},
      {"NoQty * 2", "Integer NULL"},
      {"-NoQty", "Integer NULL"},
      {"NOT (NoQty = 1)", "Boolean True"},
  });
}

// The operand types fix the result type: dividing two integers gives Float, BCD with an integer
// stays BCD, and BCD with a float constant becomes Float. Integer sums wrap at 32 bits, LargeInt
// sums do not. A zero divisor gives NULL, and MOD keeps the sign of the dividend. Price / 4 is
// 2.625, rounded to 2.63. Dates move by days and times by milliseconds, so 08:30 plus 60000 is
// 08:31. Stamp - Sold is two days, 172800000, plus 86399999 for the time of day.
TEST(ExpressionEvaluation, Arithmetic) {
  ExpectAll({
      {"7 / 2", "Float 3.5"},
      {"7 MOD 2", "Integer 1"},
      {"-7 MOD 2", "Integer -1"},
      {"7 / 0", "Float NULL"},
      {"7 MOD 0", "Integer NULL"},
      {"Ratio / 0", "Float NULL"},
      {"Price / 0", "BCD NULL"},
      {"2147483647 + 1", "Integer -2147483648"},
      {"Big + 1", "LargeInt 2147483648"},
      {"Price + 2", "BCD 12.5"},
      {"Price + 2.0", "Float 12.5"},
      {"Price * Price", "BCD 110.25"},
      {"Price / 4", "BCD 2.63"},   // kept at the operand's 2 decimals
      {"Money * 2", "Float 6.5"},
      {"Qty * Ratio", "Float 12.5"},
      {"Small + Small", "Integer 14"},
      {"Sold + 2", "Date 2024-03-01"},
      {"Sold - 28", "Date 2024-01-31"},
      {"Sold - Sold", "Integer 0"},
      {"Opens + 60000", "Time 08:31"},
      {"Stamp - Sold", "Float 259199999"},   // 2024 is a leap year
      {"Stamp - (Stamp + 86400000)", "Float -86400000"},
  });
}

// Operands of different types are brought together before they are compared, so 5 equals 5.0 and a
// date can be set against a timestamp. Without a locale, text equality is exact about case.
TEST(ExpressionEvaluation, ComparisonsByType) {
  ExpectAll({
      {"'abc' = 'ABC'", "Boolean False"},
      {"Name = 'John'", "Boolean True"},
      {"Name >= 'Joh'", "Boolean True"},
      {"TRUE = 1", "Boolean True"},
      {"TRUE = 2", "Boolean True"},   // compared by truth
      {"Active = FALSE", "Boolean False"},
      {"Qty = 5.0", "Boolean True"},
      {"Price = 10.5", "Boolean True"},
      {"Price > Qty", "Boolean True"},
      {"Sold < Stamp", "Boolean True"},
      {"Sold = '2024-02-28'", "Boolean True"},   // the text becomes a date
      {"Opens > '08:00'", "Boolean True"},
      {"Big > Qty", "Boolean True"},
  });
}

// The texts are single-byte, with accented letters written as hex escapes. An escape swallows
// every hex digit after it, so a letter from a to f must not follow one directly; the g in
// '\xE1gua' ends it.
TEST(ExpressionEvaluation, TextComparisonUnderALocale) {
  ExpectAll({{"City > 'Sao'", "Boolean True"},
             {"'\xE1gua' < 'azul'", "Boolean True"},   // accents do not move a word
             {"UPPER(City)", "String 'S\xC3O PAULO'"},
             {"LOWER('\xC9')", "String '\xE9'"}},
            kPortugueseBrazil);
  // With locale 0 the byte values decide: 0xE1 is greater than 'a' (0x61), so the accented word
  // sorts after 'azul'.
  ExpectAll({{"'\xE1gua' < 'azul'", "Boolean False"}}, 0);
  // Case-insensitive filters ignore accents too.
  testing::TTestTable table = SampleTable();
  EXPECT_EQ(testing::EvaluatePrepared("City = 'SAO PAULO'", table, true, false, kPortugueseBrazil), "Boolean True");
  // The flags are the same as in the call before, so it is the locale that makes the accented
  // letter match a plain A.
  EXPECT_EQ(testing::EvaluatePrepared("City = 'SAO PAULO'", table, true, false, 0), "Boolean False");
}

// With a locale accents never count, also when case does.
TEST(ExpressionEvaluation, CaseSensitiveEqualityIgnoresAccentsUnderALocale) {
  ExpectAll({{"City = 'Sao Paulo'", "Boolean True"}, {"'caf\xE9' = 'cafe'", "Boolean True"}}, kPortugueseBrazil);
}

// Positions count from 1, and a start of 0 still returns the whole text. A result without
// characters is NULL, not an empty text. OCCURS moves past each match, so 'aa' is found twice in
// 'aaaa', not three times. REPLACE does not look again at what it has inserted, which is why
// replacing 'a' with 'a' comes to an end.
TEST(ExpressionEvaluation, StringFunctions) {
  ExpectAll({
      {"SUBSTRING('abcdef' FROM 3 FOR 2)", "String 'cd'"},
      {"SUBSTRING('abc' FROM 0)", "String 'abc'"},
      {"SUBSTRING('abc' FROM 5)", "String NULL"},
      {"SUBSTRING('abc' FROM 2 FOR -1)", "String NULL"},
      {"LEFT('abc', -1)", "String NULL"},
      {"LEFT('abc', 2)", "String 'ab'"},
      {"LEFT('abc', 9)", "String 'abc'"},
      {"RIGHT('abc', 2)", "String 'bc'"},
      {"RIGHT('abc', 9)", "String 'abc'"},
      {"TRIM(BOTH 'x' FROM 'xxaxx')", "String 'a'"},
      {"TRIM(LEADING 'x' FROM 'xxaxx')", "String 'axx'"},
      {"TRIM(TRAILING 'x' FROM 'xxaxx')", "String 'xxa'"},
      {"ALLTRIM('   ')", "String NULL"},
      {"LTRIM('  a ')", "String 'a '"},
      {"RTRIM(' a  ')", "String ' a'"},
      {"POS('c' IN 'abcabc')", "Integer 3"},
      {"POS('z' IN 'abc')", "Integer 0"},
      {"POS('a' IN NULL)", "Integer 0"},
      {"OCCURS('ab' IN 'ababab')", "Integer 3"},
      {"OCCURS('aa' IN 'aaaa')", "Integer 2"},
      {"LENGTH(NULL)", "Integer 0"},
      {"LENGTH(Name)", "Integer 4"},
      {"REPLACE('a' WITH 'bb' IN 'banana')", "String 'bbbnbbnbb'"},
      {"REPLACE('a' WITH 'a' IN 'banana')", "String 'banana'"},
      {"REPEAT('ab', 3)", "String 'ababab'"},
      {"REPEAT('ab', 0)", "String NULL"},
      // An empty text repeated any number of times: no loop over the count.
      {"REPEAT(Blank FOR 2147483647)", "String NULL"},
      {"REPEAT('' FOR 2147483647)", "String NULL"},
      {"CONCAT('ab', 'cd')", "String 'abcd'"},
      {"CONCAT(Name, Blank)", "String 'John'"},
      {"UPPER(Name)", "String 'JOHN'"},
      {"LOWER(Name)", "String 'john'"},
      {"'ab' + 'cde'", "String 'abcde'"},
  });
}

// Past the longest text an expression may build (16 MB) the statement
// fails before anything of that size is allocated.
TEST(ExpressionEvaluation, TextResultsPastTheLimitRaiseInsteadOfAllocating) {
  // One such text has 12000000 bytes and stays below the limit of 16777216, which the first case
  // below reaches exactly with 4194304 times 4. Two joined come to 24000000 and must fail.
  const std::string big = "REPEAT('abcd' FOR 3000000)";  // 12 MB
  ExpectAll({
      {"LENGTH(REPEAT('abcd' FOR 4194304))", "Integer 16777216"},
      {"REPEAT('ab' FOR 2147483647)", "error: Result of REPEAT is too long"},
      {"REPEAT(Name FOR 2147483647)", "error: Result of REPEAT is too long"},
  });
  testing::TTestTable table = SampleTable();
  // LENGTH around the large text keeps the output short: were the limit missed, the mismatch would
  // print a number and not megabytes of text.
  EXPECT_EQ(Evaluate("LENGTH(" + big + " + " + big + ")", table),
            "error: Result of + is too long");
  EXPECT_EQ(Evaluate("LENGTH(CONCAT(" + big + ", " + big + "))", table),
            "error: Result of CONCAT is too long");
  // Each of the 3000000 letters would grow to 8, giving 24000000 bytes although the input itself
  // is allowed.
  EXPECT_EQ(Evaluate("LENGTH(REPLACE('a' WITH 'aaaaaaaa' IN REPEAT('a' FOR 3000000)))", table),
            "error: Result of REPLACE is too long");
  // A node's declared size is its buffer: the sizes of one expression are
  // held to a budget, so many large texts fail before they are allocated.
  std::string list = big;
  // The list ends up with 201 texts of 12000000 bytes, about 2.4 billion together. Each one passes
  // the limit for a single text, so the sum is what gets refused.
  for (int i = 0; i < 200; ++i) list += ", " + big;
  EXPECT_EQ(Evaluate("Name IN (" + list + ")", table), "error: Result of REPEAT is too long in filter expression");
}

// Text that cannot be read as the target type gives NULL and no error; 2023-02-29 is such a case,
// as that year has no such day. Narrowing an integer keeps its low bits: 70000 - 65536 is 4464,
// and -1 as WORD is 65535. Fractions are cut toward zero, so -2.9 becomes -2. VARCHAR cuts the
// text at its length, for numbers too.
TEST(ExpressionEvaluation, CastAndConversions) {
  ExpectAll({
      {"CAST('12.5' AS FLOAT)", "Float 12.5"},
      {"CAST('12.5' AS DECIMAL(10,2))", "BCD 12.5"},
      {"CAST('12,5' AS DECIMAL(10,2))", "BCD NULL"},   // '.' is the only decimal separator
      {"CAST('abc' AS INTEGER)", "Integer NULL"},
      {"CAST('' AS INTEGER)", "Integer NULL"},
      {"CAST(70000 AS SMALLINT)", "SmallInt 4464"},
      {"CAST(-1 AS WORD)", "Word 65535"},
      {"CAST(5 AS BOOLEAN)", "Boolean True"},
      {"CAST(0 AS BOOLEAN)", "Boolean False"},
      {"CAST(Active AS INTEGER)", "Integer 1"},
      {"CAST(Ratio AS INTEGER)", "Integer 2"},
      {"CAST(-2.9 AS LARGEINT)", "LargeInt -2"},
      {"CAST(Price AS VARCHAR(20))", "String '10.5'"},
      {"CAST(Ratio AS VARCHAR(20))", "String '2.5'"},
      {"CAST(Sold AS VARCHAR(10))", "String '2024-02-28'"},
      {"CAST(Opens AS VARCHAR(10))", "String '08:30'"},
      {"CAST(Stamp AS VARCHAR(30))", "String '2024-03-01 23:59:59.999'"},
      {"CAST(Stamp AS DATE)", "Date 2024-03-01"},
      {"CAST(Stamp AS TIME)", "Time 23:59:59.999"},
      {"CAST(Sold AS TIMESTAMP)", "Timestamp 2024-02-28 00:00"},
      {"CAST('2024-02-29' AS DATE)", "Date 2024-02-29"},
      {"CAST('2023-02-29' AS DATE)", "Date NULL"},
      {"CAST(Active AS VARCHAR(5))", "String 'True'"},
      {"CAST('true' AS BOOLEAN)", "Boolean True"},
      {"CAST(Name AS VARCHAR(2))", "String 'Jo'"},
      {"CAST(123456 AS VARCHAR(3))", "String '123'"},
  });
}

// Weeks start on Monday as day 1, so Sunday is 7 and Sold, a Wednesday, is 3. A part the value
// does not have is 0, such as the hour of a date or the day of a time. The MSECS functions return
// one component of the span: 90000000 ms is 25 hours, which is 1 day and 1 remaining hour.
TEST(ExpressionEvaluation, DateParts) {
  ExpectAll({
      {"EXTRACT(DAYOFWEEK FROM '2024-03-03')", "Integer 7"},   // a Sunday
      {"EXTRACT(DAYOFWEEK FROM Sold)", "Integer 3"},
      {"EXTRACT(HOUR FROM Sold)", "Integer 0"},
      {"EXTRACT(YEAR FROM Stamp)", "Integer 2024"},
      {"EXTRACT(MONTH FROM Stamp)", "Integer 3"},
      {"EXTRACT(MSECOND FROM Stamp)", "Integer 999"},
      {"EXTRACT(MINUTE FROM Opens)", "Integer 30"},
      {"EXTRACT(DAY FROM Opens)", "Integer 0"},
      {"EXTRACT(DAYOFYEAR FROM Sold)", "Integer 59"},
      {"EXTRACT(WEEK FROM Sold)", "Integer 9"},
      {"DAYSFROMMSECS(90000000)", "Integer 1"},
      {"HOURSFROMMSECS(90000000)", "Integer 1"},
      {"MINSFROMMSECS(NULL)", "Integer NULL"},
  });
}

// NULL follows the equality rules tested above: it is found in a list that holds NULL, it is not
// between two numbers, and a NULL text passes NOT LIKE. The escape character makes the next %
// literal, so '50!%' matches '50%' but not '500'.
TEST(ExpressionEvaluation, PredicatesLikeInBetween) {
  ExpectAll({
      {"Name LIKE 'J%'", "Boolean True"},
      {"Name LIKE 'j%'", "Boolean False"},
      {"Name LIKE 'J_hn'", "Boolean True"},
      {"'50%' LIKE '50!%' ESCAPE '!'", "Boolean True"},
      {"'500' LIKE '50!%' ESCAPE '!'", "Boolean False"},
      {"Blank NOT LIKE 'a%'", "Boolean True"},
      {"'abc' LIKE NULL", "Boolean False"},
      {"Qty IN (1, 5, 9)", "Boolean True"},
      {"Qty IN (1, 2)", "Boolean False"},
      {"Qty NOT IN (1, 2)", "Boolean True"},
      {"NULL IN (1, NULL)", "Boolean True"},
      {"Name IN ('Ann', 'John')", "Boolean True"},
      {"Qty BETWEEN 1 AND 5", "Boolean True"},
      {"Qty BETWEEN 6 AND 9", "Boolean False"},
      {"Qty NOT BETWEEN 6 AND 9", "Boolean True"},
      {"Sold BETWEEN '2024-01-01' AND '2024-12-31'", "Boolean True"},
      {"NoQty BETWEEN 1 AND 9", "Boolean False"},
  });
}

// The result type comes from all branches, not from the chosen one: COALESCE(NULL, 1, 2.5) picks 1
// but returns it as Float. When no branch applies, the result is a NULL of that type. IFNULL takes
// three operands here: the one tested, the value if it is NULL, and the value otherwise.
TEST(ExpressionEvaluation, ConditionalFunctions) {
  ExpectAll({
      {"CASE WHEN FALSE THEN 1 END", "Integer NULL"},
      {"CASE Qty WHEN 5 THEN 'five' ELSE 'other' END", "String 'five'"},
      {"CASE WHEN Qty > 9 THEN 'big' WHEN Qty > 3 THEN 'mid' ELSE 'small' END", "String 'mid'"},
      {"COALESCE(NULL, NoQty, 3)", "Integer 3"},
      {"COALESCE(NULL, 1, 2.5)", "Float 1"},
      {"COALESCE(NoQty, NULL)", "Integer NULL"},
      {"IF(Qty > 3 THEN 'big' ELSE 'small')", "String 'big'"},
      {"IF(NoQty = 1 THEN 1 ELSE 2)", "Integer 2"},
      {"IFNULL(NoQty THEN 0 ELSE NoQty)", "Integer 0"},
      {"IFNULL(Qty THEN 0 ELSE Qty)", "Integer 5"},
      {"NULLIF(5, 5)", "Integer NULL"},
      {"NULLIF(5, 6)", "Integer 5"},
  });
}

// ROUND moves halves away from zero, so 2.5 gives 3 and -2.5 gives -3, while TRUNCATE drops
// digits. CEILING and FLOOR return LargeInt because results such as 3000000001 do not fit 32 bits.
// LOG(0) and ACOS(2) give NULL, whereas SQRT(-1) raises an error.
TEST(ExpressionEvaluation, NumberFunctions) {
  ExpectAll({
      {"ABS(-5)", "Integer 5"},
      {"ABS(-2.5)", "Float 2.5"},
      {"ABS(0 - Price)", "BCD 10.5"},
      {"ROUND(2.5)", "Float 3"},
      {"ROUND(-2.5)", "Float -3"},
      {"ROUND(7)", "Integer 7"},
      {"ROUND(2.345 TO 2)", "Float 2.35"},
      {"ROUND(Price TO 0)", "BCD 11"},
      {"TRUNCATE(2.789 TO 2)", "Float 2.78"},
      {"TRUNCATE(Price TO 0)", "BCD 10"},
      {"CEILING(2.1)", "LargeInt 3"},
      {"FLOOR(-2.1)", "LargeInt -3"},
      {"CEILING(3000000000.5)", "LargeInt 3000000001"},
      {"SIGN(-0.5)", "Integer -1"},
      {"SIGN(0)", "Integer 0"},
      {"SQRT(4)", "Float 2"},
      {"LOG(0)", "Float NULL"},
      {"ACOS(2)", "Float NULL"},
      {"EXP(0)", "Float 1"},
      {"LOG10(100)", "Float 2"},
      {"MOD(7, 3)", "Integer 1"},
      {"POWER(2, 10)", "Float 1024"},
      {"PI()", "Float 3.14159265358979"},
      {"DEGREES(PI())", "Float 180"},
      {"ATAN2(0, 1)", "Float 0"},
      {"COS(0)", "Float 1"},
      {"RAND(1)", "Float 0"},
      {"SQRT(NULL)", "Float NULL"},
      {"SQRT(-1)", "error: Invalid floating point operation"},
  });
}

TEST(ExpressionEvaluation, ShortCircuitSkipsUnneededOperands) {
  // One table serves the whole test and its read count is not reset, so a single read of Qty would
  // fail every later check as well.
  testing::TTestTable table = SampleTable();
  EXPECT_EQ(Evaluate("FALSE AND Qty = 5", table), "Boolean False");
  EXPECT_EQ(table.Reads(), 0);
  // The list is tried from left to right and the match at the second entry ends the search before
  // Qty.
  EXPECT_EQ(Evaluate("1 IN (2, 1, Qty)", table), "Boolean True");
  EXPECT_EQ(table.Reads(), 0);
  EXPECT_EQ(Evaluate("COALESCE(1, Qty)", table), "Integer 1");
  EXPECT_EQ(table.Reads(), 0);
  EXPECT_EQ(Evaluate("TRUE OR Qty = 5", table), "Boolean True");
  EXPECT_EQ(table.Reads(), 0);
}

TEST(ExpressionEvaluation, ColumnWithoutCallbackRaises) {
  testing::TTestTable table = SampleTable();
  TExpTokenPtr tree = testing::ParseFilter("Qty = 5");
  // Verifying against the table first resolves Qty, so the error caught below comes from
  // evaluation and not from an unknown column.
  testing::VerifyFilter(*tree, table, false);
  try {
    EvaluateExpression(*tree, nullptr, nullptr, nullptr, 0);
    FAIL() << "no error";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_SQLPARSE);
    EXPECT_EQ(e.ErrorMessage(), "Internal error: Column \"Qty\" specified illegally");
  }
}

// A full-text source that finds a word when the value holds it.
class TContainsSource : public TExpDataSource {
 public:
  std::string ExpTableName() const override { return "items"; }
  bool TextSearch(std::uint16_t, const std::string&, std::string_view Value, std::string_view Words) override {
    // An empty text is found in every string, so empty search words need their own test to match
    // nothing.
    return !Words.empty() && Value.find(Words) != std::string_view::npos;
  }
  std::int32_t TextOccurs(std::uint16_t, const std::string&, std::string_view Value, std::string_view Words) override {
    // Reports 1 however often the words occur. TextSearch ignores its first two arguments, so
    // placeholders will do.
    return TextSearch(0, {}, Value, Words) ? 1 : 0;
  }
  std::int32_t LastAutoIncID() override { return 0; }
};

TEST(ExpressionEvaluation, TextSearchComparedWithFalseIsItsNegation) {
  // The table keeps a pointer to the source. Declaring the source first means it is destroyed
  // last.
  TContainsSource source;
  testing::TTestTable table = SampleTable();
  table.SetDataSource(&source);
  EXPECT_EQ(Evaluate("TEXTSEARCH('Jo' IN Name)", table), "Boolean True");
  EXPECT_EQ(Evaluate("TEXTSEARCH('Jo' IN Name) = FALSE", table), "Boolean False");
  EXPECT_EQ(Evaluate("TEXTSEARCH('Ann' IN Name) = FALSE", table), "Boolean True");
  // The prepared form must agree with the plain one: 'Jo' is in 'John', so the search is True and
  // comparing it with FALSE gives False.
  EXPECT_EQ(testing::EvaluatePrepared("TEXTSEARCH('Jo' IN Name) = FALSE", table), "Boolean False");
  EXPECT_EQ(testing::EvaluatePrepared("NOT TEXTSEARCH('Jo' IN Name)", table), "Boolean False");
  EXPECT_EQ(Evaluate("TEXTOCCURS('Jo' IN Name)", table), "Integer 1");
}

}  // namespace
}  // namespace rovida
