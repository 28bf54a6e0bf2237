// The table dataset: editing, inserting and posting, the active index,
// FindKey and FindNearest, ranges and a master-detail link.
#include <gtest/gtest.h>

#include "platform/dataset/data_link.h"
#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

class TableDatasetTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Exec("CREATE TABLE customer (id INTEGER, name VARCHAR(30), city VARCHAR(20), PRIMARY KEY (id))");
    Exec("CREATE INDEX by_name ON customer (name)");
    Exec("CREATE INDEX by_city_name ON customer (city, name)");
    const char* rows[][3] = {{"1", "Ana", "Recife"}, {"2", "Bruno", "Natal"}, {"3", "Carla", "Recife"},
                             {"4", "Davi", "Olinda"}, {"5", "Eva", "Natal"}};
    for (auto& row : rows)
      Exec(std::string("INSERT INTO customer VALUES (") + row[0] + ", '" + row[1] + "', '" + row[2] + "')");
  }
};

TEST_F(TableDatasetTest, EditsInsertsAndAppendsArePosted) {
  auto table = Table("customer");
  table->Open();
  EXPECT_EQ(table->RecordCount(), 5);
  EXPECT_TRUE(table->Bof());
  table->Next();
  table->Edit();
  EXPECT_EQ(table->State(), platform::TDataSetState::dsEdit);
  table->FieldByName("name").SetAsString("Bruna");
  EXPECT_TRUE(table->Modified());
  table->Post();
  EXPECT_EQ(table->FieldByName("name").AsString(), "Bruna");

  table->Insert();
  table->FieldByName("id").SetAsInteger(9);
  table->FieldByName("name").SetAsString("Ícaro");
  table->Post();
  table->Append();
  table->FieldByName("id").SetAsInteger(6);
  table->Post();
  EXPECT_EQ(table->RecordCount(), 7);
  EXPECT_EQ(Column(*table, "id"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "9"}));
  table->Last();
  EXPECT_EQ(table->FieldByName("name").AsString(), "Ícaro");
  EXPECT_TRUE(table->FieldByName("city").IsNull());

  table->First();
  table->Edit();
  table->FieldByName("name").SetAsString("Nobody");
  table->Cancel();
  EXPECT_EQ(table->FieldByName("name").AsString(), "Ana");
  table->Delete();
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 2);
  EXPECT_EQ(table->RecordCount(), 6);

  auto check = Query("SELECT name FROM customer WHERE id = 2");
  check->Open();
  EXPECT_EQ(check->FieldByName("name").AsString(), "Bruna");
}

TEST_F(TableDatasetTest, IndexesFindKeyAndFindNearest) {
  auto table = Table("customer");
  table->SetIndexName("by_name");
  table->Open();
  EXPECT_EQ(Column(*table, "name"), (std::vector<std::string>{"Ana", "Bruno", "Carla", "Davi", "Eva"}));
  EXPECT_TRUE(table->FindKey({TVariant("Davi")}));
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 4);
  EXPECT_FALSE(table->FindKey({TVariant("Zeca")}));
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 4);
  table->FindNearest({TVariant("Caz")});
  EXPECT_EQ(table->FieldByName("name").AsString(), "Davi");
  EXPECT_EQ(MessageOf([&] { table->FindKey({TVariant("a"), TVariant("b")}); }), "Field index out of range");

  table->SetIndexFieldNames("city");
  EXPECT_EQ(table->IndexName(), "");
  EXPECT_EQ(table->IndexFieldCount(), 2);
  EXPECT_TRUE(table->FindKey({TVariant("Natal")}));
  EXPECT_EQ(table->FieldByName("name").AsString(), "Bruno");
  EXPECT_TRUE(table->FindKey({TVariant("Natal"), TVariant("Eva")}));
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 5);
  EXPECT_EQ(MessageOf([&] { table->SetIndexFieldNames("name;city"); }), "No index for fields 'name;city'");

  table->SetIndexName("");
  table->SetKey();
  table->FieldByName("id").SetAsInteger(3);
  EXPECT_EQ(MessageOf([&] { table->FieldByName("name").SetAsString("x"); }),
            "Field 'name' is not in the current index");
  EXPECT_EQ(table->KeyFieldCount(), 0);
  table->Post();
  EXPECT_TRUE(table->GotoKey());
  EXPECT_EQ(table->FieldByName("name").AsString(), "Carla");
  EXPECT_EQ(MessageOf([&] { table->KeyFieldCount(); }), "Table is not in edit or insert mode");
}

TEST_F(TableDatasetTest, RangesLimitTheRecordsToTheKeys) {
  auto table = Table("customer");
  table->SetIndexName("by_city_name");
  table->Open();
  int scrolls = 0;
  table->AfterScroll = [&](platform::TDataSet&) { ++scrolls; };
  table->SetRange({TVariant("Natal")}, {TVariant("Natal")});
  EXPECT_TRUE(table->Ranged());
  EXPECT_EQ(Column(*table, "name"), (std::vector<std::string>{"Bruno", "Eva"}));
  table->Last();
  scrolls = 0;
  table->SetRange({TVariant("Natal")}, {TVariant("Natal")});
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(table->FieldByName("name").AsString(), "Eva");

  table->SetRangeStart();
  table->FieldByName("city").SetAsString("O");
  table->SetRangeEnd();
  table->FieldByName("city").SetAsString("Rz");
  table->ApplyRange();
  EXPECT_EQ(Column(*table, "name"), (std::vector<std::string>{"Davi", "Ana", "Carla"}));
  table->CancelRange();
  EXPECT_FALSE(table->Ranged());
  EXPECT_EQ(table->RecordCount(), 5);
}

TEST_F(TableDatasetTest, ADetailTableFollowsItsMaster) {
  Exec("CREATE TABLE sale (id INTEGER, customer INTEGER, total FLOAT, PRIMARY KEY (id))");
  Exec("CREATE INDEX by_customer ON sale (customer)");
  Exec("INSERT INTO sale VALUES (10, 1, 5.5)");
  Exec("INSERT INTO sale VALUES (11, 3, 7)");
  Exec("INSERT INTO sale VALUES (12, 1, 2.25)");
  auto master = Table("customer");
  platform::TDataSource source;
  source.SetDataSet(master.get());
  auto detail = Table("sale");
  detail->SetIndexName("by_customer");
  detail->SetMasterSource(&source);
  detail->SetMasterFields("id");
  master->Open();
  detail->Open();
  EXPECT_EQ(Column(*detail, "id"), (std::vector<std::string>{"10", "12"}));
  master->Next();
  EXPECT_EQ(detail->RecordCount(), 0);
  master->Next();
  EXPECT_EQ(Column(*detail, "total"), (std::vector<std::string>{"7"}));

  detail->Append();
  EXPECT_EQ(detail->FieldByName("customer").AsInteger(), 3);
  detail->FieldByName("id").SetAsInteger(13);
  detail->Post();
  EXPECT_EQ(Column(*detail, "id"), (std::vector<std::string>{"11", "13"}));

  std::vector<platform::TField*> master_fields, detail_fields;
  detail->GetDetailLinkFields(master_fields, detail_fields);
  ASSERT_EQ(master_fields.size(), 1u);
  EXPECT_EQ(master_fields[0]->FieldName(), "id");
  ASSERT_EQ(detail_fields.size(), 1u);
  EXPECT_EQ(detail_fields[0]->FieldName(), "customer");

  master->Close();
  EXPECT_EQ(detail->RecordCount(), 4);
  EXPECT_EQ(MessageOf([&] { source.SetDataSet(detail.get()); }), "Circular data links are not allowed");
}

TEST_F(TableDatasetTest, BookmarksAndGotoCurrentReturnToARecord) {
  auto table = Table("customer");
  table->Open();
  table->MoveBy(2);
  const platform::TBookmark mark = table->GetBookmark();
  table->Last();
  table->GotoBookmark(mark);
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 3);
  EXPECT_TRUE(table->BookmarkValid(mark));
  EXPECT_EQ(table->CompareBookmarks({}, {}), 0);
  EXPECT_EQ(table->CompareBookmarks({}, mark), 1);
  EXPECT_EQ(table->CompareBookmarks(mark, {}), -1);

  auto other = Table("customer");
  other->SetDatabaseName("TEST");
  other->Open();
  other->GotoCurrent(*table);
  EXPECT_EQ(other->FieldByName("id").AsInteger(), 3);
  auto sale = Table("customer_copy");
  table->CopyTable("", "customer_copy");
  sale->Open();
  EXPECT_EQ(MessageOf([&] { sale->GotoCurrent(*table); }), "Source and destination tables are incompatible");
  EXPECT_EQ(sale->RecordCount(), 5);
}

TEST_F(TableDatasetTest, ATableNameWithAFolderSetsTheDatabaseName) {
  TROVIDATable table;
  table.SetTableName(Folder.Text() + "\\customer");
  EXPECT_EQ(table.TableName(), "customer");
  EXPECT_EQ(table.DatabaseName(), Folder.Text() + "/");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_EQ(table.FullTableName(), Folder.Text() + "/customer");
  TROVIDATable nameless;
  nameless.SetDatabaseName("Test");
  EXPECT_EQ(MessageOf([&] { nameless.Open(); }), "Missing table name");
}

}  // namespace
}  // namespace rovida
