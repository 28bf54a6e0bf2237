#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/tools/run_tool.h"

namespace {

std::map<std::string, std::string> ParseLines(const std::string& text) {
  std::map<std::string, std::string> values;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
    pos = end + 1;
  }
  return values;
}

TEST(RovidaInfo, PrintsDefaultsAndLockLayout) {
  const auto r = balcora_test::RunTool("rovida/rovida", "info");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto v = ParseLines(r.out);
  const std::pair<const char*, const char*> expected[] = {
      {"LockFileName", "rovida.lck"},     {"DataExtension", ".dat"},
      {"IndexExtension", ".idx"},         {"BlobExtension", ".blb"},
      {"MaxDataBufferSize", "32768"},     {"MaxIndexBufferSize", "65536"},
      {"MaximumFileSize", "4000000000"},  {"MaximumNumRecords", "200000000"},
      {"FileLockByte", "4294967295"},     {"TransLockByte", "4294901760"},
      {"ReadLockByte", "4294897664"},     {"TransWriteLockRange", "268431360"},
      {"SemaphoreLockByte", "4094967295"}, {"SemaphoreLockRange", "1024"},
  };
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(v.count(name)) << name;
    EXPECT_EQ(v.at(name), value) << name;
  }
}

TEST(RovidaInfo, UnknownCommandFails) {
  EXPECT_NE(balcora_test::RunTool("rovida/rovida", "no-such-command").exit_code, 0);
}

// One shell word holding Text as it is.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

balcora_test::ToolResult Eval(const std::string& expression) {
  return balcora_test::RunTool("rovida/rovida", "eval " + ShellQuoted(expression));
}

TEST(RovidaEval, PrintsValueAndType) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 + 2", "3\tInteger\n"},
      {"10 / 4", "2.5\tFloat\n"},
      {"1.5 * 2", "3\tFloat\n"},
      {"CAST(0.1 AS FLOAT) + 0.2", "0.30000000000000004\tFloat\n"},
      {"CAST(70000 AS LARGEINT) * 100000", "7000000000\tLargeInt\n"},
      {"CAST(1 AS SMALLINT)", "1\tSmallInt\n"},
      {"CAST('12' AS INTEGER)", "12\tInteger\n"},
      {"CAST('1.25' AS NUMERIC(10,4)) * 2", "2.5\tBCD\n"},
      {"CAST(3 AS MONEY)", "3\tCurrency\n"},
      {"'ab' + 'cd'", "abcd\tString\n"},
      {"'a' || 'b'", "ab\tString\n"},
      // Locale 0 changes the case of ASCII letters only, byte by byte.
      {"UPPER('caf\xC3\xA9')", "CAF\xC3\xA9\tString\n"},
      {"LOWER('ABC')", "abc\tString\n"},
      {"SUBSTRING('hello' FROM 2 FOR 3)", "ell\tString\n"},
      {"POSITION('b' IN 'abc')", "2\tInteger\n"},
      {"'tab\tx'", "tab\\tx\tString\n"},
      {"CASE WHEN 1 > 2 THEN 'x' ELSE 'y' END", "y\tString\n"},
      {"CASE WHEN 1 < 2 THEN 'x' ELSE 'y' END", "x\tString\n"},
      {"1 = 1", "TRUE\tBoolean\n"},
      {"1 = 2", "FALSE\tBoolean\n"},
      {"TRUE", "TRUE\tBoolean\n"},
      {"CAST('2024-02-28' AS DATE) + 1", "2024-02-29\tDate\n"},
      {"CAST('08:30' AS TIME)", "08:30:00\tTime\n"},
      {"CAST('2024-03-01 23:59:59.999' AS TIMESTAMP)", "2024-03-01 23:59:59.999\tTimestamp\n"},
      {"EXTRACT(YEAR FROM CAST('2024-02-28' AS DATE))", "2024\tInteger\n"},
      {"NULL", "\\N\tNULL\n"},
      {"CAST(NULL AS INTEGER)", "\\N\tInteger\n"},
      {"1 / 0", "\\N\tFloat\n"},
  };
  for (const auto& [expression, expected] : cases) {
    const auto r = Eval(expression);
    EXPECT_EQ(r.exit_code, 0) << expression << ": " << r.out;
    EXPECT_EQ(r.out, expected) << expression;
  }
}

TEST(RovidaEval, ErrorsExitOneWithTheEngineMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 +", "ROVIDA Engine Error # 11949 SQL parsing error - Missing expression in expression at line 1, column 4\n"},
      {"1 2", "ROVIDA Engine Error # 11949 SQL parsing error - Invalid expression 2 found in expression at line 1, column 3\n"},
      {"Qty + 1", "ROVIDA Engine Error # 11949 SQL parsing error - Expected column name but instead found Qty in "
                  "expression at line 1, column 1\n"},
      {"'a' + 1", "ROVIDA Engine Error # 11949 SQL parsing error - Expected NULL, FixedChar, GUID, String, Memo, or BLOB "
                  "expression but instead found 1 in expression at line 1, column 7\n"},
  };
  for (const auto& [expression, expected] : cases) {
    const auto r = Eval(expression);
    EXPECT_EQ(r.exit_code, 1) << expression;
    EXPECT_EQ(r.out, expected) << expression;
  }
}

TEST(RovidaEval, NeedsExactlyOneExpression) {
  EXPECT_EQ(balcora_test::RunTool("rovida/rovida", "eval").exit_code, 2);
  EXPECT_EQ(balcora_test::RunTool("rovida/rovida", "eval 1 2").exit_code, 2);
}

}  // namespace
