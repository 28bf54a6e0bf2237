// The query dataset: parameters, re-opening with new values, live and
// canned results, scripts and their error handling, and a master source.
#include <gtest/gtest.h>

#include "platform/dataset/data_link.h"
#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

class QueryDatasetTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Exec("CREATE TABLE product (id INTEGER, name VARCHAR(20), price MONEY, PRIMARY KEY (id))");
    Exec("INSERT INTO product VALUES (1, 'Arroz', 20.5)");
    Exec("INSERT INTO product VALUES (2, 'Feijão', 8)");
    Exec("INSERT INTO product VALUES (3, 'Café', 15.25)");
  }
};

TEST_F(QueryDatasetTest, AQueryWithParametersReopensWithNewValues) {
  auto query = Query("SELECT id, name FROM product WHERE price > :minimum ORDER BY id");
  ASSERT_EQ(query->ParamCount(), 1);
  query->ParamByName("minimum").SetAsFloat(10);
  query->Open();
  EXPECT_EQ(Column(*query, "name"), (std::vector<std::string>{"Arroz", "Café"}));
  query->Close();
  query->ParamByName("minimum").SetAsFloat(16);
  query->Open();
  EXPECT_EQ(Column(*query, "name"), (std::vector<std::string>{"Arroz"}));
  EXPECT_EQ(query->SQLStatementType(), stSelect);
  EXPECT_EQ(query->Text(), "SELECT id, name FROM product WHERE price > ? ORDER BY id\n");
}

TEST_F(QueryDatasetTest, ALiveResultEditsTheTableACannedOneRefuses) {
  auto live = Query("SELECT * FROM product WHERE price < 16");
  live->SetRequestLive(true);
  live->Open();
  ASSERT_TRUE(live->ResultIsLive());
  EXPECT_TRUE(live->CanModify());
  EXPECT_TRUE(live->Locate("name", TVariant("Feijão"), 0));
  live->Edit();
  live->FieldByName("price").SetAsFloat(9.5);
  live->Post();
  live->Close();

  auto check = Query("SELECT price FROM product WHERE id = 2");
  check->Open();
  EXPECT_DOUBLE_EQ(check->FieldByName("price").AsFloat(), 9.5);

  for (const char* sql : {"SELECT name, price FROM product", "SELECT DISTINCT name FROM product"}) {
    auto canned = Query(sql);
    canned->SetRequestLive(std::string(sql).find("DISTINCT") != std::string::npos);
    canned->Open();
    EXPECT_FALSE(canned->ResultIsLive()) << sql;
    EXPECT_FALSE(canned->CanModify()) << sql;
    EXPECT_EQ(MessageOf([&] { canned->Edit(); }), "Cannot modify a read-only dataset") << sql;
    EXPECT_EQ(MessageOf([&] { canned->Append(); }), "Cannot modify a read-only dataset") << sql;
    EXPECT_EQ(canned->State(), platform::TDataSetState::dsBrowse) << sql;
  }
}

TEST_F(QueryDatasetTest, ALiveResultWithAComputedColumnTakesNewRows) {
  auto live = Query("SELECT id, name, price, price * 2 AS double_price FROM product");
  live->SetRequestLive(true);
  live->Open();
  ASSERT_TRUE(live->ResultIsLive());
  EXPECT_DOUBLE_EQ(live->FieldByName("double_price").AsFloat(), 41);
  live->Append();
  live->FieldByName("id").SetAsInteger(4);
  live->FieldByName("name").SetAsString("Sal");
  live->Cancel();
  live->Append();
  live->FieldByName("id").SetAsInteger(5);
  live->FieldByName("price").SetAsInteger(3);
  live->Post();
  EXPECT_DOUBLE_EQ(live->FieldByName("double_price").AsFloat(), 6);
  // A query that goes while it inserts drops the new row.
  live->Append();
  live->FieldByName("id").SetAsInteger(6);
  live.reset();
  auto check = Query("SELECT COUNT(*) AS n FROM product");
  check->Open();
  EXPECT_EQ(check->FieldByName("n").AsInteger(), 4);
}

TEST_F(QueryDatasetTest, AScriptSumsItsRowsAndShowsItsFirstStatementAgain) {
  Exec("CREATE TABLE log (id INTEGER)");
  for (int i = 1; i <= 7; ++i) Exec("INSERT INTO log VALUES (" + std::to_string(i) + ")");
  auto script = Query("DELETE FROM log WHERE id <= 3;\nDELETE FROM log WHERE id > 3");
  script->SetGeneratePlan(true);
  script->ExecSQL();
  EXPECT_EQ(script->RowsAffected(), 7);
  EXPECT_FALSE(script->Plan().empty());
  EXPECT_FALSE(script->Active());
  EXPECT_EQ(script->Text(), "DELETE FROM log WHERE id <= 3\n");
  EXPECT_EQ(MessageOf([&] { Query("UPDATE log SET id = 1")->Open(); }), "Error creating table handle");
  EXPECT_EQ(MessageOf([&] { Query()->ExecSQL(); }), "No SQL statement available");
  auto index = Query("CREATE INDEX by_id ON log (id)");
  index->Prepare();
  EXPECT_EQ(index->SQLStatementType(), stCreateIndex);
  index->ExecSQL();
  EXPECT_TRUE(index->Prepared());  // prepared through Prepare, it stays so
}

TEST_F(QueryDatasetTest, QueryErrorDecidesHowAScriptGoesOn) {
  Exec("CREATE TABLE log (id INTEGER, PRIMARY KEY (id))");
  const std::string script_text =
      "INSERT INTO log VALUES (1); INSERT INTO log VALUES (1); INSERT INTO log VALUES (3)";
  struct TCase {
    TAbortAction Action;
    std::vector<std::string> Rows;
    bool Aborted;
  } cases[] = {
      {TAbortAction::aaContinue, {"1", "3"}, false},
      {TAbortAction::aaAbort, {"1"}, true},
  };
  for (const TCase& c : cases) {
    Exec("DELETE FROM log");
    auto script = Query(script_text);
    int calls = 0;
    script->OnQueryError = [&](TROVIDAQuery&, const std::exception&, TAbortAction& Action) {
      ++calls;
      Action = c.Action;
    };
    bool aborted = false;
    try {
      script->ExecSQL();
    } catch (const platform::EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, c.Aborted);
    EXPECT_EQ(calls, 1);
    auto rows = Query("SELECT id FROM log ORDER BY id");
    rows->Open();
    EXPECT_EQ(Column(*rows, "id"), c.Rows);
  }

  // A retry runs the failing statement again, here after the handler made
  // room for it.
  Exec("DELETE FROM log");
  auto script = Query(script_text);
  int calls = 0;
  script->OnQueryError = [&](TROVIDAQuery&, const std::exception&, TAbortAction& Action) {
    ++calls;
    Exec("DELETE FROM log WHERE id = 1");
    Action = TAbortAction::aaRetry;
  };
  script->ExecSQL();
  EXPECT_EQ(calls, 1);
  auto rows = Query("SELECT id FROM log ORDER BY id");
  rows->Open();
  EXPECT_EQ(Column(*rows, "id"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(QueryDatasetTest, AMarkerUsedTwiceSharesTypeButNotItsOwnNull) {
  auto query = Query("SELECT id, name FROM product WHERE id = :x OR id = :x + 1 ORDER BY id");
  ASSERT_EQ(query->ParamCount(), 2);
  query->Params().Items(1).SetAsInteger(1);
  EXPECT_EQ(query->Params().Items(0).Value().AsInteger(), 1);
  EXPECT_EQ(query->Params().Items(1).DataType(), platform::TFieldType::ftInteger);
  EXPECT_TRUE(query->Params().Items(1).IsNull());
  query->Open();
  // The second marker goes to the engine as NULL.
  EXPECT_EQ(Column(*query, "name"), (std::vector<std::string>{"Arroz"}));
}

TEST_F(QueryDatasetTest, AMasterSourceSuppliesUnboundParameters) {
  auto master = Table("product");
  platform::TDataSource source;
  source.SetDataSet(master.get());
  auto detail = Query("SELECT name FROM product WHERE id = :id");
  detail->SetDataSource(&source);
  master->Open();
  detail->Open();
  EXPECT_EQ(detail->FieldByName("name").AsString(), "Arroz");
  EXPECT_FALSE(detail->Params().Items(0).Bound());
  master->Next();
  EXPECT_EQ(detail->FieldByName("name").AsString(), "Feijão");
  std::vector<platform::TField*> master_fields, detail_fields;
  detail->GetDetailLinkFields(master_fields, detail_fields);
  ASSERT_EQ(master_fields.size(), 1u);
  EXPECT_EQ(master_fields[0]->FieldName(), "id");
  EXPECT_TRUE(detail_fields.empty());
}

TEST_F(QueryDatasetTest, ParseErrorsShowTheirPlaceInTheWholeScript) {
  auto script = Query("DELETE FROM product WHERE id = 9;\n\nSELECT name FORM product");
  std::uint16_t code = 0;
  const std::string message = MessageOf([&] { script->ExecSQL(); }, &code);
  EXPECT_EQ(code, 11949);
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;
}

}  // namespace
}  // namespace rovida
