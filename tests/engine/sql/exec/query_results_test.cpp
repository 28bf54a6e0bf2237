// SELECT results through the statement handle: live and canned results of
// the same query, what a live result sees later, parameters, the
// statement's properties, and decimal text whatever the process locale.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/statement/data_query.h"
#include "engine/sql/statement/source_table.h"
#include "engine/sql/statement/sql_kinds.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

class QueryResultsTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE t (k INTEGER, v INTEGER, w VARCHAR(10), PRIMARY KEY (k))");
    Run("CREATE INDEX ByV ON t (v)");
    Run("START TRANSACTION");
    for (int k = 1; k <= 20; ++k)
      Run("INSERT INTO t VALUES (" + std::to_string(k) + ", " + std::to_string(21 - k) + ", 'r" +
          std::to_string(k % 3) + "')");
    Run("COMMIT");
  }

  // The rows of one execution of a prepared statement.
  static std::string Execute(TQueryStatement& Statement, std::uint16_t ParamCount = 0,
                             const std::vector<const TFieldDefinition*>& Definitions = {},
                             const std::uint8_t* Data = nullptr) {
    TDataCursor* result = nullptr;
    std::string plan;
    Statement.ExecuteStatement(result, ParamCount, Definitions, Data, false, plan);
    return result == nullptr ? std::string() : Rows(*result);
  }

  // The records of a result as stored, headers (record ID, hash) and all.
  static std::vector<std::vector<std::uint8_t>> StoredRecords(TDataCursor& Cursor) {
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    Cursor.SetToBegin();
    while (Cursor.GetNextRecord(record.data()) == 0) records.push_back(record);
    return records;
  }
};

TEST_F(QueryResultsTest, LiveAndCannedResultsHoldTheSameRows) {
  struct TCase {
    const char* Sql;
    bool Live;  // when a live result is asked for
  };
  const TCase cases[] = {
      {"SELECT k, w FROM t WHERE k > 15", true},
      {"SELECT * FROM t WHERE v < 4 ORDER BY v", true},  // the index ByV gives the order
      {"SELECT k, v * 2 AS d FROM t WHERE w = 'r1'", true},
      {"SELECT * FROM t WHERE v < 4 ORDER BY w", false},  // no index gives it
      {"SELECT k FROM t WHERE k > 15 TOP 2", false},
      {"SELECT DISTINCT w FROM t", false},
      {"SELECT w, COUNT(*) FROM t GROUP BY w", false},
      {"SELECT * INTO kept FROM t WHERE k > 15", false},
  };
  for (const TCase& c : cases) {
    TQueryStatement& canned = Prepare(c.Sql, false);
    EXPECT_FALSE(canned.IsLiveResult()) << c.Sql;
    const std::string canned_rows = Execute(canned);
    canned.Destroy();
    Run("DROP TABLE IF EXISTS kept");  // an INTO table is created by each run
    TQueryStatement& live = Prepare(c.Sql, true);
    EXPECT_EQ(live.IsLiveResult(), c.Live) << c.Sql;
    EXPECT_EQ(live.InPlaceResult(), c.Live) << c.Sql;
    EXPECT_EQ(Execute(live), canned_rows) << c.Sql;
    live.Destroy();
    Run("DROP TABLE IF EXISTS kept");
    EXPECT_FALSE(canned_rows.empty()) << c.Sql;
  }
}

// A joined result's rows wait in groups and are built where they wait:
// cut by TOP or by a row limit before, at or after a group's end, it holds
// the first records of the whole result, headers and all.
TEST_F(QueryResultsTest, AJoinCutByTopOrARowLimitHoldsTheFirstRecordsOfTheWholeResult) {
  Run("CREATE TABLE u (k INTEGER, n INTEGER, PRIMARY KEY (k, n))");
  Run("START TRANSACTION");
  for (int k = 1; k <= 20; ++k)
    for (int n = 1; n <= 5; ++n) Run("INSERT INTO u VALUES (" + std::to_string(k) + ", " + std::to_string(n) + ")");
  Run("COMMIT");
  const std::string sql = "SELECT t.k, u.n, t.w FROM t JOIN u ON t.k = u.k";
  TQueryStatement& whole = Prepare(sql);
  TDataCursor* result = nullptr;
  std::string plan;
  whole.ExecuteStatement(result, 0, {}, nullptr, false, plan);
  ASSERT_NE(result, nullptr);
  const auto all = StoredRecords(*result);
  ASSERT_EQ(all.size(), 100u);
  whole.Destroy();
  for (const std::size_t count : {1u, 31u, 32u, 33u, 64u, 65u, 99u}) {
    for (const bool top : {true, false}) {
      SCOPED_TRACE((top ? "TOP " : "row limit ") + std::to_string(count));
      TQueryStatement& cut = Prepare(top ? sql + " TOP " + std::to_string(count) : sql);
      if (!top) cut.SetMaxNumOfRows(static_cast<std::int32_t>(count));
      result = nullptr;
      cut.ExecuteStatement(result, 0, {}, nullptr, false, plan);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(StoredRecords(*result),
                std::vector<std::vector<std::uint8_t>>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)));
      cut.Destroy();
    }
  }
}

TEST_F(QueryResultsTest, ALiveResultSeesLaterChangesACannedOneDoesNot) {
  TQueryStatement& live = Prepare("SELECT k, w FROM t WHERE w = 'r0'", true);
  TQueryStatement& canned = Prepare("SELECT k, w FROM t WHERE w = 'r0'", false);
  TDataCursor* live_rows = nullptr;
  TDataCursor* canned_rows = nullptr;
  std::string plan;
  live.ExecuteStatement(live_rows, 0, {}, nullptr, false, plan);
  canned.ExecuteStatement(canned_rows, 0, {}, nullptr, false, plan);
  const std::string before = "3\tr0\n6\tr0\n9\tr0\n12\tr0\n15\tr0\n18\tr0\n";
  EXPECT_EQ(Rows(*live_rows), before);
  EXPECT_EQ(Rows(*canned_rows), before);
  // Changes by another statement: a new match, a row that stops matching.
  Run("INSERT INTO t VALUES (30, 0, 'r0')");
  Run("UPDATE t SET w = 'x' WHERE k = 6");
  EXPECT_EQ(Rows(*live_rows), "3\tr0\n9\tr0\n12\tr0\n15\tr0\n18\tr0\n30\tr0\n");
  EXPECT_EQ(Rows(*canned_rows), before);
  // A new execution brings the canned result up to date.
  EXPECT_EQ(Execute(canned), "3\tr0\n9\tr0\n12\tr0\n15\tr0\n18\tr0\n30\tr0\n");
  live.Destroy();
  canned.Destroy();
}

// A canned result of one row at most is made in memory: no file of it
// appears in the private folder, and it reads, runs again and saves as
// any other. Larger results keep their files there.
TEST_F(QueryResultsTest, AOneRowResultLeavesNoFileInThePrivateFolder) {
  test_support::TempFolder private_folder;
  Session->SetPrivateDirectory(private_folder.Text());
  auto files = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(private_folder.Path()))
      count += entry.path().extension() == ".dat" ? 1 : 0;
    return count;
  };
  struct TCase {
    const char* Sql;
    bool InMemory;
    const char* Rows;
  };
  const TCase cases[] = {
      {"SELECT k, w FROM t WHERE k = 7", true, "7\tr1\n"},
      {"SELECT w FROM t WHERE 8 = k AND w = 'r2'", true, "r2\n"},
      {"SELECT k FROM t WHERE k = 99", true, ""},
      {"SELECT COUNT(*) FROM t WHERE v > 10", true, "10\n"},
      {"SELECT k FROM t WHERE k = 7 OR k = 8", false, "7\n8\n"},
      {"SELECT k FROM t WHERE v = 3", false, "18\n"},  // ByV is not unique
      {"SELECT k FROM t WHERE k > 18", false, "19\n20\n"},
  };
  for (const TCase& c : cases) {
    TQueryStatement& statement = Prepare(c.Sql, false);
    EXPECT_EQ(Execute(statement), c.Rows) << c.Sql;
    EXPECT_EQ(Execute(statement), c.Rows) << c.Sql;
    EXPECT_EQ(files(), c.InMemory ? 0 : 1) << c.Sql;
    statement.SaveResultToTable("", "saved", false);
    statement.Destroy();
    EXPECT_EQ(files(), 0) << c.Sql;
    EXPECT_EQ(Run("SELECT * FROM saved"), c.Rows) << c.Sql;
    Run("DROP TABLE saved");
  }
}

TEST_F(QueryResultsTest, ParametersTakeNewValuesOnEachExecution) {
  TQueryStatement& select = Prepare("SELECT k, w FROM t WHERE k BETWEEN ? AND ?");
  EXPECT_EQ(select.ParametersCount(), 2);
  TFieldDefinition low;
  low.DataType = kDataTypeInteger;
  low.DataSize = 4;
  low.Offset = 0;
  TFieldDefinition high = low;
  high.Offset = 5;
  std::uint8_t data[10] = {};
  const auto put = [&](std::int32_t From, std::int32_t To) {
    data[0] = data[5] = 1;
    std::memcpy(data + 1, &From, 4);
    std::memcpy(data + 6, &To, 4);
  };
  put(2, 4);
  EXPECT_EQ(Execute(select, 2, {&low, &high}, data), "2\tr2\n3\tr0\n4\tr1\n");
  put(19, 25);
  EXPECT_EQ(Execute(select, 2, {&low, &high}, data), "19\tr1\n20\tr2\n");
  // A NULL value matches nothing.
  data[5] = 0;
  EXPECT_EQ(Execute(select, 2, {&low, &high}, data), "");
  select.Destroy();

  TQueryStatement& insert = Prepare("INSERT INTO t (k, w) VALUES (?, ?)");
  TFieldDefinition key = low;
  TFieldDefinition text;
  text.DataType = kDataTypeString;
  text.DataSize = 11;
  text.Offset = 5;
  std::uint8_t row[17] = {};
  row[0] = row[5] = 1;
  const std::int32_t k = 40;
  std::memcpy(row + 1, &k, 4);
  std::memcpy(row + 6, "given", 6);
  Execute(insert, 2, {&key, &text}, row);
  EXPECT_EQ(insert.RowsAffected(), 1);
  insert.Destroy();
  EXPECT_EQ(Run("SELECT k, v, w FROM t WHERE k = 40"), "40\t\\N\tgiven\n");
}

// One parameter value of a test: its type and stored bytes, or NULL.
struct TParameterValue {
  std::uint8_t Type = kDataTypeInteger;
  std::string Bytes;
  bool Null = false;
};

TParameterValue Int(std::int32_t Value) {
  return {kDataTypeInteger, std::string(reinterpret_cast<const char*>(&Value), sizeof Value)};
}
TParameterValue Large(std::int64_t Value) {
  return {kDataTypeLargeInt, std::string(reinterpret_cast<const char*>(&Value), sizeof Value)};
}
TParameterValue Text(const std::string& Value) { return {kDataTypeString, Value + '\0'}; }
TParameterValue Null() { return {kDataTypeInteger, std::string(4, '\0'), true}; }

// A live result keeps its WHERE filter from one execution to the next and
// only gives it the new values: each execution holds the rows a statement
// prepared for those values alone holds, whether the values keep the
// condition's shape or not (NULL, out of the column's range, longer than
// the column, a pattern), and after the result's filters were changed
// between executions.
TEST_F(QueryResultsTest, ALiveResultRunAgainHoldsWhatANewStatementWould) {
  struct TCase {
    const char* Sql;
    std::vector<std::vector<TParameterValue>> Runs;
    bool Kept;  // the second execution keeps the first one's filter
  };
  const TCase cases[] = {
      {"SELECT k, w FROM t WHERE k = ?",
       {{Int(5)}, {Int(7)}, {Int(99)}, {Null()}, {Large(5000000000)}, {Int(3)}, {Large(4)}, {Int(20)}},
       true},
      {"SELECT k, w FROM t WHERE w = ?",
       {{Text("r1")}, {Text("r2")}, {Text("r*")}, {Text("r0")}, {Text("r0123456789xyz")}, {Text("")}, {Text("r0")}},
       true},
      {"SELECT k, v FROM t WHERE v BETWEEN ? AND ? AND w <> ?",
       {{Int(3), Int(9), Text("r1")}, {Int(10), Int(12), Text("r0")}, {Null(), Int(4), Text("r1")},
        {Int(1), Int(30), Text("r2")}},
       true},
      {"SELECT k FROM t WHERE w LIKE ? OR k > ?", {{Text("r1%"), Int(18)}, {Text("%2"), Int(19)}, {Text("r_"), Int(0)}},
       false},
  };
  const auto run = [&](TQueryStatement& Statement, const std::vector<TParameterValue>& Values) {
    std::vector<TFieldDefinition> definitions(Values.size());
    std::vector<const TFieldDefinition*> pointers;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < Values.size(); ++i) {
      definitions[i].DataType = Values[i].Type;
      definitions[i].DataSize = static_cast<std::uint16_t>(Values[i].Bytes.size());
      definitions[i].Offset = static_cast<std::uint16_t>(data.size());
      data.push_back(Values[i].Null ? 0 : 1);
      data.insert(data.end(), Values[i].Bytes.begin(), Values[i].Bytes.end());
      pointers.push_back(&definitions[i]);
    }
    return Execute(Statement, static_cast<std::uint16_t>(Values.size()), pointers, data.data());
  };
  for (const TCase& c : cases) {
    TQueryStatement& live = Prepare(c.Sql, true);
    ASSERT_TRUE(live.InPlaceResult()) << c.Sql;
    // The first filter's own number (0 for none): a new filter made where
    // a freed one stood has the same address but not the same number.
    std::uint64_t first = 0;
    for (std::size_t i = 0; i < c.Runs.size(); ++i) {
      TQueryStatement& fresh = Prepare(c.Sql, false);
      const std::string expected = run(fresh, c.Runs[i]);
      fresh.Destroy();
      EXPECT_EQ(run(live, c.Runs[i]), expected) << c.Sql << ", execution " << i;
      const std::uint64_t filter =
          live.ResultTable()->Filters().empty() ? 0 : live.ResultTable()->Filters()[0]->Serial();
      if (i == 0) first = filter;
      if (i == 1) {
        EXPECT_EQ(filter == first, c.Kept) << c.Sql;
      }
      if (i == 2) {
        // A filter of the result's own user, which the next execution drops.
        TFilter* filter = nullptr;
        live.ResultTable()->AddFilter(0, "k > 10", nullptr, true, nullptr, false, false, false, false, filter);
        live.ResultTable()->ActivateFilter(filter);
      }
    }
    live.Destroy();
  }
}

// A kept filter given its new values without the condition prepared again
// reads the table as another statement left it: after rows were added or
// removed, each execution holds the rows a statement prepared for those
// values alone holds, a value matching nothing and NULL included. A change
// of the table's structure (an index added or dropped, the table dropped)
// waits for the statement to go: while it lives it is refused, and leaves
// the statement's rows as they were.
TEST_F(QueryResultsTest, AKeptFilterReadsTheTableAsAnotherStatementLeftIt) {
  constexpr std::int32_t kNull = INT32_MIN;
  struct TStep {
    const char* Change;  // run before the execution, empty for none
    bool Refused;        // a change of structure, refused while the statement lives
    std::int32_t Value;  // every parameter's, kNull for a NULL
  };
  const TStep steps[] = {
      {"", false, 5},
      {"", false, 7},
      {"INSERT INTO t VALUES (30, 7, 'n')", false, 7},
      {"DELETE FROM t WHERE k = 7", false, 7},
      {"", false, 99},
      {"", false, kNull},
      {"CREATE INDEX ByW ON t (w)", true, 8},
      {"DROP INDEX t.ByV", true, 9},
      {"DROP TABLE t", true, 5},
      {"UPDATE t SET v = 6 WHERE k = 30", false, 6},
  };
  const auto run = [](TQueryStatement& Statement, std::int32_t Value) {
    const std::uint16_t count = Statement.ParametersCount();
    std::vector<TFieldDefinition> definitions(count);
    std::vector<const TFieldDefinition*> pointers;
    std::vector<std::uint8_t> data;
    for (std::uint16_t i = 0; i < count; ++i) {
      definitions[i].DataType = kDataTypeInteger;
      definitions[i].DataSize = sizeof Value;
      definitions[i].Offset = static_cast<std::uint16_t>(data.size());
      data.push_back(Value == kNull ? 0 : 1);
      data.resize(data.size() + sizeof Value);
      std::memcpy(data.data() + data.size() - sizeof Value, &Value, sizeof Value);
      pointers.push_back(&definitions[i]);
    }
    return Execute(Statement, count, pointers, data.data());
  };
  for (const char* sql : {"SELECT k, w FROM t WHERE k = ?", "SELECT k, w FROM t WHERE v = ?",
                          "SELECT k FROM t WHERE v BETWEEN ? AND 7 OR k IN (?, 2)",
                          "SELECT k FROM t WHERE k IN (?, ?, ?, ?, ?, 3)",
                          "SELECT a.k, b.w FROM t a JOIN t b ON a.v = b.k WHERE a.v >= ?"}) {
    TQueryStatement& live = Prepare(sql, true);
    const TFilter* kept = nullptr;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      const TStep& step = steps[i];
      if (step.Refused)
        EXPECT_EQ(CodeOf([&] { Run(step.Change); }), ROVIDA_OSEACCES) << step.Change;
      else if (*step.Change != '\0')
        Run(step.Change);
      TQueryStatement& fresh = Prepare(sql, false);
      const std::string expected = run(fresh, step.Value);
      fresh.Destroy();
      EXPECT_EQ(run(live, step.Value), expected) << sql << ", value " << step.Value << " after " << step.Change;
      // Values of the same shape keep the filter that was made first.
      const TFilter* filter = live.DataQuery()->FKeptWhereFilter.Handle;
      if (i == 0) kept = filter;
      if (i == 4) {
        EXPECT_NE(filter, nullptr) << sql;
        EXPECT_EQ(filter, kept) << sql;
      }
    }
    live.Destroy();
    Run("DELETE FROM t WHERE k = 30");
    Run("INSERT INTO t VALUES (7, 14, 'r1')");
  }
}

TEST_F(QueryResultsTest, StatementPropertiesDescribeWhatWasPrepared) {
  struct TCase {
    const char* Sql;
    std::uint8_t Kind;
    const char* Table;
  };
  const TCase cases[] = {
      {"SELECT * FROM t", query_kind::kSelect, ""},  // a SELECT names no table
      {"INSERT INTO t (k) VALUES (99)", query_kind::kInsert, "t"},
      {"UPDATE t SET v = 1 WHERE k = 99", query_kind::kUpdate, "t"},
      {"DELETE FROM t WHERE k = 99", query_kind::kDelete, "t"},
      {"CREATE TABLE other (a INTEGER)", query_kind::kCreateTable, "other"},
      {"DROP TABLE other", query_kind::kDropTable, "other"},
      {"START TRANSACTION", query_kind::kStartTransaction, ""},
      {"COMMIT", query_kind::kCommit, ""},
  };
  for (const TCase& c : cases) {
    TQueryStatement& statement = Prepare(c.Sql, true);
    EXPECT_EQ(statement.StatementType(), c.Kind) << c.Sql;
    EXPECT_EQ(statement.TableName(), c.Table) << c.Sql;
    Execute(statement);
    statement.Destroy();
  }
  TQueryStatement& all = Prepare("SELECT * FROM t WHERE k < 3", true);
  EXPECT_TRUE(all.SelectAllColumns());
  Execute(all);
  EXPECT_EQ(all.RowsAffected(), 2);
  all.Destroy();
  TQueryStatement& some = Prepare("SELECT k FROM t");
  EXPECT_FALSE(some.SelectAllColumns());
  some.SetMaxNumOfRows(5);
  EXPECT_EQ(Execute(some), "1\n2\n3\n4\n5\n");
  some.Destroy();
}

// Each canned result is made with its own indexes alone, whatever results
// were made before it: a grouped or distinct result's second index and an
// ordered result's key leave nothing behind for the next one.
TEST_F(QueryResultsTest, EachResultTableHasOnlyItsOwnIndexes) {
  // "name:field,field|..." for the primary index and the secondary ones.
  auto indexes_of = [](TDataCursor& Result) {
    std::string text;
    for (std::uint8_t pos = 0; pos <= Result.IndexCount(); ++pos) {
      const TIndexDefinition& index = *Result.GetIndexDefinition(pos);
      text += (pos > 0 ? "|" : "") + index.IndexName + ":";
      for (std::uint8_t k = 0; k < index.KeyFieldCount; ++k)
        text += (k > 0 ? "," : "") + std::to_string(index.KeyFields[k]);
    }
    return text;
  };
  struct TCase {
    const char* Sql;
    const char* Indexes;
  };
  const TCase cases[] = {
      {"SELECT v, w, COUNT(*) FROM t GROUP BY v, w", ":1,2,65535|GroupBy:1,2"},
      {"SELECT DISTINCT w FROM t", ":65535|Distinct:65534"},
      {"SELECT k, v FROM t ORDER BY v DESC", ":2,65535"},
      {"SELECT w, COUNT(*) FROM t GROUP BY w", ":1,65535|GroupBy:1"},
      {"SELECT k, w FROM t WHERE k = 4", ":1,65535"},
      {"SELECT DISTINCT v FROM t WHERE v < 3", ":65535|Distinct:65534"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const TCase& c : cases) {
      TQueryStatement& statement = Prepare(c.Sql);
      Execute(statement);
      TDataCursor* result = statement.DataQuery()->FResultTable;
      ASSERT_NE(result, nullptr) << c.Sql;
      EXPECT_EQ(indexes_of(*result), c.Indexes) << c.Sql;
      statement.Destroy();
    }
  }
}

// Each column of a result names the table and the folder it was read from,
// whatever columns of other tables stand between.
TEST_F(QueryResultsTest, ResultColumnsNameTheirOwnTablesFolder) {
  const std::string other = Folder + "/other";
  std::filesystem::create_directory(other);
  Run("CREATE TABLE \"" + other + "/u\" (k INTEGER, x INTEGER, PRIMARY KEY (k))");
  Run("INSERT INTO \"" + other + "/u\" VALUES (4, 40)");
  // "name=origin@folder" for each column.
  auto origins_of = [](TDataCursor& Result) {
    std::string text;
    for (std::int32_t pos = 1; pos <= Result.FieldCount(); ++pos) {
      const TFieldDefinition& field = *Result.GetFieldDefinitionByPos(pos);
      text += field.FieldName + "=" + field.FieldOrigin + "@" + field.FieldDatabaseOrigin + ";";
    }
    return text;
  };
  const std::string t_at = Directory->Directory();
  const std::string sql = "SELECT t.k, u.x, t.w, t.v * 2 AS d, u.k AS uk FROM t JOIN \"" + other +
                          "/u\" u ON t.k = u.k";
  TQueryStatement& statement = Prepare(sql);
  EXPECT_EQ(Execute(statement), "4\t40\tr1\t34\t4\n");
  TDataCursor* result = statement.DataQuery()->FResultTable;
  ASSERT_NE(result, nullptr);
  const std::string text = origins_of(*result);
  EXPECT_EQ(text.substr(0, text.find("x=")), "k=t.k@" + t_at + ";");
  EXPECT_NE(text.find("x=u.x@"), std::string::npos) << text;
  EXPECT_EQ(text.find("x=u.x@" + t_at + ";"), std::string::npos) << text;
  EXPECT_NE(text.find("w=t.w@" + t_at + ";d=@;uk=u.k@"), std::string::npos) << text;
  statement.Destroy();
}

// A column's name keeps its first 60 characters and its origin, the table's
// name, a dot and the field's, its first 100.
TEST_F(QueryResultsTest, LongColumnNamesAndOriginsAreCut) {
  const std::string table(50, 'T');
  const std::string field(55, 'f');
  Run("CREATE TABLE " + table + " (k INTEGER, " + field + " INTEGER, PRIMARY KEY (k))");
  Run("INSERT INTO " + table + " VALUES (1, 2)");
  const std::string alias(70, 'a');
  const std::string cut_alias(60, 'a');
  const std::string cut_origin = table + "." + std::string(49, 'f');
  const struct {
    std::string sql;
    bool live;
    std::string name_and_origin;
  } cases[] = {
      {"SELECT " + field + " FROM " + table + " WHERE k = 1", false, field + "=" + cut_origin},
      {"SELECT k AS " + alias + " FROM " + table + " WHERE k = 1", false, cut_alias + "=" + table + ".k"},
      {"SELECT " + field + " AS " + alias + " FROM " + table, false, cut_alias + "=" + cut_origin},
      {"SELECT " + field + " AS " + alias + " FROM " + table, true, cut_alias + "=" + cut_origin},
  };
  for (const auto& c : cases) {
    TQueryStatement& statement = Prepare(c.sql, c.live);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    ASSERT_NE(result, nullptr) << c.sql;
    EXPECT_EQ(statement.IsLiveResult(), c.live) << c.sql;
    const TFieldDefinition& column = *result->GetFieldDefinitionByPos(1);
    EXPECT_EQ(column.FieldName + "=" + column.FieldOrigin, c.name_and_origin) << c.sql;
    statement.Destroy();
  }
}

// Columns take their field's name, an aggregate's prefix or a name for an
// expression, and a name already taken gets the next free number.
TEST_F(QueryResultsTest, ResultColumnsAreNamedAndNumberedApart) {
  const struct {
    const char* sql;
    const char* names;
  } cases[] = {
      {"SELECT k, v FROM t WHERE k = 1", "k;v;"},
      {"SELECT k, k, K FROM t WHERE k = 1", "k;k_1;K_2;"},
      {"SELECT v AS k, k FROM t WHERE k = 1", "k;k_1;"},
      {"SELECT SUM(v), MIN(v), MAX(v) FROM t", "Sum Of v;Min Of v;Max Of v;"},
      {"SELECT k + 1, k * 2 FROM t WHERE k = 1", "Expression;Expression_1;"},
      {"SELECT v AS RecordID FROM t WHERE k = 1", "RecordID_1;"},
  };
  for (const auto& c : cases) {
    TQueryStatement& statement = Prepare(c.sql);
    Execute(statement);
    TDataCursor* result = statement.DataQuery()->FResultTable;
    ASSERT_NE(result, nullptr) << c.sql;
    std::string names;
    for (std::int32_t pos = 1; pos <= result->FieldCount(); ++pos)
      names += result->GetFieldDefinitionByPos(pos)->FieldName + ";";
    EXPECT_EQ(names, c.names) << c.sql;
    statement.Destroy();
  }
}

// A column or condition names a field of the first table that has it, or
// of the table it names; the binding its node got when verified is the one
// a look-up by name finds, also after the table was made again with its
// fields in another order.
TEST_F(QueryResultsTest, ColumnsAndConditionsReadTheTableTheirNameFinds) {
  const struct {
    const char* sql;
    const char* rows;
    const char* origins;
  } cases[] = {
      {"SELECT w, x FROM t JOIN u ON t.k = u.k WHERE t.k = 4", "r1\t40\n", "w=t.w;x=u.x;"},
      {"SELECT u.w, t.w FROM t JOIN u ON t.k = u.k WHERE u.x = 40", "u4\tr1\n", "w=u.w;w_1=t.w;"},
      {"SELECT a.k, b.w FROM u a JOIN t b ON a.k = b.k WHERE b.v = 16", "5\tr2\n", "k=u.k;w=t.w;"},
      {"SELECT x, k FROM u WHERE w = 'u5'", "50\t5\n", "x=u.x;k=u.k;"},
  };
  for (const char* fields : {"k INTEGER, w VARCHAR(10), x INTEGER", "x INTEGER, w VARCHAR(10), k INTEGER"}) {
    Run(std::string("CREATE TABLE u (") + fields + ", PRIMARY KEY (k))");
    Run("INSERT INTO u (k, w, x) VALUES (4, 'u4', 40)");
    Run("INSERT INTO u (k, w, x) VALUES (5, 'u5', 50)");
    for (const auto& c : cases) {
      TQueryStatement& statement = Prepare(c.sql);
      EXPECT_EQ(Execute(statement), c.rows) << c.sql << " / " << fields;
      TDataCursor* result = statement.DataQuery()->FResultTable;
      ASSERT_NE(result, nullptr) << c.sql;
      std::string origins;
      for (std::int32_t pos = 1; pos <= result->FieldCount(); ++pos) {
        const TFieldDefinition& field = *result->GetFieldDefinitionByPos(pos);
        origins += field.FieldName + "=" + field.FieldOrigin + ";";
      }
      EXPECT_EQ(origins, c.origins) << c.sql << " / " << fields;
      statement.Destroy();
    }
    Run("DROP TABLE u");
  }
}

// The records a closed cursor gives back serve the next cursors on the
// table, each starting as a new one: look-ups prepared for each key, live
// and canned, read their rows alike before and after the table's records
// grew by a column, and after a live result with a computed column that
// sized its records past the table's.
TEST_F(QueryResultsTest, LookUpsPreparedForEachKeyReadAlikeAfterTheRecordsGrew) {
  auto look_up = [&](const std::string& Columns, int Key, bool Live) {
    return Run("SELECT " + Columns + " FROM t WHERE k = " + std::to_string(Key), Live);
  };
  for (const bool live : {false, true}) {
    EXPECT_EQ(look_up("k, v, w", 2, live), "2\t19\tr2\n") << live;
    EXPECT_EQ(look_up("k, w || '-' || w AS ww", 3, true), "3\tr0-r0\n") << live;
    EXPECT_EQ(look_up("w, k", 4, live), "r1\t4\n") << live;
  }
  Run("ALTER TABLE t ADD x VARCHAR(40)");
  Run("UPDATE t SET x = 'a text longer than the old records' WHERE k <= 3");
  for (const bool live : {false, true}) {
    EXPECT_EQ(look_up("k, x, w", 2, live), "2\ta text longer than the old records\tr2\n") << live;
    EXPECT_EQ(look_up("k, w || x AS wx", 3, true), "3\tr0a text longer than the old records\n") << live;
    EXPECT_EQ(look_up("w, k, v", 4, live), "r1\t4\t17\n") << live;
  }
}

TEST_F(QueryResultsTest, ErrorsNameTheFailingObject) {
  std::string message;
  EXPECT_EQ(CodeOf([&] { Prepare("SELECT * FROM nothere"); }, &message), ROVIDA_OSENOENT);
  EXPECT_EQ(message, "ROVIDA Engine Error # 11010 Table or backup file 'nothere' does not exist");
  EXPECT_EQ(CodeOf([&] { Run("DROP INDEX t.NoSuch"); }, &message), ROVIDA_INVALIDINDEXNAME);
  EXPECT_EQ(message, "ROVIDA Engine Error # 10022 Invalid secondary index name 'NoSuch' specified for the table 't'");
  EXPECT_EQ(CodeOf([&] { Prepare("SELECT k, nope FROM t"); }, &message), 11949);
  EXPECT_EQ(message,
            "ROVIDA Engine Error # 11949 SQL parsing error - Expected column name but instead found nope in SELECT "
            "SQL statement at line 1, column 11");
  EXPECT_EQ(CodeOf([&] { Prepare("INSERT INTO t SELECT k, v FROM t"); }, &message), 11949);
  EXPECT_EQ(message,
            "ROVIDA Engine Error # 11949 SQL parsing error - The number of columns must match match the number of "
            "values in INSERT SQL statement at line 1, column 15");
  // None of them changed the table.
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(k) FROM t"), "20\t210\n");
}

// Groups are summed in memory up to a bound and then in the result table:
// wide rows with groups that come again after the bound add up as below it.
TEST_F(QueryResultsTest, GroupsPastTheMemoryBoundAddUpAsBelowIt) {
  Run("CREATE TABLE n (i INTEGER)");
  Run("START TRANSACTION");
  for (int i = 0; i < 120; ++i) Run("INSERT INTO n VALUES (" + std::to_string(i) + ")");
  Run("COMMIT");
  Run("CREATE TABLE big (g INTEGER, v INTEGER, p1 VARCHAR(512), p2 VARCHAR(512), p3 VARCHAR(512))");
  // 14,400 groups of wide rows, each group once in each of three passes.
  const int groups = 14400;
  for (int pass = 0; pass < 3; ++pass) {
    const std::string r = std::to_string(pass);
    const std::string pad = "'" + r + "-' + CAST(a.i * 120 + b.i AS VARCHAR(10))";
    Run("INSERT INTO big SELECT a.i * 120 + b.i, (a.i * 120 + b.i) * 3 + " + r + ", " + pad + ", " + pad + ", " +
        pad + " FROM n a, n b");
  }
  std::string expected;
  for (int g = 0; g < groups; ++g) {
    const std::string name = std::to_string(g);
    expected += name + '\t' + std::to_string(9 * g + 3) + "\t3\t2-" + name + "\t0-" + name + "\t2-" + name + '\n';
  }
  EXPECT_EQ(Run("SELECT g, SUM(v), COUNT(*), MAX(p1), MIN(p2), MAX(p3) FROM big GROUP BY g"), expected);
}

// SUM and COUNT of INTEGER, LARGEINT and FLOAT columns by group, with
// NULLs in a group's first row, inside it and in every row of it; LARGEINT
// totals past 32 bits.
TEST_F(QueryResultsTest, SumsAndCountsAddUpWithNullsAnywhereInAGroup) {
  Run("CREATE TABLE nums (g INTEGER, i INTEGER, l LARGEINT, f FLOAT)");
  const std::vector<std::string> rows = {
      "1, NULL, NULL, NULL", "1, 5, 4294967296, 0.5", "1, NULL, 4294967296, NULL", "1, -2, 1, 0.25",
      "2, 7, 3, 1.5",        "2, NULL, NULL, NULL",   "2, 1, 8589934592, 2",      "3, NULL, NULL, NULL",
      "3, NULL, NULL, NULL", "1, 10, -1, 0.125"};
  for (const std::string& row : rows) Run("INSERT INTO nums VALUES (" + row + ")");
  EXPECT_EQ(Run("SELECT g, SUM(i), COUNT(i), SUM(l), COUNT(l), SUM(f), COUNT(f), COUNT(*) FROM nums GROUP BY g"),
            "1\t13\t3\t8589934592\t4\t0.875\t3\t5\n"
            "2\t8\t2\t8589934595\t2\t3.5\t2\t3\n"
            "3\t\\N\t0\t\\N\t0\t\\N\t0\t2\n");
}

// The first row of a group, or a row of a plain result, stores each
// expression's value as the column keeps it: FLOAT and LARGEINT values
// as they are, INTEGER sums widened, COUNT as 1, NULLs left unset; the
// groups' totals then add up from those bytes.
TEST_F(QueryResultsTest, ExpressionsAndCountsStartTheirGroupsWithTheirOwnValues) {
  Run("CREATE TABLE nums (g INTEGER, i INTEGER, l LARGEINT, f FLOAT)");
  const std::vector<std::string> rows = {"1, NULL, NULL, NULL", "1, 5, 4294967296, 0.5", "1, NULL, 4294967296, NULL",
                                         "1, -2, 1, 0.25",      "2, 7, 3, 1.5",          "2, NULL, NULL, NULL",
                                         "2, 1, 8589934592, 2", "3, NULL, NULL, NULL",   "3, NULL, NULL, NULL",
                                         "1, 10, -1, 0.125"};
  for (const std::string& row : rows) Run("INSERT INTO nums VALUES (" + row + ")");
  EXPECT_EQ(Run("SELECT g, SUM(f * 2), SUM(l + 1), SUM(i * 3), MIN(f * i), MAX(l - i), COUNT(f + 1), COUNT(*) "
                "FROM nums GROUP BY g"),
            "1\t1.75\t8589934596\t39\t-0.5\t4294967291\t3\t5\n"
            "2\t7\t8589934597\t24\t2\t8589934591\t2\t3\n"
            "3\t\\N\t\\N\t\\N\t\\N\t\\N\t0\t2\n");
  EXPECT_EQ(Run("SELECT SUM(f * 2), MAX(i * 3), COUNT(*) FROM nums WHERE g > 1"), "7\t21\t5\n");
  EXPECT_EQ(Run("SELECT g, f * 2 AS a, l - i AS b, i * 3 AS c FROM nums WHERE g = 2"),
            "2\t3\t-4\t21\n2\t\\N\t\\N\t\\N\n2\t4\t8589934591\t3\n");
}

// The first row's value of an expression goes into its group as the
// column's field keeps it (a small integer widened, MONEY as it is), NULL
// or not, and the group goes on from those bytes.
TEST_F(QueryResultsTest, FirstRowsOfSmallIntegersAndMoneyStartTheirGroups) {
  Run("CREATE TABLE priced (g INTEGER, s SMALLINT, m MONEY)");
  const std::vector<std::string> rows = {"1, 7, 3.75", "1, -3, 10", "2, NULL, NULL", "2, 1, 0.01", "3, NULL, NULL"};
  for (const std::string& row : rows) Run("INSERT INTO priced VALUES (" + row + ")");
  EXPECT_EQ(Run("SELECT g, MAX(s + 1), MIN(s * 2), MAX(m + 1), MIN(m * 2), COUNT(*) FROM priced GROUP BY g"),
            "1\t8\t-6\t11\t7.5\t2\n2\t2\t2\t1.01\t0.02\t2\n3\t\\N\t\\N\t\\N\t\\N\t1\n");
}

// Texts longer and shorter than a value object holds in itself, copied
// into a canned result and kept as the least and greatest of groups.
TEST_F(QueryResultsTest, LongTextsAreCopiedAndComparedWhole) {
  Run("CREATE TABLE names (g INTEGER, n VARCHAR(80))");
  const std::string long_a(70, 'a');
  const std::string long_b = std::string(60, 'b') + "z";
  Run("INSERT INTO names VALUES (1, '" + long_b + "')");
  Run("INSERT INTO names VALUES (1, 'bb')");
  Run("INSERT INTO names VALUES (1, '" + long_a + "')");
  Run("INSERT INTO names VALUES (2, 'short')");
  Run("INSERT INTO names VALUES (2, '" + long_b + "')");
  EXPECT_EQ(Run("SELECT g, n FROM names WHERE g = 1 ORDER BY n"), "1\t" + long_a + "\n1\tbb\n1\t" + long_b + "\n");
  EXPECT_EQ(Run("SELECT g, MIN(n), MAX(n), COUNT(*) FROM names GROUP BY g"),
            "1\t" + long_a + "\t" + long_b + "\t3\n2\t" + long_b + "\tshort\t2\n");
}

TEST_F(QueryResultsTest, TextColumnsCopiedIntoAResultKeepTheirValues) {
  // A full field, a fixed-length one keeping its spaces, an empty text and
  // NULL, into a canned result (copied from the stored bytes) and a live
  // one (read where they are).
  Run("CREATE TABLE texts (k INTEGER, v VARCHAR(6), c CHAR(6), PRIMARY KEY (k))");
  Run("INSERT INTO texts VALUES (1, 'abcdef', 'ab  ')");
  Run("INSERT INTO texts VALUES (2, 'x', '')");
  Run("INSERT INTO texts VALUES (3, '', NULL)");
  Run("INSERT INTO texts VALUES (4, NULL, 'abcdef')");
  const char* const sql = "SELECT k, v, c FROM texts WHERE k > 0";
  TQueryStatement& canned = Prepare(sql, false);
  const std::string rows = Execute(canned);
  canned.Destroy();
  TQueryStatement& live = Prepare(sql, true);
  EXPECT_EQ(Execute(live), rows);
  live.Destroy();
  // The copies compare as the stored values do.
  EXPECT_EQ(Run("SELECT t1.k, t2.v, t2.c FROM texts t1 JOIN texts t2 ON t1.k = t2.k"), rows);
  EXPECT_EQ(Run("SELECT DISTINCT c FROM texts WHERE c = 'ab  '"), Run("SELECT c FROM texts WHERE k = 1"));
}

// Decimal text in statements, CAST and conversions is written and read
// with "." whatever the process locale says.
TEST_F(QueryResultsTest, DecimalTextIgnoresTheProcessLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "pt_BR.UTF-8") == nullptr && std::setlocale(LC_ALL, "pt_BR.utf8") == nullptr)
    GTEST_SKIP() << "no pt_BR locale on this machine";
  Run("CREATE TABLE d (f FLOAT, m MONEY, n DECIMAL(10,3), s VARCHAR(20))");
  Run("INSERT INTO d VALUES (1.25, 3.5, 2.125, '7.75')");
  Run("UPDATE d SET s = CAST(f AS VARCHAR(20)) + '|' + CAST(n AS VARCHAR(20)), f = CAST('0.5' AS FLOAT) + f");
  const std::string rows = Run("SELECT f, CAST(m AS VARCHAR(20)), s, CAST('1.5' AS FLOAT) * 2 FROM d");
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(rows, "1.75\t3.5\t1.25|2.125\t3\n");
}

// The in-memory folder of one-row results is the session's: made by the
// first such result and kept while the session lives, so that a statement
// prepared for each look-up finds it instead of making a folder object each
// time. No result stays in it, and a new private folder gets its own.
TEST_F(QueryResultsTest, OneRowResultsKeepOneFolderForTheSession) {
  test_support::TempFolder first;
  Session->SetPrivateDirectory(first.Text());
  const std::size_t before = Session->DataDirectoryCount();
  // The session's folder of one-row results, nullptr while it has none.
  auto results_folder = [&]() -> TDataDirectory* {
    TDataDirectory* found = nullptr;
    for (std::size_t i = 0; i < Session->DataDirectoryCount(); ++i) {
      TDataDirectory& directory = Session->DataDirectory(i);
      if (directory.Directory().find("query results in memory") != std::string::npos) found = &directory;
    }
    return found;
  };
  EXPECT_EQ(results_folder(), nullptr);
  EXPECT_EQ(Run("SELECT k, w FROM t WHERE k = 7"), "7\tr1\n");
  TDataDirectory* kept = results_folder();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Session->DataDirectoryCount(), before + 1);
  for (int k = 1; k <= 20; ++k) {
    TQueryStatement& statement = Prepare("SELECT k FROM t WHERE k = " + std::to_string(k));
    EXPECT_EQ(Execute(statement), std::to_string(k) + "\n");
    // The statement's result stands in the kept folder, under a name of its own.
    EXPECT_TRUE(kept->DataTableExists(statement.DataQuery()->FResultTable->TableName(), false, true));
    const std::string name = statement.DataQuery()->FResultTable->TableName();
    statement.Destroy();
    EXPECT_FALSE(kept->DataTableExists(name, false, true)) << name;
    EXPECT_EQ(results_folder(), kept);
  }
  // Larger results and changes take no folder of one-row results: a larger
  // result is made in the private folder, which the session keeps open too.
  EXPECT_EQ(Run("SELECT k FROM t WHERE k > 18"), "19\n20\n");
  EXPECT_EQ(Run("UPDATE t SET w = 'u' WHERE k = 3"), "");
  EXPECT_EQ(Run("SELECT k FROM t WHERE k > 19"), "20\n");
  EXPECT_EQ(Session->DataDirectoryCount(), before + 2);
  EXPECT_EQ(kept->UseCount(), 1);

  test_support::TempFolder second;
  Session->SetPrivateDirectory(second.Text());
  EXPECT_EQ(Run("SELECT w FROM t WHERE k = 3"), "u\n");
  EXPECT_EQ(Session->DataDirectoryCount(), before + 3);
  EXPECT_NE(results_folder(), kept);
}

// Each table a statement reads takes one use of its directory, the
// statement's own or another object on the same folder, and gives it back
// when the statement goes.
TEST_F(QueryResultsTest, EachTableReadTakesOneUseOfItsDirectoryUntilTheStatementGoes) {
  TDataDirectory& named = Session->OpenDataDirectory("Named", Directory->Directory(), false, false, true);
  ASSERT_NE(&named, Directory);
  const std::uint16_t own_before = Directory->UseCount();
  const std::uint16_t named_before = named.UseCount();
  TQueryStatement& one = Prepare("SELECT k FROM t WHERE k = 1");
  EXPECT_EQ(Directory->UseCount(), own_before + 1);
  TQueryStatement& two = Prepare("SELECT x.k FROM t x JOIN t y ON x.k = y.v");
  EXPECT_EQ(Directory->UseCount(), own_before + 3);
  TQueryStatement& other = TQueryStatement::Create(named);
  other.PrepareStatement("SELECT k FROM t WHERE k = 2");
  EXPECT_EQ(Execute(other), "2\n");
  EXPECT_EQ(Directory->UseCount(), own_before + 4);
  EXPECT_EQ(named.UseCount(), named_before);
  EXPECT_EQ(Execute(one), "1\n");
  other.Destroy();
  two.Destroy();
  one.Destroy();
  EXPECT_EQ(Directory->UseCount(), own_before);
  EXPECT_EQ(named.UseCount(), named_before);
  Session->CloseDataDirectory(named);
}

// A WHERE filter is built without its key estimates unless a plan, a join
// or the sides of an AND need them: the rows are those a plan's execution
// gives, and a plan asked for afterwards still shows the estimates.
TEST_F(QueryResultsTest, FiltersWithoutEstimatesHoldTheRowsOfFiltersWithThem) {
  Run("INSERT INTO t VALUES (21, NULL, NULL)");
  const char* const conditions[] = {
      "k = 7",
      "k BETWEEN 3 AND 6",
      "v >= 18",
      "v IN (2, 5, 30)",
      "k < 3 OR v < 3",
      "NOT (k > 2)",
      "v IS NULL",
      "w = 'r1' AND k > 10",
      "(k > 15 AND v < 5) OR k = 1",
      "UPPER(w) = 'R2'",
  };
  for (const char* condition : conditions) {
    for (const bool live : {false, true}) {
      const std::string sql = std::string("SELECT k, v, w FROM t WHERE ") + condition;
      TQueryStatement& statement = Prepare(sql, live);
      const std::string quiet = Execute(statement);
      TDataCursor* result = nullptr;
      std::string plan;
      statement.ExecuteStatement(result, 0, {}, nullptr, true, plan);
      ASSERT_NE(result, nullptr) << sql;
      EXPECT_EQ(Rows(*result), quiet) << sql;
      EXPECT_EQ(Execute(statement), quiet) << sql;
      statement.Destroy();
      EXPECT_FALSE(quiet.empty()) << sql;
    }
  }
  // The plan's estimates for a condition on the primary key.
  TQueryStatement& statement = Prepare("SELECT k FROM t WHERE k BETWEEN 3 AND 6");
  Execute(statement);
  TDataCursor* result = nullptr;
  std::string plan;
  statement.ExecuteStatement(result, 0, {}, nullptr, true, plan);
  EXPECT_NE(plan.find("covers 4 rows or index keys"), std::string::npos) << plan;
  statement.Destroy();
}

// A canned look-up whose WHERE gives the whole key of a unique index
// (integer columns, ANDed equalities) reads its row by a search of the key
// and leaves no filter on the table; any other condition is filtered as
// before. The rows, the count, the progress reports and the records as the
// result stores them are those a plan's execution (which always filters)
// gives.
std::vector<std::uint16_t> g_progress_reports;
void RecordProgress(std::int32_t, std::uint16_t PercentDone, bool&) { g_progress_reports.push_back(PercentDone); }

TEST_F(QueryResultsTest, LookUpsByAUniqueKeyReadTheirRowAsTheFilterDoes) {
  Run("CREATE TABLE u (a SMALLINT, b LARGEINT, c INTEGER, n VARCHAR(8), PRIMARY KEY (a, b))");
  Run("CREATE UNIQUE INDEX ByC ON u (c)");
  Run("INSERT INTO u VALUES (1, 3000000000, 10, 'x')");
  Run("INSERT INTO u VALUES (2, 3000000000, 20, 'y')");
  Run("INSERT INTO u VALUES (2, 5, 30, 'z')");
  Run("INSERT INTO u VALUES (-3, -1, NULL, 'q')");
  Run("CREATE TABLE m (id INTEGER, note MEMO, PRIMARY KEY (id))");
  Run("INSERT INTO m VALUES (1, 'first note')");
  Run("INSERT INTO m VALUES (2, NULL)");
  Run("DELETE FROM t WHERE k = 9");
  struct TCase {
    const char* Sql;
    bool ByKey;
    const char* Rows;
  };
  const TCase cases[] = {
      {"SELECT * FROM t WHERE k = 5", true, "5\t16\tr2\n"},
      {"SELECT k, w FROM t WHERE k = 25", true, ""},
      {"SELECT k, w FROM t WHERE k = 9", true, ""},  // deleted
      {"SELECT w FROM t WHERE 7 = k", true, "r1\n"},
      {"SELECT k FROM t WHERE k = 5 AND v = 16", true, "5\n"},
      {"SELECT k FROM t WHERE v = 3 AND k = 5", true, ""},
      {"SELECT k, v * 2 AS d FROM t WHERE k = 3", true, "3\t36\n"},
      {"SELECT k FROM t WHERE k = 4 TOP 1", true, "4\n"},
      {"SELECT n FROM u WHERE a = 2 AND b = 3000000000", true, "y\n"},
      {"SELECT n FROM u WHERE b = -1 AND a = -3", false, "q\n"},  // minus signs are expressions
      {"SELECT n, a FROM u WHERE c = 30", true, "z\t2\n"},
      {"SELECT id, note FROM m WHERE id = 1", true, "1\t<blob>\n"},
      {"SELECT note, id FROM m WHERE id = 2", true, "\\N\t2\n"},
      {"SELECT id, CAST(UPPER(note) AS VARCHAR(20)) AS loud FROM m WHERE id = 1", true, "1\tFIRST NOTE\n"},
      {"SELECT n FROM u WHERE a = 2", false, "y\nz\n"},
      {"SELECT n FROM u WHERE c = 10 AND n = 'x'", false, "x\n"},
      {"SELECT k FROM t WHERE k = 5 OR k = 6", false, "5\n6\n"},
      {"SELECT k FROM t WHERE v = 16", false, "5\n"},
      {"SELECT k, w FROM t WHERE k = 5 ORDER BY w", false, "5\tr2\n"},
      {"SELECT COUNT(*) FROM t WHERE k = 5", false, "1\n"},
      {"SELECT k FROM t WHERE k = NULL", false, ""},
  };
  for (const TCase& c : cases) {
    TQueryStatement& statement = Prepare(c.Sql);
    statement.SetAbortProgressCallback(0, &RecordProgress);
    g_progress_reports.clear();
    TDataCursor* first = nullptr;
    std::string no_plan;
    statement.ExecuteStatement(first, 0, {}, nullptr, false, no_plan);
    ASSERT_NE(first, nullptr) << c.Sql;
    const std::string rows = Rows(*first);
    const std::vector<std::vector<std::uint8_t>> stored = StoredRecords(*first);
    const std::vector<std::uint16_t> reports = g_progress_reports;
    const std::int32_t count = statement.RowsAffected();
    EXPECT_EQ(rows, c.Rows) << c.Sql;
    // A look-up by the key puts no filter on the table.
    if (c.ByKey) {
      EXPECT_TRUE(statement.DataQuery()->MasterSourceTable()->FDataCursor->Filters().empty()) << c.Sql;
    }
    g_progress_reports.clear();
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, true, plan);
    ASSERT_NE(result, nullptr) << c.Sql;
    EXPECT_EQ(Rows(*result), rows) << c.Sql;
    // A BLOB handle names the block its own execution wrote.
    if (result->BlobFieldCount() == 0) {
      EXPECT_EQ(StoredRecords(*result), stored) << c.Sql;
    }
    EXPECT_EQ(statement.RowsAffected(), count) << c.Sql;
    EXPECT_EQ(g_progress_reports, reports) << c.Sql;
    EXPECT_EQ(Execute(statement), rows) << c.Sql;
    statement.Destroy();
  }

  // With a parameter: each execution reads its own key; NULL matches none.
  TQueryStatement& statement = Prepare("SELECT k, w FROM t WHERE k = ?");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 5)), "5\tr2\n");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 0)), "");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 20)), "20\tr2\n");
  TFieldDefinition definition;
  definition.DataType = kDataTypeInteger;
  definition.DataSize = 4;
  const std::uint8_t null_value[5] = {0};
  EXPECT_EQ(Execute(statement, 1, {&definition}, null_value), "");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 6)), "6\tr0\n");

  // What another session commits is what the next look-up reads.
  TOtherSession other(Session->Engine(), Folder);
  other.Run("UPDATE t SET w = 'other' WHERE k = 6");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 6)), "6\tother\n");
  other.Run("DELETE FROM t WHERE k = 6");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 6)), "");
  other.Run("INSERT INTO t VALUES (30, 1, 'new')");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 30)), "30\tnew\n");
  // Also on the first execution of a statement prepared before the change.
  TQueryStatement& fresh = Prepare("SELECT k, w FROM t WHERE k = 8");
  other.Run("UPDATE t SET w = 'later' WHERE k = 8");
  EXPECT_EQ(Execute(fresh), "8\tlater\n");
  fresh.Destroy();
  // Nor what it has not committed yet.
  other.Run("START TRANSACTION");
  other.Run("UPDATE t SET w = 'open' WHERE k = 7");
  EXPECT_EQ(Rows(*ExecuteWith(statement, 7)), "7\tr1\n");
  other.Run("ROLLBACK");
  statement.Destroy();
}

// A statement prepared once reads, at each execution, what another session
// committed since the last one, whatever way it reads its table: all rows
// (canned and live), a count of them, a range by the key, a look-up.
TEST_F(QueryResultsTest, EachExecutionReadsWhatAnotherSessionCommittedSince) {
  const std::vector<std::pair<std::string, bool>> statements = {
      {"SELECT k, w FROM t", false},
      {"SELECT k, w FROM t", true},
      {"SELECT COUNT(*) FROM t", false},
      {"SELECT k, w FROM t WHERE k BETWEEN 5 AND 30", false},
      {"SELECT k, w FROM t WHERE k = 7", false},
      {"SELECT k, w FROM t WHERE k BETWEEN 5 AND 30", true},
      {"SELECT k, w FROM t WHERE k = 7", true},
  };
  std::vector<TQueryStatement*> prepared;
  std::vector<std::string> first;
  for (const auto& [sql, live] : statements) {
    prepared.push_back(&Prepare(sql, live));
    first.push_back(Execute(*prepared.back()));
  }
  TOtherSession other(Session->Engine(), Folder);
  other.Run("INSERT INTO t VALUES (25, 0, 'new')");
  other.Run("UPDATE t SET w = 'moved' WHERE k = 7");
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const std::string rows = Execute(*prepared[i]);
    EXPECT_EQ(rows, Run(statements[i].first, statements[i].second)) << statements[i].first;
    EXPECT_NE(rows, first[i]) << statements[i].first;
    prepared[i]->Destroy();
  }
}

// Two threads meeting where each has chosen a name for its result: the
// first to arrive waits a little for the other, which cannot come while
// the first holds the choice of names to itself.
struct TNameMeeting {
  std::mutex Guard;
  std::condition_variable Arrived;
  int Count = 0;
};
TNameMeeting gNameMeeting;

void MeetAfterChoosing(const std::string& /*Name*/) {
  std::unique_lock<std::mutex> hold(gNameMeeting.Guard);
  const int pair_complete = (++gNameMeeting.Count + 1) / 2 * 2;
  gNameMeeting.Arrived.notify_all();
  gNameMeeting.Arrived.wait_for(hold, std::chrono::milliseconds(40),
                                [&] { return gNameMeeting.Count >= pair_complete; });
}

// A server gives every session the same private folder, and threads whose
// numbers share their first digits name their results alike: two such
// threads making results at once still make each under a name of its own,
// in memory (one row) and on disk (more), and neither hears "table exists".
TEST_F(QueryResultsTest, ThreadsNamingAlikeMakeTheirResultsApart) {
  test_support::TempFolder private_folder;
  std::mutex guard;
  std::vector<std::string> failures;
  // The two start each statement together, so that their choices of a
  // name meet.
  std::barrier together(2);
  TDataDirectory::SetTempNameChosenHook(&MeetAfterChoosing);
  struct TUnhook {
    ~TUnhook() { TDataDirectory::SetTempNameChosenHook(nullptr); }
  } unhook;
  const auto work = [&] {
    TDataDirectory::SetThreadNamePrefix("12345");
    TDataSession session(Session->Engine());
    session.SetPrivateDirectory(private_folder.Text());
    TDataDirectory& directory = session.OpenDataDirectory("", Folder, false, false, false);
    for (int i = 0; i < 8; ++i) {
      const std::string k = std::to_string(i % 20 + 1);
      const std::pair<std::string, std::string> runs[] = {
          {"SELECT k FROM t WHERE k = " + k, k + "\n"}, {"SELECT k FROM t WHERE k > 18", "19\n20\n"}};
      for (const auto& [sql, rows] : runs) {
        std::string failure;
        together.arrive_and_wait();
        try {
          TQueryStatement& statement = TQueryStatement::Create(directory);
          statement.PrepareStatement(sql);
          const std::string got = Execute(statement);
          statement.Destroy();
          if (got != rows) failure = sql + " read " + got;
        } catch (const EROVIDAEngineError& e) {
          failure = sql + ": " + e.what();
        }
        if (failure.empty()) continue;
        std::lock_guard<std::mutex> hold(guard);
        failures.push_back(failure);
      }
    }
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
}

}  // namespace
}  // namespace rovida
