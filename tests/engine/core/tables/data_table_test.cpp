/*
 * Drives single tables through the directory object that creates, opens and closes them, and
 * compares what the open table reports with the bytes or files left behind. Tests on disk follow
 * one path: create the shop table, open it shared or exclusively, change or inspect it, then close
 * it through the same directory. The in-memory test checks its files through the file registry
 * instead, since it has no folder on disk to read. Refused calls are compared by error code, and
 * the table's state is checked afterwards to show that the refusal changed nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/tables/data_directory.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/runtime/file_registry.h"
#include "tests/engine/core/tables/data_directory_fixture.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::AppendRecord;
using testing_support::CreateShopTable;
using testing_support::ErrorCodeOf;
using testing_support::OpenShared;
using testing_support::TestSession;
using testing_support::TTestFolder;

// Reads the first four bytes of a data file's contents as a signed number, lowest byte first: 01
// 02 00 00 gives 513. The size isn't checked, so the caller must pass at least four bytes.
std::int32_t StampOf(const std::vector<std::uint8_t>& DataFile) {
  return GetLittleEndian<std::int32_t>(DataFile.data());
}

class DataTable : public ::testing::Test {
 protected:
  // Declared before directory_, which takes its path: members are built in this order and
  // destroyed in reverse, so the folder outlasts the directory that works in it.
  TTestFolder folder_;
  TDataDirectory directory_{TestSession(), "Shop", folder_.Path};
};

TEST_F(DataTable, MissingIndexFileIsRebuiltEmpty) {
  CreateShopTable(directory_, "clientes");
  std::filesystem::remove(folder_.Path + "clientes.idx");
  TDataTable& table = OpenShared(directory_, "clientes");
  EXPECT_TRUE(table.MissingIndex());
  EXPECT_EQ(table.IndexCount(), 0);
  // Opening alone put the file back; nothing was written to the table in between.
  EXPECT_TRUE(folder_.Exists("clientes.idx"));
  directory_.CloseDataTable(table, false, false, false, false);
}

TEST_F(DataTable, CreateStoresZeroForMinusOneAutoIncAndNoBlobFile) {
  CreateShopTable(directory_, "clientes");
  const auto data = folder_.Bytes("clientes.dat");
  // Read straight from the file, so the stored value is checked apart from the zero that
  // GetLastAutoIncID returns below.
  EXPECT_EQ(GetLittleEndian<std::int32_t>(data.data() + 37), 0);  // LastAutoIncID
  EXPECT_FALSE(folder_.Exists("clientes.blb"));
  TDataTable& table = OpenShared(directory_, "clientes");
  EXPECT_EQ(table.GetLastAutoIncID(), 0);
  EXPECT_EQ(table.LastBlobUpdateStamp(), 0);
  EXPECT_EQ(table.BlobFileSize(), 0);
  directory_.CloseDataTable(table, false, false, false, false);
}

TEST_F(DataTable, AnIndexOnlyChangeStillMovesTheDataStamp) {
  CreateShopTable(directory_, "clientes");
  TDataTable& table = OpenShared(directory_, "clientes");
  // Taken after the open, so that only the flush below can account for a higher stamp.
  const std::int32_t before = StampOf(folder_.Bytes("clientes.dat"));
  // Only index file values change here; no record is touched.
  table.SetNextFreePageNumber(0);
  table.SetRootPageNumber(0, 4);
  table.FlushBuffers(false, false, false, false, false);
  EXPECT_GT(StampOf(folder_.Bytes("clientes.dat")), before);
  EXPECT_TRUE(folder_.Files(".jnl").empty());
  directory_.CloseDataTable(table, false, false, false, false);
}

TEST_F(DataTable, ExclusiveTablesAreFlushedAtClose) {
  CreateShopTable(directory_, "fixo");
  TDataTable& kept = directory_.OpenDataTable("fixo", {}, true, false, false, false, false, true);
  // No FlushBuffers follows, so the count of 1 after reopening rests on the exclusive close having
  // written the record.
  AppendRecord(kept, 1);
  directory_.CloseDataTable(kept, true, false, false, false);
  TDataTable& check = OpenShared(directory_, "fixo");
  EXPECT_EQ(check.RecordCount(), 1);
  directory_.CloseDataTable(check, false, false, false, false);

}

TEST_F(DataTable, EncryptedTableNeedsItsPassword) {
  CreateShopTable(directory_, "cofre", false, "segredo");
  {
    // Another directory object without the password cannot open it.
    TDataDirectory stranger(TestSession(), "Shop", folder_.Path);
    // Both directories use the same session, so the refusal shows that directory_ being able to
    // open the table gives the stranger no access.
    EXPECT_EQ(ErrorCodeOf([&] { OpenShared(stranger, "cofre"); }), ROVIDA_NOTSUFFTABLERIGHTS);
    // A failed open must not leave a half-opened table in the directory's list.
    EXPECT_FALSE(stranger.HasOpenTables());
    TPasswordList passwords;
    // The wrong password comes first, so the open has to go on to the second entry; Password()
    // then reports the one that matched.
    passwords.AddPassword("errada");
    passwords.AddPassword("segredo");
    stranger.SetPasswords(&passwords);
    TDataTable& table = OpenShared(stranger, "cofre");
    EXPECT_TRUE(table.Encrypted());
    EXPECT_EQ(table.Password(), "segredo");
    stranger.CloseDataTable(table, false, false, false, false);
  }
  // The stored digest is the password's digest enciphered with itself.
  TDataPassword password;
  // Computed from the password alone, giving a value independent of the table to compare the
  // header with.
  password.Initialize("segredo");
  const auto data = folder_.Bytes("cofre.dat");
  TDataHeader header;
  TDataTable& table = OpenShared(directory_, "cofre");
  table.GetDataHeader(header);
  EXPECT_EQ(header.Digest, password.StoredDigest());
  EXPECT_TRUE(password.MatchesStoredDigest(header.Digest));
  directory_.CloseDataTable(table, false, false, false, false);
}

// An exclusive open table of an in-memory folder takes a new name with
// every file of it, its records kept; a name taken by another table or
// file, a table on disk or a shared one keeps every name as it was.
TEST(DataTableMemory, AnExclusiveTableInMemoryIsRenamedOpenWithItsFiles) {
  TDataDirectory memory(TestSession(), "Memory", "renamed open/");
  CreateShopTable(memory, "taken");
  // Created with true so that it has a blob file too, and the rename has three files to move.
  CreateShopTable(memory, "caixa", true);
  TDataTable& table = memory.OpenDataTable("caixa", {}, true, false, false, false, false, true);
  AppendRecord(table, 7);
  const std::string before = table.DataFile().FileName();
  EXPECT_EQ(ErrorCodeOf([&] { table.RenameOpenTable("taken"); }), ROVIDA_OSEACCES);
  EXPECT_EQ(table.TableName(), "caixa");
  EXPECT_EQ(table.DataFile().FileName(), before);
  EXPECT_TRUE(GetFileRegistry().FileExists("renamed open/caixa.dat", true, false));
  EXPECT_TRUE(GetFileRegistry().FileExists("renamed open/caixa.idx", true, false));
  EXPECT_TRUE(GetFileRegistry().FileExists("renamed open/caixa.blb", true, false));
  // Only the index file's name is taken: the data file takes its own back.
  TBaseFile* stray = nullptr;
  const std::int32_t handle = GetFileRegistry().CreateFile("renamed open/half.idx", true, stray, false, false);
  ASSERT_GT(handle, 0);
  // Closing the handle leaves the file in the registry, where its name stays taken until
  // DeleteFile below.
  GetFileRegistry().CloseFile(stray, true, handle);
  EXPECT_EQ(ErrorCodeOf([&] { table.RenameOpenTable("half"); }), ROVIDA_OSEACCES);
  EXPECT_EQ(table.TableName(), "caixa");
  EXPECT_EQ(table.DataFile().FileName(), before);
  EXPECT_TRUE(GetFileRegistry().FileExists("renamed open/caixa.dat", true, false));
  // A data file left under the new name would mean the rename stopped halfway.
  EXPECT_FALSE(GetFileRegistry().FileExists("renamed open/half.dat", true, false));
  EXPECT_EQ(GetFileRegistry().DeleteFile("renamed open/half.idx", true), 0);

  table.RenameOpenTable("gaveta");
  EXPECT_EQ(table.TableName(), "gaveta");
  for (const char* extension : {".dat", ".idx", ".blb"}) {
    EXPECT_FALSE(GetFileRegistry().FileExists(std::string("renamed open/caixa") + extension, true, false));
    EXPECT_TRUE(GetFileRegistry().FileExists(std::string("renamed open/gaveta") + extension, true, false));
  }
  EXPECT_EQ(table.RecordCount(), 1);
  table.FlushBuffers(false, true, true, true, false);
  memory.CloseDataTable(table, false, false, false, false);
  // Opened shared this time. The name "caixa" is free again after the rename, so the refusal below
  // comes from the sharing and not from a clash of names.
  TDataTable& again = memory.OpenDataTable("gaveta", {}, false, false, false, false, false, true);
  EXPECT_EQ(again.RecordCount(), 1);
  EXPECT_EQ(ErrorCodeOf([&] { again.RenameOpenTable("caixa"); }), ROVIDA_OSEACCES);
  memory.CloseDataTable(again, false, false, false, false);
  // In-memory tables remain after they are closed, as the reopening above shows, so both are
  // deleted by name.
  memory.DeleteDataTable("gaveta");
  memory.DeleteDataTable("taken");
}

TEST_F(DataTable, ATableOnDiskIsNotRenamedOpen) {
  CreateShopTable(directory_, "clientes");
  // Held exclusively and given a name no table here uses, which leaves being on disk as the reason
  // for the refusal.
  TDataTable& table = directory_.OpenDataTable("clientes", {}, true, false, false, false, false, true);
  EXPECT_EQ(ErrorCodeOf([&] { table.RenameOpenTable("outros"); }), ROVIDA_OSEACCES);
  EXPECT_EQ(table.TableName(), "clientes");
  directory_.CloseDataTable(table, false, false, false, false);
  EXPECT_TRUE(folder_.Exists("clientes.dat"));
}

}  // namespace
}  // namespace rovida
