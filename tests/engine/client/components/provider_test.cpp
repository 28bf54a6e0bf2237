// What a data provider asks of the datasets: changes applied by the
// handler or by the update object's statements, update errors, statements
// and transactions of the bound database, and the tables' indexes, order,
// key and parameter ranges.
#include <gtest/gtest.h>

#include <map>

#include "engine/client/components/rovida_update_object.h"
#include "platform/dataset/sql_text.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TUpdateAction;
using platform::TUpdateKind;
using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

// Keeps one statement per kind of change.
class TStatementsUpdateObject : public TROVIDADataSetUpdateObject {
 public:
  TROVIDADataSet* DataSet() const override { return FDataSet; }
  void SetDataSet(TROVIDADataSet* Value) override { FDataSet = Value; }
  std::string GetSQL(TUpdateKind UpdateKind) const override {
    const auto found = SQL.find(UpdateKind);
    return found == SQL.end() ? std::string() : found->second;
  }
  std::map<TUpdateKind, std::string> SQL;

 private:
  TROVIDADataSet* FDataSet = nullptr;
};

class ProviderTest : public ClientTest {
 protected:
  // The table being edited stands for the provider's change (old values
  // before the edit, new ones as edited) while statements write the same
  // rows, so editing takes no record lock here.
  void SetUp() override {
    GetDefaultSession().SetLockProtocol(TLockProtocol::lpOptimistic);
    ClientTest::SetUp();
    Exec("CREATE TABLE product (code INTEGER, name VARCHAR(20), price MONEY, PRIMARY KEY (code))");
    Exec("CREATE INDEX by_name ON product (name)");
    Exec("INSERT INTO product VALUES (1, 'Arroz', 20)");
    Exec("INSERT INTO product VALUES (2, 'Feijão', 8)");
    Exec("INSERT INTO product VALUES (3, 'Café', 15)");
  }

  void TearDown() override {
    ClientTest::TearDown();
    GetDefaultSession().SetLockProtocol(TLockProtocol::lpPessimistic);
  }

  std::vector<std::string> Stored(const std::string& Field) {
    auto query = Query("SELECT * FROM product ORDER BY code");
    query->Open();
    return Column(*query, Field);
  }
};

TEST_F(ProviderTest, TheUpdateObjectWritesAChangeWithOldAndNewValues) {
  TStatementsUpdateObject update;
  update.SQL[TUpdateKind::ukModify] =
      "UPDATE product SET code = :code, name = :name WHERE code = :old_CODE AND name = :Old_Name";
  auto table = Table("product");
  table->SetUpdateObject(&update);
  EXPECT_EQ(update.DataSet(), table.get());
  table->Open();
  table->Edit();
  table->FieldByName("code").SetAsInteger(10);
  table->FieldByName("name").SetAsString("Arroz integral");
  EXPECT_TRUE(table->PSUpdateRecord(TUpdateKind::ukModify, *table));
  table->Cancel();
  EXPECT_EQ(Stored("code"), (std::vector<std::string>{"2", "3", "10"}));
  EXPECT_EQ(Stored("name"), (std::vector<std::string>{"Feijão", "Café", "Arroz integral"}));

  // A statement that finds the row no more is a change made by someone else.
  table->Refresh();
  table->First();
  table->Edit();
  table->FieldByName("name").SetAsString("Feijão preto");
  Exec("UPDATE product SET name = 'Feijão carioca' WHERE code = 2");
  EXPECT_EQ(MessageOf([&] { table->PSUpdateRecord(TUpdateKind::ukModify, *table); }),
            "Record not found or changed by another user");
  table->Cancel();
  // No statement for the kind: not applied here.
  EXPECT_FALSE(table->PSUpdateRecord(TUpdateKind::ukDelete, *table));

  // An object serves one dataset: a second one takes it over.
  auto other = Table("product");
  other->SetUpdateObject(&update);
  EXPECT_EQ(table->UpdateObject(), nullptr);
  EXPECT_EQ(update.DataSet(), other.get());
  other.reset();
  EXPECT_EQ(update.DataSet(), nullptr);
}

TEST_F(ProviderTest, TheHandlerAppliesAChangeFirst) {
  TStatementsUpdateObject update;
  update.SQL[TUpdateKind::ukDelete] = "DELETE FROM product WHERE code = :OLD_code";
  auto table = Table("product");
  table->SetUpdateObject(&update);
  table->Open();
  std::vector<TUpdateKind> kinds;
  table->OnUpdateRecord = [&](platform::TDataSet&, TUpdateKind Kind, TUpdateAction& Action) {
    kinds.push_back(Kind);
    Action = Kind == TUpdateKind::ukInsert ? TUpdateAction::uaApplied : TUpdateAction::uaFail;
  };
  EXPECT_TRUE(table->PSUpdateRecord(TUpdateKind::ukInsert, *table));
  EXPECT_EQ(Stored("code").size(), 3u);
  table->Edit();
  EXPECT_TRUE(table->PSUpdateRecord(TUpdateKind::ukDelete, *table));
  table->Cancel();
  EXPECT_EQ(Stored("code"), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(kinds, (std::vector<TUpdateKind>{TUpdateKind::ukInsert, TUpdateKind::ukDelete}));
}

TEST_F(ProviderTest, StatementsAndTransactionsRunOnTheBoundDatabase) {
  auto table = Table("product");
  EXPECT_FALSE(table->PSInTransaction());
  table->PSStartTransaction();
  EXPECT_TRUE(table->PSInTransaction());
  platform::TParams params;
  params.CreateParam(platform::TFieldType::ftInteger, "code").SetValue(TVariant(3));
  EXPECT_EQ(table->PSExecuteStatement("DELETE FROM product WHERE code = :code", &params), 1);
  table->PSEndTransaction(false);
  EXPECT_FALSE(table->PSInTransaction());
  EXPECT_EQ(Stored("code").size(), 3u);
  // Ending again: the dataset is bound to no database any more.
  EXPECT_EQ(MessageOf([&] { table->PSEndTransaction(true); }), "");

  std::unique_ptr<TROVIDAQuery> result;
  table->PSExecuteStatement("SELECT name FROM product WHERE price < 16 ORDER BY name", nullptr, &result);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Column(*result, "name"), (std::vector<std::string>{"Café", "Feijão"}));
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(table->Database(), nullptr);

  // An engine error keeps its code in the update error.
  try {
    Exec("INSERT INTO product VALUES (1, 'Sal', 1)");
    FAIL() << "no key violation";
  } catch (const std::exception& e) {
    const platform::EUpdateError first = table->PSGetUpdateException(e, nullptr);
    EXPECT_EQ(first.ErrorCode(), 9729);
    EXPECT_EQ(first.PreviousError(), 0);
    EXPECT_EQ(std::string(first.what()), e.what());
    const platform::EUpdateError second = table->PSGetUpdateException(std::runtime_error("other"), &first);
    EXPECT_EQ(second.ErrorCode(), 0);
    EXPECT_EQ(second.PreviousError(), 9729);
  }
}

TEST_F(ProviderTest, ATableTellsItsIndexesOrderAndKeyAndTakesARange) {
  auto table = Table("product");
  EXPECT_EQ(table->PSGetKeyFields(), "code");
  platform::TIndexDefs all(nullptr), primary(nullptr);
  table->PSGetIndexDefs(all, 0);
  EXPECT_EQ(all.Count(), 2);
  table->PSGetIndexDefs(primary, platform::ixPrimary);
  ASSERT_EQ(primary.Count(), 1);
  EXPECT_EQ(primary.Items(0).Fields(), "code");

  table->SetIndexName("by_name");
  std::unique_ptr<platform::TIndexDef> order = table->PSGetDefaultOrder();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Name(), "by_name");
  table->SetIndexName("");
  order = table->PSGetDefaultOrder();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Fields(), "code");

  table->SetIndexName("by_name");
  platform::TParams params;
  params.CreateParam(platform::TFieldType::ftString, "").SetValue(TVariant("Café"));
  table->PSSetParams(params);
  EXPECT_TRUE(table->Ranged());
  EXPECT_EQ(Column(*table, "code"), (std::vector<std::string>{"3"}));
  table->PSSetParams(platform::TParams());
  EXPECT_FALSE(table->Ranged());
  EXPECT_EQ(table->RecordCount(), 3);
  table->Close();
  table->PSSetCommandText("other");
  EXPECT_EQ(table->PSGetTableName(), "other");
}

TEST_F(ProviderTest, AQueryTellsItsTableOrderAndParameters) {
  auto query = Query("SELECT p.name, p.code FROM product p WHERE p.price > :minimum ORDER BY p.name DESC, code");
  EXPECT_EQ(query->PSGetTableName(), "product");
  std::unique_ptr<platform::TIndexDef> order = query->PSGetDefaultOrder();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Fields(), "name;code");
  EXPECT_EQ(order->DescFields(), "name");
  platform::TParams given;
  given.CreateParam(platform::TFieldType::ftFloat, "minimum").SetValue(TVariant(10.0));
  query->PSSetParams(given);
  EXPECT_EQ(query->PSGetParams().ParamByName("minimum").Value().AsDouble(), 10.0);
  query->Open();
  EXPECT_EQ(Column(*query, "name"), (std::vector<std::string>{"Café", "Arroz"}));

  struct TCase {
    const char* SQL;
    const char* Table;
  } cases[] = {
      {"SELECT * FROM \"my table\" WHERE a = 'FROM x'", "my table"},
      {"SELECT * FROM a, b", ""},
      {"SELECT * FROM a JOIN b ON a.x = b.x", ""},
      {"UPDATE t SET a = 1", ""},
      {"SELECT (SELECT MAX(x) FROM inner_t) AS m FROM outer_t ORDER BY 1", "outer_t"},
  };
  for (const TCase& c : cases) EXPECT_EQ(platform::GetTableNameFromSQL(c.SQL), c.Table) << c.SQL;
  EXPECT_EQ(platform::GetIndexForOrderBy("SELECT a FROM t ORDER BY 1"), nullptr);
  EXPECT_EQ(platform::GetIndexForOrderBy("SELECT a FROM t WHERE b = 'ORDER BY c'"), nullptr);
}

}  // namespace
}  // namespace rovida
