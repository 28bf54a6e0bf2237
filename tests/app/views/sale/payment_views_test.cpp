// Pictures of the payment screen, the store-credit screen, the change
// screen and the drawer's screen with fixture data, drawn by the screens'
// window offscreen, for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/sale/cash/cash_operations.h"
#include "app/sale/cash/change_screen.h"
#include "app/sale/payment/credit_screen.h"
#include "app/sale/payment/instalment_plans.h"
#include "app/views/finance/customer_views.h"
#include "tests/app/sale/payment/payment_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app {
namespace {

// Drives the payment, store-credit, change and drawer screens through their logic objects and
// pictures each one in the common register view. The tests seed the shop, activate or open a
// screen, set its fields by name and hand it to Retrato, which starts the Qt application before it
// makes the widget. Retrato only borrows the screen, so a test can go on checking its state
// afterwards.
void Retrato(TTelaCadastro& Tela, const std::string& Nome, int Largura, int Altura) {
  test_support::TestApplication();
  views::TVistaCadastro vista(Tela);
  vista.resize(Largura, Altura);
  vista.show();
  QApplication::processEvents();
  EXPECT_FALSE(test_support::SavePicture(vista, Nome).empty()) << Nome;
}

TEST(PaymentViews, PaymentScreenWithTwoLinesAndACharge) {
  TLojaPagamento loja;
  // The discount and the plan are stored before Abrir, so they are already in the database when
  // the screen opens.
  loja.Banco("update formas set percentual_desconto_forma=5 where descricao='CARTAO DE DEBITO'");
  loja.Banco(
      "insert into desdobra (descricao,parcelas,tipo,vencimento_dia,forma) values ('3X "
      "MENSAL',3,1,10,1)");
  loja.principal->Venda_cliente.nome = "MARIA DA SILVA";
  auto tela = loja.Abrir(128.40);
  loja.Digita(*tela, "40t");
  loja.Digita(*tela, "10+");
  Retrato(*tela, "payment_screen", 900, 640);
  // After both entries the sale of 128.40 is still open and the payment grid holds one row. The
  // picture is taken first, so it is there to look at even when these checks fail.
  EXPECT_FALSE(tela->Fechado());
  EXPECT_EQ((*tela)["dbgridpgto"].Rows.size(), 1u);
}

TEST(PaymentViews, StoreCreditScreen) {
  TLojaPagamento loja;
  // The plan has four instalments and the down payment counts as one of them, with no interest to
  // change the amounts.
  TPlanoParcelamento plano{.codigo = 3,
                           .descricao = "CREDIARIO 4X",
                           .parcelas = 4,
                           .forma = 1,
                           .tipo = 1,
                           .vencimento_dia = 10,
                           .com_entrada = true,
                           .juro = 0};
  Tfrmentrada tela(loja.Dados(), plano, 100.00);
  tela.FormActivate();
  tela["edtvalor"].Text = "10,00";
  // The amount is put into the field as text with a decimal comma, and the focus then moves to
  // another field before the instalments are read.
  tela.SetFocus("edtjuro");
  ASSERT_EQ(tela.Parcelas().size(), 4u);
  // With 10 paid down, the other three instalments share 100 - 10 = 90, which is 30 each. Index 0
  // is the down payment, and the size check above guards the index.
  EXPECT_DOUBLE_EQ(tela.Parcelas()[1].valor, 30.00);
  Retrato(tela, "store_credit_screen", 720, 520);
}

TEST(PaymentViews, ChangeAndDrawerScreens) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into cupom (numero,data,codigo,movimento,total) values (42,'2026-03-07',1,9,20)");
  // The two card payments make 15 + 10 = 25 against a receipt total of 20, which is where the
  // change of 5.00 passed to the screen comes from. Keep the three amounts in step.
  loja.Banco("insert into cupom2 (numero,forma,valor) values (42,'CARTAO DE DEBITO',15)");
  loja.Banco("insert into cupom2 (numero,forma,valor) values (42,'CARTAO DE CREDITO',10)");
  Tfrmtroco troco(*loja.principal, 42, 5.00);
  troco.FormActivate();
  // The screen supplies its own height, read here after FormActivate has run.
  Retrato(troco, "change_screen", 520, troco.Altura);
  Tfrmsangria sangria(*loja.principal);
  sangria.FormActivate();
  // The fields are filled after FormActivate, so nothing that activation does to them can undo the
  // values in the picture.
  sangria["edtforma"].Text = "DINHEIRO";
  sangria["edtvalor"].Text = "50,00";
  Retrato(sangria, "withdrawal_screen", 838, 287);
}

}  // namespace
}  // namespace app
