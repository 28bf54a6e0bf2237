// INSERT, UPDATE and DELETE: every row changed exactly once whatever index
// the statement walks, errors and cancelling that leave the table as it was,
// and the commit rules inside and outside an application transaction.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/engine_extensions.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

class ChangeStatementsTest : public SqlFolderTest {
 protected:
  // Rows k = 1 .. Count with v = k, in one transaction.
  void MakeTable(int Count) {
    Run("CREATE TABLE t (k INTEGER, v INTEGER, w VARCHAR(10), PRIMARY KEY (k))");
    Run("CREATE INDEX ByV ON t (v)");
    Run("START TRANSACTION");
    for (int k = 1; k <= Count; ++k)
      Run("INSERT INTO t VALUES (" + std::to_string(k) + ", " + std::to_string(k) + ", 'row')");
    Run("COMMIT");
  }
  std::int32_t RowsAffected(const std::string& Sql) {
    TQueryStatement& statement = Prepare(Sql);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    const std::int32_t rows = statement.RowsAffected();
    statement.Destroy();
    return rows;
  }
  // One more execution of a prepared statement with one integer parameter.
  static std::int32_t RowsAffected(TQueryStatement& Statement, std::int32_t Value) {
    ExecuteWith(Statement, Value);
    return Statement.RowsAffected();
  }
};

TEST_F(ChangeStatementsTest, APreparedChangeRunsAgainWithNewValues) {
  MakeTable(300);
  TQueryStatement& update = Prepare("UPDATE t SET v = v + 1000 WHERE k <= ?");
  EXPECT_EQ(RowsAffected(update, 10), 10);
  EXPECT_EQ(RowsAffected(update, 20), 20);
  EXPECT_EQ(RowsAffected(update, 0), 0);
  update.Destroy();
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM t WHERE v > 1000"), "20\t30210\n");
  TQueryStatement& remove = Prepare("DELETE FROM t WHERE k <= ?");
  EXPECT_EQ(RowsAffected(remove, 5), 5);
  EXPECT_EQ(RowsAffected(remove, 15), 10);
  EXPECT_EQ(RowsAffected(remove, 15), 0);
  EXPECT_EQ(RowsAffected(remove, 300), 285);
  remove.Destroy();
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t"), "0\n");
}

TEST_F(ChangeStatementsTest, AChangedKeyIsChangedOnceWhateverIndexIsWalked) {
  MakeTable(600);
  // The primary key moves every row past the others.
  EXPECT_EQ(RowsAffected("UPDATE t SET k = k + 1000"), 600);
  EXPECT_EQ(Run("SELECT MIN(k), MAX(k), COUNT(*), SUM(k) FROM t"), "1001\t1600\t600\t780300\n");
  // A condition answered through the index of the column it changes.
  EXPECT_EQ(RowsAffected("UPDATE t SET v = v + 1000 WHERE v >= 100"), 501);
  EXPECT_EQ(Run("SELECT MIN(v), MAX(v), COUNT(*) FROM t WHERE v >= 1000"), "1100\t1600\t501\n");
  EXPECT_EQ(Run("SELECT MAX(v) FROM t WHERE v < 1000"), "99\n");
}

TEST_F(ChangeStatementsTest, ADeleteOnTheIndexItWalksDeletesEveryMatch) {
  MakeTable(500);
  EXPECT_EQ(RowsAffected("DELETE FROM t WHERE v >= 100 AND v < 400"), 300);
  EXPECT_EQ(Run("SELECT COUNT(*), MIN(v), MAX(v) FROM t"), "200\t1\t500\n");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t WHERE v >= 100 AND v < 400"), "0\n");
  // Every other row, with a condition no index answers.
  EXPECT_EQ(RowsAffected("DELETE FROM t WHERE k MOD 2 = 0"), 100);
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t WHERE k MOD 2 = 0"), "0\n");
  EXPECT_EQ(RowsAffected("DELETE FROM t"), 100);
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t"), "0\n");
}

TEST_F(ChangeStatementsTest, AFailingStatementLeavesTheTableAsItWas) {
  MakeTable(50);
  // The third row's new key is the first row's: a key violation half-way.
  std::string message;
  EXPECT_EQ(CodeOf([&] { Run("UPDATE t SET k = 1 WHERE k > 1"); }, &message), ROVIDA_KEYVIOL);
  EXPECT_EQ(message, "ROVIDA Engine Error # 9729 Duplicate key found in the index 'Primary' of the table 't'");
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(k), SUM(v) FROM t"), "50\t1275\t1275\n");
  // Rows 41 .. 50 of the copy collide with the originals after forty were added.
  EXPECT_EQ(CodeOf([&] { Run("INSERT INTO t SELECT k + 40, v, w FROM t"); }, &message), ROVIDA_KEYVIOL);
  EXPECT_EQ(message, "ROVIDA Engine Error # 9729 Duplicate key found in the index 'Primary' of the table 't'");
  EXPECT_EQ(Run("SELECT COUNT(*), MAX(k) FROM t"), "50\t50\n");
}

TEST_F(ChangeStatementsTest, InsideAnApplicationTransactionNothingIsCommitted) {
  MakeTable(300);
  Run("START TRANSACTION");
  EXPECT_EQ(RowsAffected("DELETE FROM t WHERE k > 100"), 200);
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t"), "100\n");
  Run("ROLLBACK");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t"), "300\n");
  // With an interval the application's transaction is committed so far.
  Run("START TRANSACTION");
  EXPECT_EQ(RowsAffected("DELETE FROM t WHERE k > 100 COMMIT INTERVAL 50"), 200);
  Run("ROLLBACK");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t"), "100\n");
}

// An UPDATE finds which indexes a row's change touches from the indexes as
// they stand when it runs: the same change moves no key before an index is
// made on its column and that index's keys after, and one index over
// several columns moves when any of them changes.
TEST_F(ChangeStatementsTest, AnUpdateMovesTheKeysOfTheIndexesOfItsColumns) {
  MakeTable(200);
  EXPECT_EQ(RowsAffected("UPDATE t SET w = 'new' WHERE k <= 10"), 10);
  Run("CREATE INDEX ByW ON t (w)");
  EXPECT_EQ(RowsAffected("UPDATE t SET w = 'new' WHERE k <= 30"), 30);
  EXPECT_EQ(Run("SELECT COUNT(*), MAX(k) FROM t WHERE w = 'new'"), "30\t30\n");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t WHERE w = 'row'"), "170\n");
  Run("CREATE INDEX ByKW ON t (k, w)");
  EXPECT_EQ(RowsAffected("UPDATE t SET w = 'last' WHERE k > 190"), 10);
  EXPECT_EQ(Run("SELECT COUNT(*), MIN(k) FROM t WHERE k > 150 AND w = 'last'"), "10\t191\n");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t WHERE w = 'row'"), "160\n");
  // A change of one indexed column leaves the other indexes as they were.
  EXPECT_EQ(RowsAffected("UPDATE t SET v = v + 1000 WHERE k > 100"), 100);
  EXPECT_EQ(Run("SELECT COUNT(*), MIN(v) FROM t WHERE v >= 1000"), "100\t1101\n");
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(k) FROM t WHERE w = 'new'"), "30\t465\n");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t WHERE k BETWEEN 191 AND 200 AND w = 'last'"), "10\n");
}

// A progress handler that asks to stop at the first report.
void StopAtOnce(std::int32_t, std::uint16_t, bool& Abort) { Abort = true; }

TEST_F(ChangeStatementsTest, ACancelledStatementRollsItsOwnTransactionBack) {
  MakeTable(400);
  for (const char* sql : {"UPDATE t SET v = 0", "DELETE FROM t", "INSERT INTO t SELECT k + 1000, v, w FROM t"}) {
    TQueryStatement& statement = Prepare(sql);
    statement.SetAbortProgressCallback(0, &StopAtOnce);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    statement.Destroy();
    EXPECT_EQ(Run("SELECT COUNT(*), MIN(v), MAX(k) FROM t"), "400\t1\t400\n") << sql;
  }
}

// The percents a change reports: each once its rows reach the last report
// plus the session's step, and 100 at the end unless it was reported.
std::vector<std::uint16_t> g_reports;
void RecordReport(std::int32_t, std::uint16_t PercentDone, bool&) { g_reports.push_back(PercentDone); }

TEST_F(ChangeStatementsTest, ChangesReportTheirProgressAtEachStep) {
  const struct {
    const char* Sql;
    int Rows;
    std::uint16_t Steps;
    std::vector<std::uint16_t> Reports;
  } cases[] = {
      {"UPDATE t SET v = v + 1", 10, 5, {20, 40, 60, 80, 100}},  // a step's rows exactly
      {"UPDATE t SET v = v + 1", 7, 3, {42, 85, 100}},
      {"UPDATE t SET v = v + 1", 10, 1, {100}},
      {"DELETE FROM t", 10, 5, {20, 40, 60, 80, 100}},
      // The SELECT's rows, then the rows it inserts.
      {"INSERT INTO t SELECT k + 100, v, w FROM t", 7, 3, {42, 85, 100, 42, 85, 100}},
  };
  for (const auto& c : cases) {
    MakeTable(c.Rows);
    Session->SetProgress(c.Steps);
    TQueryStatement& statement = Prepare(c.Sql);
    statement.SetAbortProgressCallback(0, &RecordReport);
    g_reports.clear();
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    statement.Destroy();
    EXPECT_EQ(g_reports, c.Reports) << c.Sql << " over " << c.Rows;
    Run("DROP TABLE t");
  }
}

TEST_F(ChangeStatementsTest, UpdatesAndDeletesSeeTheValuesOfTheirOwnRow) {
  MakeTable(10);
  Run("UPDATE t SET w = CAST(v * 2 AS VARCHAR(10)), v = v + k WHERE k <= 3");
  EXPECT_EQ(Run("SELECT k, v, w FROM t WHERE k <= 4"), "1\t2\t2\n2\t4\t4\n3\t6\t6\n4\t4\trow\n");
  Run("UPDATE t SET w = NULL WHERE k = 1");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM t WHERE w IS NULL"), "1\n");
}

// A row joined to two others is changed twice: the second change starts
// from what the first wrote. Values of the column's own type and converted
// ones, shorter than the values before them, are stored whole and alone.
TEST_F(ChangeStatementsTest, AJoinedRowIsChangedAgainFromItsOwnFirstChange) {
  MakeTable(6);
  Run("CREATE TABLE u (k INTEGER, x INTEGER, PRIMARY KEY (k, x))");
  for (const char* row : {"(2, 10)", "(2, 100)", "(4, 1)", "(4, 1000)", "(5, 7)"})
    Run(std::string("INSERT INTO u VALUES ") + row);
  EXPECT_EQ(RowsAffected("UPDATE t SET v = t.v + u.x FROM t INNER JOIN u ON t.k = u.k"), 5);
  EXPECT_EQ(Run("SELECT k, v FROM t"), "1\t1\n2\t112\n3\t3\n4\t1005\n5\t12\n6\t6\n");

  Run("CREATE TABLE s (k INTEGER, n SMALLINT, f FLOAT, b BOOLEAN, d DATE, w VARCHAR(12), PRIMARY KEY (k))");
  Run("INSERT INTO s VALUES (1, 1, 1.5, TRUE, '2024-01-31', 'abcdefghijk')");
  Run("INSERT INTO s VALUES (2, 2, 2.5, FALSE, '2024-02-29', 'a')");
  for (const char* text : {"a much longer text than fits", "xy", "z"})
    Run(std::string("UPDATE s SET n = n + 300, f = 2, b = NOT b, d = '2025-12-01', w = '") + text + "' WHERE k <= 2");
  EXPECT_EQ(Run("SELECT k, n, f, b, CAST(d AS VARCHAR(12)), w, LENGTH(w) FROM s"),
            "1\t901\t2\tFALSE\t2025-12-01\tz\t1\n2\t902\t2\tTRUE\t2025-12-01\tz\t1\n");
}

// FLOAT arithmetic of an UPDATE over number fields of the changed row and
// constants gives what the same expression selects: either operand a field
// or a constant, fields of each number type, NULLs, whole and decimal
// constants and parameters, and a later assignment that reads the value an
// earlier one of the same row stored.
TEST_F(ChangeStatementsTest, ArithmeticAssignmentsStoreWhatTheExpressionSelects) {
  Run("CREATE TABLE a (k INTEGER, f FLOAT, g FLOAT, i INTEGER, s SMALLINT, l LARGEINT, r FLOAT, PRIMARY KEY (k))");
  Run("INSERT INTO a VALUES (1, 1.5, 0.1, 7, -3, 9007199254740993, 0)");
  Run("INSERT INTO a VALUES (2, NULL, 2.25, NULL, 4, NULL, 0)");
  Run("INSERT INTO a VALUES (3, -1e300, 1e300, 2147483647, 32767, -5, 0)");
  Run("INSERT INTO a VALUES (4, 0.1, 0.2, 0, 0, 0, NULL)");
  for (const char* expression : {"f + 1", "1 - f", "f - g", "g - f", "f * g", "i + f", "f * s", "l + g", "s - g",
                                 "f + 0.1", "0.7 * g", "f * -2", "g + g", "r + f"}) {
    const std::string expected = Run(std::string("SELECT k, ") + expression + " FROM a");
    Run(std::string("UPDATE a SET r = ") + expression);
    EXPECT_EQ(Run("SELECT k, r FROM a"), expected) << expression;
  }
  const std::string expected = Run("SELECT k, f - 0.25, (f - 0.25) * g FROM a");
  Run("UPDATE a SET f = f - 0.25, r = f * g");
  EXPECT_EQ(Run("SELECT k, f, r FROM a"), expected);

  TQueryStatement& update = Prepare("UPDATE a SET r = g * ? WHERE k <= 3");
  for (const std::int32_t factor : {3, -7}) {
    const std::string selected = Run("SELECT k, g * " + std::to_string(factor) + " FROM a WHERE k <= 3");
    ExecuteWith(update, factor);
    EXPECT_EQ(Run("SELECT k, r FROM a WHERE k <= 3"), selected) << factor;
  }
}

// A FLOAT worked out NULL by an UPDATE's arithmetic is stored as an INSERT
// stores NULL: the flag and the value's bytes cleared (the record's last 18
// bytes: f and r, each a flag and 8 bytes).
TEST_F(ChangeStatementsTest, ANullFromArithmeticClearsTheStoredValue) {
  for (const char* table : {"a", "b"}) Run(std::string("CREATE TABLE ") + table + " (k INTEGER, f FLOAT, r FLOAT)");
  Run("INSERT INTO a VALUES (1, NULL, 5)");
  Run("UPDATE a SET r = f + 1");
  Run("INSERT INTO b VALUES (1, NULL, NULL)");
  const auto tail = [&](const char* Table) {
    std::ifstream file(Folder + "/" + Table + GetDataEngine().DataExtension(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.size() < 18 ? std::vector<char>() : std::vector<char>(bytes.end() - 18, bytes.end());
  };
  EXPECT_EQ(tail("a"), std::vector<char>(18, 0));
  EXPECT_EQ(tail("a"), tail("b"));
  EXPECT_EQ(Run("SELECT k, f, r FROM a"), "1\t\\N\t\\N\n");
}

// Values of every stored kind, set from a column of the same kind, from a
// parameter and as NULL, by UPDATE and by INSERT ... SELECT: each column
// then holds what the value selects.
TEST_F(ChangeStatementsTest, AssignmentsOfEveryKindStoreWhatTheValueSelects) {
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"s", "SMALLINT"}, {"i", "INTEGER"}, {"g", "LARGEINT"}, {"f", "FLOAT"}, {"d", "DECIMAL(10,2)"},
      {"m", "MONEY"},    {"dt", "DATE"},   {"t", "TIME"},     {"ts", "TIMESTAMP"}, {"b", "BOOLEAN"}};
  std::string columns, copies, definitions, copied;
  for (const auto& [name, kind] : kinds) {
    const std::string comma = columns.empty() ? "" : ", ";
    columns += comma + name;
    copies += comma + name + "2";
    definitions += ", " + name + " " + kind + ", " + name + "2 " + kind;
    copied += comma + name + "2 = " + name;
  }
  Run("CREATE TABLE w (k INTEGER" + definitions + ", PRIMARY KEY (k))");
  Run("CREATE TABLE dst (k INTEGER" + definitions + ", PRIMARY KEY (k))");
  Run("INSERT INTO w (k, " + columns + ") VALUES (1, -7, -123456, 9000000000, 0.125, 12.5, 3.75, '2024-02-29', "
      "'08:30:00.250', '2024-01-02 08:30:00', TRUE)");
  Run("INSERT INTO w (k) VALUES (2)");
  Run("INSERT INTO w (k, " + columns + ") VALUES (3, 32767, 2147483647, -9000000000, -1e300, -99999999.99, 0, "
      "'2000-01-01', '23:59:59', '1999-12-31 23:59:59', FALSE)");
  Run("UPDATE w SET s2 = 1, i2 = 1, g2 = 1, f2 = 1, d2 = 1, m2 = 1, dt2 = '2001-01-01', "
      "t2 = '01:00:00', ts2 = '2001-01-01 01:00:00', b2 = TRUE");
  const std::string selected = Run("SELECT k, " + columns + " FROM w");
  EXPECT_NE(Run("SELECT k, " + copies + " FROM w"), selected);
  Run("UPDATE w SET " + copied);
  EXPECT_EQ(Run("SELECT k, " + copies + " FROM w"), selected);
  Run("INSERT INTO dst (k, " + copies + ") SELECT k, " + columns + " FROM w");
  EXPECT_EQ(Run("SELECT k, " + copies + " FROM dst"), selected);
  TQueryStatement& update = Prepare("UPDATE w SET i2 = ? WHERE k = 2");
  ExecuteWith(update, 41);
  update.Destroy();
  EXPECT_EQ(Run("SELECT i2 FROM w WHERE k = 2"), "41\n");
  Run("UPDATE w SET f2 = NULL, ts2 = NULL, m2 = NULL WHERE k = 1");
  EXPECT_EQ(Run("SELECT f2, ts2, m2 FROM w WHERE k = 1"), "\\N\t\\N\t\\N\n");
}

// Each row's update trigger, "k:old v>new v".
std::vector<std::string>* gUpdatesSeen = nullptr;

bool OnUpdate(std::int32_t, std::uint8_t Kind, TDataSession*, TDataDirectory*, TDataCursor* Cursor, std::int32_t,
              std::uint8_t* RecordBuffer, const std::uint8_t* OldRecordBuffer) {
  if (Kind != kTriggerBeforeUpdate) return true;
  std::int32_t k = 0;
  std::int32_t before = 0;
  std::int32_t after = 0;
  bool blank = false;
  Cursor->GetField(1, RecordBuffer, &k, blank);
  Cursor->GetField(2, OldRecordBuffer, &before, blank);
  Cursor->GetField(2, RecordBuffer, &after, blank);
  gUpdatesSeen->push_back(std::to_string(k) + ":" + std::to_string(before) + ">" + std::to_string(after));
  return true;
}

// An update trigger sees each row's stored record as the old one, whether
// the statement took its records reserved up front (its own transaction,
// a fresh one of the application's) or one by one (records the
// application's transaction holds already).
TEST_F(ChangeStatementsTest, AnUpdateTriggerSeesEachRowsStoredRecordAsTheOldOne) {
  MakeTable(6);
  std::vector<std::string> seen;
  gUpdatesSeen = &seen;
  GetDataEngine().SetTriggerCallback(0, OnUpdate);
  struct TUnhook {
    ~TUnhook() {
      GetDataEngine().SetTriggerCallback(0, nullptr);
      gUpdatesSeen = nullptr;
    }
  } unhook;
  using TSeen = std::vector<std::string>;
  Run("UPDATE t SET v = v + 10 WHERE k BETWEEN 2 AND 4");
  EXPECT_EQ(seen, (TSeen{"2:2>12", "3:3>13", "4:4>14"}));
  seen.clear();
  Run("START TRANSACTION");
  Run("UPDATE t SET v = v * 2 WHERE k BETWEEN 4 AND 5");
  EXPECT_EQ(seen, (TSeen{"4:14>28", "5:5>10"}));
  seen.clear();
  Run("UPDATE t SET v = v + 1 WHERE k BETWEEN 3 AND 6");
  EXPECT_EQ(seen, (TSeen{"3:13>14", "4:28>29", "5:10>11", "6:6>7"}));
  Run("COMMIT");
  EXPECT_EQ(Run("SELECT k, v FROM t WHERE k BETWEEN 2 AND 6"), "2\t12\n3\t14\n4\t29\n5\t11\n6\t7\n");
}

}  // namespace
}  // namespace rovida
