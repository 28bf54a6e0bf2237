/*
 * Exercises the two stock count buttons of the sale screen, which work on the sale list. One sets
 * each listed product's stock to the listed quantity, the other adds the quantity to it; both ask
 * first, write an inventario row per item under a shared batch and then empty the list. Refused or
 * declined operations must leave the stock, inventario and the list untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/stock/stock_counts.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

class ContagemEstoque : public ::testing::Test {
 protected:
  // The answer is scripted before the click because the question is asked while the click runs.
  // Tests that expect a refusal click the button directly.
  void Clicar(const char* Botao) {
    loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
    loja.tela->Click((*loja.tela)[Botao]);
  }
  // Ordering by codigo keeps the comparison independent of the order in which the rows were
  // written.
  std::vector<std::string> Inventario() {
    return loja.Linhas(
        "select codigo,ref,descricao,marca,qtde_anterior,qtde_atual,custo,venda,terminal,tipo,lote "
        "from inventario order by codigo");
  }
  TLojaEstoque loja;
};

TEST_F(ContagemEstoque, TheAdjustSetsEveryStockUnderOneBatch) {
  loja.Produto({.codigo = 1, .qtde = 7, .marca = "ACME", .custo = 2});
  loja.Produto({.codigo = 2, .qtde = 4});
  loja.Produto({.codigo = 3, .qtde = 1, .apagado = true});
  loja.Item({.codigo = 1, .qtde = 5, .valor = 3, .ref = "R1", .descricao = "CAFE"});
  // A listed quantity of zero is a valid count: it sets the stock from 4 to 0 and still writes a
  // row.
  loja.Item({.codigo = 2, .qtde = 0, .valor = 1});
  loja.Item({.codigo = 3, .qtde = 2, .valor = 1});
  loja.venda->obs_linha_1 = "NOTA";
  Clicar("btinventario");
  EXPECT_EQ(loja.Estoque(1), "5");
  EXPECT_EQ(loja.Estoque(2), "0");
  // A deleted product is set too, but counted from 0.
  EXPECT_EQ(loja.Estoque(3), "2");
  // Brand and cost come from the product, the sale price from the listed value: item 1 has cost 2
  // and price 3. A ref or brand left unset reads back as null. The batch ends in 250307140509045,
  // the shop's fixed moment to the millisecond, so it can be compared literally; tipo is 0 for the
  // adjust.
  EXPECT_EQ(Inventario(), (std::vector<std::string>{
                              "1|R1|CAFE|ACME|7|5|2|3|CAIXA01|0|50745250307140509045",
                              "2|null|ITEM|null|4|0|0|1|CAIXA01|0|50745250307140509045",
                              "3|null|ITEM|null|0|2|0|1|CAIXA01|0|50745250307140509045",
                          }));
  EXPECT_EQ(loja.dialogs.Shown(kFormAlerta).back().Text(0),
            "Deseja redefinir o estoque e valor dos produtos selecionados ?!");
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
  // The note typed for the sale is cleared together with the list.
  EXPECT_TRUE(loja.venda->obs_linha_1.empty());
}

TEST_F(ContagemEstoque, TheAdditiveAddsAndAnEmptyStockStartsAtZero) {
  loja.Produto({.codigo = 1, .qtde = 7});
  loja.Produto({.codigo = 2, .estoque_nulo = true});
  loja.Produto({.codigo = 5, .qtde = 1});
  loja.Embalagem(5, 1, 12);
  loja.Item({.codigo = 1, .qtde = 3, .valor = 2});
  loja.Item({.codigo = 2, .qtde = 4, .valor = 2});
  loja.Item({.codigo = 5, .qtde = 1, .valor = 2});
  Clicar("btinventario_aditivo");
  // 7 plus 3 listed. The pack of 12 of this same product is also listed, yet adds nothing here.
  EXPECT_EQ(loja.Estoque(1), "10");
  EXPECT_EQ(loja.Estoque(2), "4");
  // A pack is counted as itself.
  EXPECT_EQ(loja.Estoque(5), "2");
  // In the additive, qtde_atual holds the quantity counted and not the resulting stock: product 1
  // shows 7 and 3, while its stock becomes 10. The null stock is recorded as a previous quantity
  // of 0, and tipo is 1.
  EXPECT_EQ(
      loja.Linhas(
          "select codigo,qtde_anterior,qtde_atual,tipo,lote from inventario order by codigo"),
      (std::vector<std::string>{"1|7|3|1|50745250307140509045", "2|0|4|1|50745250307140509045",
                                "5|1|1|1|50745250307140509045"}));
  EXPECT_EQ(loja.dialogs.Shown(kFormAlerta).back().Text(0),
            "Deseja adicionar a quantidade do estoque e valor dos produtos selecionados ?!");
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
}

// The three refusals run in one shop, so the checks at the end cover them together. The single
// item must still be in the list, ready for another try.
TEST_F(ContagemEstoque, RefusalsAndADeclinedQuestionChangeNothing) {
  loja.Produto({.codigo = 1, .qtde = 7});
  // An empty list.
  for (const char* botao : {"btinventario", "btinventario_aditivo"}) {
    loja.tela->Click((*loja.tela)[botao]);
    EXPECT_EQ(loja.Alertas().back(), "Não foi selecionado nenhum produto para a operação !!");
  }
  loja.Item({.codigo = 1, .qtde = 3});
  // The question declined.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Escape());
  loja.tela->Click((*loja.tela)["btinventario"]);
  // Without right 50 (passwords on, nobody authorises).
  loja.Banco("update sistema set PEDIR_SENHA=true");
  for (const char* botao : {"btinventario", "btinventario_aditivo"}) {
    loja.tela->Click((*loja.tela)[botao]);
    EXPECT_EQ(loja.Alertas().back(), "Usuário não autorizado a efetuar a operação (50) !");
  }
  EXPECT_EQ(loja.Estoque(1), "7");
  EXPECT_EQ(loja.Conta("inventario"), 0);
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 1);
}

// An apostrophe in the reference, description or brand must neither break the statement that
// writes the row nor be changed on the way.
TEST_F(ContagemEstoque, QuotedTextsReachTheRowsUnchanged) {
  loja.Produto({.codigo = 1, .qtde = 7, .marca = "D'AVILA"});
  loja.Item({.codigo = 1, .qtde = 1, .ref = "A'1", .descricao = "PAO D'AGUA"});
  Clicar("btinventario_aditivo");
  EXPECT_EQ(loja.Linhas("select ref,descricao,marca from inventario"),
            (std::vector<std::string>{"A'1|PAO D'AGUA|D'AVILA"}));
  EXPECT_EQ(loja.Estoque(1), "8");
}

}  // namespace
}  // namespace app
