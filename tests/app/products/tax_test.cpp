// The tax data screen: its rows created and saved, the retained ICMS-ST
// worked out, "Aplicar a todos os produtos" with and without leave, and the
// benefit-code answer applied.
#include <gtest/gtest.h>

#include "app/products/product_codes.h"
#include "app/products/product_tax.h"
#include "tests/app/products/product_shop.h"

namespace app {
namespace {

// Opening the screen already inserts the prod6 row, while the prod9 row is written only by the
// save. novo_reforma_tributaria tells the save whether to insert that row or change it.
TEST(ProductTaxScreen, OpeningMakesTheEmptyRowAndTheSaveWritesBothRows) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA"});
  loja.Em(10);
  Tfrmdadosprod tela(*loja.produtos);
  tela.FormActivate();
  EXPECT_EQ(loja.Conta("select count(*) from prod6 where codigo=10"), 1);
  EXPECT_TRUE(tela.novo_reforma_tributaria);
  tela["edtcfop"].Text = "405";
  tela["edtcst_icms"].Text = "060";
  // The retained tax is not typed: the save stores 18% of 10,00, which is 1,8.
  tela["edtvbcstret"].Text = "10,00";
  tela["edtpst"].Text = "18";
  tela["edtinformacao_complementar"].Text = "D'AGUA";
  tela["edtcstcbs"].Text = "000";
  tela["edtaliqcbs"].Text = "0,9";
  tela["cbanp_tipo"].Checked = true;
  tela.btsalvarClick();
  EXPECT_TRUE(tela.Fechado());
  EXPECT_EQ(loja.Texto("select vICMSSTRet from prod6 where codigo=10"), "1,8");
  EXPECT_EQ(loja.Texto("select cfop from prod6 where codigo=10"), "405");
  EXPECT_EQ(loja.Texto("select anp_tipo from prod6 where codigo=10"), "1");
  EXPECT_EQ(loja.Texto("select informacao_complementar from prod6 where codigo=10"), "D'AGUA");
  EXPECT_EQ(loja.Texto("select aliqcbs from prod9 where codigo=10"), "0,9");
  // Opened again, the reform row is changed, not added.
  Tfrmdadosprod outra(*loja.produtos);
  outra.FormActivate();
  EXPECT_FALSE(outra.novo_reforma_tributaria);
  EXPECT_EQ(outra["edtvbcstret"].Text, "10,00");
  outra["edtaliqcbs"].Text = "1";
  outra.btsalvarClick();
  // The second save went to the existing row, so there is still one.
  EXPECT_EQ(loja.Conta("select count(*) from prod9"), 1);
  EXPECT_EQ(loja.Texto("select aliqcbs from prod9 where codigo=10"), "1");
}

// Without the confirmation or the right, the typed ICMS reaches no prod6 row, not even that of the
// open product. The prod9 row is written in all three cases, and only for product 10.
TEST(ProductTaxScreen, ApplyingToEveryProductNeedsTheQuestionAndTheRight) {
  struct TCaso {
    const char* nome;
    bool confirma;
    bool direito;
    // Serves as a switch for the checks below: 1 expects no row with ICMS 18, and 3 expects all
    // three products to have it.
    int linhas_prod6;
  };
  for (const auto& caso :
       {TCaso{"declined", false, true, 1}, TCaso{"right 110 refused", true, false, 1},
        TCaso{"applied", true, true, 3}}) {
    SCOPED_TRACE(caso.nome);
    TLojaProdutos loja;
    loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA"});
    loja.Produto({.codigo = 11, .barra = "7891000100110", .descricao = "SUCO"});
    loja.Produto({.codigo = 12, .descricao = "BOLO"});
    loja.Banco("insert into prod6(codigo,informacao_complementar) values(11,'VELHA')");
    if (!caso.direito) {
      // Rights asked for, and the supervisor's log-in cancelled.
      loja.Banco("update sistema set PEDIR_SENHA=true");
      loja.principal->login.Usuario_principal_codigo = 999;
    }
    loja.Em(10);
    Tfrmdadosprod tela(*loja.produtos);
    tela.FormActivate();
    tela["edticms"].Text = "18";
    tela["edtcstcbs"].Text = "000";
    tela["cbaplicar_todos"].Checked = true;
    loja.dialogs.Answer(kFormAlerta, caso.confirma ? TDialogAnswer::Ok() : TDialogAnswer::Escape());
    tela.btsalvarClick();
    EXPECT_EQ(loja.Conta("select count(*) from prod6 where icms=18"),
              caso.linhas_prod6 == 1 ? 0 : 3);
    EXPECT_EQ(loja.Conta("select count(*) from prod9"), 1);
    EXPECT_EQ(loja.Texto("select codigo from prod9"), "10");
    // Applying the data to the other products must not move the current record.
    EXPECT_EQ(*loja.produtos->CodigoAtual(), 10);
    if (caso.linhas_prod6 == 3) {
      // Applying replaces the old text 'VELHA' with the screen's empty one, and product 12, which
      // had no tax row, gets one.
      EXPECT_EQ(loja.Texto("select informacao_complementar from prod6 where codigo=11"), "");
      EXPECT_EQ(loja.Conta("select count(*) from prod6 where codigo=12"), 1);
    }
  }
}

TEST(ProductTaxScreen, TheBenefitAnswerLineFillsCodeAndDeferral) {
  // The code ends at the bar and the percentage at the following blank; 33,33 is then written with
  // five decimals. A line without a bar gives no result.
  const auto b = LerLinhaCBenef("SP123456|33,33 Qt.12");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->codigo, "SP123456");
  EXPECT_EQ(b->diferimento, "33,33000");
  EXPECT_FALSE(LerLinhaCBenef("SP123456 33,33"));
  EXPECT_DOUBLE_EQ(ICMSSTRetido(10, 18), 1.8);
  // 17% of 3.33 is 0.5661, rounded to 0.57.
  EXPECT_DOUBLE_EQ(ICMSSTRetido(3.33, 17), 0.57);
}

// Both look-ups end with the same message, so the list must hold it twice, and the typed code
// stays as it was.
TEST(ProductTaxScreen, LookUpsWithoutAnAnswerLeaveTheFields) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA"});
  loja.Em(10);
  Tfrmdadosprod tela(*loja.produtos);
  tela.FormActivate();
  tela["edtcbenef"].Text = "X1";
  tela.btcbenefClick();
  tela.btstretidoClick();
  EXPECT_EQ(tela["edtcbenef"].Text, "X1");
  EXPECT_EQ(loja.Alertas(), (std::vector<std::string>{
                                "Não foi encontrada ocorrências no servidor para este produto !",
                                "Não foi encontrada ocorrências no servidor para este produto !"}));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(ProductCestPicker, SeveralCestOfAnNcmAreChosenAndEscLeavesNone) {
  TLojaProdutos loja;
  // The table is emptied first, so that the picker has just the two rows below to offer.
  loja.Banco("delete from cest");
  loja.Banco("insert into cest(CEST,NCM,CONTEUDO) values('0300100','22011000','AGUA MINERAL')");
  loja.Banco("insert into cest(CEST,NCM,CONTEUDO) values('0300200','22011000','AGUA GASEIFICADA')");
  // The picked index counts from 0, so 1 is the second row, 0300200. Leaving with Esc returns an
  // empty text and does not fall back to the first row.
  loja.dialogs.Answer("Tfrmbuscacest", TDialogAnswer::Picked(1));
  EXPECT_EQ(loja.produtos->buscas.BuscaCEST("22011000"), "0300200");
  loja.dialogs.Answer("Tfrmbuscacest", TDialogAnswer::Escape());
  EXPECT_EQ(loja.produtos->buscas.BuscaCEST("22011000"), "");
}

}  // namespace
}  // namespace app
