// The spare journal file: a synced commit leaves its journal file unsealed
// under a spare name, and the folder's later commits write their journals
// into it instead of creating and deleting files; the recovery removes a
// stopped writer's spare and leaves a live one's alone; a commit through
// the spare stopped at any write leaves the tables as before it or as
// after it; a forked child never takes or removes its parent's spare.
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

TEST(SpareJournal, ASyncedCommitLeavesOneUnsealedSpareThatTheNextCommitsWriteInto) {
  TTestFolder folder;
  {
    TDataDirectory directory(TestSession(), "Shop", folder.Path);
    CreateShopTable(directory, "clientes");
    TDataTable& table = OpenShared(directory, "clientes");

    // Without syncs and without a spare, the journal goes as before.
    CommitOneRecord(directory, table, 1, false);
    EXPECT_TRUE(folder.Files(".spare").empty());

    CommitOneRecord(directory, table, 2, true);
    EXPECT_TRUE(folder.Files(".jnl").empty());
    const std::vector<std::string> spares = folder.Files(".spare");
    ASSERT_EQ(spares.size(), 1u);
    const std::vector<std::uint8_t> bytes = folder.Bytes(spares[0]);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
              std::vector<std::uint8_t>(4, 0));
    const ino_t inode = InodeOf(folder.Path + spares[0]);
    ASSERT_NE(inode, 0u);

    // The same file serves the next commits, synced or not.
    for (const bool sync : {true, false, true}) {
      CommitOneRecord(directory, table, sync ? 3 : 4, sync);
      EXPECT_TRUE(folder.Files(".jnl").empty());
      EXPECT_EQ(folder.Files(".spare"), spares);
      EXPECT_EQ(InodeOf(folder.Path + spares[0]), inode);
    }
    EXPECT_EQ(table.RecordCount(), 5);

    // A second opener of the folder leaves the live spare alone.
    { TDataDirectory other(TestSession(), "Shop", folder.Path); }
    EXPECT_EQ(folder.Files(".spare"), spares);
    CommitOneRecord(directory, table, 5, true);
    EXPECT_EQ(InodeOf(folder.Path + spares[0]), inode);
    directory.CloseDataTable(table, false, false, false, false);
  }
  // Closing the folder removes it.
  EXPECT_TRUE(folder.Files(".spare").empty());
  EXPECT_TRUE(folder.Files(".jnl").empty());
  TDataDirectory directory(TestSession(), "Shop", folder.Path);
  TDataTable& table = OpenShared(directory, "clientes");
  EXPECT_EQ(table.RecordCount(), 6);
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

constexpr std::int32_t kRecords = 60;
constexpr int kFirstCommitOnly = -2;
// Counts the second commit's writes instead of stopping it.
constexpr int kUnlimited = 1 << 30;

// A synced commit renumbering First records, then one renumbering Second
// records and appending one, synced or not, through the spare the first
// left; stopped after Limit writes of the second when Limit is not
// negative; the writes counted (kUnlimited less those left) with kUnlimited.
// Exit code 0: committed.
int CommitTwice(const TTestFolder& Folder, std::int32_t First, std::int32_t Second, bool SyncSecond,
                int Limit) {
  TDataDirectory directory(TestSession(), "Shop", Folder.Path);
  TDataTable& table = OpenShared(directory, "clientes");
  directory.StartTransaction(false);
  RenumberRecords(table, First, 1000);
  directory.CommitTransaction(true, true, false);
  if (Limit == kFirstCommitOnly) return 0;
  if (Folder.Files(".spare").size() != 1) return 3;
  directory.StartTransaction(false);
  RenumberRecords(table, Second, 2000);
  AppendRecord(table, 3000);
  if (Limit >= 0) {
    WritesLeft = Limit;
    SetTableWriteHook(StopAfterWrites);
  }
  directory.CommitTransaction(SyncSecond, true, false);
  if (Limit == kUnlimited) return kUnlimited - WritesLeft;
  // Done, but left as a stopped writer would leave it, spare and all.
  if (Limit >= 0) ::_exit(0);
  return 0;
}

void CheckCommitThroughTheSpareStoppedAnywhere(std::int32_t First, std::int32_t Second,
                                               bool SyncSecond) {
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
  ASSERT_EQ(
      RunInChild([&] { return CommitTwice(folder, First, Second, SyncSecond, kFirstCommitOnly); }),
      0);
  const auto before = TableFiles(folder);
  restore();
  const int total =
      RunInChild([&] { return CommitTwice(folder, First, Second, SyncSecond, kUnlimited); });
  ASSERT_GT(total, 2);
  const auto after = TableFiles(folder);
  ASSERT_NE(after, before);

  const TStoppedWrites seen = StopAtEveryWrite(
      folder, total, before, after, restore,
      [&](int Limit) { return CommitTwice(folder, First, Second, SyncSecond, Limit); },
      [&] {
        // One file of the stopped writer's: the spare, perhaps renamed.
        EXPECT_EQ(folder.Files(".jnl").size() + folder.Files(".spare").size(), 1u);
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

// The spare is cut to a shorter journal, or grows to a longer one.
TEST(SpareJournal, ACommitThroughTheSpareStoppedAnywhereIsRolledBackWhole) {
  for (const bool sync : {true, false}) {
    SCOPED_TRACE(sync ? "synced" : "not synced");
    {
      SCOPED_TRACE("shorter than the spare");
      CheckCommitThroughTheSpareStoppedAnywhere(kRecords, 1, sync);
    }
    {
      SCOPED_TRACE("longer than the spare");
      CheckCommitThroughTheSpareStoppedAnywhere(1, kRecords, sync);
    }
  }
}

TEST(SpareJournal, AForkedChildNeitherTakesNorRemovesItsParentsSpare) {
  TTestFolder folder;
  const std::string journal = folder.Path + "rovida_1_1.jnl";
  TSpareJournal spare;
  const TFileHandle handle = CreateOwnPhysicalFile(journal);
  ASSERT_GT(handle, 0);
  ASSERT_TRUE(spare.Keep(handle, journal, 0));
  EXPECT_FALSE(folder.Exists("rovida_1_1.jnl"));
  EXPECT_TRUE(folder.Exists("rovida_1_1.jnl.spare"));
  EXPECT_EQ(RunInChild([&] {
              TFileHandle taken = kInvalidFileHandle;
              std::string name;
              std::int64_t size = 0;
              if (spare.Take(taken, name, size)) return 1;
              std::destroy_at(&spare);
              return 0;
            }),
            0);
  EXPECT_TRUE(folder.Exists("rovida_1_1.jnl.spare"));
  TFileHandle taken = kInvalidFileHandle;
  std::string name;
  std::int64_t size = -1;
  ASSERT_TRUE(spare.Take(taken, name, size));
  EXPECT_EQ(taken, handle);
  EXPECT_EQ(name, journal);
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(DeleteHeldPhysicalFile(SpareJournalName(journal)));
  ClosePhysicalFile(taken);
}

}  // namespace
}  // namespace rovida
