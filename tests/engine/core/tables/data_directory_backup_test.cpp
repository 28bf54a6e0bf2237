// Backup and restore through a real directory: the tables come back byte
// for byte, a subset restores only itself, and BackupInfo lists the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "tests/engine/core/tables/data_directory_fixture.h"

namespace rovida {
namespace {

using testing_support::AppendRecord;
using testing_support::CreateShopTable;
using testing_support::OpenShared;
using testing_support::TestSession;
using testing_support::TTestFolder;

// The order is data, index, blob, so two results compare file by file and a difference in one of
// the three is enough to make them unequal.
std::vector<std::vector<std::uint8_t>> TableBytes(const TTestFolder& Folder, const std::string& Name) {
  return {Folder.Bytes(Name + ".dat"), Folder.Bytes(Name + ".idx"), Folder.Bytes(Name + ".blb")};
}

// Appends IDs First to First + Count - 1, so a later call has to start after the last ID used: 1,
// 5 is followed by 6, 4. The table is flushed and closed before returning, since the callers read
// its files from disk next.
void AddRecords(TDataDirectory& Directory, const std::string& Name, int First, int Count) {
  TDataTable& table = OpenShared(Directory, Name);
  for (int id = First; id < First + Count; ++id) AppendRecord(table, id);
  table.FlushBuffers(false, false, false, false, false);
  Directory.CloseDataTable(table, false, false, false, false);
}

TEST(DataDirectoryBackup, RoundTripsAllTablesAndASubset) {
  TTestFolder folder;
  TTestFolder backups;
  const std::string backup = backups.Path + "shop.bkp";
  {
    TDataDirectory directory(TestSession(), "Shop", folder.Path);
    CreateShopTable(directory, "clientes");
    CreateShopTable(directory, "pedidos", true);
    AddRecords(directory, "clientes", 1, 5);
    AddRecords(directory, "pedidos", 1, 3);
  }
  // Read after the block above has destroyed its directory object; these bytes are the reference
  // for both restores.
  const auto clientes = TableBytes(folder, "clientes");
  const auto pedidos = TableBytes(folder, "pedidos");

  {
    TDataDirectory directory(TestSession(), "Shop", folder.Path);
    ASSERT_TRUE(directory.Backup(backup, "nightly", 6, {"clientes", "pedidos"}));
    std::string description;
    // Starts at zero so that the check for a positive date shows BackupInfo filled it in.
    double date = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(TDataDirectory::BackupInfo(backup, description, date, names));
    EXPECT_EQ(description, "nightly");
    EXPECT_GT(date, 0.0);
    EXPECT_EQ(names.size(), 2u);

    // Both tables change after the backup...
    AddRecords(directory, "clientes", 6, 4);
    AddRecords(directory, "pedidos", 4, 2);
    // Without a visible change on disk, the comparison after the restore would pass even if
    // Restore did nothing.
    ASSERT_NE(TableBytes(folder, "clientes"), clientes);

    // ...a subset restore brings back only the table it names...
    ASSERT_TRUE(directory.Restore(backup, {"clientes"}));
    EXPECT_EQ(TableBytes(folder, "clientes"), clientes);
    // The records with IDs 4 and 5 must still be there, which shows the subset restore left this
    // table alone.
    EXPECT_NE(TableBytes(folder, "pedidos"), pedidos);

    // ...and a full restore the rest.
    ASSERT_TRUE(directory.Restore(backup, names));
  }
  // Compared once the directory object is gone, so whatever its destruction writes is covered too.
  EXPECT_EQ(TableBytes(folder, "clientes"), clientes);
  EXPECT_EQ(TableBytes(folder, "pedidos"), pedidos);
}

TEST(DataDirectoryBackup, InfoOnAForeignFileIsFalse) {
  TTestFolder folder;
  folder.Put("note.txt", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'a', 'c', 'k', 'u', 'p'});
  std::string description;
  double date = 0;
  std::vector<std::string> names;
  EXPECT_FALSE(TDataDirectory::BackupInfo(folder.Path + "note.txt", description, date, names));
}

}  // namespace
}  // namespace rovida
