// The grammar of every statement kind: what a statement leaves in its query,
// and the exact texts and positions of malformed statements.
#include <gtest/gtest.h>

#include <string>

#include "statement_fixture.h"

namespace {

using rovida::testing_support::DescribeQuery;

class StatementGrammarTest : public rovida::testing_support::StatementFolderTest {
 protected:
  std::string Parsed(const std::string& Sql) {
    Statement->ParseStatement(Sql);
    return DescribeQuery(*Statement->DataQuery(), Folder);
  }
};

struct TCase {
  const char* Sql;
  const char* Expected;
};

TEST_F(StatementGrammarTest, StatementsParseToTheirState) {
  const TCase cases[] = {
      // SELECT
      {"SELECT @@IDENTITY", "kind 1 identity"},
      {"select * from t", "kind 1 all-columns col(* name=*) table(t alias=t out=1)"},
      {"SELECT *, a FROM t", "kind 1 col(* name=*) col(a name=a result=a) table(t alias=t out=1)"},
      {"SELECT a b FROM t", "kind 1 col(a name=a result=b named) table(t alias=t out=1)"},
      {"SELECT a FROM t x", "kind 1 col(a name=a result=a) table(t alias=x out=1)"},
      {"SELECT a FROM t WHERE a = 1", "kind 1 col(a name=a result=a) table(t alias=t out=1) where(a = 1)"},
      {"select distinct a from t where b like 'x%' escape '!' group by a having count(*) > 1 order by a;",
       "kind 1 distinct col(a name=a result=a) table(t alias=t out=1) where(b like 'x%' '!') group(a #0) "
       "having(count(*) > 1) order(a #0)"},
      {"SELECT a FROM (t INNER JOIN u ON t.x = u.x)",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) table(u alias=u out=2) join(inner u on t.x = u.x) "
       "joined"},
      {"SELECT a FROM t LEFT OUTER JOIN u ON t.a = u.a RIGHT JOIN v ON u.b = v.b",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) table(u alias=u out=2) table(v alias=v out=3) "
       "join(left u on t.a = u.a) join(right v on u.b = v.b) joined"},
      {"SELECT a FROM t ORDER BY 2 DESC NOCASE",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) order(2 DESC #2 desc) nocase-order"},
      {"SELECT a FROM t UNION ALL SELECT b FROM u ORDER BY 1",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) order(1 #1)"
       "{union all kind 1 col(b name=b result=b) table(u alias=u out=1)}"},
      {"SELECT a FROM t UNION SELECT b FROM u INTERSECT ALL SELECT c FROM v EXCEPT DISTINCT SELECT d FROM w "
       "ORDER BY 1 TOP 3",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) order(1 #1) top=3"
       "{union kind 1 col(b name=b result=b) table(u alias=u out=1)}"
       "{intersect all kind 1 col(c name=c result=c) table(v alias=v out=1)}"
       "{except kind 1 col(d name=d result=d) table(w alias=w out=1)}"},
      {"SELECT a FROM t TOP 10", "kind 1 col(a name=a result=a) table(t alias=t out=1) top=10"},
      {"SELECT a FROM t ENCRYPTED WITH ''", "kind 1 col(a name=a result=a) table(t alias=t out=1) encrypted=0:"},
      {"SELECT a FROM t LOCALE CODE 1046", "kind 1 col(a name=a result=a) table(t alias=t out=1) locale=1046"},
      {"SELECT a FROM t LOCALE \"Portuguese (Brazil)\" NOJOINOPTIMIZE JOINOPTIMIZECOSTS",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) locale=1046 nojoinoptimize joinoptimizecosts"},
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b DESC)",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) where(a IN SELECT b FROM u ORDER BY b DESC)"
       "{sub kind 1 col(b name=b result=b) table(u alias=u out=1) order(b DESC #0 desc)}"},
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u)",
       "kind 1 col(a name=a result=a) table(t alias=t out=1) where(a IN SELECT b FROM u)"
       "{sub kind 1 col(b name=b result=b) table(u alias=u out=1) order(1 #1) auto-order}"},
      {"(SELECT a FROM t)", "kind 1 parens col(a name=a result=a) table(t alias=t out=1)"},
      {"SELECT a INTO r FROM t", "kind 1 col(a name=a result=a) into/table=r table(t alias=t out=1)"},
      {"SELECT a FROM \"c:/data/customer.dat\"",
       "kind 1 col(a name=a result=a) table(customer alias=customer out=1 dir=c:/data)"},
      {"SELECT a FROM \"Memory\\tmp\"", "kind 1 col(a name=a result=a) table(tmp alias=tmp out=1 dir=Memory)"},
      {"SELECT a FROM db\\orders o EXCLUSIVE",
       "kind 1 col(a name=a result=a) table(orders alias=o out=1 dir=db exclusive)"},
      {"SELECT a, SUM(b), COUNT(*), AVG(c) AS m, LIST(d, ';'), LIST(e), SUM(b) * 2 FROM t GROUP BY a",
       "kind 1 col(a name=a result=a) col(SUM(b) name=b sum) col(COUNT(*) name=* count) "
       "col(AVG(c) name=c named avg) col(LIST(d, ';') name=d list sep=;) col(LIST(e) name=e list sep=,) "
       "col(SUM(b) * 2 expr aggexpr) hidden(SUM(b) sum) table(t alias=t out=1) group(a #0)"},
      {"SELECT COUNT(*) FROM t HAVING COUNT(*) > 1",
       "kind 1 col(COUNT(*) name=* count) table(t alias=t out=1) having(COUNT(*) > 1)"},
      {"SELECT a FROM t;  garbage", "kind 1 col(a name=a result=a) table(t alias=t out=1)"},
      // INSERT, UPDATE, DELETE
      {"INSERT INTO t VALUES (1, 'a')", "kind 2 table(t alias=t out=1) set(* = 1) value('a')"},
      {"INSERT INTO t (a, b) SELECT x, y FROM u COMMIT INTERVAL 100",
       "kind 2 table(t alias=t out=1) set(a) set(b) interval=100"
       "{sub(insert) kind 1 col(x name=x result=x) col(y name=y result=y) table(u alias=u out=1)}"},
      {"INSERT INTO t (SELECT * FROM u)",
       "kind 2 table(t alias=t out=1) set(*){sub(insert) kind 1 all-columns col(* name=*) table(u alias=u out=1)}"},
      {"INSERT INTO t x VALUES (1)", "kind 2 table(t alias=x out=1) set(* = 1)"},
      {"INSERT INTO t (a, b) VALUES (?, CURRENT_DATE)", "kind 2 table(t alias=t out=1) set(a = ?) set(b = CURRENT_DATE)"},
      {"UPDATE t SET a = 1, b = b + 1 WHERE c = 2",
       "kind 3 table(t alias=t out=1) where(c = 2) set(a = 1) set(b = b + 1)"},
      {"UPDATE t SET a = u.a FROM t INNER JOIN u ON t.id = u.id",
       "kind 3 table(t alias=t out=1) table(u alias=u out=2) join(inner u on t.id = u.id) joined set(a = u.a)"},
      {"UPDATE t SET a = ? WHERE b = ? COMMIT INTERVAL 10 FLUSH NOJOINOPTIMIZE",
       "kind 3 table(t alias=t out=1) where(b = ?) nojoinoptimize set(a = ?) interval=10 flush"},
      {"DELETE FROM t WHERE a = 1 COMMIT FLUSH", "kind 4 table(t alias=t out=1) where(a = 1) flush"},
      // table and index definitions
      {"CREATE TABLE t (a INTEGER, b CHAR(20) NOT NULL DEFAULT 'x', PRIMARY KEY (a) COMPRESS FULL)",
       "kind 5 into/table=t field(a type=6/0/0/0) field(b type=1/31/20/0 required default=x) index( a compress=3)"},
      {"CREATE TABLE t (a INTEGER PRIMARY KEY, b VARCHAR(10) UNIQUE)",
       "kind 5 into/table=t field(a type=6/0/0/0) field(b type=1/0/10/0) index( a) index(b b unique)"},
      {"CREATE TABLE t (a INTEGER, DESCRIPTION 'Orders' INDEX PAGE SIZE 8192 USER MINOR VERSION 3 USER MAJOR "
       "VERSION 2)",
       "kind 5 into/table=t field(a type=6/0/0/0) description=Orders pagesize=8192 major=2 minor=3"},
      {"CREATE TABLE t (a INTEGER DESCRIPTION 'x')", "kind 5 into/table=t field(a type=6/0/0/0 description=x)"},
      {"CREATE TABLE t (a INTEGER DEFAULT -1, b TIMESTAMP DEFAULT CURRENT_TIMESTAMP)",
       "kind 5 into/table=t field(a type=6/0/0/0 default=-1) field(b type=11/0/0/0 default=CURRENT_TIMESTAMP)"},
      {"CREATE TABLE t (a MEMO, TEXT INDEX () STOP WORDS 'a an the')",
       "kind 5 into/table=t field(a type=3/22/0/0) text() stopwords=a|an|the"},
      {"CREATE TABLE IF NOT EXISTS t (a VARCHAR(10) NOT NULL MIN 'a' MAX 'z' CHARCASE UPPER COMPRESS 5, "
       "b DECIMAL(10,2) NULLABLE, c BYTES(8), CONSTRAINT pk NOCASE PRIMARY KEY (a DESC) NOKEYSTATS "
       "TEXT INDEX (a) SPACE CHARS ' -' INCLUDE CHARS 'abc' BLOB BLOCK SIZE 1024 LOCALE CODE 1046 "
       "ENCRYPTED WITH 'pw' USER MAJOR VERSION 4 LAST AUTOINC 100)",
       "kind 5 into/table=t locale=1046 encrypted=1:pw if-not-exists "
       "field(a type=1/0/10/0 required min=a max=z charcase=2 compress=5) field(b type=8/0/0/2 nullable) "
       "field(c type=9/0/8/0) index( a desc nocase nokeystats) text( a) spacechars= - includechars=abc "
       "blocksize=1024 major=4 lastautoinc=100"},
      {"ALTER TABLE t ADD c INTEGER AT 2, DROP COLUMN d, REDEFINE e f VARCHAR(30) NOBACKUP",
       "kind 6 into/table=t nobackup field(c type=6/0/0/0 add at=2) field(d drop) "
       "field(e type=1/0/30/0 new=f redefine)"},
      {"ALTER TABLE IF EXISTS t DESCRIPTION 'x' NOBACKUP", "kind 6 into/table=t if-exists nobackup description=x"},
      {"ALTER TABLE t ADD IF NOT EXISTS c INTEGER, REDEFINE IF EXISTS d NOT NULL, DROP IF EXISTS e, "
       "DROP PRIMARY KEY, ADD PRIMARY KEY (a)",
       "kind 6 into/table=t field(c type=6/0/0/0 add if-not-exists) field(d required redefine if-exists) "
       "field(e drop if-exists) index( drop) index( a add)"},
      {"ALTER TABLE t REDEFINE a AT 1 DESCRIPTION 'first'",
       "kind 6 into/table=t field(a description=first redefine at=1)"},
      {"EMPTY TABLE IF EXISTS t", "kind 7 into/table=t if-exists"},
      {"DROP TABLE t", "kind 14 into/table=t"},
      {"RENAME TABLE t TO u", "kind 15 into/table=t to=u"},
      {"CREATE UNIQUE NOCASE INDEX i ON t (a DESC, b)", "kind 16 into/table=t index(i a desc b unique nocase)"},
      {"CREATE INDEX IF NOT EXISTS i ON t (a) COMPRESS DUPBYTE",
       "kind 16 into/table=t if-not-exists index(i a compress=1)"},
      {"CREATE NOCASE INDEX i ON t (a ASCENDING)", "kind 16 into/table=t index(i a nocase)"},
      {"DROP INDEX t.i", "kind 17 into/table=t index=i"},
      {"DROP INDEX t", "kind 17 into/table=t"},
      // maintenance and transactions
      {"OPTIMIZE TABLE t ON ByName NOBACKUP", "kind 8 into/table=t index=ByName nobackup"},
      {"OPTIMIZE TABLE t NOBACKUP", "kind 8 into/table=t nobackup"},
      {"EXPORT TABLE t TO \"/tmp/x.txt\" DELIMITER ';' WITH HEADERS COLUMNS (a, b) DATE 'dd/mm/yyyy' "
       "DECIMAL ','",
       "kind 9 into/table=t file=/tmp/x.txt delimiter=; decimal=, date=dd/mm/yyyy time=hh:mm:ss.zzz ampm headers "
       "column=a column=b"},
      {"IMPORT TABLE t EXCLUSIVE FROM f",
       "kind 10 into/table=t exclusive-transfer file=f delimiter=, decimal=. date=yyyy-mm-dd "
       "time=hh:mm:ss.zzz ampm"},
      {"VERIFY TABLE t", "kind 11 into/table=t"},
      {"REPAIR TABLE IF EXISTS t FORCEINDEXREBUILD", "kind 12 into/table=t if-exists forceindexrebuild"},
      {"UPGRADE TABLE IF EXISTS t", "kind 13 into/table=t if-exists"},
      {"START TRANSACTION WITH a, b", "kind 18 with a b"},
      {"START TRANSACTION", "kind 18"},
      {"ROLLBACK WORK", "kind 19"},
      {"COMMIT WORK FLUSH", "kind 20 flush"},
  };
  for (const TCase& c : cases) {
    std::string state;
    try {
      state = Parsed(c.Sql);
    } catch (const std::exception& e) {
      state = e.what();
    }
    EXPECT_EQ(state, c.Expected) << c.Sql;
  }
}

TEST_F(StatementGrammarTest, MalformedStatementsFailWithTheirTextAndPosition) {
  const std::string prefix = "ROVIDA Engine Error # 11949 SQL parsing error - ";
  const char* const first_words =
      "SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, DROP, RENAME, EMPTY, OPTIMIZE, EXPORT, IMPORT, VERIFY, "
      "REPAIR, UPGRADE, START, ROLLBACK, or COMMIT";
  const TCase cases[] = {
      {"SELECT @ IDENTITY", "Expected @ but instead found IDENTITY in SELECT SQL statement at line 1, column 10"},
      {"SELECT a FROM t FULL OUTER JOIN u ON t.x = u.x",
       "Expected end of statement but instead found OUTER in SELECT SQL statement at line 1, column 22"},
      {"SELECT a FROM t INNER JOIN u ON t.x = u.x FULL OUTER JOIN v ON u.x = v.x",
       "Invalid expression FULL found in SELECT SQL statement at line 1, column 43"},
      {"SELECT a FROM (t, u)", "Expected end of statement but instead found ) in SELECT SQL statement at line 1, column 20"},
      {"SELECT a FROM t ORDER BY a UNION SELECT b FROM u",
       "Expected end of statement but instead found UNION in SELECT SQL statement at line 1, column 28"},
      {"SELECT TOP 10 a FROM t", "Expected FROM but instead found 10 in SELECT SQL statement at line 1, column 12"},
      {"(UPDATE t SET a = 1)", "Expected SELECT but instead found UPDATE in SQL statement at line 1, column 2"},
      {"CREATE VIEW v", "Expected TABLE, INDEX, UNIQUE, or NOCASE but instead found VIEW in SQL statement at line 1, column 8"},
      {"DROP COLUMN c", "Expected TABLE or INDEX but instead found COLUMN in SQL statement at line 1, column 6"},
      {"SELECT SUM(MAX(a)) FROM t",
       "Invalid nesting of aggregate functions in SELECT SQL statement at line 1, column 12"},
      {"SELECT SUM(a) * 2 + b FROM t",
       "Invalid use of non-aggregated column in expression in SELECT SQL statement at line 1, column 21"},
      {"SELECT a FROM t GROUP BY 1.5",
       "Expected NULL, SmallInt, Word, AutoInc, Integer, or LargeInt expression but instead found 1.5 in SELECT SQL "
       "statement at line 1, column 26"},
      {"SELECT a FROM t x, u x",
       "Duplicate table or table correlation name x in SELECT SQL statement at line 1, column 15"},
      {"SELECT a FROM t LOCALE CODE 99999",
       "Expected locale code but instead found 99999 in SELECT SQL statement at line 1, column 29"},
      {"SELECT a FROM t LOCALE Klingon",
       "Expected locale constant but instead found Klingon in SELECT SQL statement at line 1, column 24"},
      {"SELECT a FROM t WHERE a IN (SELECT b INTO r FROM u)",
       "Invalid expression INTO found in SELECT SQL statement at line 1, column 38"},
      {"SELECT a FROM t AS 'x'",
       "Expected table correlation name but instead found 'x' in SELECT SQL statement at line 1, column 20"},
      {"SELECT a AS 'x' FROM t", "Expected column name but instead found 'x' in SELECT SQL statement at line 1, column 13"},
      {"SELECT ? FROM t", "Invalid expression ? found in SELECT SQL statement at line 1, column 8"},
      {"SELECT a\nFROM t\nWHERE (a = 1", "Missing ) in SELECT SQL statement at line 3, column 13"},
      {"INSERT INTO t VALUES 1", "Expected ( but instead found 1 in INSERT SQL statement at line 1, column 22"},
      {"INSERT t VALUES (1)", "Expected INTO but instead found t in INSERT SQL statement at line 1, column 8"},
      {"INSERT INTO t x y VALUES (1)", "Expected VALUES or SELECT but instead found y in INSERT SQL statement at "
                                       "line 1, column 17"},
      {"UPDATE t SET a 1", "Expected = but instead found 1 in UPDATE SQL statement at line 1, column 16"},
      {"UPDATE t SET a = 1 FROM v INNER JOIN u ON v.id = u.id",
       "Expected UPDATE table name but instead found v in UPDATE SQL statement at line 1, column 25"},
      {"UPDATE t x SET a = 1 FROM t y",
       "Expected UPDATE table correlation name but instead found y in UPDATE SQL statement at line 1, column 29"},
      {"DELETE FROM t COMMIT", "Missing INTERVAL and/or FLUSH in DELETE SQL statement at line 1, column 21"},
      {"DELETE t WHERE a = 1", "Expected FROM but instead found t in DELETE SQL statement at line 1, column 8"},
      {"CREATE TABLE t (a INTEGER, INDEX PAGE SIZE 8192)",
       "Expected SQL data type but instead found PAGE in CREATE TABLE SQL statement at line 1, column 34"},
      {"CREATE TABLE t (a INTEGER, PRIMARY KEY (a), DESCRIPTION 'x')",
       "Expected ) but instead found , in CREATE TABLE SQL statement at line 1, column 43"},
      {"CREATE TABLE t (a INTEGER DEFAULT (1))",
       "Expected default expression but instead found ( in CREATE TABLE SQL statement at line 1, column 35"},
      {"CREATE TABLE t (a INTEGER, b CHAR(0))",
       "Length argument must be greater than 0 and less than or equal to 512 in CREATE TABLE SQL statement at line "
       "1, column 28"},
      {"ALTER TABLE t REDEFINE e 'x'",
       "Expected column name but instead found 'x' in ALTER TABLE SQL statement at line 1, column 26"},
      {"CREATE UNIQUE i ON t (a)", "Expected INDEX but instead found i in CREATE UNIQUE SQL statement at line 1, column 15"},
      {"CREATE INDEX i ON t (a) COMPRESS SOME",
       "Expected FULL, DUPBYTE, TRAILBYTE, or NONE but instead found SOME in CREATE INDEX SQL statement at line 1, "
       "column 34"},
      {"RENAME TABLE t u", "Expected TO but instead found u in RENAME TABLE SQL statement at line 1, column 16"},
      {"EXPORT TABLE t TO '/tmp/x.txt'",
       "Expected file name but instead found '/tmp/x.txt' in EXPORT TABLE SQL statement at line 1, column 19"},
      {"EXPORT TABLE t TO f WITH HEADERS DELIMITER ';'",
       "Expected end of statement but instead found DELIMITER in EXPORT TABLE SQL statement at line 1, column 34"},
      {"ROLLBACK WORK WORK", "Expected end of statement but instead found WORK in ROLLBACK SQL statement at line 1, "
                             "column 15"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseErrorOf(c.Sql), prefix + c.Expected) << c.Sql;
  EXPECT_EQ(ParseErrorOf("BACKUP DATABASE"),
            prefix + "Expected " + first_words + " but instead found BACKUP in SQL statement at line 1, column 1");
}

TEST_F(StatementGrammarTest, PositionsCountFromTheOffsetsGiven) {
  // A statement taken from line 4, column 7 of a script.
  try {
    Statement->ParseStatement("SELECT a\n  FROM", 4, 7);
    FAIL() << "parsed";
  } catch (const rovida::EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorLine(), 5);
    EXPECT_EQ(e.ErrorColumn(), 7);
  }
}

TEST_F(StatementGrammarTest, DeepNestingIsRefusedNotOverflowed) {
  const std::string prefix = "ROVIDA Engine Error # 11949 SQL parsing error - Invalid expression ";
  // Parentheses, operator chains and sub-selects, each far deeper than the
  // engine takes.
  const std::string parens = "SELECT a FROM t WHERE " + std::string(100000, '(') + "1" + std::string(100000, ')');
  std::string chain = "SELECT a FROM t WHERE a = 1";
  for (int i = 0; i < 3000; ++i) chain += " OR a = 1";
  std::string sub = "SELECT a FROM t WHERE a IN ";
  for (int i = 0; i < 5000; ++i) sub += "(SELECT a FROM t WHERE a IN ";
  for (const std::string& sql : {parens, chain, sub}) EXPECT_EQ(ParseErrorOf(sql).rfind(prefix, 0), 0u);
  // A long but shallow list parses.
  std::string list = "SELECT a FROM t WHERE a IN (0";
  for (int i = 1; i < 20000; ++i) list += ", " + std::to_string(i);
  EXPECT_EQ(ParseErrorOf(list + ")"), "");
}

TEST_F(StatementGrammarTest, SourceAliasListSearchesWithoutCase) {
  rovida::TSourceAliasStringList list;
  std::int32_t index = -1;
  EXPECT_FALSE(list.Find("a", index));
  EXPECT_EQ(index, 0);
  for (const char* name : {"C", "A", "B"}) list.Add(name);
  list.Sort();
  EXPECT_TRUE(list.Find("b", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("bb", index));
  EXPECT_EQ(index, 2);
}

}  // namespace
