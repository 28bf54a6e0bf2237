/*
 * Tests the form that edits one item of the sale list. Saving recomputes the item's discount, net
 * price and totals in vendanfce from the typed quantity, price and discount percentage. Which
 * fields can be changed depends on the user's right, and invalid data keeps the form open and the
 * row as it was.
 */
#include <gtest/gtest.h>

#include "app/stock/item_edit.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

// The discount is a percentage of the unit price: 10% of 4,00 is 0,40, leaving 3,60. For 2,5 units
// the net total is 9,00 and the gross total 10,00.
TEST(EdicaoItemVenda, QuantityValueAndDiscountRecomputeTheItem) {
  TLojaEstoque loja;
  loja.Item({.codigo = 1, .qtde = 1, .valor = 3});
  Tfrmedtitemvenda tela(loja.Dados(), 1);
  tela.FormActivate();
  EXPECT_TRUE(tela.edtcusto.Enabled);
  tela.edtqtde.Text = "2,5";
  tela.edtcusto.Text = "4,00";
  tela.edtdesconto.Text = "10";
  tela.btsalvarClick();
  EXPECT_TRUE(tela.Fechado());
  const std::string linha =
      TConsulta(loja.Dados().dblocal).Texto({"select qtde from vendanfce", {}});
  EXPECT_EQ(linha, "2,5");
  TConsulta c(loja.Dados().dblocal);
  auto& q = c.Abrir(
      {"select "
       "deconto_valor,valor_liq_unitario,total_liquido,total_bruto,qtde_de_unidades_vendidas "
       "from vendanfce",
       {}});
  EXPECT_DOUBLE_EQ(q.FieldByName("deconto_valor").AsFloat(), 0.4);
  EXPECT_DOUBLE_EQ(q.FieldByName("valor_liq_unitario").AsFloat(), 3.6);
  EXPECT_DOUBLE_EQ(q.FieldByName("total_liquido").AsFloat(), 9.0);
  EXPECT_DOUBLE_EQ(q.FieldByName("total_bruto").AsFloat(), 10.0);
  EXPECT_DOUBLE_EQ(q.FieldByName("qtde_de_unidades_vendidas").AsFloat(), 2.5);
  q.Close();
}

TEST(EdicaoItemVenda, WithoutRightSevenOnlyTheQuantityAndNothingBelowZero) {
  TLojaEstoque loja;
  loja.Item({.codigo = 1, .qtde = 1, .valor = 3});
  // Password asking is switched on before the form is made and activated, because the fields are
  // checked straight after that.
  loja.Banco("update sistema set PEDIR_SENHA=true");
  Tfrmedtitemvenda tela(loja.Dados(), 1);
  tela.FormActivate();
  EXPECT_FALSE(tela.edtcusto.Enabled);
  EXPECT_FALSE(tela.edtdesconto.Enabled);
  EXPECT_TRUE(tela.edtqtde.Enabled);
  // Zero is already refused, not just a negative quantity, and the row keeps its 1.
  tela.edtqtde.Text = "0";
  tela.btsalvarClick();
  EXPECT_FALSE(tela.Fechado());
  EXPECT_EQ(loja.Alertas().back(), "Falta dados para salvar o registro !");
  EXPECT_EQ(TConsulta(loja.Dados().dblocal).Texto({"select qtde from vendanfce", {}}), "1");
}

}  // namespace
}  // namespace app
