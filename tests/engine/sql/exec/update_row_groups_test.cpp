// An UPDATE whose rows are written in groups (their hashes taken together)
// stores what the same rows changed one statement at a time store: the
// same record bytes, each record's hash that of its own bytes, and, when a
// row fails in the middle (a record another process holds, a duplicate
// key), the rows the walk reached before it written and none after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/record_header.h"
#include "sql_folder_fixture.h"
#include "tests/engine/core/tables/lock_folder_fixture.h"
#include "tests/support/engine_error_code.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::SqlFolderTest;
using testing_support::TLockHolder;

constexpr int kRows = 40;

enum class TFault { None, LockedElsewhere, DuplicateKey };

struct TCase {
  const char* Set;  // the SET of both tables' statements
  int First, Last;  // the keys the statement changes
  TFault Fault = TFault::None;
  int Failing = 0;  // the key whose row fails: the rows the walk reaches after it stay
};

// The keys in the order of their records: the odd ones, then the even
// ones, so that a range of keys is two runs of records.
std::vector<int> LoadOrder() {
  std::vector<int> keys;
  for (int k = 1; k <= kRows; k += 2) keys.push_back(k);
  for (int k = 2; k <= kRows; k += 2) keys.push_back(k);
  return keys;
}

// What a case's failures are reported under.
std::string CaseName(const char* Set, int First, int Last, std::uint16_t Progress) {
  return std::string(Set) + ", keys " + std::to_string(First) + " to " + std::to_string(Last) +
         ", progress " + std::to_string(Progress);
}

std::string KeysBetween(int First, int Last) {
  return " WHERE k BETWEEN " + std::to_string(First) + " AND " + std::to_string(Last);
}

class UpdateRowGroupsTest : public SqlFolderTest {
 protected:
  // Tables T (changed by one statement) and R (row by row), loaded alike:
  // v is ten times the key, but for key 12, one more than key 13's once
  // incremented.
  void Load(const std::string& T, const std::string& R) {
    for (const std::string& name : {T, R}) {
      Run("CREATE TABLE " + name + " (k INTEGER, v FLOAT, s VARCHAR(12), PRIMARY KEY (k))");
      Run("CREATE UNIQUE INDEX ByV ON " + name + " (v)");
      Run("START TRANSACTION");
      for (int k : LoadOrder())
        Run("INSERT INTO " + name + " VALUES (" + std::to_string(k) + ", " + std::to_string(k == 12 ? 131 : 10 * k) +
            ", 'row " + std::to_string(k) + "')");
      Run("COMMIT");
    }
  }

  // Another process's lock of the record holding Key, the records loaded
  // in Order.
  std::unique_ptr<TLockHolder> LockElsewhere(const std::string& Table,
                                             const std::vector<int>& Order, int Key) {
    const auto record = std::find(Order.begin(), Order.end(), Key) - Order.begin() + 1;
    return std::make_unique<TLockHolder>(Folder + "/" + Table + GetDataEngine().DataExtension(),
                                         GetDataEngine().RecordLockByte() - record, 1);
  }

  // Each case without progress reports and with one every tenth of the
  // rows, on tables of its own (T and R numbered): Change loads them and
  // changes them in a transaction, which this commits; the two hold the
  // same records before the commit and after.
  template <class TCases, class TChange>
  void CompareEachCase(const TCases& Cases, const std::string& T, const std::string& R,
                       TChange&& Change) {
    Session->SetLockRetries(2);
    Session->SetLockWait(10);
    int at = 0;
    for (const std::uint16_t progress : {0, 10}) {
      Session->SetProgress(progress);
      for (const auto& c : Cases) {
        const std::string t = T + std::to_string(++at);
        const std::string r = R + std::to_string(at);
        const std::string what = CaseName(c.Set, c.First, c.Last, progress);
        Change(c, t, r, what);
        ExpectSameRecords(t, r, what + ", in the transaction");
        Run("COMMIT");
        ExpectSameRecords(t, r, what + ", committed");
      }
    }
  }

  // Runs Sql with Callback at its reports.
  void RunReporting(const std::string& Sql, pStatementAbortProgressCallback Callback) {
    TQueryStatement& statement = Prepare(Sql);
    statement.SetAbortProgressCallback(0, Callback);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    statement.Destroy();
  }

  // The stored images of a table's records in key order.
  std::vector<std::vector<std::uint8_t>> Images(const std::string& Table) {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Table);
    cursor.OpenCursor();
    const std::size_t size = cursor.PhysicalRecordSize();
    std::vector<std::uint8_t> record(cursor.RecordSize());
    std::vector<std::vector<std::uint8_t>> images;
    cursor.SetToBegin();
    while (cursor.GetNextRecord(record.data()) == 0) images.emplace_back(record.begin(), record.begin() + size);
    cursor.Destroy();
    return images;
  }

  // T's records against R's, byte for byte, each hash that of its record's
  // bytes past the header.
  void ExpectSameRecords(const std::string& T, const std::string& R, const std::string& What) {
    const auto changed = Images(T);
    const auto expected = Images(R);
    ASSERT_EQ(changed.size(), static_cast<std::size_t>(kRows)) << What;
    ASSERT_EQ(expected.size(), changed.size()) << What;
    for (std::size_t i = 0; i < changed.size(); ++i) {
      EXPECT_EQ(changed[i], expected[i]) << What << ", key " << i + 1;
      const std::vector<std::uint8_t>& image = changed[i];
      const TMD5Digest digest = MD5DigestOfBuffer(image.data() + kRecordHeaderSize, image.size() - kRecordHeaderSize);
      EXPECT_TRUE(MD5DigestsEqual(TDataCursor::GetRecordHash(image.data()), digest)) << What << ", key " << i + 1;
    }
  }
};

TEST_F(UpdateRowGroupsTest, RowsWrittenInGroupsStoreWhatRowByRowStores) {
  const TCase cases[] = {
      {"v = v + 1", 5, 5},
      {"v = v + 1", 26, 32},
      {"v = v + 1", 26, 33},
      {"v = v + 1", 26, 34},
      {"v = v + 1", 20, 36},
      // Runs of sixteen records, and one past.
      {"v = v + 2", 1, 32},
      {"v = v + 2", 1, 34},
      {"v = v * 2 + 0.5, s = UPPER(s)", 1, kRows},
      {"s = 'x', v = v - 0.25", 22, 30},
      // The odd keys' run is reserved, the even keys' not: key 4's record
      // is held by another process.
      {"v = v + 2", 3, 21, TFault::LockedElsewhere, 4},
      // Key 13's new value is key 12's.
      {"v = v + 1", 3, 21, TFault::DuplicateKey, 13},
      {"v = v + 1", 13, 21, TFault::DuplicateKey, 13},
  };
  const std::vector<int> order = LoadOrder();
  // Without progress reports the rows go in groups of sixteen; with a report
  // every tenth of the rows, in the smaller groups between the reports.
  CompareEachCase(
      cases, "t", "r",
      [&](const TCase& c, const std::string& t, const std::string& r, const std::string& what) {
        Load(t, r);
        const std::string range = KeysBetween(c.First, c.Last);
        // A failing statement runs in the application's transaction, which
        // keeps the rows it wrote before the failure.
        Run("START TRANSACTION");
        if (c.Fault == TFault::None) {
          Run("UPDATE " + t + " SET " + c.Set + range);
        } else {
          std::unique_ptr<TLockHolder> other;
          if (c.Fault == TFault::LockedElsewhere) {
            other = LockElsewhere(t, order, c.Failing);
            ASSERT_TRUE(other->Holding()) << what;
          }
          const std::uint16_t code =
              ErrorCodeOf([&] { Run("UPDATE " + t + " SET " + c.Set + range); });
          EXPECT_EQ(code,
                    c.Fault == TFault::LockedElsewhere ? ROVIDA_RECLOCKFAILED : ROVIDA_KEYVIOL)
              << what;
        }
        // The rows the walk (in the records' order) wrote, one at a time.
        for (int k : order) {
          if (c.Fault != TFault::None && k == c.Failing) break;
          if (k >= c.First && k <= c.Last)
            Run("UPDATE " + r + " SET " + c.Set + " WHERE k = " + std::to_string(k));
        }
      });
}

// The trigger hook taken off at the end of a scope.
struct TUnhook {
  ~TUnhook() { GetDataEngine().SetTriggerCallback(0, nullptr); }
};

bool LetThrough(std::int32_t, std::uint8_t, TDataSession*, TDataDirectory*, TDataCursor*,
                std::int32_t, std::uint8_t*, const std::uint8_t*) {
  return true;
}

// A row that keeps its keys is written in place; it stores what the same
// statement stores through the general write, which every row takes while
// a trigger hook is installed: the same bytes, between rows whose keys do
// change, with reports between the groups, and up to a failing row.
TEST_F(UpdateRowGroupsTest, RowsWrittenInPlaceStoreWhatTheGeneralWriteStores) {
  struct TPlaceCase {
    const char* Set;
    const char* Index;  // the tables' index besides the key, on these columns
    int First, Last;
    TFault Fault = TFault::None;
    int Failing = 0;
  };
  const TPlaceCase cases[] = {
      {"v = v + 1", "s", 1, kRows},
      {"s = UPPER(s)", "v", 5, 33},
      {"v = v * 2 + 0.5, s = UPPER(s)", "k", 1, kRows},
      // Only the rows past key 20 change their keys.
      {"v = CASE WHEN k > 20 THEN v + 1 ELSE v END", "v", 10, 30},
      {"v = v + 2", "s", 3, 21, TFault::LockedElsewhere, 4},
  };
  const std::vector<int> order = LoadOrder();
  CompareEachCase(
      cases, "p", "q",
      [&](const TPlaceCase& c, const std::string& t, const std::string& r,
          const std::string& what) {
        for (const std::string& name : {t, r}) {
          Run("CREATE TABLE " + name + " (k INTEGER, v FLOAT, s VARCHAR(12), PRIMARY KEY (k))");
          Run("CREATE INDEX Other ON " + name + " (" + c.Index + ")");
          Run("START TRANSACTION");
          for (int k : order)
            Run("INSERT INTO " + name + " VALUES (" + std::to_string(k) + ", " +
                std::to_string(10 * k) + ", 'row " + std::to_string(k) + "')");
          Run("COMMIT");
        }
        Run("START TRANSACTION");
        for (const std::string& name : {t, r}) {
          const TUnhook unhook;
          if (name == r) GetDataEngine().SetTriggerCallback(0, LetThrough);
          const std::string update =
              "UPDATE " + name + " SET " + c.Set + KeysBetween(c.First, c.Last);
          if (c.Fault == TFault::None) {
            Run(update);
            continue;
          }
          const std::unique_ptr<TLockHolder> other = LockElsewhere(name, order, c.Failing);
          ASSERT_TRUE(other->Holding()) << what;
          EXPECT_EQ(ErrorCodeOf([&] { Run(update); }), ROVIDA_RECLOCKFAILED) << what;
        }
      });
}

void StopAtOnce(std::int32_t, std::uint16_t, bool& Abort) { Abort = true; }

// Stopped at its first report (a tenth of the 40 rows: before the fourth
// row), a statement in the application's transaction leaves the three rows
// before it written.
TEST_F(UpdateRowGroupsTest, RowsBeforeAStopAtAReportAreWritten) {
  Load("t", "r");
  Session->SetProgress(10);
  Run("START TRANSACTION");
  RunReporting("UPDATE t SET v = v + 0.5 WHERE k BETWEEN 1 AND 40", &StopAtOnce);
  for (int k : {1, 3, 5}) Run("UPDATE r SET v = v + 0.5 WHERE k = " + std::to_string(k));
  ExpectSameRecords("t", "r", "stopped");
  Run("COMMIT");
}

// The records the before-update trigger saw, and the hook installed by
// the statement's first report.
std::vector<std::int32_t> gTriggered;

bool NoteTriggered(std::int32_t, std::uint8_t Type, TDataSession*, TDataDirectory*, TDataCursor*,
                   std::int32_t Record, std::uint8_t*, const std::uint8_t*) {
  if (Type == kTriggerBeforeUpdate) gTriggered.push_back(Record);
  return true;
}

void HookAtReport(std::int32_t, std::uint16_t, bool&) {
  if (!GetDataEngine().HasTriggerHook()) GetDataEngine().SetTriggerCallback(0, NoteTriggered);
}

// A trigger hook installed at the first report (before the fourth row)
// runs for each of the 37 rows after it, whose groups take the general
// write from there on instead of the write in place; the rows store what
// the same rows changed one at a time store.
TEST_F(UpdateRowGroupsTest, HookInstalledAtAReportRunsForEveryLaterRow) {
  Load("t", "r");
  gTriggered.clear();
  const TUnhook unhook;
  Session->SetProgress(10);
  Run("START TRANSACTION");
  // No key changes: without the hook every row is written in place.
  RunReporting("UPDATE t SET s = UPPER(s) WHERE k BETWEEN 1 AND 40", &HookAtReport);
  GetDataEngine().SetTriggerCallback(0, nullptr);
  std::vector<std::int32_t> expected(kRows - 3);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int32_t>(i) + 4;
  EXPECT_EQ(gTriggered, expected);
  for (int k : LoadOrder()) Run("UPDATE r SET s = UPPER(s) WHERE k = " + std::to_string(k));
  ExpectSameRecords("t", "r", "hooked at a report");
  Run("COMMIT");
}

}  // namespace
}  // namespace rovida
