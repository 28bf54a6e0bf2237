// UPDATE and DELETE against another process's record locks: a record the
// other process holds still stops the statement that would change it (and
// only that one), and the records a statement changed in a transaction stay
// locked to the other process until the transaction ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/records_bitmap.h"
#include "sql_folder_fixture.h"
#include "tests/engine/core/tables/lock_folder_fixture.h"
#include "tests/support/engine_error_code.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::FreeElsewhere;
using testing_support::SqlFolderTest;
using testing_support::TLockHolder;

constexpr int kRows = 40;

class ChangeLocksTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Session->SetLockRetries(2);
    Session->SetLockWait(10);
    std::string rows = "CREATE TABLE items (k INTEGER, v INTEGER, PRIMARY KEY (k));START TRANSACTION;";
    for (int k = 1; k <= kRows; ++k) rows += "INSERT INTO items VALUES (" + std::to_string(k) + ", 0);";
    for (std::size_t start = 0; start < rows.size();) {
      const std::size_t end = rows.find(';', start);
      Run(rows.substr(start, end - start));
      start = end == std::string::npos ? rows.size() : end + 1;
    }
    Run("COMMIT");
    DataName = Folder + "/items" + GetDataEngine().DataExtension();
  }

  // Record n (the n-th row loaded) is locked through this byte of the data file.
  static std::int64_t RecordByte(std::int64_t Record) { return GetDataEngine().RecordLockByte() - Record; }
  bool FreeElsewhereFrom(std::int64_t First, std::int64_t Last) const {
    return FreeElsewhere(DataName, RecordByte(Last), Last - First + 1);
  }

  std::string DataName;
};

TEST_F(ChangeLocksTest, ARecordHeldByAnotherProcessStopsOnlyTheStatementsThatChangeIt) {
  TLockHolder other(DataName, RecordByte(25), 1);
  ASSERT_TRUE(other.Holding());
  const std::string before = Run("SELECT COUNT(*), SUM(v) FROM items");
  for (const char* statement :
       {"UPDATE items SET v = v + 1 WHERE k BETWEEN 21 AND 30", "DELETE FROM items WHERE k BETWEEN 21 AND 30"}) {
    // In the statement's own transaction and in the application's.
    EXPECT_EQ(ErrorCodeOf([&] { Run(statement); }), ROVIDA_RECLOCKFAILED) << statement;
    EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"), before) << statement;
    Run("START TRANSACTION");
    EXPECT_EQ(ErrorCodeOf([&] { Run(statement); }), ROVIDA_RECLOCKFAILED) << statement;
    Run("ROLLBACK");
    EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"), before) << statement;
  }
  // The records around it are changed as before.
  Run("START TRANSACTION");
  Run("UPDATE items SET v = v + 1 WHERE k BETWEEN 11 AND 24");
  Run("DELETE FROM items WHERE k BETWEEN 26 AND 30");
  Run("COMMIT");
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"), "35\t14\n");
}

TEST_F(ChangeLocksTest, AnotherProcessFindsTheRecordsAChangeTouchedLockedUntilTheTransactionEnds) {
  Run("START TRANSACTION");
  Run("UPDATE items SET v = 7 WHERE k BETWEEN 11 AND 20");
  Run("DELETE FROM items WHERE k BETWEEN 31 AND 33");
  EXPECT_FALSE(FreeElsewhereFrom(11, 11));
  EXPECT_FALSE(FreeElsewhereFrom(20, 20));
  EXPECT_FALSE(FreeElsewhereFrom(32, 32));
  EXPECT_TRUE(FreeElsewhereFrom(1, 10));
  EXPECT_TRUE(FreeElsewhereFrom(21, 30));
  EXPECT_TRUE(FreeElsewhereFrom(34, 34));
  // A statement with a condition tested row by row locks only the rows
  // it changes.
  Run("UPDATE items SET v = 8 WHERE k BETWEEN 1 AND 10 AND v + k = 5");
  EXPECT_FALSE(FreeElsewhereFrom(5, 5));
  EXPECT_TRUE(FreeElsewhereFrom(1, 4));
  EXPECT_TRUE(FreeElsewhereFrom(6, 10));
  Run("COMMIT");
  EXPECT_TRUE(FreeElsewhereFrom(1, kRows));
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"), "37\t78\n");
}

// The records a statement changed pass to the transaction, not left locked
// to the session: the same transaction changes them again, and its end
// gives every one back.
TEST_F(ChangeLocksTest, ATransactionChangesAgainTheRecordsItsStatementsChanged) {
  Run("START TRANSACTION");
  Run("UPDATE items SET v = v + 1 WHERE k BETWEEN 11 AND 20");
  Run("UPDATE items SET v = v + 2 WHERE k BETWEEN 15 AND 25");
  Run("DELETE FROM items WHERE k BETWEEN 19 AND 21");
  EXPECT_FALSE(FreeElsewhereFrom(25, 25));
  // The records a DELETE freed are taken again by the appends after it.
  Run("DELETE FROM items WHERE k BETWEEN 31 AND 33");
  for (const char* k : {"41", "42", "43"}) Run(std::string("INSERT INTO items VALUES (") + k + ", 5)");
  Run("UPDATE items SET v = v + 1 WHERE k BETWEEN 40 AND 43");
  Run("COMMIT");
  EXPECT_TRUE(FreeElsewhereFrom(1, kRows));
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"), "37\t43\n");
}

std::vector<bool>* gFreeSeen = nullptr;
std::string gDataName;
void NoteFirstFour(std::int32_t, std::uint16_t, bool&) {
  gFreeSeen->push_back(FreeElsewhere(gDataName, GetDataEngine().RecordLockByte() - 4, 4));
}

// An UPDATE or DELETE that takes the records it reserved leaves each one
// with the transaction's locks when it ends, none still reserved or locked alone:
// in runs of neighbours, alone, and across the commits of a statement
// committed every few rows, after which nothing stays held.
TEST_F(ChangeLocksTest, TheRecordsAnUpdateTookAreTheTransactionsWhenItEnds) {
  TDataCursor& cursor = TDataCursor::Create(*Directory);
  cursor.SetTableName("items");
  cursor.OpenCursor();
  struct TClose {
    TDataCursor& Cursor;
    ~TClose() { Cursor.Destroy(); }
  } close{cursor};
  const TDataTable& table = *cursor.DataTable();
  // The records the transaction keeps, as "first-last" runs.
  auto kept = [&] {
    std::string runs;
    const TRecordsBitmap& locks = table.TransactionRecordLocks();
    for (std::int32_t first = 0; locks.GetNextBitsSet(first, 1);) {
      const std::int32_t last = locks.LastOfRun(first);
      runs += (runs.empty() ? "" : " ") + std::to_string(first) + "-" + std::to_string(last);
      first = last;
    }
    return runs;
  };
  Run("START TRANSACTION");
  Run("UPDATE items SET v = v + 1 WHERE k BETWEEN 11 AND 20");
  EXPECT_EQ(kept(), "11-20");
  // A record deleted in the middle (the delete keeps its own): the walk
  // takes two runs.
  Run("DELETE FROM items WHERE k = 24");
  Run("UPDATE items SET v = v + 1 WHERE k BETWEEN 22 AND 26");
  EXPECT_EQ(kept(), "11-20 22-26");
  Run("UPDATE items SET v = v + 1 WHERE k = 30");
  EXPECT_EQ(kept(), "11-20 22-26 30-30");
  Run("DELETE FROM items WHERE k BETWEEN 33 AND 35");
  EXPECT_EQ(kept(), "11-20 22-26 30-30 33-35");
  EXPECT_EQ(table.RecordLocks().GetTotalBitsSet(), 0);
  EXPECT_FALSE(FreeElsewhereFrom(22, 23));
  EXPECT_FALSE(FreeElsewhereFrom(30, 30));
  Run("COMMIT");
  EXPECT_EQ(kept(), "");
  EXPECT_TRUE(FreeElsewhereFrom(1, kRows));

  // Whether another process could lock records 1 .. 4, as each row starts.
  std::vector<bool> free;
  gFreeSeen = &free;
  gDataName = DataName;
  Session->SetProgress(kRows);
  TQueryStatement& statement = Prepare("UPDATE items SET v = v + 1 WHERE k BETWEEN 1 AND 10 COMMIT INTERVAL 4");
  statement.SetAbortProgressCallback(0, &NoteFirstFour);
  TDataCursor* result = nullptr;
  std::string plan;
  statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
  statement.Destroy();
  gFreeSeen = nullptr;
  // Held from the start to the statement's end, across its commits.
  EXPECT_EQ(free, std::vector<bool>(10, false));
  EXPECT_EQ(kept(), "");
  EXPECT_EQ(table.RecordLocks().GetTotalBitsSet(), 0);
  EXPECT_TRUE(FreeElsewhereFrom(1, kRows));
  EXPECT_EQ(Run("SELECT COUNT(*), SUM(v) FROM items"), "36\t25\n");
}

}  // namespace
}  // namespace rovida
