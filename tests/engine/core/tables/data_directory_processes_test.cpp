#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/os/os_files.h"
#include "engine/core/os/os_locks.h"
#include "engine/core/storage/table_write_hook.h"
#include "tests/engine/core/tables/data_directory_fixture.h"

namespace rovida {
namespace {

using testing_support::AppendRecord;
using testing_support::CreateShopTable;
using testing_support::OpenShared;
using testing_support::RunInChild;
using testing_support::TestSession;
using testing_support::TTestFolder;

// One byte each way between two processes.
class TPipe {
 public:
  TPipe() { (void)::pipe(FEnds); }
  ~TPipe() {
    ::close(FEnds[0]);
    ::close(FEnds[1]);
  }
  void Send() const {
    const char c = 1;
    (void)::write(FEnds[1], &c, 1);
  }
  void Wait() const {
    char c = 0;
    (void)::read(FEnds[0], &c, 1);
  }

 private:
  int FEnds[2] = {-1, -1};
};

TEST(DataDirectoryProcesses, ACommittedChangeReachesTheOtherProcessThroughTheStamps) {
  TTestFolder folder;
  {
    TDataDirectory setup(TestSession(), "Shop", folder.Path);
    CreateShopTable(setup, "clientes", true);
  }
  TPipe to_writer;
  TPipe to_reader;
  const pid_t writer = ::fork();
  if (writer == 0) {
    int code = 0;
    try {
      TDataDirectory directory(TestSession(), "Shop", folder.Path);
      TDataTable& table = OpenShared(directory, "clientes");
      to_writer.Wait();
      directory.StartTransaction(false);
      AppendRecord(table, 41);
      AppendRecord(table, 42);
      directory.CommitTransaction(false, true, false);
      to_reader.Send();
      to_writer.Wait();
      // The reader rolls its own change back: this side sees no change.
      code = table.PerformChangeDetection() ? 2 : 0;
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  TDataDirectory directory(TestSession(), "Shop", folder.Path);
  TDataTable& table = OpenShared(directory, "clientes");
  EXPECT_EQ(table.RecordCount(), 0);
  to_writer.Send();
  to_reader.Wait();
  EXPECT_EQ(table.RecordCount(), 0);  // still the cached header
  EXPECT_TRUE(table.PerformChangeDetection());
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.PhysicalRecordsUsed(), 2);
  EXPECT_FALSE(table.PerformChangeDetection());

  directory.StartTransaction(false);
  AppendRecord(table, 43);
  directory.RollbackTransaction(false);
  EXPECT_EQ(table.RecordCount(), 2);
  to_writer.Send();
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  directory.CloseDataTable(table, false, false, false, false);
}

// From a process of its own: whether the byte range can be locked now.
bool RangeIsFree(const std::string& LockFile, std::int64_t Start, std::int64_t Length) {
  return RunInChild([&] {
           const TFileHandle handle = OpenPhysicalFile(LockFile, false, false, false, false);
           if (handle == kInvalidFileHandle) return 2;
           return LockPhysicalFile(handle, Start, Length) ? 1 : 0;
         }) == 1;
}

const std::string* HookLockFile = nullptr;
int HookProbes = 0;
bool HookSawWriteRegionHeld = false;
bool HookSawTransRegionHeld = false;

void ProbeDuringCommit() {
  if (HookProbes++ > 0) return;
  const TDataEngine& engine = GetDataEngine();
  HookSawWriteRegionHeld =
      !RangeIsFree(*HookLockFile, engine.WriteLockByte() - engine.TransWriteLockRange(),
                   engine.TransWriteLockRange());
  HookSawTransRegionHeld =
      !RangeIsFree(*HookLockFile, engine.TransLockByte() - engine.TransLockRange(),
                   engine.TransLockRange());
}

TEST(DataDirectoryProcesses, FullTransactionHoldsTheRegionsSeenFromAnotherProcess) {
  TTestFolder folder;
  const std::string lock_file = folder.Path + "rovida.lck";
  TDataDirectory directory(TestSession(), "Shop", folder.Path);
  CreateShopTable(directory, "clientes");
  TDataTable& table = OpenShared(directory, "clientes");
  const TDataEngine& engine = GetDataEngine();
  const std::int64_t trans_start = engine.TransLockByte() - engine.TransLockRange();
  const std::int64_t write_start = engine.WriteLockByte() - engine.TransWriteLockRange();

  EXPECT_TRUE(RangeIsFree(lock_file, trans_start, engine.TransLockRange()));
  directory.StartTransaction(false);
  EXPECT_FALSE(RangeIsFree(lock_file, trans_start, engine.TransLockRange()));
  EXPECT_TRUE(RangeIsFree(lock_file, write_start, engine.TransWriteLockRange()));

  AppendRecord(table, 5);
  HookLockFile = &lock_file;
  HookProbes = 0;
  SetTableWriteHook(ProbeDuringCommit);
  directory.CommitTransaction(false, true, false);
  SetTableWriteHook(nullptr);
  EXPECT_GT(HookProbes, 0);
  EXPECT_TRUE(HookSawWriteRegionHeld);
  EXPECT_TRUE(HookSawTransRegionHeld);
  EXPECT_TRUE(RangeIsFree(lock_file, trans_start, engine.TransLockRange()));
  EXPECT_TRUE(RangeIsFree(lock_file, write_start, engine.TransWriteLockRange()));
  directory.CloseDataTable(table, false, false, false, false);
}

// --- commits stopped half-way -------------------------------------------------------

int WritesLeft = 0;
void StopAfterWrites() {
  if (--WritesLeft < 0) ::_exit(7);
}

constexpr std::size_t kLastUpdatedAt = 63;

// The table files of the folder; the data header's time of the last write
// is left out, since it differs from one run to the next.
std::map<std::string, std::vector<std::uint8_t>> TableFiles(const TTestFolder& Folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const char* ext : {".dat", ".idx", ".blb"})
    for (const std::string& name : Folder.Files(ext)) {
      auto bytes = Folder.Bytes(name);
      if (std::string(ext) == ".dat" && bytes.size() >= kLastUpdatedAt + 8)
        std::fill(bytes.begin() + kLastUpdatedAt, bytes.begin() + kLastUpdatedAt + 8, 0);
      files[name] = bytes;
    }
  return files;
}

// Opens the tables, changes both in one transaction and commits; stops
// after Limit writes when Limit is not negative. Exit code 0: committed.
int CommitBothTables(const std::string& Path, int Limit) {
  TDataDirectory directory(TestSession(), "Shop", Path);
  TDataTable& clientes = OpenShared(directory, "clientes");
  TDataTable& pedidos = OpenShared(directory, "pedidos");
  directory.StartTransaction(false);
  for (int i = 0; i < 5; ++i) AppendRecord(clientes, 100 + i);
  AppendRecord(pedidos, 200);
  pedidos.AddSecondaryIndex(testing_support::MakeIndex("PorNome", {2}, 12));
  clientes.SetLastAutoIncID(77);
  if (Limit >= 0) {
    WritesLeft = Limit;
    SetTableWriteHook(StopAfterWrites);
  }
  directory.CommitTransaction(true, true, false);
  return 0;
}

TEST(DataDirectoryProcesses, ACommitStoppedAnywhereIsRolledBackWhole) {
  TTestFolder folder;
  {
    TDataDirectory setup(TestSession(), "Shop", folder.Path);
    CreateShopTable(setup, "clientes", true);
    CreateShopTable(setup, "pedidos");
    TDataTable& clientes = OpenShared(setup, "clientes");
    AppendRecord(clientes, 1);
    clientes.FlushBuffers(false, false, false, false, false);
    setup.CloseDataTable(clientes, false, false, false, false);
  }
  const auto before = TableFiles(folder);
  const auto raw_before = [&] {
    std::map<std::string, std::vector<std::uint8_t>> raw;
    for (const auto& [name, bytes] : before) raw[name] = folder.Bytes(name);
    return raw;
  }();
  auto restore = [&] {
    for (const auto& [name, bytes] : raw_before) folder.Put(name, bytes);
    for (const std::string& name : folder.Files(".jnl"))
      std::filesystem::remove(folder.Path + name);
  };

  // A whole commit, counting its writes.
  const int total = RunInChild([&] {
    static int writes = 0;
    SetTableWriteHook([] { ++writes; });
    CommitBothTables(folder.Path, -1);
    return writes;
  });
  ASSERT_GT(total, 3);
  const auto after = TableFiles(folder);
  ASSERT_NE(after, before);

  int rolled_back = 0;
  int committed = 0;
  for (int limit = 0; limit <= total; ++limit) {
    SCOPED_TRACE("stopped after write " + std::to_string(limit));
    restore();
    const int code = RunInChild([&] { return CommitBothTables(folder.Path, limit); });
    EXPECT_TRUE(code == 7 || (code == 0 && limit == total)) << code;
    // The next opener of the folder puts the old bytes back.
    ASSERT_EQ(RunInChild([&] {
                TDataDirectory directory(TestSession(), "Shop", folder.Path);
                for (const char* name : {"clientes", "pedidos"}) {
                  TDataTable& table = OpenShared(directory, name);
                  table.CheckHeaders();
                  directory.CloseDataTable(table, false, false, false, false);
                }
                return 0;
              }),
              0);
    EXPECT_TRUE(folder.Files(".jnl").empty());
    const auto now = TableFiles(folder);
    if (now == before) {
      ++rolled_back;
    } else {
      EXPECT_EQ(now, after);
      ++committed;
    }
  }
  EXPECT_GT(rolled_back, 0);
  EXPECT_GT(committed, 0);
}

}  // namespace
}  // namespace rovida
