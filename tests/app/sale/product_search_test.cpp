// The search filters of the code field: the words typed find products and
// customers, and a quote typed stays inside the literal.
#include <gtest/gtest.h>

#include "app/core/lookups/filter_text.h"
#include "app/sale/product_search.h"
#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

// Tests the search filters twice over: first as exact text, then by the rows they leave in a small
// shop's tables. The helper applies a filter by reopening the table with it, then counts by
// walking from First to Eof, and reopens the table once more before returning.
int Filtrados(Tdm& Dados, const char* Tabela, const std::string& Filtro) {
  auto& t = *Dados.Table(Tabela);
  ReabreComFiltro(t, Filtro);
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) ++n;
  ReabreComFiltro(t, "");
  return n;
}

TEST(SaleSearchFilters, TheFiltersAsTheCodeFieldBuildsThem) {
  // Each word gets its own star, so it matches as a prefix. One column holding the words is
  // enough, while the deleted-product condition stands outside the group of ors.
  EXPECT_EQ(Filtro_Pesquisa_Produto("AGUA MIN"),
            "apagado<>true and ((TEXTSEARCH ('AGUA* MIN*' in descricao)) or (TEXTSEARCH ('AGUA* "
            "MIN*' in ref)) or "
            "(TEXTSEARCH ('AGUA* MIN*' in barra)))");
  // The trailing blank adds no lone star after 8888*.
  EXPECT_EQ(Filtro_Pesquisa_Cliente("9999 8888 "),
            "cliente=true and TEXTSEARCH ('9999* 8888*' in dados)");
  // A star typed by the user is not doubled.
  EXPECT_EQ(Filtro_Pesquisa_Cliente("MARIA*"), "cliente=true and TEXTSEARCH ('MARIA*' in dados)");
  EXPECT_EQ(Filtro_Pesquisa_Produto("D'AGUA"),
            "apagado<>true and ((TEXTSEARCH ('D''AGUA*' in descricao)) or (TEXTSEARCH ('D''AGUA*' "
            "in ref)) or "
            "(TEXTSEARCH ('D''AGUA*' in barra)))");
}

TEST(SaleSearchFilters, TypedQuotesNeverAddConditions) {
  TLojaVenda loja;
  loja.Produto({.codigo = 10,
                .barra = "7891000100103",
                .ref = "AG1",
                .descricao = "AGUA MINERAL",
                .venda = 5});
  loja.Produto({.codigo = 11, .ref = "AR1", .descricao = "ARROZ TIPO 1", .venda = 4});
  loja.Produto({.codigo = 12, .ref = "OLHO", .descricao = "OLHO D'AGUA", .venda = 4});
  // Both prefixes must match: OLHO D'AGUA has AGU but no MIN, so only product 10 counts.
  EXPECT_EQ(Filtrados(loja.Dados(), "tblprod", Filtro_Pesquisa_Produto("AGU MIN")), 1);
  EXPECT_EQ(Filtrados(loja.Dados(), "tblprod", Filtro_Pesquisa_Produto("AR")), 1);
  EXPECT_EQ(Filtrados(loja.Dados(), "tblprod", Filtro_Pesquisa_Produto("7891000")), 1);
  // Were the typed quote to close the literal, 1=1 would let products through and the count would
  // not be 0.
  EXPECT_EQ(Filtrados(loja.Dados(), "tblprod",
                      Filtro_Pesquisa_Produto("x' in descricao)) or (1=1) or ((TEXTSEARCH ('x")),
            0);
  EXPECT_EQ(Filtrados(loja.Dados(), "tblcli",
                      Filtro_Pesquisa_Cliente("x' in dados) or (1=1) or TEXTSEARCH ('x")),
            0);
}

}  // namespace
}  // namespace app
