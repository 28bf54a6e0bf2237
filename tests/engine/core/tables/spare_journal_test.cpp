// The spare journal file: a commit leaves its journal file unsealed under a
// spare name, and the folder's later commits write their journals into it
// instead of creating and deleting files, but for a synced commit's spare,
// which only synced commits take; the recovery removes a stopped writer's
// spare and leaves a live one's alone; a commit through the spare stopped
// at any write leaves the tables as before it or as after it; a forked
// child never takes or removes its parent's spare.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/os/os_files.h"
#include "engine/core/storage/table_write_hook.h"
#include "engine/core/tables/spare_journal.h"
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

ino_t InodeOf(const std::string& Path) {
  struct stat info {};
  return ::stat(Path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void CommitOneRecord(TDataDirectory& Directory, TDataTable& Table, std::int32_t Id, bool Sync) {
  Directory.StartTransaction(false);
  AppendRecord(Table, Id);
  Directory.CommitTransaction(Sync, true, false);
}

TEST(SpareJournal, ACommitLeavesOneUnsealedSpareThatTheNextCommitsWriteInto) {
  TTestFolder folder;
  {
    TDataDirectory directory(TestSession(), "Shop", folder.Path);
    CreateShopTable(directory, "clientes");
    TDataTable& table = OpenShared(directory, "clientes");

    // A write outside a transaction that does not sync leaves none.
    AppendRecord(table, 1);
    table.FlushBuffers(false, false, false, false, false);
    EXPECT_TRUE(folder.Files(".spare").empty());

    CommitOneRecord(directory, table, 2, false);
    EXPECT_TRUE(folder.Files(".jnl").empty());
    const std::vector<std::string> spares = folder.Files(".spare");
    ASSERT_EQ(spares.size(), 1u);
    const ino_t inode = InodeOf(folder.Path + spares[0]);
    ASSERT_NE(inode, 0u);
    const auto check_spare = [&] {
      EXPECT_TRUE(folder.Files(".jnl").empty());
      EXPECT_EQ(folder.Files(".spare"), spares);
      EXPECT_EQ(InodeOf(folder.Path + spares[0]), inode);
      const std::vector<std::uint8_t> bytes = folder.Bytes(spares[0]);
      ASSERT_GE(bytes.size(), 16u);
      EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
                std::vector<std::uint8_t>(4, 0));
    };

    // The same file serves the next commits, a synced one too.
    CommitOneRecord(directory, table, 3, false);
    check_spare();
    CommitOneRecord(directory, table, 4, true);
    check_spare();
    // A synced commit's spare is not for a commit that does not sync: that
    // one writes a journal of its own and deletes it, leaving the spare's
    // bytes as they were.
    const std::vector<std::uint8_t> synced = folder.Bytes(spares[0]);
    CommitOneRecord(directory, table, 5, false);
    check_spare();
    EXPECT_EQ(folder.Bytes(spares[0]), synced);
    CommitOneRecord(directory, table, 6, true);
    check_spare();
    EXPECT_EQ(table.RecordCount(), 6);

    // A second opener of the folder leaves the live spare alone.
    { TDataDirectory other(TestSession(), "Shop", folder.Path); }
    check_spare();
    CommitOneRecord(directory, table, 7, true);
    check_spare();
    directory.CloseDataTable(table, false, false, false, false);
  }
  // Closing the folder removes it.
  EXPECT_TRUE(folder.Files(".spare").empty());
  EXPECT_TRUE(folder.Files(".jnl").empty());
  TDataDirectory directory(TestSession(), "Shop", folder.Path);
  TDataTable& table = OpenShared(directory, "clientes");
  EXPECT_EQ(table.RecordCount(), 7);
  directory.CloseDataTable(table, false, false, false, false);
}

TEST(SpareJournal, TheNextOpenerRemovesTheSpareOfAStoppedWriter) {
  TTestFolder folder;
  {
    TDataDirectory setup(TestSession(), "Shop", folder.Path);
    CreateShopTable(setup, "clientes");
  }
  ASSERT_EQ(RunInChild([&] {
              TDataDirectory directory(TestSession(), "Shop", folder.Path);
              TDataTable& table = OpenShared(directory, "clientes");
              CommitOneRecord(directory, table, 1, true);
              // Stopped with the spare held: nothing closes the folder.
              ::_exit(folder.Files(".spare").size() == 1 ? 0 : 1);
              return 1;
            }),
            0);
  ASSERT_EQ(folder.Files(".spare").size(), 1u);
  TDataDirectory directory(TestSession(), "Shop", folder.Path);
  EXPECT_TRUE(folder.Files(".spare").empty());
  EXPECT_TRUE(folder.Files(".jnl").empty());
  TDataTable& table = OpenShared(directory, "clientes");
  EXPECT_EQ(table.RecordCount(), 1);
  directory.CloseDataTable(table, false, false, false, false);
}

// Rewrites the first Count records' ids in place: the journal keeps a
// stretch of each, so that Count sets its size.
void RenumberRecords(TDataTable& Table, std::int32_t Count, std::int32_t Base) {
  for (std::int32_t n = 1; n <= Count; ++n) {
    TBuffer* buffer = nullptr;
    Table.GetRecord(nullptr, n, false, 0, buffer);
    static_cast<TRecord*>(buffer)->SetID(Base + n);
    buffer->SetIsDirty(true);
    Table.PutRecord(buffer);
  }
}

std::int64_t SizeOf(const std::string& Path) {
  struct stat info {};
  return ::stat(Path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

// A large commit's journal file stays as the spare up to kSpareJournalBytes:
// the next commit writes into it, a smaller one cutting it to its own
// length. A larger journal is deleted as before, the spare with it.
TEST(SpareJournal, ALargeJournalStaysTheSpareUpToItsBound) {
  TTestFolder folder;
  TDataDirectory directory(TestSession(), "Shop", folder.Path);
  CreateShopTable(directory, "clientes");
  TDataTable& table = OpenShared(directory, "clientes");
  const auto commit_renumbering = [&](std::int32_t Count, std::int32_t Base) {
    directory.StartTransaction(false);
    RenumberRecords(table, Count, Base);
    directory.CommitTransaction(false, true, false);
    EXPECT_TRUE(folder.Files(".jnl").empty());
  };
  constexpr std::int32_t kFirst = 40000;
  for (std::int32_t id = 1; id <= kFirst; ++id) AppendRecord(table, id);
  table.FlushBuffers(false, false, false, false, false);

  commit_renumbering(kFirst, 100000);
  const std::vector<std::string> spares = folder.Files(".spare");
  ASSERT_EQ(spares.size(), 1u);
  const std::int64_t large = SizeOf(folder.Path + spares[0]);
  ASSERT_GT(large, std::int64_t{1} << 20);
  ASSERT_LE(large, kSpareJournalBytes);
  const ino_t inode = InodeOf(folder.Path + spares[0]);
  commit_renumbering(1, 200000);
  ASSERT_EQ(folder.Files(".spare"), spares);
  EXPECT_EQ(InodeOf(folder.Path + spares[0]), inode);
  EXPECT_LT(SizeOf(folder.Path + spares[0]), 4096);

  // Enough records for a journal past the bound, told from the first
  // journal's bytes a record.
  const std::int64_t past = kSpareJournalBytes / (large / kFirst) * 5 / 4;
  for (std::int32_t id = kFirst + 1; id <= past; ++id) AppendRecord(table, id);
  table.FlushBuffers(false, false, false, false, false);
  commit_renumbering(static_cast<std::int32_t>(past), 300000);
  EXPECT_TRUE(folder.Files(".spare").empty());
  EXPECT_EQ(table.RecordCount(), past);
  directory.CloseDataTable(table, false, false, false, false);
}

constexpr std::int32_t kRecords = 60;
constexpr int kFirstCommitOnly = -2;
// Counts the second commit's writes instead of stopping it.
constexpr int kUnlimited = 1 << 30;

// A commit renumbering First records, then one renumbering Second records
// and appending one, synced as asked; stopped after Limit writes of the
// second when Limit is not negative; the writes counted (kUnlimited less
// those left) with kUnlimited. Exit code 0: committed.
struct TTwoCommits {
  std::int32_t First = 0;
  std::int32_t Second = 0;
  bool SyncFirst = false;
  bool SyncSecond = false;
};
int CommitTwice(const TTestFolder& Folder, const TTwoCommits& Commits, int Limit) {
  TDataDirectory directory(TestSession(), "Shop", Folder.Path);
  TDataTable& table = OpenShared(directory, "clientes");
  directory.StartTransaction(false);
  RenumberRecords(table, Commits.First, 1000);
  directory.CommitTransaction(Commits.SyncFirst, true, false);
  if (Limit == kFirstCommitOnly) return 0;
  if (Folder.Files(".spare").size() != 1) return 3;
  directory.StartTransaction(false);
  RenumberRecords(table, Commits.Second, 2000);
  AppendRecord(table, 3000);
  if (Limit >= 0) {
    WritesLeft = Limit;
    SetTableWriteHook(StopAfterWrites);
  }
  directory.CommitTransaction(Commits.SyncSecond, true, false);
  if (Limit == kUnlimited) return kUnlimited - WritesLeft;
  // Done, but left as a stopped writer would leave it, spare and all.
  if (Limit >= 0) ::_exit(0);
  return 0;
}

// Through: whether the second commit goes through the first's spare, its
// only journal file then; else the spare sits aside.
void CheckSecondCommitStoppedAnywhere(const TTwoCommits& Commits, bool Through) {
  TTestFolder folder;
  {
    TDataDirectory setup(TestSession(), "Shop", folder.Path);
    CreateShopTable(setup, "clientes");
    TDataTable& table = OpenShared(setup, "clientes");
    for (std::int32_t id = 1; id <= kRecords; ++id) AppendRecord(table, id);
    table.FlushBuffers(false, false, false, false, false);
    setup.CloseDataTable(table, false, false, false, false);
  }
  std::map<std::string, std::vector<std::uint8_t>> created;
  for (const auto& [name, bytes] : TableFiles(folder)) created[name] = folder.Bytes(name);
  auto restore = [&] {
    for (const auto& [name, bytes] : created) folder.Put(name, bytes);
    for (const char* extension : {".jnl", ".spare"})
      for (const std::string& name : folder.Files(extension))
        std::filesystem::remove(folder.Path + name);
  };
  ASSERT_EQ(RunInChild([&] { return CommitTwice(folder, Commits, kFirstCommitOnly); }), 0);
  const auto before = TableFiles(folder);
  restore();
  const int total = RunInChild([&] { return CommitTwice(folder, Commits, kUnlimited); });
  ASSERT_GT(total, 2);
  const auto after = TableFiles(folder);
  ASSERT_NE(after, before);

  const TStoppedWrites seen = StopAtEveryWrite(
      folder, total, before, after, restore,
      [&](int Limit) { return CommitTwice(folder, Commits, Limit); },
      [&] {
        const std::size_t spares = folder.Files(".spare").size();
        EXPECT_EQ(Through ? folder.Files(".jnl").size() + spares : spares, 1u);
        ASSERT_EQ(RunInChild([&] {
                    TDataDirectory directory(TestSession(), "Shop", folder.Path);
                    TDataTable& table = OpenShared(directory, "clientes");
                    table.CheckHeaders();
                    directory.CloseDataTable(table, false, false, false, false);
                    return folder.Files(".spare").empty() ? 0 : 1;
                  }),
                  0);
      });
  EXPECT_GT(seen.RolledBack, 0);
  EXPECT_GT(seen.Written, 0);
}

// The spare is cut to a shorter journal, or grows to a longer one; a
// synced commit's spare is left to synced commits only.
TEST(SpareJournal, ACommitThroughTheSpareStoppedAnywhereIsRolledBackWhole) {
  struct TCase {
    const char* Name;
    TTwoCommits Commits;
    bool Through;
  };
  const TCase cases[] = {
      {"synced, shorter than the spare", {kRecords, 1, true, true}, true},
      {"synced, longer than the spare", {1, kRecords, true, true}, true},
      {"not synced, shorter than the spare", {kRecords, 1, false, false}, true},
      {"not synced, longer than the spare", {1, kRecords, false, false}, true},
      {"synced after one that was not", {kRecords, 1, false, true}, true},
      {"not synced after a synced one", {1, kRecords, true, false}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CheckSecondCommitStoppedAnywhere(c.Commits, c.Through);
  }
}

// A spare kept from the journal file "rovida_1_1.jnl" of a test folder.
class SpareJournalKept : public ::testing::Test {
 protected:
  void Keep(bool Synced) {
    Handle = CreateOwnPhysicalFile(Journal);
    ASSERT_GT(Handle, 0);
    ASSERT_TRUE(Spare.Keep(Synced, Handle, Journal, 0));
  }
  // The spare's handle, taken for a commit, synced or not; invalid when
  // the spare is not for it.
  TFileHandle Take(bool Sync) {
    TFileHandle taken = kInvalidFileHandle;
    std::string name;
    std::int64_t size = -1;
    if (!Spare.Take(Sync, taken, name, size)) return kInvalidFileHandle;
    EXPECT_EQ(name, Journal);
    EXPECT_EQ(size, 0);
    return taken;
  }
  // Removes the spare, taken back as Taken.
  void Remove(TFileHandle Taken) {
    ASSERT_EQ(Taken, Handle);
    EXPECT_TRUE(DeleteHeldPhysicalFile(SpareJournalName(Journal)));
    ClosePhysicalFile(Taken);
  }

  TTestFolder Folder;
  const std::string Journal = Folder.Path + "rovida_1_1.jnl";
  TSpareJournal Spare;
  TFileHandle Handle = kInvalidFileHandle;
};

TEST_F(SpareJournalKept, AForkedChildNeitherTakesNorRemovesItsParentsSpare) {
  Keep(false);
  EXPECT_FALSE(Folder.Exists("rovida_1_1.jnl"));
  EXPECT_TRUE(Folder.Exists("rovida_1_1.jnl.spare"));
  EXPECT_EQ(RunInChild([&] {
              if (Take(true) != kInvalidFileHandle) return 1;
              std::destroy_at(&Spare);
              return 0;
            }),
            0);
  EXPECT_TRUE(Folder.Exists("rovida_1_1.jnl.spare"));
  Remove(Take(false));
}

TEST_F(SpareJournalKept, ASyncedCommitsSpareIsTakenOnlyByACommitThatSyncs) {
  Keep(true);
  EXPECT_EQ(Take(false), kInvalidFileHandle);
  const TFileHandle taken = Take(true);
  ASSERT_EQ(taken, Handle);
  // Kept again after an unsynced commit (which named it as the journal),
  // it is anyone's.
  ASSERT_TRUE(RenameHeldPhysicalFile(SpareJournalName(Journal), Journal));
  ASSERT_TRUE(Spare.Keep(false, taken, Journal, 0));
  // One spare a folder: a second journal stays its commit's.
  const std::string second_name = Folder.Path + "rovida_1_2.jnl";
  const TFileHandle second = CreateOwnPhysicalFile(second_name);
  ASSERT_GT(second, 0);
  EXPECT_FALSE(Spare.Keep(false, second, second_name, 0));
  EXPECT_TRUE(Folder.Exists("rovida_1_2.jnl"));
  ClosePhysicalFile(second);
  Remove(Take(false));
}

}  // namespace
}  // namespace rovida
