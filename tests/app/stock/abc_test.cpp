/*
 * Checks the filters of the ABC curve screen against five rows written to movabc. Each test builds
 * the screen on the data of a new shop and activates it, which fills the grid. A change to brand,
 * line or curve counts only once btaplicarClick has run; then the filter text and the codes in the
 * grid are compared.
 */
#include <gtest/gtest.h>

#include "app/core/forms/keys.h"
#include "app/stock/abc_viewer.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

class CurvaABC : public ::testing::Test {
 protected:
  void SetUp() override {
    // ACME LTDA and BEBIDAS QUENTES extend the names of other rows, so a filter by exact name
    // would miss row 1.
    Linha(1, "ACME LTDA", "BEBIDAS QUENTES", 50, "A");
    Linha(2, "ACME", "MERCEARIA", 80, "A");
    Linha(3, "ACME", "BEBIDAS", 92, "B");
    Linha(4, "OUTRA", "BEBIDAS", 97, "C");
    Linha(5, "OUTRA", "LIMPEZA", 100, "C");
  }
  void Linha(int codigo, const std::string& fabrica, const std::string& grupo, double acumulado,
             const std::string& curva) {
    loja.Local(
        "insert into "
        "movabc(codigo,descricao,fabrica,grupo_descricao,vendas_percentual_acumulado,curva) "
        "values(:c,'PRODUTO',:f,:g,:a,:curva)",
        {{"c", std::int64_t{codigo}},
         {"f", fabrica},
         {"g", grupo},
         {"a", acumulado},
         {"curva", curva}});
  }
  // The product code is the first column of the grid.
  std::vector<std::string> Codigos(const Tfrmabc& tela) {
    std::vector<std::string> c;
    for (const auto& r : tela.dbgridabc.Rows) c.push_back(r[0]);
    return c;
  }
  TLojaEstoque loja;
};

TEST_F(CurvaABC, TheFiltersAndTheirTexts) {
  Tfrmabc tela(loja.Dados());
  tela.FormActivate();
  // "T - Tudo", no brand, no line: every row, in classification order.
  EXPECT_EQ(tela.Filtro(), "");
  EXPECT_EQ(Codigos(tela), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // One colour for each row, by its curve: green for A, blue for B, maroon for C.
  EXPECT_EQ(tela.Cores(), (std::vector<std::string>{"green", "green", "blue", "maroon", "maroon"}));
  tela.edtclasse.Text = "ACME";
  tela.rgcurva.ItemIndex = 1;
  tela.btaplicarClick();
  EXPECT_EQ(tela.Filtro(), "fabrica like 'ACME%' and curva='B'");
  EXPECT_EQ(Codigos(tela), (std::vector<std::string>{"3"}));
  tela.edtclasse.Text.clear();
  tela.edtlinha.Text = "BEBIDAS";
  // Index 3 is the choice of all curves, so the filter has no curva condition and only the line
  // remains.
  tela.rgcurva.ItemIndex = 3;
  tela.btaplicarClick();
  EXPECT_EQ(tela.Filtro(), "grupo_descricao like 'BEBIDAS%'");
  EXPECT_EQ(Codigos(tela), (std::vector<std::string>{"1", "3", "4"}));
  // A quote never reaches the filter.
  tela.edtclasse.Text = "AC'ME";
  tela.edtlinha.Text.clear();
  tela.rgcurva.ItemIndex = 0;
  tela.btaplicarClick();
  EXPECT_EQ(tela.Filtro(), "fabrica like 'ACME%' and curva='A'");
  EXPECT_EQ(Codigos(tela), (std::vector<std::string>{"1", "2"}));
}

TEST_F(CurvaABC, FTenGoesToTheBrandField) {
  Tfrmabc tela(loja.Dados());
  tela.FormActivate();
  tela.KeyDown(vk::F(10));
  EXPECT_EQ(tela.Focado(), &tela.edtclasse);
  // Moving to the brand field applies no filter, so all five rows stay.
  EXPECT_EQ(tela.dbgridabc.Rows.size(), 5u);
}

}  // namespace
}  // namespace app
