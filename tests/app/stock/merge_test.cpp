/*
 * Tests merging duplicate products into one. Products are marked one at a time from the current
 * row of the product table into tblaglutinar, then the table is moved to the target and the merge
 * is run; it asks for right 111, then for confirmation. It adds up the stocks, points the rows of
 * other tables at the target and deletes the duplicates within one transaction. A refusal or a
 * failure must leave both the stocks and the list as they were.
 */
#include <gtest/gtest.h>

#include "app/core/lookups/module_parts.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/login_dialog.h"
#include "app/core/startup/user_passwords.h"
#include "app/stock/product_merge.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

class AglutinarProdutos : public ::testing::Test {
 protected:
  // Creates the supervisor that Gerente logs in, with the password stored as its hash and right
  // 111 granted. The list table must be open before the merge object uses it.
  void SetUp() override {
    loja.Banco(
        "insert into usuarios (codigo,nome,usuario,senha) values (40,'GERENTE','GERENTE',:s)",
        {{"s", HashDaSenha("g3r")}});
    loja.Banco("insert into acesso values (40,1)");
    loja.Banco("insert into acesso values (40,111)");
    Produto(1, "7891000100103", 10);
    Produto(2, "7891000100110", 3);
    Produto(3, "7891000100127", 4.5);
    loja.Banco(
        "update produtos set ref='ALVO',descricao='CAFE 500G',linha='MERCEARIA',marca='BOM' where "
        "codigo=1");
    lista().Open();
  }
  // Hides nothing of the shop's own Produto; it adds the barcode and unit, since a product without
  // a valid barcode cannot be marked.
  void Produto(int codigo, const std::string& barra, double qtde) {
    loja.Produto({.codigo = codigo, .qtde = qtde});
    loja.Banco("update produtos set barra=:b,un='UN' where codigo=:c",
               {{"b", barra}, {"c", std::int64_t{codigo}}});
  }
  rovida::TROVIDATable& prod() { return Componente(loja.Dados(), "tblprod"); }
  rovida::TROVIDATable& lista() { return *dmbalc->Tabela("tblaglutinar"); }
  // The merge works on the table's current row, so this chooses the product for the next Adicionar
  // or Aglutinar. The ASSERT leaves only this helper, not the test that called it.
  void Em(int codigo) {
    auto& t = prod();
    if (!t.Active()) t.Open();
    ASSERT_TRUE(t.Locate("codigo", platform::TVariant(codigo), 0));
  }
  // The supervisor's log-in for right 111.
  void Gerente(bool Autoriza = true) {
    loja.dialogs.On(kFormSenha, [Autoriza](const TDialogRequest& r) {
      if (!Autoriza) return TDialogAnswer::Escape();
      auto& form = ModelOf<TSenhaController>(r);
      form.SetUsuario("GERENTE");
      form.Tecla(TTeclaSenha::Enter);
      if (!form.Fechado()) {
        form.SetSenha("g3r");
        form.Tecla(TTeclaSenha::Enter);
      }
      return TDialogAnswer{.Confirmed = form.Autorizado()};
    });
  }
  TAglutinacao merge() { return TAglutinacao(*loja.principal, prod(), lista()); }
  TLojaEstoque loja;
};

// Each table gets a row that shows how it is treated. Sales, budgets, assemblies and compositions
// change to code 1; the tax row of product 2 in prod6 is deleted, while the prod7 row of product 3
// moves to the target.
TEST_F(AglutinarProdutos, TwoDuplicatesFoldIntoTheTarget) {
  loja.Banco("insert into cupom1(numero,codigo,qtde,barra) values(1,2,1,'7891000100110')");
  loja.Banco("insert into pre1(numero,codigo,ref,descricao) values(1,3,'X','OUTRO')");
  // Product 2 is a pack of the target itself. Changed to code 1 it would contain itself, so this
  // row has to disappear, while 50 simply gets 1 as its base.
  loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(2,1,6)");
  loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(50,3,12)");
  loja.Banco("insert into prod2(codigo,codigo_da_composicao,qtde) values(51,2,1)");
  loja.Banco("insert into prod6(codigo,cst_icms) values(2,'000')");
  loja.Banco("insert into prod7(codigo) values(3)");
  loja.Banco("insert into manufatura(codigo) values(2)");
  loja.Banco("insert into cupom4(codigo,codigo_da_composicao) values(51,2)");
  auto m = merge();
  Em(2);
  m.Adicionar();
  Em(3);
  m.Adicionar();
  // A sale since the list was made: the stock now counts.
  loja.Banco("update produtos set qtde=4 where codigo=3");
  Em(1);
  Gerente();
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  m.Aglutinar();
  // 10 + 3 + 4 = 17, using the 4 in the database at the time of the merge and not the 4,5 present
  // when product 3 was marked.
  EXPECT_EQ(loja.Estoque(1), "17");
  EXPECT_EQ(loja.Estoque(2), "none");
  EXPECT_EQ(loja.Estoque(3), "none");
  // The receipt item changes its code but keeps the barcode that was sold.
  EXPECT_EQ(loja.Linhas("select codigo,barra from cupom1"),
            (std::vector<std::string>{"1|7891000100110"}));
  // A budget item also takes over the target's reference, description, group and brand.
  EXPECT_EQ(loja.Linhas("select codigo,ref,descricao,grupo,marca from pre1"),
            (std::vector<std::string>{"1|ALVO|CAFE 500G|MERCEARIA|BOM"}));
  EXPECT_EQ(loja.Linhas("select codigo,codigo_da_composicao from prod1 order by codigo"),
            (std::vector<std::string>{"50|1"}));
  EXPECT_EQ(loja.Linhas("select codigo,codigo_da_composicao from prod2"),
            (std::vector<std::string>{"51|1"}));
  EXPECT_EQ(loja.Conta("prod6"), 0);
  EXPECT_EQ(loja.Linhas("select codigo from prod7"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(loja.Linhas("select codigo from manufatura"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(loja.Linhas("select codigo,codigo_da_composicao from cupom4"),
            (std::vector<std::string>{"51|1"}));
  EXPECT_TRUE(lista().IsEmpty());
  EXPECT_EQ(prod().FieldByName("codigo").AsInteger(), 1);
}

TEST_F(AglutinarProdutos, RefusalsLeaveEverything) {
  auto m = merge();
  // F11 with an empty list: nothing, no message.
  Em(1);
  Gerente();
  m.Aglutinar();
  EXPECT_TRUE(loja.Alertas().empty());
  // An invalid barcode, then a code twice.
  loja.Banco("update produtos set barra='123' where codigo=3");
  // Closing the table makes Em open it again, so the current row has the changed barcode.
  prod().Close();
  Em(3);
  m.Adicionar();
  EXPECT_EQ(loja.Alertas().back(), "O cadastro selecionado para aglutinar está incompleto !");
  Em(2);
  m.Adicionar();
  m.Adicionar();
  // Product 2 is still the current row here, so the merge that follows finds its own target in the
  // list.
  EXPECT_EQ(loja.Alertas().back(), "O cadastro já foi selecionado para a operação !");
  // The target in the list.
  m.Aglutinar();
  EXPECT_EQ(loja.Alertas().back(), "Aglutinação não permitida com produto marcado para exclusão !");
  // Passwords off still asks for right 111.
  Em(1);
  Gerente(false);
  m.Aglutinar();
  EXPECT_EQ(loja.Alertas().back(),
            "Usuário não autorizado a realizar a operação ou aglutinação não permitida !");
  // The log-in request carries the number of the right in Kind.
  EXPECT_EQ(loja.dialogs.Shown(kFormSenha).back().Kind, 111);
  EXPECT_EQ(loja.Estoque(2), "3");
  // Only product 2 got into the list: the invalid barcode and the repeated code added no row.
  EXPECT_EQ(lista().RecordCount(), 1);
}

// The exception must reach the caller, but not before the transaction has been closed. Stocks of
// 10 and 3 show that nothing of the merge was kept, and the list stays so that the user can repeat
// it.
TEST_F(AglutinarProdutos, AFailureRollsBackAndKeepsTheList) {
  auto m = merge();
  Em(2);
  m.Adicionar();
  Em(1);
  Gerente();
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  // A table the merge writes is gone: the statement fails.
  loja.Banco("drop table transf1");
  EXPECT_ANY_THROW(m.Aglutinar());
  EXPECT_FALSE(loja.Dados().dbdados.InTransaction());
  EXPECT_EQ(loja.Estoque(1), "10");
  EXPECT_EQ(loja.Estoque(2), "3");
  EXPECT_EQ(lista().RecordCount(), 1);
}

}  // namespace
}  // namespace app
