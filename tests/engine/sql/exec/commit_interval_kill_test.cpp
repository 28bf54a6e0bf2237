// A data-changing statement outside an application transaction commits
// every few rows. A child process runs one and is killed half-way; the
// table then holds only whole committed intervals and verifies clean.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/core/runtime/data_engine.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

constexpr int kRows = 1000;
constexpr std::uint16_t kKillAt = 50;  // the first progress report at or past this percentage

void KillAtHalfWay(std::int32_t, std::uint16_t PercentDone, bool&) {
  if (PercentDone >= kKillAt) ::raise(SIGKILL);
}

class CommitIntervalKillTest : public SqlFolderTest {
 protected:
  // Runs Setup and then Statement in a child process that is killed at the
  // statement's first progress report past half-way. Progress is reported
  // every 20 percent, so the kill comes before row 601 of 1000.
  void RunKilled(const std::string& Setup, const std::string& Statement) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        Session->SetProgress(5);  // five reports: one every 20 percent
        for (std::size_t start = 0; start < Setup.size();) {
          const std::size_t end = Setup.find(';', start);
          Run(Setup.substr(start, end - start));
          start = end == std::string::npos ? Setup.size() : end + 1;
        }
        TQueryStatement& statement = Prepare(Statement);
        statement.SetAbortProgressCallback(0, &KillAtHalfWay);
        TDataCursor* result = nullptr;
        std::string plan;
        statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(4);  // the statement ended without being killed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child exited with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }

  bool VerifiesClean(const std::string& Table) {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Table);
    cursor.SetExclusive(true);
    const bool clean = cursor.RepairTable({.VerifyOnly = true});
    cursor.Destroy();
    return clean;
  }

  static std::string SourceRows() {
    std::string setup = "CREATE TABLE src (k INTEGER, w VARCHAR(500), PRIMARY KEY (k));START TRANSACTION;";
    for (int k = 1; k <= kRows; ++k)
      setup += "INSERT INTO src VALUES (" + std::to_string(k) + ", 'row " + std::to_string(k) + "');";
    return setup + "COMMIT";
  }
};

TEST_F(CommitIntervalKillTest, AKilledInsertKeepsWholeIntervalsOfItsOwnCommitInterval) {
  RunKilled(SourceRows() + ";CREATE TABLE dst (k INTEGER, w VARCHAR(500), PRIMARY KEY (k))",
            "INSERT INTO dst SELECT k, w FROM src COMMIT INTERVAL 70");
  // 600 rows were added when the process died; 8 intervals of 70 were committed.
  EXPECT_EQ(Run("SELECT COUNT(*), MIN(k), MAX(k) FROM dst"), "560\t1\t560\n");
  EXPECT_TRUE(VerifiesClean("dst"));
  EXPECT_TRUE(VerifiesClean("src"));
  // The table takes new rows as usual.
  Run("INSERT INTO dst SELECT k, w FROM src WHERE k > 560");
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(k) FROM dst"), "1000\t500500\n");
}

TEST_F(CommitIntervalKillTest, AKilledDeleteKeepsWholeIntervalsOfTheDefaultInterval) {
  RunKilled(SourceRows(), "DELETE FROM src");
  // The default interval: twice the engine's data buffer size in records,
  // at most its buffer count.
  TDataCursor& cursor = TDataCursor::Create(*Directory);
  cursor.SetTableName("src");
  cursor.OpenCursor();
  const TDataEngine& engine = GetDataEngine();
  const std::int32_t interval =
      std::min(2 * engine.MaxDataBufferSize() / cursor.PhysicalRecordSize(), engine.MaxDataBufferCount());
  cursor.Destroy();
  ASSERT_GT(interval, 1);
  ASSERT_LT(interval, 599);
  // 599 rows were deleted when the process died, in physical order.
  const int deleted = 599 / interval * interval;
  EXPECT_EQ(Run("SELECT COUNT(*), MIN(k), MAX(k) FROM src"),
            std::to_string(kRows - deleted) + "\t" + std::to_string(deleted + 1) + "\t1000\n");
  EXPECT_TRUE(VerifiesClean("src"));
}

}  // namespace
}  // namespace rovida
