// Deleting a table that another component still has open: refused with
// "in use" whether the table lives on disk or in "Memory", and whether the
// open one belongs to the same session or to another of the process; the
// open table goes on reading, and the delete goes through once it closes.
#include <gtest/gtest.h>

#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using testing_support::MessageOf;
using testing_support::TTempFolder;

struct TDeleteCase {
  const char* Name;
  bool InMemory;
  bool OtherSession;  // the open table belongs to a second session
  bool BySQL;         // DROP TABLE instead of the component's DeleteTable
};

class OpenTableDeleteTest : public ::testing::TestWithParam<TDeleteCase> {
 protected:
  void SetUp() override {
    testing_support::UsePrivateFolder();
    Other.SetSessionName("Holder");
    // Tables name the folder itself, which any session opens as a database.
    DatabaseName = GetParam().InMemory ? "Memory" : Folder.Text();
    Database.SetDatabaseName(GetParam().InMemory ? "Memory" : "Dropping");
    if (!GetParam().InMemory) Database.SetDirectory(Folder.Text());
    Database.Open();
    Database.Execute("CREATE TABLE held (id INTEGER, note VARCHAR(10))");
    Database.Execute("INSERT INTO held VALUES (1, 'one')");
    Database.Execute("INSERT INTO held VALUES (2, 'two')");
  }

  void TearDown() override {
    // Leave no table behind in the process-wide "Memory".
    Holder.Close();
    TROVIDATable table;
    table.SetDatabaseName(DatabaseName);
    table.SetTableName("held");
    if (table.Exists()) table.DeleteTable();
  }

  void Delete() {
    if (GetParam().BySQL) {
      Database.Execute("DROP TABLE held");
      return;
    }
    TROVIDATable table;
    table.SetDatabaseName(DatabaseName);
    table.SetTableName("held");
    table.DeleteTable();
  }

  TTempFolder Folder;
  TROVIDASession Other;
  TROVIDADatabase Database;
  std::string DatabaseName;
  TROVIDATable Holder;
};

TEST_P(OpenTableDeleteTest, IsRefusedWhileOpenAndDoneOnceClosed) {
  if (GetParam().OtherSession) Holder.SetSessionName("Holder");
  Holder.SetDatabaseName(DatabaseName);
  Holder.SetTableName("held");
  Holder.Open();
  ASSERT_EQ(Holder.RecordCount(), 2);

  std::uint16_t code = 0;
  EXPECT_NE(MessageOf([&] { Delete(); }, &code), "");
  EXPECT_EQ(code, 11013);

  // The open table is untouched.
  Holder.Last();
  EXPECT_EQ(Holder.FieldByName("note").AsString(), "two");
  Holder.Append();
  Holder.FieldByName("id").SetAsInteger(3);
  Holder.Post();
  EXPECT_EQ(Holder.RecordCount(), 3);

  Holder.Close();
  Delete();
  TROVIDATable gone;
  gone.SetDatabaseName(DatabaseName);
  gone.SetTableName("held");
  EXPECT_FALSE(gone.Exists());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, OpenTableDeleteTest,
    ::testing::Values(TDeleteCase{"MemorySameSession", true, false, false},
                      TDeleteCase{"MemoryDropSameSession", true, false, true},
                      TDeleteCase{"MemoryOtherSession", true, true, false},
                      TDeleteCase{"MemoryDropOtherSession", true, true, true},
                      TDeleteCase{"DiskSameSession", false, false, false},
                      TDeleteCase{"DiskDropSameSession", false, false, true},
                      TDeleteCase{"DiskOtherSession", false, true, false},
                      TDeleteCase{"DiskDropOtherSession", false, true, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace rovida
