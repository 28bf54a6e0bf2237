// The shared queries of the main data module open on a new shop's
// databases, each with the text it is created with, and return their
// declared result fields by name and type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <memory>

#include "app/core/data/data_module.h"
#include "app/core/data/shared_queries.h"
#include "app/core/data/shop_setup.h"
#include "tests/app/core/data/declared_types.h"
#include "tests/app/core/data/new_shop_test.h"

namespace app {
namespace {

using platform::TFieldType;

// Checks the main data module's declarations against a real engine: its queries are opened one by
// one on the suite's shop and their result columns compared by name, type and size, then rows are
// sent through its statements and its linked tables. Each test builds its own Tdm over the same
// working folder and has to call DataModuleCreate before it uses a query or table. The shop lives
// as long as the suite, so rows outlast the test that wrote them; the tests that insert rows
// delete them at the end.
class SharedQueriesTest : public testing_support::NewShopTest {};

// Texts that screens always replace before opening: they name what the
// shop's tables do not hold (a table or a computed column of another
// layout), or return other columns than the ones their users keep.
const std::map<std::string, std::string> kReplacedBeforeUse = {
    {"qrul", "Table or backup file 'venda' does not exist"},
    {"qruncompra", "Expected column name but instead found compra1.un"},
    {"qrresumovendasvendedor", "Expected column name but instead found valor_liquido_total"},
    {"qrresumovendedor", "Expected column name but instead found cupom1.valor_liquido_total"},
    {"qrlistavenda", "Table or backup file 'funcion' does not exist"},
    // its detail tblcupom1analisecupom follows the sale number it lacks
    {"qranalisecupom", "Field 'numero' not found"},
};
// Declared fields that the query's creation text does not return, by query name. Each list is
// compared whole with the fields found missing, so it must keep the order of the declaration, and
// a field that starts to appear fails the test just as a newly missing one does.
const std::map<std::string, std::vector<std::string>> kFieldsOfTheReplacement = {
    {"qrperdas", {"numero"}},
    {"qrabc", {"apagado"}},
    {"qrpre10", {"numero", "item"}},
    {"qranalise", {"ocorrencias", "produto_1", "produto_1_desc", "produto_2", "produto_2_desc", "produto_3",
                   "produto_3_desc", "produto_4", "produto_4_desc", "produto_5", "produto_5_desc"}},
    {"qranaliseprod", {"codigo", "ref", "barra", "descricao", "un"}},
};

TEST_F(SharedQueriesTest, EachQueryOpensAndReturnsItsDeclaredFields) {
  Tdm data({.WorkingFolder = Shop->WorkingFolder, .Passwords = {}, .Dialogs = nullptr});
  data.DataModuleCreate();
  ASSERT_TRUE(data.Report().SharedDatabaseOpen);
  int opened = 0;
  for (const TSharedQueryDecl& declaration : SharedQueryDeclarations()) {
    SCOPED_TRACE(declaration.Name);
    rovida::TROVIDAQuery* query = data.Query(declaration.Name);
    ASSERT_NE(query, nullptr);
    const bool local = declaration.Database == TShopDatabase::Local;
    EXPECT_EQ(query->DatabaseName(), local ? "dblocal" : "banco");
    EXPECT_EQ(query->SessionName(), local ? "local" : "sessao");
    EXPECT_EQ(query->CopyOnAppend(), declaration.CopyOnAppend);
    // A declaration without text has nothing to open. Its database, session and copy setting have
    // been checked by now, and it does not count towards the total at the end.
    if (declaration.Lines.empty()) continue;
    EXPECT_EQ(query->SQL().Count(), static_cast<int>(declaration.Lines.size()));
    // These queries must fail, and for the listed reason: a normal return from Open is recorded as
    // a failure, and another error fails on its text. The message is searched for as a fragment,
    // so the engine may put more words around it.
    if (auto failing = kReplacedBeforeUse.find(declaration.Name); failing != kReplacedBeforeUse.end()) {
      try {
        query->Open();
        ADD_FAILURE() << "opens";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(failing->second), std::string::npos) << e.what();
      }
      continue;
    }
    ASSERT_NO_THROW(query->Open());
    ++opened;
    std::vector<std::string> absent;
    // Missing fields are collected instead of failing at once, so that a single comparison after
    // the loop shows them together.
    for (const TResultFieldDecl& field : declaration.Fields) {
      const platform::TField* result = query->FindField(field.Name);
      if (result == nullptr) {
        absent.push_back(field.Name);
        continue;
      }
      const testing_support::TExpectedType expected = testing_support::ExpectedType(field.Type);
      EXPECT_EQ(result->DataType(), expected.Type) << field.Name << " " << field.Type;
      // A size of 0 means that there is no size to compare; the type has been checked all the
      // same.
      if (expected.Size != 0) {
        EXPECT_EQ(result->Size(), static_cast<int>(expected.Size)) << field.Name;
      }
    }
    // A query without an entry has to return every declared field, so its missing fields are
    // compared with an empty list.
    auto replaced = kFieldsOfTheReplacement.find(declaration.Name);
    EXPECT_EQ(absent, replaced == kFieldsOfTheReplacement.end() ? std::vector<std::string>{} : replaced->second);
    query->Close();
  }
  // Keeps the loop from passing with less work done: a declaration that lost its lines would be
  // skipped above without a failure, and only this total would show it.
  EXPECT_EQ(opened, 55);
}

TEST_F(SharedQueriesTest, StatementsTakeOutsideTextAsParameters) {
  Tdm data({.WorkingFolder = Shop->WorkingFolder, .Passwords = {}, .Dialogs = nullptr});
  data.DataModuleCreate();
  data.qru.SetSQLText("INSERT INTO despesas (data, descricao, valor, grupo) VALUES (CURRENT_DATE, :d, :v, :g)");
  const std::pair<const char*, double> rows[] = {{"Luz", 120.5}, {"Água", 40}, {"Aluguel", 900}};
  for (const auto& [description, value] : rows) {
    data.qru.ParamByName("d").SetAsString(description);
    data.qru.ParamByName("v").SetAsFloat(value);
    // Only 40 is not above 100, so the second row gets a group that would end the string and start
    // a DELETE if it were pasted into the statement. As a parameter it is plain data and must come
    // back below as a group name.
    data.qru.ParamByName("g").SetAsString(value > 100 ? "fixas" : "'; DELETE FROM despesas; --");
    data.qru.ExecSQL();
  }
  rovida::TROVIDAQuery& groups = *data.Query("qrresumodespgrupo");
  groups.Open();
  std::map<std::string, double> totals;
  for (groups.First(); !groups.Eof(); groups.Next())
    totals[groups.FieldByName("grupo").AsString()] = groups.FieldByName("total").AsFloat();
  groups.Close();
  // The group "fixas" adds up to 120.5 + 900 = 1020.5, and the odd group keeps its single 40. Had
  // its text been run as SQL, rows and sums would be gone.
  EXPECT_EQ(totals, (std::map<std::string, double>{{"'; DELETE FROM despesas; --", 40}, {"fixas", 1020.5}}));
  data.qru.SetSQLText("DELETE FROM despesas");
  data.qru.ExecSQL();
}

TEST_F(SharedQueriesTest, EveryTableComponentOpensDetailsFollowTheirMastersAndLookUpValues) {
  Tdm data({.WorkingFolder = Shop->WorkingFolder, .Passwords = {}, .Dialogs = nullptr});
  data.DataModuleCreate();
  EXPECT_EQ(data.Tables().size(), 110u);
  EXPECT_EQ(data.Report().FieldErrors, std::vector<std::string>{});
  for (const auto& table : data.Tables()) {
    SCOPED_TRACE(table->Name());
    EXPECT_NO_THROW(table->Open());
  }
  // Data sources: the rule, and the names that do not follow it.
  const std::pair<const char*, const char*> sources[] = {
      {"dtsprod", "tblprod"},          {"dtscupom", "tblcupom"},        {"dtspdv1", "qrpdv1"},
      {"dtsentregas", "qrentregas"},   {"dtstficha", "tblficha"},       {"dtsprodcompras", "qrprodcompra"},
      {"dtspromocoes", "qrporomocoes"}, {"resumofichavenc", "qrresumofichavenc"},
      {"dtspro1_compra", "tblprod1_compra"},
  };
  for (const auto& [source, dataset] : sources) {
    ASSERT_NE(data.DataSource(source), nullptr) << source;
    EXPECT_EQ(data.DataSource(source)->DataSet()->Name(), dataset) << source;
  }

  // The sales, the product and the shift get their numbers from the engine, while the rows of
  // cupom1 and pdv2 name 1 and 2 outright. This works because nothing has been inserted into these
  // tables of the shop before.
  data.qru.SetSQLText(
      "INSERT INTO cupom (data, total) VALUES (CURRENT_DATE, 10);"
      "INSERT INTO cupom (data, total) VALUES (CURRENT_DATE, 20);"
      "INSERT INTO produtos (descricao, qtde) VALUES ('Arroz', 12);"
      "INSERT INTO cupom1 (numero, codigo, qtde) VALUES (1, 1, 1);"
      "INSERT INTO cupom1 (numero, codigo, qtde) VALUES (2, 8, 1);"
      "INSERT INTO cupom1 (numero, codigo, qtde) VALUES (2, 9, 3);"
      "INSERT INTO pdv (data_abertura) VALUES (CURRENT_DATE);"
      "INSERT INTO pdv2 (numero, forma, valor_contado) VALUES (1, 'DINHEIRO', 50)");
  data.qru.ExecSQL();
  // The tables were opened before the query inserted these rows, so they are refreshed to see
  // them. The product table is among them because the items fetch their description and stock from
  // it.
  data.Table("tblprod")->Refresh();
  rovida::TROVIDATable& sales = *data.Table("tblcupom");
  rovida::TROVIDATable& items = *data.Table("tblcupom1");
  sales.Refresh();
  items.Refresh();
  // Returns the product codes of the items visible under the current sale. At Eof the last row
  // visited is still the current one, so the lookups below read the only item of sale 1.
  auto codes = [&] {
    std::vector<std::int32_t> values;
    for (items.First(); !items.Eof(); items.Next()) values.push_back(items.FieldByName("codigo").AsInteger());
    return values;
  };
  sales.First();
  EXPECT_EQ(codes(), std::vector<std::int32_t>{1});
  // Lookup fields fetch from the product; calculated ones wait for the display rules.
  EXPECT_EQ(items.FieldByName("descricao").AsString(), "Arroz");
  EXPECT_DOUBLE_EQ(items.FieldByName("estoque_atual").AsFloat(), 12);
  EXPECT_EQ(items.FieldByName("valor_liquido_total").FieldKind(), platform::TFieldKind::fkCalculated);
  // Moving the master is enough to change the visible items from {1} to {8, 9}; the detail table
  // is neither refreshed nor reopened.
  sales.Next();
  EXPECT_EQ(codes(), (std::vector<std::int32_t>{8, 9}));
  rovida::TROVIDATable& shifts = *data.Table("tblpdv");
  rovida::TROVIDATable& counts = *data.Table("tblpdv2");
  shifts.Refresh();
  counts.Refresh();
  EXPECT_EQ(counts.IndexName(), "nuumero");
  EXPECT_EQ(counts.RecordCount(), 1);
  EXPECT_EQ(counts.FieldByName("forma").AsString(), "DINHEIRO");
  // The tables are closed before their rows are deleted by the query. The deletion names the same
  // five tables that the inserts filled.
  for (const auto& table : data.Tables()) table->Close();
  data.qru.SetSQLText("DELETE FROM cupom; DELETE FROM cupom1; DELETE FROM pdv; DELETE FROM pdv2; DELETE FROM produtos");
  data.qru.ExecSQL();
}

}  // namespace
}  // namespace app
