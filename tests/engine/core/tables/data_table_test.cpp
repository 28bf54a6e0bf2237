#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/tables/data_directory.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/little_endian.h"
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

std::int32_t StampOf(const std::vector<std::uint8_t>& DataFile) {
  return GetLittleEndian<std::int32_t>(DataFile.data());
}

class DataTable : public ::testing::Test {
 protected:
  TTestFolder folder_;
  TDataDirectory directory_{TestSession(), "Shop", folder_.Path};
};

TEST_F(DataTable, MissingIndexFileIsRebuiltEmpty) {
  CreateShopTable(directory_, "clientes");
  std::filesystem::remove(folder_.Path + "clientes.idx");
  TDataTable& table = OpenShared(directory_, "clientes");
  EXPECT_TRUE(table.MissingIndex());
  EXPECT_EQ(table.IndexCount(), 0);
  EXPECT_TRUE(folder_.Exists("clientes.idx"));
  directory_.CloseDataTable(table, false, false, false, false);
}

TEST_F(DataTable, CreateStoresZeroForMinusOneAutoIncAndNoBlobFile) {
  CreateShopTable(directory_, "clientes");
  const auto data = folder_.Bytes("clientes.dat");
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
  const std::int32_t before = StampOf(folder_.Bytes("clientes.dat"));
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
    EXPECT_EQ(ErrorCodeOf([&] { OpenShared(stranger, "cofre"); }), ROVIDA_NOTSUFFTABLERIGHTS);
    EXPECT_FALSE(stranger.HasOpenTables());
    TPasswordList passwords;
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
  password.Initialize("segredo");
  const auto data = folder_.Bytes("cofre.dat");
  TDataHeader header;
  TDataTable& table = OpenShared(directory_, "cofre");
  table.GetDataHeader(header);
  EXPECT_EQ(header.Digest, password.StoredDigest());
  EXPECT_TRUE(password.MatchesStoredDigest(header.Digest));
  directory_.CloseDataTable(table, false, false, false, false);
}

}  // namespace
}  // namespace rovida
