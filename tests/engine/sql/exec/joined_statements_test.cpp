// Statements over several tables through the statement handle: joined
// statements prepared once and run again with other parameter values, the
// order in which joined combinations come, empty tables on either side of
// a join, and set operations over enough rows to delete many of them.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/crypto/md5.h"
#include "engine/sql/statement/data_query.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

class JoinedStatementsTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE head (id INTEGER, day INTEGER, PRIMARY KEY (id))");
    Run("CREATE INDEX ByDay ON head (day)");
    Run("CREATE TABLE line (head INTEGER, n INTEGER, PRIMARY KEY (head, n))");
    Run("CREATE TABLE note (head INTEGER, word VARCHAR(10))");
    Run("CREATE TABLE empty (head INTEGER, word VARCHAR(10))");
    Run("START TRANSACTION");
    for (int id = 1; id <= 30; ++id) {
      Run("INSERT INTO head VALUES (" + std::to_string(id) + ", " + std::to_string(id % 3) + ")");
      for (int n = 1; n <= id % 4; ++n)
        Run("INSERT INTO line VALUES (" + std::to_string(id) + ", " + std::to_string(n) + ")");
    }
    Run("INSERT INTO note VALUES (2, 'b')");
    Run("INSERT INTO note VALUES (2, 'a')");
    Run("COMMIT");
  }

  // One execution of a prepared statement with one integer parameter.
  static std::string Execute(TQueryStatement& Statement, std::int32_t Value) {
    TDataCursor* result = ExecuteWith(Statement, Value);
    return result == nullptr ? std::string() : Rows(*result);
  }
};

TEST_F(JoinedStatementsTest, APreparedJoinRunsAgainWithNewValues) {
  TQueryStatement& select =
      Prepare("SELECT l.head, l.n FROM line l JOIN head h ON l.head = h.id WHERE h.day = ? AND h.id < 8");
  // The head rows of the day, each with its lines: after the filters head
  // is the smaller table and drives, at this execution and the next ones.
  TFieldDefinition definition;
  definition.DataType = kDataTypeInteger;
  definition.DataSize = 4;
  std::uint8_t data[5] = {1, 1, 0, 0, 0};
  TDataCursor* result = nullptr;
  std::string plan;
  select.ExecuteStatement(result, 1, {&definition}, data, true, plan);
  EXPECT_NE(plan.find("Optimized Join Ordering\r\n-----------------------\r\n\r\nThe driver table is the head "
                      "table (h)"),
            std::string::npos)
      << plan;
  EXPECT_EQ(Rows(*result), "1\t1\n7\t1\n7\t2\n7\t3\n");
  EXPECT_EQ(Execute(select, 2), "2\t1\n2\t2\n5\t1\n");
  EXPECT_EQ(Execute(select, 0), "3\t1\n3\t2\n3\t3\n6\t1\n6\t2\n");
  EXPECT_EQ(Execute(select, 2), "2\t1\n2\t2\n5\t1\n");
  select.Destroy();

  TQueryStatement& count = Prepare("SELECT COUNT(*) FROM head h LEFT JOIN line l ON h.id = l.head WHERE h.id <= ?");
  EXPECT_EQ(Execute(count, 4), "7\n");  // 1, 2 and 2 lines, 3 lines, 4 none
  EXPECT_EQ(Execute(count, 1), "1\n");
  count.Destroy();
}

TEST_F(JoinedStatementsTest, TwoJoinsFromOneTableVaryTheSecondFastest) {
  EXPECT_EQ(Run("SELECT l.n, t.word FROM head h JOIN line l ON h.id = l.head JOIN note t ON h.id = t.head "
                "NOJOINOPTIMIZE"),
            "1\tb\n1\ta\n2\tb\n2\ta\n");
}

// Arithmetic of two fields under an aggregate is worked out from the
// rows' stored bytes, and by the evaluator for a row whose joined record
// is missing (NULL): rows of both kinds, in any order, add into their
// groups, and a plain column takes each row's own value.
TEST_F(JoinedStatementsTest, AggregatesOfArithmeticOverBothTablesMixRowsWithAndWithoutALine) {
  Run("CREATE TABLE price (head INTEGER, f FLOAT)");
  for (int id = 1; id <= 30; ++id)
    if (id % 4 != 0) Run("INSERT INTO price VALUES (" + std::to_string(id) + ", " + std::to_string(id % 5) + ".5)");
  EXPECT_EQ(Run("SELECT h.day, SUM(h.id * p.f), MIN(p.f * h.id), MAX(h.id * p.f), COUNT(h.id * p.f), COUNT(*) "
                "FROM head h LEFT JOIN price p ON h.id = p.head GROUP BY h.day"),
            "0\t244.5\t7.5\t67.5\t8\t10\n1\t222.5\t1.5\t85.5\t7\t10\n2\t379.5\t2.5\t130.5\t8\t10\n");
  EXPECT_EQ(Run("SELECT h.id, SUM(h.id * p.f), MIN(h.id * p.f), COUNT(*) FROM head h LEFT JOIN price p "
                "ON h.id = p.head WHERE h.id BETWEEN 3 AND 5 GROUP BY h.id"),
            "3\t10.5\t10.5\t1\n4\t\\N\t\\N\t1\n5\t2.5\t2.5\t1\n");
  EXPECT_EQ(Run("SELECT h.id, h.id * p.f FROM head h LEFT JOIN price p ON h.id = p.head WHERE h.id BETWEEN 3 AND 5"),
            "3\t10.5\n4\t\\N\n5\t2.5\n");
}

TEST_F(JoinedStatementsTest, EmptyTablesOnEitherSide) {
  EXPECT_EQ(Run("SELECT h.id FROM empty e JOIN head h ON e.head = h.id"), "");
  EXPECT_EQ(Run("SELECT h.id FROM empty e LEFT JOIN head h ON e.head = h.id"), "");
  EXPECT_EQ(Run("SELECT h.id, e.word FROM head h JOIN empty e ON h.id = e.head"), "");
  EXPECT_EQ(Run("SELECT h.id, e.word FROM head h LEFT JOIN empty e ON h.id = e.head WHERE h.id < 3"),
            "1\t\\N\n2\t\\N\n");
  // The lines of head 2 still come when the table joined to them is empty.
  EXPECT_EQ(Run("SELECT h.id, l.n, e.word FROM head h JOIN line l ON h.id = l.head LEFT JOIN empty e ON "
                "l.n = e.head WHERE h.id = 2"),
            "2\t1\t\\N\n2\t2\t\\N\n");
  EXPECT_EQ(Run("SELECT COUNT(*), MAX(e.word) FROM head h, empty e"), "0\t\\N\n");
}

// A join on the column that leads the target's index seeks its target by a
// search of the key (a key range under a filter on the target); with a plan
// asked for it filters instead. Both give the same
// rows in the same order: several matches, none, a NULL key, first and last
// keys, and an inner join under an outer one (a head without lines drops
// out with them).
TEST_F(JoinedStatementsTest, ASeekingJoinGivesTheRowsOfTheFilteringOne) {
  Run("INSERT INTO note VALUES (NULL, 'c')");
  Run("INSERT INTO note VALUES (30, 'z')");
  Run("INSERT INTO note VALUES (1, 'f')");
  Run("INSERT INTO note VALUES (4, 'n')");
  const auto both = [this](const std::string& Sql) {
    TQueryStatement& statement = Prepare(Sql);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    const std::string seeking = result == nullptr ? std::string() : Rows(*result);
    statement.ExecuteStatement(result, 0, {}, nullptr, true, plan);
    const std::string filtering = result == nullptr ? std::string() : Rows(*result);
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    const std::string again = result == nullptr ? std::string() : Rows(*result);
    statement.Destroy();
    EXPECT_EQ(seeking, filtering) << Sql;
    EXPECT_EQ(again, filtering) << Sql;
    return seeking;
  };
  EXPECT_EQ(both("SELECT t.word, l.n FROM note t LEFT JOIN line l ON t.head = l.head NOJOINOPTIMIZE"),
            "b\t1\nb\t2\na\t1\na\t2\nc\t\\N\nz\t1\nz\t2\nf\t1\nn\t\\N\n");
  EXPECT_EQ(both("SELECT t.word, l.n FROM note t JOIN line l ON t.head = l.head NOJOINOPTIMIZE"),
            "b\t1\nb\t2\na\t1\na\t2\nz\t1\nz\t2\nf\t1\n");
  EXPECT_EQ(both("SELECT t.word, h.day, l.n FROM note t LEFT JOIN head h ON t.head = h.id JOIN line l ON "
                 "h.id = l.head NOJOINOPTIMIZE"),
            "b\t2\t1\nb\t2\t2\na\t2\t1\na\t2\t2\nc\t\\N\t\\N\nz\t0\t1\nz\t0\t2\nf\t1\t1\nn\t\\N\t\\N\n");
  EXPECT_EQ(both("SELECT COUNT(*) FROM head h JOIN line l ON h.id = l.head WHERE h.day = 1"), "13\n");
  // A condition of the target beside the key is judged on each sought
  // record; a filter on the target (from WHERE) makes the seek a key range.
  EXPECT_EQ(both("SELECT t.word, l.n FROM note t LEFT JOIN line l ON t.head = l.head AND l.n > 1 NOJOINOPTIMIZE"),
            "b\t2\na\t2\nc\t\\N\nz\t2\nf\t\\N\nn\t\\N\n");
  EXPECT_EQ(both("SELECT t.word, l.n FROM note t JOIN line l ON t.head = l.head WHERE l.n = 2 NOJOINOPTIMIZE"),
            "b\t2\na\t2\nz\t2\n");
}

// A seek on the whole key of a unique index stops at its one candidate
// without reading past it: the rows are those of the filtering join (a plan
// asked for) when the candidate is missing, NULL, the table's last record,
// or refused by a condition beside the key, and through a second join.
TEST_F(JoinedStatementsTest, ASeekOnAUniqueKeyStopsAtItsOnlyMatch) {
  Run("INSERT INTO note VALUES (NULL, 'c')");
  Run("INSERT INTO note VALUES (30, 'z')");
  Run("INSERT INTO note VALUES (1, 'f')");
  Run("INSERT INTO note VALUES (4, 'n')");
  Run("INSERT INTO note VALUES (31, 'x')");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT t.word, h.day FROM note t JOIN head h ON t.head = h.id NOJOINOPTIMIZE",
       "b\t2\na\t2\nz\t0\nf\t1\nn\t1\n"},
      {"SELECT t.word, h.day FROM note t LEFT JOIN head h ON t.head = h.id AND h.day > 0 NOJOINOPTIMIZE",
       "b\t2\na\t2\nc\t\\N\nz\t\\N\nf\t1\nn\t1\nx\t\\N\n"},
      {"SELECT t.word, h.id, l.n FROM note t JOIN head h ON t.head = h.id LEFT JOIN line l ON h.id = l.head "
       "NOJOINOPTIMIZE",
       "b\t2\t1\nb\t2\t2\na\t2\t1\na\t2\t2\nz\t30\t1\nz\t30\t2\nf\t1\t1\nn\t4\t\\N\n"},
  };
  for (const auto& [sql, expected] : cases) {
    TQueryStatement& statement = Prepare(sql);
    TDataCursor* result = nullptr;
    std::string plan;
    for (const bool filtering : {false, true, false}) {
      statement.ExecuteStatement(result, 0, {}, nullptr, filtering, plan);
      EXPECT_EQ(result == nullptr ? std::string() : Rows(*result), expected) << sql << (filtering ? " (filtering)" : "");
    }
    statement.Destroy();
  }
}

// A joined result keeps its driver's WHERE filter from one execution to
// the next when that filter is the whole WHERE, giving it only the new
// values: each execution holds the rows a statement prepared for those
// values alone holds, whatever the values (NULL, out of range, a range
// turned round), with rows added and removed between executions. A WHERE
// that reads two tables, or leaves its condition to the rows (the target
// of an outer join), keeps nothing; neither does a driver the join order
// changed, until it drives again.
TEST_F(JoinedStatementsTest, AJoinRunAgainHoldsWhatANewStatementWould) {
  struct TCase {
    const char* Sql;
    std::vector<std::vector<std::int64_t>> Runs;  // kNull for a NULL; rows change before the fourth
    bool Kept;                                    // the filter of the third execution is the second's
  };
  constexpr std::int64_t kNull = INT64_MIN;
  const TCase cases[] = {
      {"SELECT h.id, l.n FROM head h JOIN line l ON h.id = l.head WHERE h.day = ?",
       {{1}, {2}, {0}, {7}, {kNull}, {1}, {2}},
       true},
      {"SELECT h.day, COUNT(*) AS c, SUM(l.n) AS s FROM head h JOIN line l ON h.id = l.head WHERE h.id BETWEEN ? AND "
       "? GROUP BY h.day",
       {{3, 9}, {10, 12}, {1, 40}, {12, 10}, {kNull, 4}, {2, 2}},
       true},
      {"SELECT t.word, h.day, l.n FROM head h JOIN line l ON h.id = l.head LEFT JOIN note t ON h.id = t.head "
       "WHERE h.day = ? AND h.id < ?",
       {{2, 10}, {2, 31}, {1, 8}, {kNull, 5}, {0, 41}},
       true},
      {"SELECT l.head, l.n FROM line l JOIN head h ON l.head = h.id WHERE h.day = ?", {{1}, {2}, {0}, {1}}, true},
      {"SELECT h.id, l.n FROM head h JOIN line l ON h.id = l.head WHERE h.day = ? AND l.n > ?",
       {{1, 1}, {2, 0}, {0, 2}, {1, 0}},
       false},
      {"SELECT h.id, l.n FROM head h LEFT JOIN line l ON h.id = l.head WHERE l.n = ? NOJOINOPTIMIZE",
       {{1}, {2}, {3}, {1}},
       false},
  };
  const auto run = [](TQueryStatement& Statement, const std::vector<std::int64_t>& Values) {
    std::vector<TFieldDefinition> definitions(Values.size());
    std::vector<const TFieldDefinition*> pointers;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < Values.size(); ++i) {
      const auto value = static_cast<std::int32_t>(Values[i] == kNull ? 0 : Values[i]);
      definitions[i].DataType = kDataTypeInteger;
      definitions[i].DataSize = sizeof value;
      definitions[i].Offset = static_cast<std::uint16_t>(data.size());
      data.push_back(Values[i] == kNull ? 0 : 1);
      data.resize(data.size() + sizeof value);
      std::memcpy(data.data() + data.size() - sizeof value, &value, sizeof value);
      pointers.push_back(&definitions[i]);
    }
    TDataCursor* result = nullptr;
    std::string plan;
    Statement.ExecuteStatement(result, static_cast<std::uint16_t>(Values.size()), pointers, data.data(), false,
                               plan);
    return result == nullptr ? std::string() : Rows(*result);
  };
  for (const TCase& c : cases) {
    TQueryStatement& joined = Prepare(c.Sql);
    const TFilter* second = nullptr;
    for (std::size_t i = 0; i < c.Runs.size(); ++i) {
      if (i == 3) {
        Run("INSERT INTO head VALUES (40, 1)");
        Run("INSERT INTO line VALUES (40, 1)");
        Run("DELETE FROM line WHERE head = 7 AND n = 2");
        Run("DELETE FROM head WHERE id = 2");
      }
      TQueryStatement& fresh = Prepare(c.Sql);
      const std::string expected = run(fresh, c.Runs[i]);
      fresh.Destroy();
      EXPECT_EQ(run(joined, c.Runs[i]), expected) << c.Sql << ", execution " << i;
      const TKeptWhereFilter& kept = joined.DataQuery()->FKeptWhereFilter;
      if (i == 1) second = kept.Handle;
      if (i == 2) {
        EXPECT_EQ(kept.Handle != nullptr && kept.Handle == second, c.Kept) << c.Sql;
      }
    }
    joined.Destroy();
    // The changed rows come back for the next statement.
    Run("DELETE FROM head WHERE id = 40");
    Run("DELETE FROM line WHERE head = 40");
    Run("INSERT INTO line VALUES (7, 2)");
    Run("INSERT INTO head VALUES (2, 2)");
  }
}

// Every row of a canned result carries the hash its cursor makes of it,
// whether the row's fields fill the record (made as the row is built) or
// not, and in an order of their own (texts, expressions, ORDER BY).
TEST_F(JoinedStatementsTest, ResultRowsCarryTheHashTheirCursorMakes) {
  const char* const statements[] = {
      "SELECT h.id, l.n FROM head h JOIN line l ON h.id = l.head WHERE h.day = 1",
      "SELECT t.word, h.day, h.id FROM note t JOIN head h ON t.head = h.id",
      "SELECT h.id, l.n * 2 AS d, h.day + 0.5 AS e FROM head h JOIN line l ON h.id = l.head",
      "SELECT h.id, l.n FROM head h JOIN line l ON h.id = l.head ORDER BY 2 DESC",
      "SELECT id, day FROM head WHERE id > 20",
  };
  for (const char* sql : statements) {
    TQueryStatement& statement = Prepare(sql);
    for (int execution = 0; execution < 2; ++execution) {
      TDataCursor* result = nullptr;
      std::string plan;
      statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
      ASSERT_NE(result, nullptr) << sql;
      std::vector<std::uint8_t> record(result->RecordSize());
      int rows = 0;
      result->SetToBegin();
      while (result->GetNextRecord(record.data()) == 0) {
        TMD5Digest expected{};
        result->CalcRecordHash(record.data(), expected);
        EXPECT_TRUE(MD5DigestsEqual(TDataCursor::GetRecordHash(record.data()), expected)) << sql << ", row " << rows;
        ++rows;
      }
      EXPECT_GT(rows, 0) << sql;
    }
    statement.Destroy();
  }
}

TEST_F(JoinedStatementsTest, JoinedColumnsOfEveryKindHoldTheirTablesValues) {
  // Numbers, dates and times go into a joined result as their stored
  // bytes: values and NULLs read as the table's own live rows give them.
  Run("CREATE TABLE kinds (head INTEGER, s SMALLINT, i INTEGER, g LARGEINT, f FLOAT, d DECIMAL(10,2), m MONEY, "
      "dt DATE, t TIME, ts TIMESTAMP, b BOOLEAN, v VARCHAR(8))");
  Run("INSERT INTO kinds VALUES (1, -7, -123456, 9000000000, 0.125, 12.5, 3.75, '2024-02-29', '08:30:00.250', "
      "'2024-01-02 08:30:00', TRUE, 'x ')");
  Run("INSERT INTO kinds VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  Run("INSERT INTO kinds VALUES (3, 0, 0, 0, 0, 0, 0, '2000-01-01', '00:00:00', '2000-01-01 00:00:00', FALSE, '')");
  // Each row's first Fields fields as NULL or their value's bytes.
  const auto values = [](TDataCursor& Cursor, std::uint16_t Fields = 12) {
    std::vector<std::string> rows;
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    std::vector<std::uint8_t> value(64);
    Cursor.SetToBegin();
    while (Cursor.GetNextRecord(record.data()) == 0) {
      std::string row;
      for (std::uint16_t field = 1; field <= Fields; ++field) {
        std::fill(value.begin(), value.end(), 0);
        bool blank = false;
        Cursor.GetField(field, record.data(), value.data(), blank);
        row += blank ? std::string("NULL") : std::string(value.begin(), value.end());
        row += '|';
      }
      rows.push_back(row);
    }
    return rows;
  };
  TQueryStatement& table = Prepare("SELECT head, s, i, g, f, d, m, dt, t, ts, b, v FROM kinds", true);
  TQueryStatement& joined = Prepare(
      "SELECT k.head, k.s, k.i, k.g, k.f, k.d, k.m, k.dt, k.t, k.ts, k.b, k.v FROM head h JOIN kinds k ON h.id = k.head");
  const auto execute = [](TQueryStatement& Statement) {
    TDataCursor* result = nullptr;
    std::string plan;
    Statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    return result;
  };
  TDataCursor* table_rows = execute(table);
  TDataCursor* joined_rows = execute(joined);
  ASSERT_NE(table_rows, nullptr);
  ASSERT_NE(joined_rows, nullptr);
  const std::vector<std::string> expected = values(*table_rows);
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(expected[1].find("NULL"), expected[1].find('|') + 1) << "the second row's values are NULL";
  EXPECT_EQ(values(*joined_rows), expected);
  // The first row's numbers as written, read from the joined result.
  std::vector<std::uint8_t> record(joined_rows->RecordSize());
  joined_rows->SetToBegin();
  ASSERT_EQ(joined_rows->GetNextRecord(record.data()), 0);
  bool blank = true;
  std::int16_t small = 0;
  std::int32_t integer = 0;
  std::int64_t large = 0;
  double real = 0;
  joined_rows->GetField(2, record.data(), &small, blank);
  EXPECT_FALSE(blank);
  joined_rows->GetField(3, record.data(), &integer, blank);
  joined_rows->GetField(4, record.data(), &large, blank);
  joined_rows->GetField(5, record.data(), &real, blank);
  EXPECT_EQ(small, -7);
  EXPECT_EQ(integer, -123456);
  EXPECT_EQ(large, 9000000000LL);
  EXPECT_EQ(real, 0.125);
  joined.Destroy();
  table.Destroy();
  // The joined statement shows what the table's own statement shows, run
  // after run.
  const auto expect_runs_as_table = [&](const std::string& TableSQL, const std::string& JoinedSQL,
                                        std::uint16_t Fields) {
    TQueryStatement& table_statement = Prepare(TableSQL, true);
    TQueryStatement& joined_statement = Prepare(JoinedSQL);
    TDataCursor* own = execute(table_statement);
    ASSERT_NE(own, nullptr);
    const std::vector<std::string> expected_rows = values(*own, Fields);
    ASSERT_EQ(expected_rows.size(), 3u);
    for (int execution = 0; execution < 2; ++execution) {
      TDataCursor* rows = execute(joined_statement);
      ASSERT_NE(rows, nullptr);
      EXPECT_EQ(values(*rows, Fields), expected_rows) << execution;
    }
    joined_statement.Destroy();
    table_statement.Destroy();
  };
  // Columns that are all numbers, dates and times, from both tables, in
  // another order than the tables'.
  expect_runs_as_table(
      "SELECT ts, g, s, head, i, f, d, dt, t, head FROM kinds",
      "SELECT k.ts, k.g, k.s, h.id, k.i, k.f, k.d, k.dt, k.t, k.head FROM head h JOIN kinds k ON h.id = k.head", 10);
  // Copies mixed with columns that take the general way (texts, a
  // boolean, MONEY) and with an expression, the copies before, between and
  // after them: each column holds its own value.
  expect_runs_as_table(
      "SELECT v, ts, b, head, m, i, v, head * 2, f FROM kinds",
      "SELECT k.v, k.ts, k.b, h.id, k.m, k.i, k.v, k.head * 2, k.f FROM head h JOIN kinds k ON h.id = k.head", 9);
}

TEST_F(JoinedStatementsTest, ArithmeticOfTwoNumberFieldsGivesWhatTheEvaluatorGives) {
  // Sums, differences and products of two number fields with a FLOAT value
  // are worked out from the fields' stored bytes: in long double, kept as
  // a double, NULL where either field is NULL or the row has no record.
  Run("CREATE TABLE amounts (head INTEGER, q INTEGER, s SMALLINT, g LARGEINT, p FLOAT, r FLOAT)");
  Run("INSERT INTO amounts VALUES (1, 3, -2, 9000000000, 0.1, 2.5)");
  Run("INSERT INTO amounts VALUES (2, NULL, 7, NULL, 1.25, NULL)");
  Run("INSERT INTO amounts VALUES (3, -4, NULL, 5, NULL, -0.3)");
  Run("INSERT INTO amounts VALUES (4, 2147483647, 32767, -9000000000, 1e-300, 0.7)");
  struct TRow {
    std::int32_t Head;
    std::optional<long double> Q, S, G, P, R;
  };
  const std::vector<TRow> rows = {{1, 3, -2, 9000000000, 0.1, 2.5},
                                  {2, std::nullopt, 7, std::nullopt, 1.25, std::nullopt},
                                  {3, -4, std::nullopt, 5, std::nullopt, -0.3},
                                  {4, 2147483647, 32767, -9000000000, 1e-300, 0.7}};
  const auto text = [](double Value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, Value).ptr);
  };
  using TValue = std::optional<long double>;
  const auto value = [](TValue A, TValue B, char Operator) -> std::optional<double> {
    if (!A || !B) return std::nullopt;
    const long double v = Operator == '+' ? *A + *B : Operator == '-' ? *A - *B : *A * *B;
    return static_cast<double>(v);
  };
  const auto cell = [&](std::optional<double> Value) { return Value ? text(*Value) : std::string("\\N"); };
  std::string expected;
  for (const TRow& row : rows) {
    expected += std::to_string(row.Head) + "\t" + cell(value(row.Q, row.P, '*')) + "\t" +
                cell(value(row.P, row.Q, '+')) + "\t" + cell(value(row.P, row.S, '-')) + "\t" +
                cell(value(row.S, row.R, '*')) + "\t" + cell(value(row.G, row.P, '+')) + "\t" +
                cell(value(row.P, row.R, '*')) + "\t" + cell(value(row.R, row.P, '-')) + "\n";
  }
  EXPECT_EQ(Run("SELECT a.head, a.q * a.p, a.p + a.q, a.p - a.s, a.s * a.r, a.g + a.p, a.p * a.r, a.r - a.p "
                "FROM head h JOIN amounts a ON h.id = a.head ORDER BY a.head"),
            expected);
  // A head without amounts gives NULL; whole numbers alone keep their own arithmetic.
  EXPECT_EQ(Run("SELECT h.id, a.q * a.p, a.q - a.head FROM head h LEFT OUTER JOIN amounts a ON h.id = a.head "
                "WHERE h.id BETWEEN 3 AND 5 ORDER BY h.id"),
            "3\t\\N\t-7\n4\t" + text(*value(rows[3].Q, rows[3].P, '*')) + "\t2147483643\n5\t\\N\t\\N\n");
  // Grouped: each group's sum adds its rows' values in the driver's order.
  const double day_one = *value(rows[0].P, rows[0].R, '*') + *value(rows[3].P, rows[3].R, '*');
  EXPECT_EQ(Run("SELECT h.day, SUM(a.p * a.r), SUM(a.q * a.p), COUNT(*) FROM head h JOIN amounts a ON h.id = a.head "
                "GROUP BY h.day"),
            "0\t" + cell(value(rows[2].P, rows[2].R, '*')) + "\t\\N\t1\n1\t" + text(day_one) + "\t" +
                text(*value(rows[0].Q, rows[0].P, '*') + *value(rows[3].Q, rows[3].P, '*')) + "\t2\n2\t" +
                cell(value(rows[1].P, rows[1].R, '*')) + "\t\\N\t1\n");
}

// Asks to stop at the first report past half the driver's rows.
void StopHalfWay(std::int32_t, std::uint16_t PercentDone, bool& Abort) { Abort = PercentDone >= 50; }

TEST_F(JoinedStatementsTest, AResultStoppedHalfWayHoldsEveryRowBuiltBeforeTheStop) {
  // Rows wait in groups before they go into the result: a stop between
  // groups still leaves every row of the heads read before it. Heads of
  // 1, 2, 3 and 0 lines; with 7 lines a head, whole heads are multiples of 7.
  Run("CREATE TABLE many (head INTEGER, n INTEGER, PRIMARY KEY (head, n))");
  Run("START TRANSACTION");
  for (int id = 1; id <= 30; ++id)
    for (int n = 1; n <= 7; ++n)
      Run("INSERT INTO many VALUES (" + std::to_string(id) + ", " + std::to_string(n) + ")");
  Run("COMMIT");
  for (const char* sql : {"SELECT h.id, l.n FROM head h JOIN line l ON h.id = l.head",
                          "SELECT h.id, m.n FROM head h JOIN many m ON h.id = m.head"}) {
    const std::string whole = Run(sql);
    TQueryStatement& statement = Prepare(sql);
    statement.SetAbortProgressCallback(0, &StopHalfWay);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    ASSERT_NE(result, nullptr) << sql;
    const std::string part = Rows(*result);
    // A beginning of the whole result that ends with a head's last row.
    ASSERT_FALSE(part.empty()) << sql;
    ASSERT_LT(part.size(), whole.size()) << sql;
    EXPECT_EQ(whole.substr(0, part.size()), part) << sql;
    const std::string next = whole.substr(part.size(), whole.find('\t', part.size()) - part.size());
    const std::size_t last_start = part.rfind('\n', part.size() - 2) + 1;
    const std::string last = part.substr(last_start, part.find('\t', last_start) - last_start);
    EXPECT_NE(next, last) << sql << "\n" << part;
    statement.Destroy();
  }
}

TEST_F(JoinedStatementsTest, SetOperationsRemoveAndKeepRowsThroughTheWholeResult) {
  // Heads with 1, 2 or 3 lines against heads of each day: every row of the
  // first result is met, kept or removed.
  EXPECT_EQ(Run("SELECT COUNT(*) FROM head WHERE id IN (SELECT head FROM line)"), "23\n");
  const std::string kept = Run("SELECT id FROM head INTERSECT SELECT head FROM line ORDER BY 1");
  const std::string expected = Run("SELECT id FROM head WHERE id IN (SELECT head FROM line) ORDER BY 1");
  EXPECT_EQ(kept, expected);
  const std::string removed = Run("SELECT id FROM head EXCEPT SELECT head FROM line ORDER BY 1");
  EXPECT_EQ(removed, "4\n8\n12\n16\n20\n24\n28\n");
  // INTERSECT ALL keeps as many copies as both sides have.
  EXPECT_EQ(Run("SELECT head FROM line WHERE head < 8 INTERSECT ALL SELECT head FROM line WHERE n > 1 ORDER BY 1"),
            "2\n3\n3\n6\n7\n7\n");
  EXPECT_EQ(Run("SELECT day FROM head INTERSECT SELECT n - 1 FROM line INTERSECT SELECT id FROM head WHERE id < 3"),
            "1\n2\n");
}

}  // namespace
}  // namespace rovida
