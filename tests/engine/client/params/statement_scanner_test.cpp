// The statement scanner cuts scripts into statements and turns parameter
// markers into "?", never inside quoted text, bracketed names or comments.
#include "engine/client/params/statement_scanner.h"

#include <gtest/gtest.h>

#include "engine/client/params/rovida_params.h"

namespace rovida {
namespace {

// The state ScanStatement takes and gives back, so that one scan can go on where the last stopped.
// Position counts from 1, which makes sql[Position - 1] the next character to read.
struct TScan {
  std::string Text;
  std::vector<std::string> Names;
  std::size_t Position = 1;
  std::int32_t LastLine = 0, LastColumn = 0, Line = 1, Column = 1;
};

TScan ScanFrom(const std::string& SQL, TScan Previous = {}) {
  TROVIDAParams list;
  TScan scan = Previous;
  // The parameter list is new for each scan, so names left from the previous statement must not
  // stay in the copied state.
  scan.Names.clear();
  ScanStatement(&list, SQL, scan.Position, scan.Text, true, scan.LastColumn, scan.LastLine, scan.Column, scan.Line);
  for (int i = 0; i < list.Count(); ++i) scan.Names.push_back(list.Items(i).Name());
  return scan;
}

TEST(StatementScanner, AScriptIsCutAtItsSemicolons) {
  const std::string sql = "SELECT * FROM t WHERE a = :a AND b = :b; DELETE FROM t";
  const TScan first = ScanFrom(sql);
  // The semicolon is dropped and the blank after it goes to the first statement, which is why the
  // text ends in "? " and the next scan starts at the D of DELETE.
  EXPECT_EQ(first.Text, "SELECT * FROM t WHERE a = ? AND b = ? ");
  EXPECT_EQ(first.Names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(sql[first.Position - 1], 'D');
  const TScan second = ScanFrom(sql, first);
  EXPECT_EQ(second.Text, "DELETE FROM t");
  EXPECT_EQ(second.Position, sql.size() + 1);
  EXPECT_TRUE(second.Names.empty());

  EXPECT_EQ(ScanFrom("UPDATE t SET a = 1").Text, "UPDATE t SET a = 1");
  // The inner scan reads "a"; the outer one reads what lies between the two semicolons, an empty
  // statement.
  const TScan empty = ScanFrom("a;;b", ScanFrom("a;;b"));
  EXPECT_EQ(empty.Text, "");
}

TEST(StatementScanner, TextInQuotesBracketsAndCommentsIsNeverAMarker) {
  // Each case is a script, the text expected from it and the names found. An unclosed quote runs
  // to the end of the script, a colon followed by a blank gives "?" without a parameter, and a
  // name used twice is listed twice.
  struct TCase {
    const char* SQL;
    const char* Text;
    std::vector<std::string> Names;
  } cases[] = {
      {"SELECT ':a' FROM t WHERE x = :x", "SELECT ':a' FROM t WHERE x = ?", {"x"}},
      {"SELECT 'it''s :a' FROM t", "SELECT 'it''s :a' FROM t", {}},
      {"SELECT \"col:a\" FROM t", "SELECT \"col:a\" FROM t", {}},
      {"SELECT [time:of] FROM t", "SELECT [time:of] FROM t", {}},
      {"SELECT a -- where b = :b\nFROM t", "SELECT a -- where b = :b\nFROM t", {}},
      {"SELECT a /* :b; :c */ FROM t WHERE d = :d", "SELECT a /* :b; :c */ FROM t WHERE d = ?", {"d"}},
      {"SELECT a--:b\nFROM t", "SELECT a--:b\nFROM t", {}},
      {"INSERT INTO t VALUES ('12:30', :when)", "INSERT INTO t VALUES ('12:30', ?)", {"when"}},
      {"SELECT 'semi;colon' FROM t", "SELECT 'semi;colon' FROM t", {}},
      {"SELECT 'unclosed :a", "SELECT 'unclosed :a", {}},
      {"SELECT a FROM t WHERE b = : c", "SELECT a FROM t WHERE b = ? c", {}},
      {"SELECT * FROM t WHERE a = :\"first name\" OR b = :[last name]", "SELECT * FROM t WHERE a = ? OR b = ?",
       {"first name", "last name"}},
      {"SELECT * FROM t WHERE a = :x AND b = :x", "SELECT * FROM t WHERE a = ? AND b = ?", {"x", "x"}},
  };
  for (const TCase& c : cases) {
    const TScan scan = ScanFrom(c.SQL);
    EXPECT_EQ(scan.Text, c.Text) << c.SQL;
    EXPECT_EQ(scan.Names, c.Names) << c.SQL;
  }
}

TEST(StatementScanner, LinesAndColumnsFollowTheScript) {
  const std::string sql = "DELETE FROM a;\n\nUPDATE b\nSET c = 'x\ny';  -- done\nSELECT 1";
  const TScan first = ScanFrom(sql);
  // LastLine and LastColumn tell where the statement began, Line and Column where the scan
  // stopped.
  EXPECT_EQ(first.LastLine, 1);
  EXPECT_EQ(first.LastColumn, 1);
  const TScan second = ScanFrom(sql, first);
  EXPECT_EQ(second.LastLine, 3);
  EXPECT_EQ(second.LastColumn, 1);
  EXPECT_EQ(second.Text, "UPDATE b\nSET c = 'x\ny'  -- done\n");
  EXPECT_EQ(second.Line, 6);
  EXPECT_EQ(second.Column, 1);
  EXPECT_EQ(ScanFrom(sql, second).Text, "SELECT 1");
}

}  // namespace
}  // namespace rovida
