// A transaction whose statements changed thousands of scattered records
// holds the table lock in place of their record locks. Another process
// (this program started again) reads the table as before, is refused the
// changed records as before, finds every other record locked too until the
// transaction ends, and then changes them as before; the rows are the same
// either way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/tables/table_record_locks.h"
#include "sql_folder_fixture.h"
#include "tests/engine/core/tables/lock_folder_fixture.h"
#include "tests/support/engine_error_code.h"

extern char** environ;

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::SqlFolderTest;

// The rows of a result as the statement tests print them.
struct TResultRows : SqlFolderTest {
  using SqlFolderTest::Rows;
};

constexpr const char* kRoleVariable = "BALCORA_MERGED_LOCKS_ROLE";
constexpr const char* kFolderVariable = "BALCORA_MERGED_LOCKS_FOLDER";

// Runs this program again as another process that plays Role on the table
// "items" in Folder; answers what it wrote.
std::string RunOtherProcess(const std::string& Role, const std::string& Folder) {
  const std::filesystem::path result = std::filesystem::path(Folder) / "other-result";
  std::filesystem::remove(result);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.push_back(std::string(kRoleVariable) + "=" + Role);
  environment.push_back(std::string(kFolderVariable) + "=" + Folder);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=MergedRecordLocksOther.*";
  std::array<char*, 3> argv = {program.data(), filter.data(), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "other process status " << status;
  std::ifstream in(result);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MergedRecordLocksTest : public SqlFolderTest {
 protected:
  void Load(int Rows) {
    Run("CREATE TABLE items (k INTEGER, v INTEGER, PRIMARY KEY (k))");
    Run("START TRANSACTION");
    for (int k = 1; k <= Rows; ++k) Run("INSERT INTO items VALUES (" + std::to_string(k) + ", 1)");
    Run("COMMIT");
  }
};

TEST_F(MergedRecordLocksTest, AnotherProcessSeesATransactionOfManyChangesAsOfFewUntilItEnds) {
  // 100,000 rows; the transaction changes every other one of the first
  // 2 x Changed, and deletes a few more.
  constexpr int kRows = 100000;
  Load(kRows);
  struct Case {
    int Changed;
    bool Merged;
  };
  const Case cases[] = {{100, false}, {50000, true}};
  long long sum = kRows;
  int count = kRows;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Changed) + " changed");
    const std::string before = std::to_string(count) + "\t" + std::to_string(sum) + "\n";
    ASSERT_EQ(RunOtherProcess("read", Folder), before);
    Run("START TRANSACTION");
    Run("UPDATE items SET v = v + 2 WHERE MOD(k, 2) = 0 AND k <= " + std::to_string(2 * c.Changed));
    Run("DELETE FROM items WHERE k BETWEEN 99991 AND 99995");
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName("items");
    cursor.OpenCursor();
    EXPECT_EQ(cursor.DataTable()->RecordLocksMerged(), c.Merged);
    cursor.Destroy();
    // The other process reads what was committed, and is refused what the
    // transaction changed, by statement and by record lock.
    EXPECT_EQ(RunOtherProcess("read", Folder), before);
    EXPECT_EQ(RunOtherProcess("update-2", Folder), std::to_string(ROVIDA_TRANSLOCK));
    EXPECT_EQ(RunOtherProcess("lock-2", Folder), std::to_string(ROVIDA_RECLOCKFAILED));
    EXPECT_EQ(RunOtherProcess("lock-99993", Folder), std::to_string(ROVIDA_RECLOCKFAILED));
    // An untouched record: free while the locks are one a record, locked
    // with the rest of the table once they are merged.
    EXPECT_EQ(RunOtherProcess("lock-3", Folder),
              c.Merged ? std::to_string(ROVIDA_RECLOCKFAILED) : "0");
    Run("COMMIT");
    sum += 2LL * c.Changed;
    for (int k = 99991; k <= 99995; ++k) sum -= k % 2 == 0 && k <= 2 * c.Changed ? 3 : 1;
    count -= 5;
    const std::string after = std::to_string(count) + "\t" + std::to_string(sum) + "\n";
    EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"), after);
    EXPECT_EQ(RunOtherProcess("read", Folder), after);
    // Every record is free again.
    EXPECT_EQ(RunOtherProcess("lock-3", Folder), "0");
    EXPECT_EQ(RunOtherProcess("lock-2", Folder), "0");
    EXPECT_EQ(RunOtherProcess("update-2", Folder), "0");
    sum += 5 - 3;  // the other process set k = 2 from 3 to 5
    EXPECT_EQ(Run("SELECT SUM(v) FROM items"), std::to_string(sum) + "\n");
    Run("UPDATE items SET v = v - 4 WHERE k = 2");
    sum -= 4;
    Run("INSERT INTO items VALUES (99991, 1)");
    Run("INSERT INTO items VALUES (99992, 1)");
    Run("INSERT INTO items VALUES (99993, 1)");
    Run("INSERT INTO items VALUES (99994, 1)");
    Run("INSERT INTO items VALUES (99995, 1)");
    sum += 5;
    count += 5;
  }
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"),
            std::to_string(count) + "\t" + std::to_string(sum) + "\n");
}

// A rolled-back transaction of many changes leaves the rows and the locks
// as they were.
TEST_F(MergedRecordLocksTest, ARollbackOfManyChangesLeavesRowsAndLocksAsTheyWere) {
  Load(6000);
  const std::string before = Run("SELECT COUNT(*), SUM(v), SUM(k) FROM items");
  Run("START TRANSACTION");
  Run("UPDATE items SET v = 9 WHERE MOD(k, 3) = 0");
  Run("DELETE FROM items WHERE MOD(k, 3) = 1");
  Run("ROLLBACK");
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(v), SUM(k) FROM items"), before);
  EXPECT_EQ(RunOtherProcess("lock-3", Folder), "0");
  EXPECT_EQ(RunOtherProcess("update-2", Folder), "0");
}

// The other process of the tests above; does nothing unless started by
// them.
TEST(MergedRecordLocksOther, PlaysTheRoleItIsGiven) {
  const char* role = ::getenv(kRoleVariable);
  const char* folder = ::getenv(kFolderVariable);
  if (role == nullptr || folder == nullptr) GTEST_SKIP() << "started by the two-process tests";
  test_support::StartedDataEngine();
  testing_support::TShortLockWaits short_waits(3);
  std::string result;
  {
    TDataSession session(GetDataEngine());
    session.SetLockRetries(2);
    session.SetLockWait(10);
    TDataDirectory& directory = session.OpenDataDirectory("", folder, false, false, false);
    const auto run = [&](const std::string& Sql) {
      TQueryStatement& statement = TQueryStatement::Create(directory);
      statement.PrepareStatement(Sql);
      TDataCursor* rows = nullptr;
      std::string plan;
      try {
        statement.ExecuteStatement(rows, 0, {}, nullptr, false, plan);
        result = rows == nullptr ? "0" : TResultRows::Rows(*rows);
      } catch (...) {
        statement.Destroy();
        throw;
      }
      statement.Destroy();
    };
    const std::string name = role;
    const std::uint16_t code = ErrorCodeOf([&] {
      if (name == "read") {
        run("SELECT COUNT(*), SUM(v) FROM items");
      } else if (name == "update-2") {
        run("UPDATE items SET v = 5 WHERE k = 2");
      } else if (name.rfind("lock-", 0) == 0) {
        // The record numbers are the keys: the rows went in in key order.
        TDataCursor& cursor = TDataCursor::Create(directory);
        cursor.SetTableName("items");
        cursor.OpenCursor();
        const std::int32_t record = std::stoi(name.substr(5));
        const std::uint16_t lock = ErrorCodeOf([&] {
          cursor.LockRecord(record);
          cursor.UnlockRecord(record);
        });
        cursor.Destroy();
        result = std::to_string(lock);
      } else {
        ADD_FAILURE() << "unknown role " << name;
      }
    });
    if (code != 0) result = std::to_string(code);
  }
  std::ofstream(std::filesystem::path(folder) / "other-result") << result;
}

}  // namespace
}  // namespace rovida
