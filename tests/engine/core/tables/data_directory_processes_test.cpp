#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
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
using testing_support::StopAfterWrites;
using testing_support::StopAtEveryWrite;
using testing_support::TableFiles;
using testing_support::TestSession;
using testing_support::TStoppedWrites;
using testing_support::TTestFolder;
using testing_support::WritesLeft;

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

// The folder's table "clientes" with the records 1 .. Count, written.
void CreateClientes(const TTestFolder& Folder, int Count) {
  TDataDirectory setup(TestSession(), "Shop", Folder.Path);
  CreateShopTable(setup, "clientes", true);
  TDataTable& table = OpenShared(setup, "clientes");
  for (int id = 1; id <= Count; ++id) AppendRecord(table, id);
  table.FlushBuffers(false, false, false, false, false);
  setup.CloseDataTable(table, false, false, false, false);
}

// A record read that missed the cache answers as the table stood before
// another process's commit or as the whole commit left it, never with the
// commit's record beside the headers from before it: neither while the
// writer is between its block write and its header write, nor once it is
// done.
TEST(DataDirectoryProcesses, AReadThatMissesTheCacheNeverMixesInAnotherProcesssCommit) {
  for (const bool writer_done : {false, true}) {
    SCOPED_TRACE(writer_done ? "the writer done" : "the writer at work");
    TTestFolder folder;
    CreateClientes(folder, 1);
    TPipe to_writer;
    TPipe to_reader;
    // Forked before anything is open here, so that the writer has files and
    // locks of its own.
    const pid_t writer = ::fork();
    if (writer == 0) {
      int code = 0;
      try {
        TDataDirectory other(TestSession(), "Shop", folder.Path);
        TDataTable& written = OpenShared(other, "clientes");
        to_writer.Wait();
        written.WriteLockTable();
        TBuffer* buffer = nullptr;
        written.GetRecord(nullptr, 1, false, 0, buffer);
        static_cast<TRecord*>(buffer)->SetID(500);
        buffer->SetIsDirty(true);
        written.PutRecord(buffer);
        // The record's block first, the header that tells of it after.
        written.DataFile().FlushBuffers(false);
        if (!writer_done) {
          to_reader.Send();
          ::usleep(300000);
        }
        written.DataFile().WriteHeader(true);
        written.WriteUnlockTable();
        if (writer_done) to_reader.Send();
      } catch (...) {
        code = 3;
      }
      ::_exit(code);
    }
    // The headers are cached here before the writer starts, the record not.
    TDataDirectory directory(TestSession(), "Shop", folder.Path);
    TDataTable& table = OpenShared(directory, "clientes");
    const std::int32_t stamp = table.LastDataUpdateStamp();
    to_writer.Send();
    to_reader.Wait();
    TBuffer* buffer = nullptr;
    // False: the table changed, and the read starts again from fresh headers.
    for (int tries = 0; !table.GetRecord(nullptr, 1, false, 0, buffer); ++tries) ASSERT_LT(tries, 4);
    const std::int32_t id = static_cast<TRecord*>(buffer)->ID();
    table.PutRecord(buffer);
    EXPECT_EQ(id, 500);
    EXPECT_NE(table.LastDataUpdateStamp(), stamp) << "the new record under the old headers";
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    directory.CloseDataTable(table, false, false, false, false);
  }
}

// A read that misses the cache after another process cut the file under
// it tells of the change, as a check made before the read does, instead
// of failing on the bytes that are gone.
TEST(DataDirectoryProcesses, AReadPastAFileCutByAnotherProcessFindsTheTableChanged) {
  TTestFolder folder;
  CreateClientes(folder, 3);
  TPipe to_writer;
  TPipe to_reader;
  const pid_t writer = ::fork();
  if (writer == 0) {
    int code = 0;
    try {
      TDataDirectory other(TestSession(), "Shop", folder.Path);
      TDataTable& written = OpenShared(other, "clientes");
      to_writer.Wait();
      written.WriteLockTable();
      TDataFile& file = written.DataFile();
      const std::int64_t cut = file.BlockPosition(2);
      file.LockFile();
      file.Seek(cut, 0);
      file.Write(nullptr, 0);
      file.UnlockFile();
      file.WriteHeader(true);
      written.WriteUnlockTable();
    } catch (...) {
      code = 3;
    }
    to_reader.Send();
    ::_exit(code);
  }
  TDataDirectory directory(TestSession(), "Shop", folder.Path);
  TDataTable& table = OpenShared(directory, "clientes");
  to_writer.Send();
  to_reader.Wait();
  TBuffer* buffer = nullptr;
  bool got = true;
  EXPECT_NO_THROW(got = table.GetRecord(nullptr, 3, false, 0, buffer));
  EXPECT_FALSE(got);
  EXPECT_EQ(buffer, nullptr);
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

// Stops CommitBothTables after its first commit.
constexpr int kFirstCommitOnly = -2;

// Opens the tables, changes both in one transaction and commits, with or
// without flushes to the operating system; stops after Limit writes when
// Limit is not negative. With Warm, a first commit in the same session
// comes before: the caches then hold copies of what it wrote, and the
// journal of the second takes the old bytes of those places from them.
// Exit code 0: committed.
int CommitBothTables(const std::string& Path, int Limit, bool ForceFlush, bool Warm = false) {
  TDataDirectory directory(TestSession(), "Shop", Path);
  TDataTable& clientes = OpenShared(directory, "clientes");
  TDataTable& pedidos = OpenShared(directory, "pedidos");
  // Both commits rewrite the first record of "clientes" in place.
  const auto set_first_id = [&](std::int32_t Id) {
    TBuffer* buffer = nullptr;
    clientes.GetRecord(nullptr, 1, false, 0, buffer);
    static_cast<TRecord*>(buffer)->SetID(Id);
    buffer->SetIsDirty(true);
    clientes.PutRecord(buffer);
  };
  if (Warm) {
    directory.StartTransaction(false);
    AppendRecord(clientes, 90);
    AppendRecord(pedidos, 190);
    set_first_id(91);
    directory.CommitTransaction(ForceFlush, true, false);
    if (Limit == kFirstCommitOnly) return 0;
  }
  directory.StartTransaction(false);
  if (Warm) set_first_id(92);
  for (int i = 0; i < 5; ++i) AppendRecord(clientes, 100 + i);
  AppendRecord(pedidos, 200);
  pedidos.AddSecondaryIndex(testing_support::MakeIndex("PorNome", {2}, 12));
  clientes.SetLastAutoIncID(77);
  if (Limit >= 0) {
    WritesLeft = Limit;
    SetTableWriteHook(StopAfterWrites);
  }
  directory.CommitTransaction(ForceFlush, true, false);
  return 0;
}

void CreateBothTables(const TTestFolder& Folder) {
  TDataDirectory setup(TestSession(), "Shop", Folder.Path);
  CreateShopTable(setup, "clientes", true);
  CreateShopTable(setup, "pedidos");
  TDataTable& clientes = OpenShared(setup, "clientes");
  AppendRecord(clientes, 1);
  clientes.FlushBuffers(false, false, false, false, false);
  setup.CloseDataTable(clientes, false, false, false, false);
}

// A process stopped after any write of a commit leaves both tables as they
// were before it or as the whole commit left them. Without flushes the
// operating system's cache, which outlives the process, keeps the order.
void CheckCommitStoppedAnywhere(bool ForceFlush, bool Warm = false) {
  TTestFolder folder;
  CreateBothTables(folder);
  const auto created = TableFiles(folder);
  const auto raw_created = [&] {
    std::map<std::string, std::vector<std::uint8_t>> raw;
    for (const auto& [name, bytes] : created) raw[name] = folder.Bytes(name);
    return raw;
  }();
  auto restore = [&] {
    for (const auto& [name, bytes] : raw_created) folder.Put(name, bytes);
    for (const std::string& name : folder.Files(".jnl"))
      std::filesystem::remove(folder.Path + name);
  };
  // The tables as the stopped commit finds them.
  auto before = created;
  if (Warm) {
    ASSERT_EQ(RunInChild([&] { return CommitBothTables(folder.Path, kFirstCommitOnly, ForceFlush, true); }), 0);
    before = TableFiles(folder);
    restore();
  }

  // A whole commit, counting its writes.
  const int total = RunInChild([&] {
    constexpr int kUnlimited = 1 << 30;
    CommitBothTables(folder.Path, kUnlimited, ForceFlush, Warm);
    return kUnlimited - WritesLeft;
  });
  ASSERT_GT(total, 3);
  const auto after = TableFiles(folder);
  ASSERT_NE(after, before);

  const TStoppedWrites seen = StopAtEveryWrite(
      folder, total, before, after, restore,
      [&](int limit) { return CommitBothTables(folder.Path, limit, ForceFlush, Warm); },
      // The next opener of the folder puts the old bytes back.
      [&] {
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
      });
  EXPECT_GT(seen.RolledBack, 0);
  EXPECT_GT(seen.Written, 0);
}

TEST(DataDirectoryProcesses, ACommitStoppedAnywhereIsRolledBackWhole) { CheckCommitStoppedAnywhere(true); }

TEST(DataDirectoryProcesses, ACommitWithoutFlushesStoppedAnywhereIsRolledBackWhole) {
  CheckCommitStoppedAnywhere(false);
}

// The second commit of a session: the old bytes of what the first wrote
// come from the caches' copies, and must be exactly the files' bytes.
TEST(DataDirectoryProcesses, ASecondCommitStoppedAnywhereIsRolledBackWhole) {
  CheckCommitStoppedAnywhere(false, true);
  CheckCommitStoppedAnywhere(true, true);
}

// The journal goes out in one write, sealed: stopped right after it, the
// writer leaves a whole journal that the next opener could roll back.
TEST(DataDirectoryProcesses, AJournalIsSealedByItsOneWrite) {
  TTestFolder folder;
  CreateBothTables(folder);
  ASSERT_EQ(RunInChild([&] { return CommitBothTables(folder.Path, 1, false); }), 7);
  const std::vector<std::string> journals = folder.Files(".jnl");
  ASSERT_EQ(journals.size(), 1u);
  const std::vector<std::uint8_t> bytes = folder.Bytes(journals[0]);
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RVJ2");
  std::uint64_t length = 0;
  for (int i = 7; i >= 0; --i) length = (length << 8) | bytes[4 + static_cast<std::size_t>(i)];
  EXPECT_EQ(length, bytes.size() - 16);
}

// The regions of one file in a journal's body: offset and old bytes.
using TJournalRegions = std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>>;

// Reads a whole journal (preamble, then the body's file entries).
std::map<std::string, TJournalRegions> JournalRegions(const std::vector<std::uint8_t>& Bytes) {
  std::size_t at = 16;
  const auto take = [&](std::size_t Count) {
    if (at + Count > Bytes.size()) throw std::runtime_error("journal cut short");
    std::uint64_t value = 0;
    for (std::size_t i = Count; i-- > 0;) value = (value << 8) | Bytes[at + i];
    at += Count;
    return value;
  };
  std::map<std::string, TJournalRegions> files;
  for (std::uint64_t f = take(4); f > 0; --f) {
    const std::size_t length = take(2);
    const std::string name(Bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           Bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    take(8);  // the size before the commit
    TJournalRegions& regions = files[name];
    for (std::uint64_t r = take(4); r > 0; --r) {
      const auto offset = static_cast<std::int64_t>(take(8));
      const std::size_t count = take(4);
      if (at + count > Bytes.size()) throw std::runtime_error("journal cut short");
      regions.emplace_back(offset, std::vector<std::uint8_t>(Bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                             Bytes.begin() + static_cast<std::ptrdiff_t>(at + count)));
      at += count;
    }
  }
  EXPECT_EQ(at, Bytes.size());
  return files;
}

// A block the commit rewrites in place is kept in the journal only where it
// changes: record 1, whose id goes from 91 to 92, leaves one byte, the 91.
// The next opener still puts the old bytes back exactly.
TEST(DataDirectoryProcesses, AJournalKeepsOnlyTheBytesABlockRewrittenInPlaceChanges) {
  TTestFolder folder;
  CreateBothTables(folder);
  const auto created = TableFiles(folder);
  ASSERT_EQ(RunInChild([&] { return CommitBothTables(folder.Path, 1, false, true); }), 7);
  const std::vector<std::string> journals = folder.Files(".jnl");
  ASSERT_EQ(journals.size(), 1u);
  const auto files = JournalRegions(folder.Bytes(journals[0]));
  ASSERT_EQ(files.count("clientes.dat"), 1u);
  const TJournalRegions& regions = files.at("clientes.dat");
  // The header, then the one changed byte of record 1.
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0].first, 0);
  const auto& [offset, bytes] = regions[1];
  EXPECT_EQ(bytes, std::vector<std::uint8_t>{91});
  const std::vector<std::uint8_t> before = folder.Bytes("clientes.dat");
  ASSERT_LT(offset, static_cast<std::int64_t>(before.size()));
  EXPECT_EQ(before[static_cast<std::size_t>(offset)], 91);

  // Rolled back by the next opener, then committed whole: only that byte
  // of record 1 moved.
  const auto stopped = TableFiles(folder);
  ASSERT_EQ(RunInChild([&] {
              TDataDirectory directory(TestSession(), "Shop", folder.Path);
              return 0;
            }),
            0);
  EXPECT_EQ(TableFiles(folder), stopped);
  EXPECT_TRUE(folder.Files(".jnl").empty());
  ASSERT_EQ(RunInChild([&] { return CommitBothTables(folder.Path, -1, false, true); }), 0);
  const std::vector<std::uint8_t> after = folder.Bytes("clientes.dat");
  EXPECT_EQ(after[static_cast<std::size_t>(offset)], 92);
}

}  // namespace
}  // namespace rovida
