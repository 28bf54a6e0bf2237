// Journals left behind by a stopped writer: the sealed ones put the old
// bytes back, in this version's layout and in the earlier one; a journal
// whose check does not match, or that its writer unsealed, is dropped and
// touches nothing. A journal its writer lets go is unsealed for whoever
// opened it meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/os/os_files.h"
#include "engine/core/storage/table_write_hook.h"
#include "engine/core/tables/table_journal.h"
#include "tests/engine/core/tables/data_directory_fixture.h"

namespace rovida {
namespace {

using testing_support::AppendRecord;
using testing_support::CreateShopTable;
using testing_support::OpenShared;
using testing_support::TestSession;
using testing_support::TTestFolder;

using TBytes = std::vector<std::uint8_t>;

// One file, "t.dat": 8 bytes long before the commit, "ab" at offset 2.
const TBytes kBody = {0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x74, 0x2e, 0x64, 0x61,
                      0x74, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x02, 0x00, 0x00, 0x00, 0x61, 0x62};
const TBytes kLength = {0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const TBytes kCrc32 = {0xf0, 0x5d, 0x32, 0x81};
const TBytes kMD5 = {0x55, 0xb0, 0x9b, 0xca, 0xa0, 0x94, 0x48, 0x3a,
                     0x1f, 0x5c, 0x73, 0xb8, 0x18, 0x38, 0xbf, 0x5c};

TBytes Journal(const std::string& Magic, const TBytes& Check) {
  TBytes bytes(Magic.begin(), Magic.end());
  for (const TBytes* part : {&kLength, &Check, &kBody})
    bytes.insert(bytes.end(), part->begin(), part->end());
  return bytes;
}

const TBytes kAfterCommit = {'0', '1', 'X', 'Y', '4', '5', '6', '7', '8', '9'};
const TBytes kRestored = {'0', '1', 'a', 'b', '4', '5', '6', '7'};

TEST(TableJournal, LeftoverJournalsAreRecoveredOnlyWhenSealed) {
  struct TCase {
    const char* Name;
    TBytes Journal;
    TBytes Expected;
  };
  TBytes damaged = Journal("RVJ2", kCrc32);
  damaged.back() ^= 1;
  TBytes cut = Journal("RVJ2", kCrc32);
  cut.pop_back();
  // Its writer clears the magic when the commit is done.
  TBytes unsealed = Journal("RVJ2", kCrc32);
  std::fill(unsealed.begin(), unsealed.begin() + 4, std::uint8_t{0});
  const TCase cases[] = {
      {"crc32", Journal("RVJ2", kCrc32), kRestored},
      {"md5 of earlier versions", Journal("RVJ1", kMD5), kRestored},
      {"damaged body", damaged, kAfterCommit},
      {"check of the other layout", Journal("RVJ2", kMD5), kAfterCommit},
      {"cut short", cut, kAfterCommit},
      {"unsealed by its writer", unsealed, kAfterCommit},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestFolder folder;
    folder.Put("t.dat", kAfterCommit);
    folder.Put("rovida_1_1.jnl", c.Journal);
    RecoverTableJournals(folder.Path);
    EXPECT_EQ(folder.Bytes("t.dat"), c.Expected);
    EXPECT_TRUE(folder.Files(".jnl").empty());
  }
}

// A spare journal file holds no journal, whatever its bytes: the recovery
// removes a stopped writer's and leaves the one a live writer holds.
TEST(TableJournal, SparesAreRemovedUnlessHeldAndNeverPutBack) {
  TTestFolder folder;
  folder.Put("t.dat", kAfterCommit);
  folder.Put("rovida_1_1.jnl.spare", Journal("RVJ2", kCrc32));
  const TFileHandle held = CreateOwnPhysicalFile(folder.Path + "rovida_2_1.jnl.spare");
  ASSERT_GT(held, 0);
  const TBytes sealed = Journal("RVJ2", kCrc32);
  ASSERT_EQ(WritePhysicalFileAt(held, 0, sealed.data(), static_cast<std::int32_t>(sealed.size())),
            static_cast<std::int32_t>(sealed.size()));
  RecoverTableJournals(folder.Path);
  EXPECT_EQ(folder.Bytes("t.dat"), kAfterCommit);
  EXPECT_EQ(folder.Files(".spare"), std::vector<std::string>{"rovida_2_1.jnl.spare"});
  ClosePhysicalFile(held);
  RecoverTableJournals(folder.Path);
  EXPECT_EQ(folder.Bytes("t.dat"), kAfterCommit);
  EXPECT_TRUE(folder.Files(".spare").empty());
}

// A process recovering the folder opens every journal by its name; one that
// opened a live writer's journal gets the writer's lock only once the
// commit is over. The bytes it then reads must not be a sealed journal,
// or it would put back the old bytes of a finished commit.
struct TJournalWatch {
  std::string Folder;
  int Handle = -1;
  bool SawSealed = false;
};
TJournalWatch Watch;

bool HeldJournalIsSealed() {
  char magic[4] = {};
  return ::pread(Watch.Handle, magic, sizeof magic, 0) == sizeof magic && std::string(magic, 4) == "RVJ2";
}

// Called before every write of the commit: the journal is opened at its
// first, and is seen sealed at the tables' writes.
void WatchTheJournal() {
  if (Watch.Handle < 0) {
    for (const auto& e : std::filesystem::directory_iterator(Watch.Folder))
      if (e.path().extension() == ".jnl") Watch.Handle = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    return;
  }
  Watch.SawSealed = Watch.SawSealed || HeldJournalIsSealed();
}

TEST(TableJournal, AJournalOpenedDuringItsCommitIsUnsealedWhenLetGo) {
  for (const bool flush : {false, true}) {
    SCOPED_TRACE(flush ? "flushed" : "not flushed");
    TTestFolder folder;
    TDataDirectory directory(TestSession(), "Shop", folder.Path);
    CreateShopTable(directory, "clientes");
    TDataTable& table = OpenShared(directory, "clientes");
    directory.StartTransaction(false);
    AppendRecord(table, 1);
    Watch = TJournalWatch{folder.Path};
    SetTableWriteHook(&WatchTheJournal);
    directory.CommitTransaction(flush, true, false);
    SetTableWriteHook(nullptr);
    ASSERT_GE(Watch.Handle, 0);
    EXPECT_TRUE(Watch.SawSealed);
    EXPECT_FALSE(HeldJournalIsSealed());
    ::close(Watch.Handle);
    EXPECT_TRUE(folder.Files(".jnl").empty());
    directory.CloseDataTable(table, false, false, false, false);
  }
}

}  // namespace
}  // namespace rovida
