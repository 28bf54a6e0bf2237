// The table's maintenance: create and alter from its definitions, indexes,
// empty, rename, copy, verify and repair, import and export, streams and
// the header's properties; and the definitions' own rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/dataset/database_error.h"
#include "platform/dataset/stream.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TFieldType;
using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

class TableMaintenanceTest : public ClientTest {
 protected:
  // A table "client" defined through the component: the primary index
  // given second.
  std::unique_ptr<TROVIDATable> CreateClient() {
    auto table = Table("client");
    table->FieldDefs().Add("code", TFieldType::ftInteger, 0, true);
    table->FieldDefs().Add("name", TFieldType::ftString, 30, false, "", "", "", "Nome do cliente");
    table->FieldDefs().Add("city", TFieldType::ftString, 20);
    table->FieldDefs().Add("balance", TFieldType::ftCurrency);
    table->FieldDefs().Add("notes", TFieldType::ftMemo);
    table->IndexDefs().Add("by_name", "name", platform::ixCaseInsensitive);
    table->IndexDefs().Add("", "code", platform::ixPrimary | platform::ixUnique);
    table->CreateTable();
    return table;
  }

  // Opens the table for this program alone (index changes and emptying
  // through an open table need that) and adds three rows.
  void Fill(TROVIDATable& Table) {
    Table.SetExclusive(true);
    Table.Open();
    const char* names[] = {"Bia", "ana", "Caio"};
    for (int i = 0; i < 3; ++i)
      Table.AppendRecord({TVariant(i + 1), TVariant(names[i]), TVariant("Recife"), TVariant(10.5 * (i + 1))});
  }
};

TEST_F(TableMaintenanceTest, CreateTableWritesTheDefinitionsWithThePrimaryIndexFirst) {
  auto table = CreateClient();
  EXPECT_EQ(table->IndexDefs().Items(0).Fields(), "code");
  EXPECT_EQ(table->IndexDefs().Items(1).Name(), "by_name");
  EXPECT_EQ(table->FieldDefs().Items(4).FieldNo(), 5u);
  EXPECT_TRUE(table->Exists());
  EXPECT_EQ(MessageOf([&] { CreateClient(); }).find("ROVIDA Engine Error # 13060"), 0u);

  // A fresh component reads the structure back from the table.
  auto read = Table("client");
  read->FieldDefs().Update();
  ASSERT_EQ(read->FieldDefs().Count(), 5);
  EXPECT_EQ(read->FieldDefs().Items(1).Size(), 30u);
  EXPECT_EQ(read->FieldDefs().Items(1).Description(), "Nome do cliente");
  EXPECT_TRUE(read->FieldDefs().Items(0).Required());
  EXPECT_EQ(read->FieldDefs().Items(3).DataType(), TFieldType::ftCurrency);
  EXPECT_EQ(read->FieldDefs().Items(4).DataType(), TFieldType::ftMemo);
  read->IndexDefs().Update();
  ASSERT_EQ(read->IndexDefs().Count(), 2);
  EXPECT_EQ(read->IndexDefs().Items(0).Options() & platform::ixPrimary, platform::ixPrimary);
  EXPECT_EQ(read->IndexDefs().Items(1).Options() & platform::ixCaseInsensitive, platform::ixCaseInsensitive);

  auto twice = Table("twice");
  twice->FieldDefs().Add("a", TFieldType::ftInteger);
  twice->IndexDefs().Add("one", "a", platform::ixPrimary);
  twice->IndexDefs().Add("two", "a", platform::ixPrimary);
  EXPECT_EQ(MessageOf([&] { twice->CreateTable(); }), "Only one primary index allowed per table");
  EXPECT_FALSE(twice->Exists());
}

TEST_F(TableMaintenanceTest, AlterTableKeepsTheDataOfTheFieldsItKeeps) {
  auto table = CreateClient();
  Fill(*table);
  table->Close();
  table->SetExclusive(false);
  table->FieldDefs().Update();
  table->FieldDefs().Add("phone", TFieldType::ftString, 15);
  table->AlterTable();
  EXPECT_EQ(table->FieldDefs().Find("phone").FieldNo(), 6u);
  table->Open();
  EXPECT_EQ(table->FieldCount(), 6);
  EXPECT_EQ(Column(*table, "name"), (std::vector<std::string>{"Bia", "ana", "Caio"}));
  std::vector<double> balances;
  for (table->First(); !table->Eof(); table->Next()) balances.push_back(table->FieldByName("balance").AsFloat());
  EXPECT_EQ(balances, (std::vector<double>{10.5, 21, 31.5}));
  EXPECT_TRUE(table->FieldByName("phone").IsNull());
  EXPECT_EQ(MessageOf([&] { table->AlterTable(); }), "Cannot perform this operation on an open dataset");
}

TEST_F(TableMaintenanceTest, IndexesAreAddedAndDeleted) {
  auto table = CreateClient();
  Fill(*table);
  table->AddIndex("by_city", "city;name", platform::ixDescending);
  table->SetIndexName("by_city");
  // Locale 0 compares bytes: lower case after upper case.
  EXPECT_EQ(Column(*table, "name"), (std::vector<std::string>{"ana", "Caio", "Bia"}));
  table->IndexDefs().Update();
  EXPECT_EQ(table->IndexDefs().Find("by_city").DescFields(), "city;name");
  // Deleting the active index goes back to the primary one.
  table->DeleteIndex("BY_CITY");
  EXPECT_EQ(table->IndexName(), "");
  EXPECT_EQ(Column(*table, "code"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(MessageOf([&] { table->SetIndexName("by_city"); }).find("ROVIDA Engine Error # "), 0u);

  // A unique index over repeated values offers the rows it would drop; a
  // handler that stops keeps them all and the index is not made.
  std::vector<TDataLossCause> causes;
  table->OnDataLost = [&](platform::TDataSet&, TDataLossCause Cause, const std::string&, bool& Continue, bool&) {
    causes.push_back(Cause);
    Continue = false;
  };
  table->AddIndex("unique_city", "city", platform::ixUnique);
  EXPECT_EQ(causes, (std::vector<TDataLossCause>{TDataLossCause::dlKeyViolation}));
  EXPECT_EQ(table->RecordCount(), 3);
  table->IndexDefs().Update();
  EXPECT_EQ(table->IndexDefs().FindDef("unique_city"), nullptr);
  // The record identifier, named in any case, is the engine's pseudo-field.
  table->AddIndex("by_row", "recordid", 0);
  table->IndexDefs().Update();
  EXPECT_EQ(table->IndexDefs().Find("by_row").Fields(), "RecordID");
}

TEST_F(TableMaintenanceTest, TablesAreEmptiedRenamedCopiedAndChecked) {
  auto table = CreateClient();
  Fill(*table);
  table->CopyTable("", "client_copy");
  table->EmptyTable();
  EXPECT_EQ(table->RecordCount(), 0);
  table->Close();
  EXPECT_TRUE(table->VerifyTable());
  EXPECT_TRUE(table->RepairTable());
  table->RenameTable("client_old");
  EXPECT_EQ(table->TableName(), "client_old");
  EXPECT_FALSE(Table("client")->Exists());
  auto copy = Table("client_copy");
  copy->Open();
  EXPECT_EQ(copy->RecordCount(), 3);
  EXPECT_EQ(MessageOf([&] { copy->DeleteTable(); }), "Cannot perform this operation on an open dataset");
  copy->Close();
  copy->OptimizeTable();
  copy->DeleteTable();
  EXPECT_FALSE(copy->Exists());
}

TEST_F(TableMaintenanceTest, ExportImportAndStreamsCarryTheRows) {
  auto table = CreateClient();
  Fill(*table);
  const std::string file = Folder.Text() + "/client.csv";
  std::vector<int> progress;
  table->OnExportProgress = [&](platform::TDataSet&, std::uint16_t Percent) { progress.push_back(Percent); };
  table->ExportTable(file, ';', true, {"code", "name"});
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Caio"), std::string::npos);
  EXPECT_EQ(text.str().find("Recife"), std::string::npos);
  EXPECT_FALSE(progress.empty());

  platform::TMemoryStream stream;
  table->SaveToStream(stream);
  EXPECT_GT(stream.Size(), 0);
  table->EmptyTable();
  table->LoadFromStream(stream);
  EXPECT_EQ(Column(*table, "name"), (std::vector<std::string>{"Bia", "ana", "Caio"}));

  table->EmptyTable();
  table->ImportTable(file, ';', true);
  EXPECT_EQ(Column(*table, "name"), (std::vector<std::string>{"Bia", "ana", "Caio"}));
  EXPECT_TRUE(table->FieldByName("city").IsNull());
}

TEST_F(TableMaintenanceTest, TheHeaderTellsTheTablesSettings) {
  auto table = Table("client");
  table->FieldDefs().Add("code", TFieldType::ftAutoInc);
  table->FieldDefs().Add("memo", TFieldType::ftMemo);
  table->CreateTable(0, 2, 7, false, {}, "Clientes", 8192, 1024, 99, "memo", nullptr, "zyx", "");
  EXPECT_EQ(table->UserMajorVersion(), 2);
  EXPECT_EQ(table->UserMinorVersion(), 7);
  EXPECT_EQ(table->Description(), "Clientes");
  EXPECT_EQ(table->IndexPageSize(), 8192);
  EXPECT_EQ(table->BlobBlockSize(), 1024);
  EXPECT_EQ(table->LastAutoIncValue(), 99);
  EXPECT_EQ(table->TextIndexFields(), "memo");
  EXPECT_EQ(table->TextIndexSpaceChars(), "xyz");
  EXPECT_FALSE(table->Encrypted());
  EXPECT_EQ(table->EngineVersion(), "4.29 Build 1");
  table->Open();
  table->Append();
  table->Post();
  EXPECT_EQ(table->FieldByName("code").AsInteger(), 100);
  EXPECT_EQ(table->PhysicalRecordCount(), 1);
}

TEST(FieldAndIndexDefinitions, SizesOptionsAndIndexChoiceKeepTheirRules) {
  TROVIDATable table;
  TROVIDAFieldDef& name = table.FieldDefs().AddFieldDef();
  name.SetDataType(TFieldType::ftString);
  EXPECT_EQ(name.Size(), 20u);
  name.SetSize(0);
  EXPECT_EQ(MessageOf([&] { name.SetSize(513); }), "Invalid field size");
  struct TCase {
    TFieldType Type;
    std::uint32_t Size;
    bool Valid;
  } sizes[] = {
      {TFieldType::ftBCD, 32, true},    {TFieldType::ftBCD, 33, false},   {TFieldType::ftInteger, 4, false},
      {TFieldType::ftBytes, 512, true}, {TFieldType::ftGuid, 38, true},   {TFieldType::ftFixedChar, 0, true},
  };
  for (const TCase& c : sizes) {
    TROVIDAFieldDef& def = table.FieldDefs().AddFieldDef();
    def.SetDataType(c.Type);
    EXPECT_EQ(MessageOf([&] { def.SetSize(c.Size); }).empty(), c.Valid) << c.Size;
  }
  const int before = table.FieldDefs().Count();
  EXPECT_EQ(MessageOf([&] { table.FieldDefs().Add("", TFieldType::ftInteger); }), "Field name missing");
  EXPECT_EQ(MessageOf([&] { table.FieldDefs().Add("big", TFieldType::ftString, 600); }), "Invalid field size");
  EXPECT_EQ(table.FieldDefs().Count(), before);

  TROVIDAIndexDefs& indexes = table.IndexDefs();
  TROVIDAIndexDef& desc = indexes.Add("desc", "city", platform::ixDescending);
  EXPECT_EQ(desc.DescFields(), "city");
  indexes.Add("city_name", "city;name", 0);
  indexes.Add("city", "City", 0);
  EXPECT_EQ(MessageOf([&] { indexes.Add("city", "x", 0); }), "Duplicate index name 'city'");
  indexes.SetUpdated(true);
  EXPECT_EQ(indexes.GetIndexForFields("city", false)->Name(), "city");
  EXPECT_EQ(indexes.GetIndexForFields("CITY;NAME", false)->Name(), "city_name");
  EXPECT_EQ(indexes.GetIndexForFields("city", true), nullptr);
  EXPECT_EQ(MessageOf([&] { indexes.FindIndexForFields("name"); }), "No index for fields 'name'");
  EXPECT_EQ(MessageOf([&] { indexes.Find("none"); }), "Index 'none' not found");
}

}  // namespace
}  // namespace rovida
