// rovida sql: scripts of statements run on a folder, their results printed
// as tab-separated rows under a header, errors on standard error with the
// position counted across the script, and plans between markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "rovida_sql_fixture.h"

namespace {

using balcora_test::RovidaSqlTest;

// Pairs a script with the exact standard output it must give. A result set is a header line, its
// rows and one blank line, so an expected text ends in two line feeds, and a script with two
// SELECTs has two such blocks in a row.
struct TCase {
  const char* Script;
  const char* Out;
};

// Runs the cases in the half-open range from Begin to End, one call of the tool for each script
// and with no options. The cases of one test share its folder, so a case that changed data would
// be seen by those after it. Both checks are EXPECTs, so one wrong case does not hide the results
// of the rest.
void ExpectResults(RovidaSqlTest& Test, const TCase* Begin, const TCase* End) {
  for (const TCase* c = Begin; c != End; ++c) {
    const auto run = Test.Sql(c->Script);
    // Standard error is added to the message because the output alone would not tell why a script
    // stopped.
    EXPECT_EQ(run.exit_code, 0) << c->Script << "\n" << run.err;
    EXPECT_EQ(run.out, c->Out) << c->Script;
  }
}

// The text form of values is fixed here. NULL is written as \N, a price keeps two decimals (1.50),
// and milliseconds appear just when they are not zero: 08:30:00.250 but 23:59:59. The large weight
// of pear is written out in full digits, with no exponent. Without an ORDER BY the rows come in
// the order of their codes.
TEST_F(RovidaSqlTest, PrintsEveryTypeAsTheHarnessWritesIt) {
  const auto run = Sql("SELECT * FROM items");
  // An ASSERT, since comparing the rows of a failed run would add only noise.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "code\tname\tcity\tqty\tprice\tcost\tweight\tmade\tat\tstamp\tok\tnote\n"
            "1\tapple\tSão Paulo\t10\t1.50\t0.75\t0.125\t2024-01-02\t08:30:00.250\t2024-01-02 08:30:00\tTRUE\tred fruit\n"
            "2\tpear\tRio\t\\N\t2.25\t1.10\t100000000000000000000\t2024-02-03\t23:59:59\t2024-02-03 00:00:01.500\tFALSE\t\\N\n"
            "3\tmaçã\tRio\t7\t0.50\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
            "4\tfig\tRecife\t7\t3.00\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\tsweet, soft\n"
            "\n");
  // A header alone when no row qualifies; nothing for other statements.
  const auto empty = Sql("UPDATE items SET qty = 1 WHERE code = 99; SELECT code FROM items WHERE code = 99");
  // The UPDATE matches no record and prints nothing, so the whole output is the SELECT's header
  // and its closing blank line.
  EXPECT_EQ(empty.out, "code\n\n");
}

// The rules for NULL differ from standard SQL. The quantities by code are 10, NULL, 7 and 7: qty >
// 5 drops pear, but qty <> 7 keeps it and qty = NULL finds it. Headers follow rules too: an
// expression without an alias is called Expression, a second code column becomes code_1, and
// RecordID becomes RecordID_1 even when it is selected once.
TEST_F(RovidaSqlTest, SingleTableSelects) {
  // These cases only read, so their order is free. Some expected values need tracing. In '%!%'
  // ESCAPE '!' the last percent sign is literal, so no name matches it and pear comes from 'p%'
  // alone. A price cast to VARCHAR gives 1.5, although the column itself prints 1.50. For DISTINCT
  // qty with TOP 1, the values above 5 are 10 and 7, and the limit leaves the first. Text
  // comparison with = respects case, so 'APPLE' finds nothing.
  const TCase cases[] = {
      // > and < are false with a NULL: pear has no quantity.
      {"SELECT name, qty * 2 AS twice, UPPER(name) FROM items WHERE qty > 5 ORDER BY name DESC",
       "name\ttwice\tExpression\nmaçã\t14\tMAÇÃ\nfig\t14\tFIG\napple\t20\tAPPLE\n\n"},
      {"SELECT code FROM items WHERE qty >= 7 AND qty <= 10 ORDER BY code", "code\n1\n3\n4\n\n"},
      {"SELECT name FROM items WHERE name LIKE 'p%' OR name LIKE '%!%' ESCAPE '!'", "name\npear\n\n"},
      {"SELECT code, name FROM items WHERE qty BETWEEN 6 AND 8 AND city IN ('Rio', 'Recife') ORDER BY code DESC",
       "code\tname\n4\tfig\n3\tmaçã\n\n"},
      {"SELECT name, CASE WHEN qty > 8 THEN 'many' WHEN qty IS NULL THEN 'none' ELSE 'few' END AS amount, "
       "IF(ok, 'yes', 'no') AS flag FROM items",
       "name\tamount\tflag\napple\tmany\tyes\npear\tnone\tno\nmaçã\tfew\tno\nfig\tfew\tno\n\n"},
      {"SELECT CAST(price AS VARCHAR(8)) AS p, CAST('3.5' AS FLOAT) + 1 AS f, CAST(qty AS DECIMAL(8,2)) AS d "
       "FROM items WHERE code = 1",
       "p\tf\td\n1.5\t4.5\t10.00\n\n"},
      {"SELECT SUBSTRING(name FROM 2 FOR 3) AS s, TRIM(BOTH 'a' FROM name) AS t, LENGTH(name) AS l, "
       "EXTRACT(MONTH FROM made) AS m, POS('p', name) AS p FROM items WHERE code = 1",
       "s\tt\tl\tm\tp\nppl\tpple\t5\t1\t2\n\n"},
      {"SELECT DISTINCT city FROM items", "city\nSão Paulo\nRio\nRecife\n\n"},
      {"SELECT DISTINCT qty FROM items WHERE qty > 5 TOP 1", "qty\n10\n\n"},
      // A GROUP BY or ORDER BY item names a result column.
      {"SELECT name, qty FROM items ORDER BY qty DESC, name TOP 2", "name\tqty\napple\t10\nfig\t7\n\n"},
      {"SELECT name FROM items ORDER BY name TOP 2", "name\napple\nfig\n\n"},
      {"SELECT city FROM items ORDER BY city NOCASE", "city\nRecife\nRio\nRio\nSão Paulo\n\n"},
      {"SELECT code, name, code FROM items WHERE code < 3", "code\tname\tcode_1\n1\tapple\t1\n2\tpear\t2\n\n"},
      {"SELECT RecordID, name FROM items WHERE code = 4", "RecordID_1\tname\n4\tfig\n\n"},
      {"SELECT * FROM items WHERE name = 'APPLE'", "code\tname\tcity\tqty\tprice\tcost\tweight\tmade\tat\tstamp\tok\tnote\n\n"},
      {"SELECT name FROM items WHERE note IS NULL AND qty IS NOT NULL", "name\nmaçã\n\n"},
      {"SELECT name FROM items WHERE qty <> 7", "name\napple\npear\n\n"},
      {"SELECT name FROM items WHERE qty = NULL", "name\npear\n\n"},
  };
  // The bounds are taken from the array, so a case added above runs without a count to keep in
  // step.
  ExpectResults(*this, std::begin(cases), std::end(cases));
}

// Aggregates other than COUNT(*) skip NULL. Over the quantities 10, 7 and 7 the sum is 24 and the
// average 8, while COUNT(*) is 4 and COUNT(qty) 3. STDDEV divides by the count less one: the
// squared distances 4, 1 and 1 add up to 6, halved to 3, whose root is 1.732. The average of the
// integer codes 1 and 2 is printed as 1, with the fraction dropped.
TEST_F(RovidaSqlTest, AggregatesAndGrouping) {
  // RUNSUM carries on from group to group: Recife 7, Rio 7 + 7 = 14, São Paulo 14 + 10 = 24;
  // without groups it equals the total. The score of São Paulo is 10 * 2 + 1 = 21. A query without
  // groups gives one row even when no record qualifies, with COUNT at 0 and the others NULL, and
  // LIST gives NULL for Rio, where both notes are NULL.
  const TCase cases[] = {
      {"SELECT COUNT(*), COUNT(qty), SUM(qty), AVG(qty), MIN(name), MAX(price), SUM(price), STDDEV(qty), "
       "LIST(name, '|'), RUNSUM(qty) FROM items",
       "Count Of *\tCount Of qty\tSum Of qty\tAverage Of qty\tMin Of name\tMax Of price\tSum Of price\t"
       "StdDev Of qty\tList Of name\tRunning Sum Of qty\n"
       "4\t3\t24\t8\tapple\t3.00\t7.25\t1.7320508075688772\tapple|pear|maçã|fig\t24\n\n"},
      {"SELECT city, COUNT(*) AS n, SUM(qty) AS total, LIST(note) AS notes FROM items GROUP BY city",
       "city\tn\ttotal\tnotes\nRecife\t1\t7\tsweet, soft\nRio\t2\t7\t\\N\nSão Paulo\t1\t10\tred fruit\n\n"},
      {"SELECT city, SUM(qty) AS total FROM items GROUP BY city HAVING SUM(qty) > 7", "city\ttotal\nSão Paulo\t10\n\n"},
      {"SELECT city, SUM(qty) * 2 + COUNT(*) AS score FROM items GROUP BY city ORDER BY score DESC, city",
       "city\tscore\nSão Paulo\t21\nRio\t16\nRecife\t15\n\n"},
      {"SELECT city, RUNSUM(qty) FROM items GROUP BY city", "city\tRunning Sum Of qty\nRecife\t7\nRio\t14\nSão Paulo\t24\n\n"},
      {"SELECT MIN(qty), MAX(qty), COUNT(*), SUM(qty) FROM items WHERE code > 10",
       "Min Of qty\tMax Of qty\tCount Of *\tSum Of qty\n\\N\t\\N\t0\t\\N\n\n"},
      {"SELECT COUNT(*) FROM items WHERE city = 'Rio'", "Count Of *\n2\n\n"},
      {"SELECT MAX(name), MIN(code) FROM items", "Max Of name\tMin Of code\npear\t1\n\n"},
      {"SELECT AVG(code) FROM items WHERE code < 3", "Average Of code\n1\n\n"},
      {"SELECT DISTINCT city, COUNT(*) FROM items GROUP BY city", "city\tCount Of *\nRecife\t1\nRio\t2\nSão Paulo\t1\n\n"},
  };
  ExpectResults(*this, std::begin(cases), std::end(cases));
}

// One script holds all the statements, so a transaction opened by one is still open for the next,
// and each SELECT shows the state left by those before it. The INSERT copies the two rows with
// quantity 7 as codes 13 and 14 but names no qty, so it is NULL there, and adding 1 in the UPDATE
// leaves it NULL.
TEST_F(RovidaSqlTest, DataChangingStatementsAndTransactions) {
  const auto run = Sql(
      "INSERT INTO items (code, name) SELECT code + 10, name + '2' FROM items WHERE qty = 7;\n"
      "UPDATE items SET qty = qty + 1, note = 'changed' WHERE code > 10;\n"
      "DELETE FROM items WHERE code = 2;\n"
      "SELECT code, name, qty, note FROM items ORDER BY code;\n"
      "START TRANSACTION;\n"
      "DELETE FROM items;\n"
      "SELECT COUNT(*) FROM items;\n"
      "ROLLBACK;\n"
      "SELECT COUNT(*) FROM items;\n"
      "START TRANSACTION WITH items;\n"
      "UPDATE items SET note = NULL WHERE code = 1;\n"
      "COMMIT FLUSH;\n"
      "SELECT note FROM items WHERE code = 1;\n"
      "SELECT name INTO copied FROM items WHERE code < 4;\n"
      "SELECT * FROM copied;\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // After the insert and the delete there are 5 rows. The count is 0 inside the first transaction
  // and 5 again after ROLLBACK. The last two blocks are equal because SELECT INTO prints its rows
  // as well as storing them; code < 4 gives two names, not three, as code 2 is gone by then.
  EXPECT_EQ(run.out,
            "code\tname\tqty\tnote\n1\tapple\t10\tred fruit\n3\tmaçã\t7\t\\N\n4\tfig\t7\tsweet, soft\n"
            "13\tmaçã2\t\\N\tchanged\n14\tfig2\t\\N\tchanged\n\n"
            "Count Of *\n0\n\n"
            "Count Of *\n5\n\n"
            "note\n\\N\n\n"
            "name\napple\nmaçã\n\n"
            "name\napple\nmaçã\n\n");
}

// The statements form a chain on one table, so their order matters. The new column goes in at
// position 2, which gives a, d, b, cc, and the redefined column keeps its 5. The second CREATE
// INDEX finds the name ic taken and does nothing, although it names another column; one DROP INDEX
// therefore removes the index, and the one with IF EXISTS passes with nothing to drop.
TEST_F(RovidaSqlTest, TableAndIndexStatements) {
  const auto run = Sql(
      "CREATE TABLE IF NOT EXISTS items (x INTEGER);\n"
      "CREATE TABLE t (a AUTOINC, b VARCHAR(10) NOT NULL DEFAULT 'none', c INTEGER, PRIMARY KEY (a) "
      "DESCRIPTION 'test');\n"
      "INSERT INTO t (c) VALUES (5);\n"
      "SELECT @@IDENTITY;\n"
      "ALTER TABLE t ADD d FLOAT AT 2, REDEFINE c cc SMALLINT;\n"
      "SELECT * FROM t;\n"
      "CREATE UNIQUE NOCASE INDEX ic ON t (cc DESC) COMPRESS FULL;\n"
      "CREATE INDEX IF NOT EXISTS ic ON t (b);\n"
      "DROP INDEX t.ic;\n"
      "DROP INDEX IF EXISTS t.ic;\n"
      "EMPTY TABLE t;\n"
      "SELECT COUNT(*) FROM t;\n"
      "RENAME TABLE t TO u;\n"
      "DROP TABLE u;\n"
      "DROP TABLE IF EXISTS u;\n"
      "EMPTY TABLE IF EXISTS u;\n");
  // Most of these statements print nothing, so the exit code is the sign that they were accepted.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Identity\n1\n\na\td\tb\tcc\n1\t\\N\tnone\t5\n\nCount Of *\n0\n\n");
  // The table was renamed to u before it was dropped, so the file to look for carries the new
  // name.
  EXPECT_FALSE(std::filesystem::exists(PathOf("u.dat")));
}

// Export and import must be given the same delimiter, header and decimal options, or the file
// would be read back differently from how it was written. The last four statements need only
// succeed; they add nothing to the output.
TEST_F(RovidaSqlTest, MaintenanceStatements) {
  const std::string exported = PathOf("items.csv");
  const auto run = Sql(
      "EXPORT TABLE items TO \"items.csv\" DELIMITER ';' WITH HEADERS COLUMNS (code, name, price) DECIMAL ',';\n"
      "CREATE TABLE copy (code INTEGER, name VARCHAR(20), price MONEY);\n"
      "IMPORT TABLE copy FROM \"items.csv\" DELIMITER ';' WITH HEADERS DECIMAL ',';\n"
      "SELECT * FROM copy;\n"
      "OPTIMIZE TABLE items ON ByName NOBACKUP;\n"
      "VERIFY TABLE items;\n"
      "REPAIR TABLE items FORCEINDEXREBUILD;\n"
      "UPGRADE TABLE IF EXISTS nothing;\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Text is quoted and numbers are not, lines end in CR LF, and the price loses its trailing
  // zeros: 1.50 becomes 1,5 and 3.00 becomes 3. The two accented letters are one byte each (E7 and
  // E3) in the file, not UTF-8, hence the escapes.
  EXPECT_EQ(Read("items.csv"), "code;name;price\r\n1;\"apple\";1,5\r\n2;\"pear\";2,25\r\n3;\"ma\xE7\xE3\";0,5\r\n"
                               "4;\"fig\";3\r\n");
  // Reading the file back restores both conversions: the letters are UTF-8 again, and 1,5 in a
  // MONEY column prints as 1.50.
  EXPECT_EQ(run.out, "code\tname\tprice\n1\tapple\t1.50\n2\tpear\t2.25\n3\tmaçã\t0.50\n4\tfig\t3.00\n\n");
}

TEST_F(RovidaSqlTest, TransferFilesStayInTheDatabaseFolder) {
  // A name that climbs out of the folder is refused; an absolute path is
  // the local user's choice.
  const auto up = Sql("EXPORT TABLE items TO \"../items.csv\"");
  EXPECT_EQ(up.exit_code, 1);
  EXPECT_EQ(up.err, "ROVIDA Engine Error # 11013 Access denied to table or backup file '../items.csv'\n");
  // The error text alone would not show whether a file had been left in the parent folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Folder).parent_path() / "items.csv"));
  // This name starts inside the folder but has one step up more than it has steps down, so it
  // comes out as ../x.csv. A check of the first part of the name alone would let it through.
  const auto sneaky = Sql("IMPORT TABLE items FROM \"sub/../../x.csv\"");
  EXPECT_EQ(sneaky.exit_code, 1);
  EXPECT_EQ(sneaky.err, "ROVIDA Engine Error # 11013 Access denied to table or backup file 'sub/../../x.csv'\n");
  // Two dots are allowed as long as the path ends inside: sub/../inside.csv comes to inside.csv.
  // What counts is where the name leads, not what it contains.
  const auto inside = Sql("EXPORT TABLE items TO \"sub/../inside.csv\" COLUMNS (code)");
  EXPECT_EQ(inside.exit_code, 0) << inside.err;
  // Without WITH HEADERS the file holds rows only.
  EXPECT_EQ(Read("inside.csv"), "1\r\n2\r\n3\r\n4\r\n");
  const auto absolute = Sql("EXPORT TABLE items TO \"" + PathOf("abs.csv") + "\" COLUMNS (code)");
  EXPECT_EQ(absolute.exit_code, 0) << absolute.err;
  EXPECT_EQ(Read("abs.csv"), "1\r\n2\r\n3\r\n4\r\n");
}

TEST_F(RovidaSqlTest, ErrorsStopTheScriptWithTheirPositionInIt) {
  // The statements before the error keep their effect.
  const auto run = Sql(
      "INSERT INTO items (code, name) VALUES (5, 'kiwi');\n"
      "SELECT code FROM items WHERE code = 5;\n"
      "SELECT name\n"
      "  FROM items WHERE nope = 1;\n"
      "DELETE FROM items;\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "code\n5\n\n");
  // The line is counted from the start of the script, not of the failing statement, where nope
  // stands on the second line. Columns start at 1 and include the indent, which puts nope at 20.
  EXPECT_EQ(run.err,
            "ROVIDA Engine Error # 11949 SQL parsing error - Expected column name but instead found nope in SELECT SQL "
            "statement at line 4, column 20\n");
  // The count is the four original rows and kiwi: the INSERT before the error stayed, and the
  // DELETE after it did not run.
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM items").out, "Count Of *\n5\n\n");

  // Err is the beginning of the expected message, not necessarily all of it.
  struct TError {
    const char* Script;
    const char* Err;
  };
  // In the third script the position runs on through the first statement and the leading blanks,
  // so the 2 is at column 59; it is refused because one column is selected. GROUP BY code fails
  // although the table has that column, since it is not among those selected. The ROLLBACK text
  // stops after "for ", and what follows is not compared.
  const TError errors[] = {
      {"INSERT INTO items (code) VALUES (1)",
       "ROVIDA Engine Error # 9729 Duplicate key found in the index 'Primary' of the table 'items'\n"},
      {"SELECT a FROM missing", "ROVIDA Engine Error # 11010 Table or backup file 'missing' does not exist\n"},
      {"  SELECT code FROM items; SELECT code FROM items GROUP BY 2",
       "ROVIDA Engine Error # 11949 SQL parsing error - Expected column number but instead found 2 in SELECT SQL "
       "statement at line 1, column 59\n"},
      {"SELECT code FROM items HAVING COUNT(*) > 1",
       "ROVIDA Engine Error # 11949 SQL parsing error - A GROUP BY clause must exist in order to use the HAVING "
       "clause in SELECT SQL statement at line 1, column 40\n"},
      {"SELECT code, COUNT(*) FROM items",
       "ROVIDA Engine Error # 11949 SQL parsing error - Invalid use of aggregate function(s), the necessary GROUP BY "
       "clause is missing in SELECT SQL statement at line 1, column 14\n"},
      {"SELECT city FROM items GROUP BY code",
       "ROVIDA Engine Error # 11949 SQL parsing error - Expected column name but instead found code in SELECT SQL "
       "statement at line 1, column 33\n"},
      {"SELECT city, COUNT(*) FROM items GROUP BY city HAVING SUM(qty) > 1",
       "ROVIDA Engine Error # 11949 SQL parsing error - Expression in HAVING clause not found in source columns in "
       "SELECT SQL statement at line 1, column 55\n"},
      {"SELECT note FROM items ORDER BY note",
       "ROVIDA Engine Error # 11949 SQL parsing error - Invalid ORDER BY BLOB column name in SELECT SQL statement at "
       "line 1, column 33\n"},
      {"SELECT DISTINCT note FROM items",
       "ROVIDA Engine Error # 11949 SQL parsing error - Invalid DISTINCT BLOB column in SELECT SQL statement at line "
       "1, column 17\n"},
      {"SELECT * AS x FROM items",
       "ROVIDA Engine Error # 11949 SQL parsing error - Invalid use of column correlation name x in SELECT SQL "
       "statement at line 1, column 13\n"},
      {"SELECT NULL FROM items",
       "ROVIDA Engine Error # 11949 SQL parsing error - Invalid column expression in SELECT SQL statement at line 1, "
       "column 8\n"},
      {"UPDATE items SET nope = 1",
       "ROVIDA Engine Error # 11949 SQL parsing error - Expected column name but instead found nope in UPDATE SQL "
       "statement at line 1, column 18\n"},
      {"INSERT INTO items (code, name) VALUES (9)",
       "ROVIDA Engine Error # 11949 SQL parsing error - The number of columns must match match the number of values "
       "in INSERT SQL statement at line 1, column 26\n"},
      {"CREATE TABLE items (x INTEGER)", "ROVIDA Engine Error # 13060 The table 'items' already exists\n"},
      {"ALTER TABLE items ADD name INTEGER",
       "ROVIDA Engine Error # 11949 SQL parsing error - Duplicate name column not allowed in ALTER TABLE SQL "
       "statement at line 1, column 23\n"},
      {"ALTER TABLE items DROP nope",
       "ROVIDA Engine Error # 11949 SQL parsing error - Expected column name but instead found nope in ALTER TABLE "
       "SQL statement at line 1, column 24\n"},
      {"ALTER TABLE items ADD PRIMARY KEY (name)",
       "ROVIDA Engine Error # 11949 SQL parsing error - Cannot REDEFINE an existing primary index using the ADD "
       "keyword in ALTER TABLE SQL statement at line 1, column 23\n"},
      {"CREATE INDEX bad ON items (nope)",
       "ROVIDA Engine Error # 11949 SQL parsing error - Expected column name but instead found nope in CREATE INDEX "
       "SQL statement at line 1, column 28\n"},
      {"ROLLBACK", "ROVIDA Engine Error # 11950 SQL execution error - No transaction in progress for " },
  };
  // The scripts share one table, which still holds kiwi. Each must fail without changing it, or
  // the later cases and the totals after the loop would be off.
  for (const TError& e : errors) {
    const auto failed = Sql(e.Script);
    EXPECT_EQ(failed.exit_code, 1) << e.Script;
    // Cuts the message to the length of the expected text. A shorter message is taken whole and
    // then simply compares unequal.
    EXPECT_EQ(failed.err.substr(0, std::string(e.Err).size()), e.Err) << e.Script;
  }
  // Failed statements left the table as it was.
  EXPECT_EQ(Sql("SELECT COUNT(*), SUM(code) FROM items").out, "Count Of *\tSum Of code\n5\t15\n\n");
}

// A semicolon ends a statement only outside strings and both kinds of comment. Statements that are
// empty or hold just a comment are passed over with neither output nor error.
TEST_F(RovidaSqlTest, SemicolonsInStringsAndCommentsDoNotSplit) {
  const auto run = Sql(
      "-- a comment; still a comment\n"
      "SELECT 'a;b' AS x, \"code\" FROM items /* ; */ WHERE code = 1;\n"
      ";\n"
      "  /* nothing here */ ;\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // One block shows that only one statement produced a result. Double quotes mark a name, so
  // "code" gives the column's value 1 and not the word.
  EXPECT_EQ(run.out, "x\tcode\na;b\t1\n\n");
}

// The locale is fixed when a table is created and decides how its text compares. Without the
// option 'São' and 'Sao' differ.
TEST_F(RovidaSqlTest, LocaleOptionGivesNewTablesTheirLocale) {
  const TCase cases[] = {
      {"CREATE TABLE plain (c VARCHAR(10)); INSERT INTO plain VALUES ('São'); "
       "SELECT COUNT(*) FROM plain WHERE c = 'Sao'",
       "Count Of *\n0\n\n"},
  };
  ExpectResults(*this, std::begin(cases), std::end(cases));
  const auto localised = Sql(
      "CREATE TABLE local (c VARCHAR(10)); INSERT INTO local VALUES ('São'); "
      "SELECT COUNT(*) FROM local WHERE c = 'Sao'",
      "--locale 1046");
  // With this locale the accent no longer counts in =, so the same condition finds the row.
  EXPECT_EQ(localised.out, "Count Of *\n1\n\n") << localised.err;
  // The name needs quotes to reach the tool as one argument, because it has a space and
  // parentheses.
  const auto named = Sql("CREATE TABLE named (c VARCHAR(10)); INSERT INTO named VALUES ('Ação'); "
                         "SELECT c FROM named WHERE c = 'acao'",
                         "--locale \"Portuguese (Brazil)\"");
  // Case still counts under this locale: 'Ação' and 'acao' differ in their first letter, so just
  // the header is printed.
  EXPECT_EQ(named.out, "c\n\n") << named.err;
  // An unknown locale is an error of usage, with exit code 2, where an engine error gives 1.
  EXPECT_EQ(Sql("SELECT code FROM items", "--locale Klingon").exit_code, 2);
}

// Two kinds of failure are kept apart: a wrong command line exits with 2, a script that cannot be
// read with 1.
TEST_F(RovidaSqlTest, UsageAndUnreadableScripts) {
  EXPECT_EQ(balcora_test::RunTool("rovida/rovida", "sql " + Folder).exit_code, 2);
  // The script named here is not written by the test, yet the exit code is 2: the unknown option
  // is reported ahead of the unreadable file.
  EXPECT_EQ(balcora_test::RunTool("rovida/rovida", "sql " + Folder + " x.sql --nope").exit_code, 2);
  const auto missing = balcora_test::RunTool("rovida/rovida", "sql " + Folder + " " + PathOf("none.sql"));
  EXPECT_EQ(missing.exit_code, 1);
  // A dash reads the script from standard input. The pipe is why the whole command line, with the
  // tool's full path, is built here. The script has no closing semicolon, which the last statement
  // does not need.
  const auto piped = balcora_test::RunCommand("echo 'SELECT code FROM items WHERE code = 2' | " +
                                              std::string(BALCORA_TOOLS_DIR) + "/rovida/rovida sql " + Folder + " -");
  EXPECT_EQ(piped.out, "code\n2\n\n");
}

}  // namespace
