// The add-on link editor: links added once, removed after the question;
// an empty catalogue and a missing link refused with their messages.
#include <gtest/gtest.h>

#include "app/products/product_addons.h"
#include "tests/app/products/product_shop.h"

namespace app {
namespace {

// Drives the editor through its click handlers and checks the alerts, the two grids and the prod3
// table that holds the links. A screen opened on an empty catalogue comes first; a second one is
// built after the add-ons are inserted.
TEST(ProductAddOns, LinksAreAddedOnceAndRemovedAfterTheQuestion) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .descricao = "PIZZA", .venda = 40});
  loja.Em(10);
  Tfrmcomplprod vazio(*loja.produtos);
  vazio.FormActivate();
  vazio.btadicionarClick();
  vazio.btexcluirClick();
  EXPECT_EQ(loja.Alertas(),
            (std::vector<std::string>{"Nenhum complemento cadastrado !",
                                      "Nenhum complemento selecionado para excluir !"}));
  loja.Banco("insert into complementos(descricao,valor,atalho) values('BORDA RECHEADA',8,'B')");
  loja.Banco("insert into complementos(descricao,valor,atalho) values('AZEITONA',2,'A')");
  Tfrmcomplprod tela(*loja.produtos);
  tela.FormActivate();
  tela.btadicionarClick();
  // Adding moves the catalogue on to the next row, so the test goes back to row 0 to try the same
  // add-on twice.
  EXPECT_EQ(tela["dbgridcatalogo"].Row, 1);
  tela["dbgridcatalogo"].Row = 0;
  tela.btadicionarClick();
  EXPECT_EQ(loja.Alertas().back(), "O complemento selecionado já está vinculado ao produto !");
  EXPECT_EQ(loja.Conta("select count(*) from prod3 where codigo_produto=10 and acao=0"), 1);
  ASSERT_EQ(tela["dbgridvinculos"].Rows.size(), 1u);
  EXPECT_EQ(tela["dbgridvinculos"].Rows[0][1], "BORDA RECHEADA");
  // The answer has to be queued before the click, which asks its question while it runs.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  tela.btexcluirClick();
  EXPECT_EQ(loja.Alertas().back(), "O complemento selecionado será excluído !");
  EXPECT_EQ(loja.Conta("select count(*) from prod3"), 0);
  // Only the link goes; both add-ons stay in the catalogue.
  EXPECT_EQ(loja.Conta("select count(*) from complementos"), 2);
}

}  // namespace
}  // namespace app
