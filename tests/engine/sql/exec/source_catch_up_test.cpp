// A statement opens its tables without asking whether other processes
// committed since this process last read them; its first execution asks
// instead, whatever path it reads by. A look-up prepared anew for each
// execution so asks once, and every kind of statement prepared before
// another process's commit and executed after it reads that commit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/tables/cache_miss_hook.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

int gChangeChecks = 0;
void CountChangeCheck() { ++gChangeChecks; }

class SourceCatchUpTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE t (k INTEGER, v INTEGER, w VARCHAR(10), PRIMARY KEY (k))");
    Run("CREATE INDEX ByV ON t (v)");
    Run("CREATE TABLE u (k INTEGER, n VARCHAR(10), PRIMARY KEY (k))");
    Run("START TRANSACTION");
    for (int k = 1; k <= 20; ++k) {
      Run("INSERT INTO t VALUES (" + std::to_string(k) + ", " + std::to_string(21 - k) + ", 'r" +
          std::to_string(k % 3) + "')");
      Run("INSERT INTO u VALUES (" + std::to_string(k) + ", 'u" + std::to_string(k) + "')");
    }
    Run("COMMIT");
  }

  void TearDown() override {
    SetCacheMissHook(nullptr);
    SqlFolderTest::TearDown();
  }

  static std::string Execute(TQueryStatement& Statement) {
    TDataCursor* result = nullptr;
    std::string plan;
    Statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    return result == nullptr ? std::to_string(Statement.RowsAffected()) : Rows(*result);
  }
};

TEST_F(SourceCatchUpTest, ALookUpPreparedForEachExecutionAsksOnceForOtherCommits) {
  // A statement kept open keeps the table and its caches, as a program's
  // other screens do; the look-up has read its pages and record once.
  TQueryStatement& keeper = Prepare("SELECT k, w FROM t");
  Execute(keeper);
  Run("SELECT k, w FROM t WHERE k = 7");
  for (const bool live : {false, true}) {
    gChangeChecks = 0;
    SetCacheMissHook(&CountChangeCheck);
    TQueryStatement& statement = Prepare("SELECT k, w FROM t WHERE k = 7", live);
    const std::string rows = Execute(statement);
    statement.Destroy();
    SetCacheMissHook(nullptr);
    EXPECT_EQ(rows, "7\tr1\n");
    EXPECT_EQ(gChangeChecks, 1) << (live ? "live" : "copied");
  }
  keeper.Destroy();
}

TEST_F(SourceCatchUpTest, EachExecutionReadsWhatAnotherProcessCommittedBeforeIt) {
  const std::vector<std::pair<std::string, bool>> selects = {
      {"SELECT k, w FROM t", false},
      {"SELECT k, w FROM t", true},
      {"SELECT COUNT(*) FROM t", false},
      {"SELECT k, w FROM t WHERE k = 7", false},
      {"SELECT k, w FROM t WHERE k = 7", true},
      {"SELECT k, w FROM t WHERE k BETWEEN 5 AND 30", false},
      {"SELECT k, w FROM t WHERE k BETWEEN 5 AND 30", true},
      {"SELECT v, w FROM t WHERE v < 16 ORDER BY v", true},
      {"SELECT t.k, u.n FROM t JOIN u ON t.k = u.k WHERE t.w = 'r1'", false},
      {"SELECT w, COUNT(*) FROM t GROUP BY w", false},
  };
  int commits = 0;
  // Another process adds a row to both tables and changes row 7.
  auto commit_elsewhere = [&] {
    const std::string k = std::to_string(100 + ++commits);
    ASSERT_TRUE(RunInAnotherProcess({"INSERT INTO t VALUES (" + k + ", 0, 'r1')",
                                     "INSERT INTO u VALUES (" + k + ", 'u" + k + "')",
                                     "UPDATE t SET w = 'm" + k + "' WHERE k = 7"}));
  };
  // Each statement is the first to read after the commit: the process's
  // caches still hold the tables as they were.
  for (const auto& [sql, live] : selects) {
    std::string before = Run(sql, live);
    TQueryStatement& statement = Prepare(sql, live);
    commit_elsewhere();
    for (const char* execution : {"first", "second"}) {
      const std::string rows = Execute(statement);
      EXPECT_NE(rows, before) << sql << (live ? " live, " : ", ") << execution << " execution";
      EXPECT_EQ(rows, Run(sql, live)) << sql << (live ? " live, " : ", ") << execution << " execution";
      before = rows;
      commit_elsewhere();
    }
    statement.Destroy();
  }
  // The changing statements too, prepared before the commit they change.
  const std::string next = std::to_string(100 + commits + 1);
  TQueryStatement& update = Prepare("UPDATE t SET v = v + 100 WHERE w = 'm" + next + "'");
  TQueryStatement& remove = Prepare("DELETE FROM u WHERE n = 'u" + next + "'");
  commit_elsewhere();
  EXPECT_EQ(Execute(update), "1");
  EXPECT_EQ(Execute(remove), "1");
  EXPECT_EQ(Run("SELECT k, v FROM t WHERE k = 7"), "7\t114\n");
  EXPECT_EQ(Run("SELECT COUNT(*) FROM u WHERE k = " + next), "0\n");
  update.Destroy();
  remove.Destroy();
}

}  // namespace
}  // namespace rovida
