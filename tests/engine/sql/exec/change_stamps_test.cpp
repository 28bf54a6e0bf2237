// The header stamps an UPDATE or DELETE leaves: one step of the data stamp
// for every row, one of the index stamp for every row whose key moved (every
// deleted row), in memory for
// the session's other cursors when the statement ends and on disk after
// each commit, whether the rows are written in the application's
// transaction or in the statement's own, committed every few rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/engine_extensions.h"
#include "sql_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::SqlFolderTest;

struct TStamps {
  std::int32_t Data = 0, Index = 0;
  bool operator==(const TStamps&) const = default;
};

void PrintTo(const TStamps& S, std::ostream* Out) { *Out << "{data " << S.Data << ", index " << S.Index << "}"; }

// A header's stamp: the first four bytes of its file, little-endian.
std::int32_t FirstWord(const std::string& Name) {
  std::ifstream file(Name, std::ios::binary);
  unsigned char bytes[4] = {};
  file.read(reinterpret_cast<char*>(bytes), 4);
  EXPECT_TRUE(file.good()) << Name;
  return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

class ChangeStampsTest : public SqlFolderTest {
 protected:
  void SetUp() override {
    SqlFolderTest::SetUp();
    Run("CREATE TABLE t (k INTEGER, v INTEGER, w VARCHAR(10), PRIMARY KEY (k))");
    Run("CREATE INDEX ByV ON t (v)");
    Run("START TRANSACTION");
    for (int k = 1; k <= 40; ++k)
      Run("INSERT INTO t VALUES (" + std::to_string(k) + ", " + std::to_string(k) + ", 'row')");
    Run("COMMIT");
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName("t");
    Other->OpenCursor();
  }
  void TearDown() override {
    Other->Destroy();
    SqlFolderTest::TearDown();
  }

  // The stamps as the session's other cursor on the table finds them.
  TStamps InMemory() const {
    return {Other->DataTable()->LastDataUpdateStamp(), Other->DataTable()->LastIndexUpdateStamp()};
  }
  // The stamps of the two files' headers.
  TStamps OnDisk() const {
    return {FirstWord(Folder + "/t" + GetDataEngine().DataExtension()),
            FirstWord(Folder + "/t" + GetDataEngine().IndexExtension())};
  }
  static TStamps Steps(const TStamps& Before, const TStamps& After) {
    return {After.Data - Before.Data, After.Index - Before.Index};
  }

  TDataCursor* Other = nullptr;
};

TEST_F(ChangeStampsTest, AChangeInTheApplicationsTransactionRaisesAStepForEveryRow) {
  struct Case {
    const char* Sql;
    TStamps Statement;  // the steps the statement leaves in memory
    TStamps Commit;     // the steps on disk once committed
  };
  const Case cases[] = {
      // No key moves: the data stamp alone, a step a row; the commit's
      // header write adds its own step to each file it writes.
      {"UPDATE t SET w = 'new' WHERE k BETWEEN 11 AND 20", {10, 0}, {11, 0}},
      {"UPDATE t SET v = v + 1000 WHERE k BETWEEN 5 AND 7", {3, 3}, {4, 4}},
      {"UPDATE t SET w = 'none' WHERE k > 1000", {0, 0}, {0, 0}},
      // A delete moves both, a step a row.
      {"DELETE FROM t WHERE k BETWEEN 31 AND 35", {5, 5}, {6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    const TStamps memory = InMemory();
    const TStamps disk = OnDisk();
    Run("START TRANSACTION");
    Run(c.Sql);
    EXPECT_EQ(Steps(memory, InMemory()), c.Statement);
    EXPECT_EQ(OnDisk(), disk);
    Run("COMMIT");
    EXPECT_EQ(Steps(disk, OnDisk()), c.Commit);
  }
}

// The data file's stamp, and the table's in memory (the progress callback
// may read the table), as each row of the statement starts.
std::vector<std::int32_t> g_stamps;
std::vector<std::int32_t> g_memory_stamps;
std::string g_data_name;
const TDataTable* g_table = nullptr;
void NoteStamp(std::int32_t, std::uint16_t, bool&) {
  g_stamps.push_back(FirstWord(g_data_name));
  g_memory_stamps.push_back(g_table->LastDataUpdateStamp());
}

TEST_F(ChangeStampsTest, AnUpdateCommittedEveryFewRowsWritesTheStepsOfTheRowsBeforeEachCommit) {
  const TStamps disk = OnDisk();
  const TStamps memory = InMemory();
  // A report as each of the table's 40 rows starts: the 10 rows changed
  // are committed after rows 4 and 8 and at the end, each commit writing
  // the rows' steps before it and a step of its own.
  Session->SetProgress(40);
  TQueryStatement& statement = Prepare("UPDATE t SET v = v + 1000 WHERE k BETWEEN 11 AND 20 COMMIT INTERVAL 4");
  statement.SetAbortProgressCallback(0, &NoteStamp);
  g_data_name = Folder + "/t" + GetDataEngine().DataExtension();
  g_table = Other->DataTable();
  g_stamps.clear();
  g_memory_stamps.clear();
  TDataCursor* result = nullptr;
  std::string plan;
  statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
  statement.Destroy();
  std::vector<std::int32_t> steps;
  for (const std::int32_t stamp : g_stamps) steps.push_back(stamp - disk.Data);
  EXPECT_EQ(steps, (std::vector<std::int32_t>{0, 0, 0, 0, 5, 5, 5, 5, 10, 10}));
  steps.clear();
  for (const std::int32_t stamp : g_memory_stamps) steps.push_back(stamp - memory.Data);
  EXPECT_EQ(steps, (std::vector<std::int32_t>{0, 1, 2, 3, 5, 6, 7, 8, 10, 11}));
  EXPECT_EQ(Steps(disk, OnDisk()), (TStamps{13, 13}));
  EXPECT_EQ(InMemory(), OnDisk());
  EXPECT_EQ(Steps(memory, InMemory()), (TStamps{13, 13}));
}

// The data stamp as each row's after-update trigger finds it.
std::vector<std::int32_t>* gTriggerStamps = nullptr;

bool OnUpdated(std::int32_t, std::uint8_t Kind, TDataSession*, TDataDirectory*, TDataCursor* Cursor, std::int32_t,
               std::uint8_t*, const std::uint8_t*) {
  if (Kind == kTriggerAfterUpdate) gTriggerStamps->push_back(Cursor->DataTable()->LastDataUpdateStamp());
  return true;
}

// A trigger may read the table through another cursor, which catches up
// through the stamps: the hook finds each row's step already made.
TEST_F(ChangeStampsTest, AnUpdateTriggerFindsTheStepOfItsOwnRow) {
  std::vector<std::int32_t> seen;
  gTriggerStamps = &seen;
  GetDataEngine().SetTriggerCallback(0, OnUpdated);
  struct TUnhook {
    ~TUnhook() {
      GetDataEngine().SetTriggerCallback(0, nullptr);
      gTriggerStamps = nullptr;
    }
  } unhook;
  const std::int32_t start = InMemory().Data;
  Run("START TRANSACTION");
  Run("UPDATE t SET w = 'new' WHERE k BETWEEN 11 AND 13");
  Run("COMMIT");
  EXPECT_EQ(seen, (std::vector<std::int32_t>{start + 1, start + 2, start + 3}));
}

}  // namespace
}  // namespace rovida
