/*
 * Drives the payment screen as an operator would, by typed text, keys and clicks, against a test
 * shop whose dialogs are scripted. Each test prepares forms, plans, settings and customer in the
 * database or main form before opening the screen. Typed text is an amount followed by a command:
 * a form's shortcut letter, Enter, a percent sign or a plus. The outcome is read from the payment
 * record, the alerts raised and whether the screen closed. Closing alone does not mean paid, since
 * the record's ok flag tells a finished payment from an abandoned one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/base/date_routines.h"
#include "app/core/forms/screens.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/startup/login_dialog.h"
#include "app/sale/payment/credit_screen.h"
#include "app/sale/payment/payment_pickers.h"
#include "tests/app/sale/payment/payment_shop.h"

namespace app {
namespace {

constexpr const char* kInvalido = "Pagamento com valor inválido !";

// The picker answered with the row whose description is that form.
void Escolhe(TScriptedDialogs& Dialogs, const std::string& Form, const std::string& Forma) {
  // The handler searches every cell of the rows offered at that moment, so tests do not depend on
  // row order. A dialog that is no table picker, or a list without the form, is escaped as if the
  // operator gave up.
  Dialogs.On(Form, [Forma](const TDialogRequest& r) {
    auto* picker = dynamic_cast<TPickerTabela*>(r.Model);
    if (picker == nullptr) return TDialogAnswer::Escape();
    const auto linhas = picker->Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      if (std::find(linhas[i].begin(), linhas[i].end(), Forma) != linhas[i].end())
        return TDialogAnswer::Picked(static_cast<int>(i));
    return TDialogAnswer::Escape();
  });
}

// One amount typed against a sale of 50.00, with the route it is entered by and whether the
// password must be asked.
struct TCasoLimite {
  const char* nome;
  const char* digitado;
  bool botao;  // the first form button, else Enter
  bool pede_senha;
};

// For this sale Enter accepts up to 150.00, a change of 100.00, while a form button accepts up to
// 250.00. One cent more asks for the password on either route.
TEST(PaymentScreen, OverPaymentLimitsOfEnterAndOfTheFormButtons) {
  const TCasoLimite casos[] = {
      {"enter within", "150,00", false, false},
      {"enter over", "150,01", false, true},
      {"button within", "250,00", true, false},
      {"button over", "250,01", true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TLojaPagamento loja;
    loja.Banco("update sistema set PEDIR_SENHA=true");
    Escolhe(loja.dialogs, "Tfrmbuscaformacomdesconto", "DINHEIRO");
    // Escaping the password refuses the authorisation, so an amount over the limit must end in the
    // alert with no line added.
    loja.dialogs.On(kFormSenha, [](const TDialogRequest&) { return TDialogAnswer::Escape(); });
    auto tela = loja.Abrir(50.00);
    // These two checks make sure button 1 holds the cash form with no plan attached. Otherwise the
    // click below would test another path.
    ASSERT_EQ(tela->Plano_Do_Botao(1), 0);
    ASSERT_EQ((*tela)["btforma1"].Text, "DINHEIRO");
    if (c.botao) {
      loja.Digita(*tela, c.digitado);
      tela->Click((*tela)["btforma1"]);
    } else {
      // The carriage return is Enter with no form letter, so the form comes from the picker
      // scripted above.
      loja.Digita(*tela, std::string(c.digitado) + "\r");
    }
    const auto dialogos = loja.NovosDialogos();
    EXPECT_EQ(Tem(dialogos, kFormSenha), c.pede_senha);
    EXPECT_EQ(Tem(loja.NovosAlertas(), kInvalido), c.pede_senha);
    // Within the limit the cash line is taken and the change closes the screen.
    EXPECT_EQ(tela->Fechado(), !c.pede_senha);
    if (!c.pede_senha) {
      EXPECT_TRUE(tela->pagamentos.ok);
      ASSERT_EQ(tela->pagamentos.pagamentos.size(), 1u);
      EXPECT_EQ(tela->pagamentos.pagamentos[0].forma, "DINHEIRO");
      EXPECT_NEAR(tela->pagamentos.troco, TextoParaValor(c.digitado) - 50, 1e-9);
    } else {
      EXPECT_TRUE(tela->pagamentos.pagamentos.empty());
    }
  }
}

// 500 in cash for a sale of 50.00 means 450.00 of change. With the setting true the password is
// asked and the escape keeps the screen open; with it false the line is taken at once.
TEST(PaymentScreen, ShortcutLetterHonoursTheHighChangeSetting) {
  for (const bool limite : {false, true}) {
    TLojaPagamento loja;
    loja.Banco(std::string("update confignf set Permitir_Troco_Alto=") +
               (limite ? "true" : "false"));
    loja.dialogs.On(kFormSenha, [](const TDialogRequest&) { return TDialogAnswer::Escape(); });
    auto tela = loja.Abrir(50.00);
    loja.Digita(*tela, "500d");
    EXPECT_EQ(tela->Fechado(), !limite) << limite;
    EXPECT_EQ(Tem(loja.NovosDialogos(), kFormSenha), limite);
  }
}

// "10+" adds no line. It sets a percentage for the next one and raises the amount shown to 110,00.
// The operator then types the amount before the charge: 100 plus 10 % gives a net of 110.00, which
// settles the sale without change.
TEST(PaymentScreen, ChargePercentageOnTheNextLine) {
  TLojaPagamento loja;
  auto tela = loja.Abrir(100.00);
  loja.Digita(*tela, "10+");
  EXPECT_TRUE((*tela)["lbencargo"].Visible);
  EXPECT_EQ((*tela)["lbencargo"].Text, "Encargos 10%");
  EXPECT_EQ((*tela)["lbvalor"].Text, "R$ 110,00");
  loja.Digita(*tela, "100d");
  ASSERT_EQ(tela->pagamentos.pagamentos.size(), 1u);
  const TPgto& l = tela->pagamentos.pagamentos[0];
  EXPECT_DOUBLE_EQ(l.acrescimo_v, 10.00);
  EXPECT_DOUBLE_EQ(l.liquido, 110.00);
  EXPECT_DOUBLE_EQ(tela->pagamentos.encargo, 10.00);
  EXPECT_DOUBLE_EQ(tela->pagamentos.liquido, 110.00);
  EXPECT_DOUBLE_EQ(tela->pagamentos.saldo, 0);
  EXPECT_DOUBLE_EQ(tela->pagamentos.troco, 0);
  EXPECT_TRUE(tela->Fechado());
  // The percentage is used up by the line that carried it, so it cannot be charged again on a
  // following one.
  EXPECT_EQ(tela->acrescimo_percentual, 0);
  // Loaded back, the record keeps its totals.
  const TPagamento de_novo = Carregar_Pagamentos(tela->pagamentos);
  EXPECT_DOUBLE_EQ(de_novo.pagamento, 110.00);
  EXPECT_DOUBLE_EQ(de_novo.saldo, 0);
  EXPECT_DOUBLE_EQ(de_novo.troco, 0);
}

// One discount attempt. A trailing \x02 in digitado is not typed: it stands for pressing F2, which
// takes the number as an amount of money instead of a percentage.
struct TCasoDesconto {
  const char* nome;
  double bruto;
  const char* antes;  // typed before the discount
  const char* digitado;
  const char* alerta;  // empty: accepted
  double desconto;
};

// A discount has to leave something to pay: 80 off a net of 80.00 is refused just as 100 % is. In
// the store credit row the 30.00 already paid with that form blocks a later discount. Refused
// attempts must leave the discount at zero.
TEST(PaymentScreen, DiscountsOnTheTotal) {
  const TCasoDesconto casos[] = {
      {"percent", 80.00, "", "10%", "", 8.00},
      {"percent of 100", 80.00, "", "100%", "Desconto não permitido !", 0},
      {"absolute", 80.00, "", "5\x02", "", 5.00},
      {"absolute above the net", 80.00, "", "80\x02", "Desconto não permitido !", 0},
      {"store credit", 100.00, "30v", "10\x02",
       "Não é possível dar desconto no total em venda com forma de Pagamento do Convênio!", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TLojaPagamento loja;
    auto tela = loja.Abrir(c.bruto);
    loja.Digita(*tela, c.antes);
    loja.Marca();
    std::string texto = c.digitado;
    // Every row needs a non-empty digitado, because back() on an empty string is undefined.
    const bool f2 = texto.back() == '\x02';
    if (f2) texto.pop_back();
    loja.Digita(*tela, texto);
    if (f2) tela->KeyDown(vk::F(2));
    const auto alertas = loja.NovosAlertas();
    if (*c.alerta == 0) {
      EXPECT_TRUE(alertas.empty()) << (alertas.empty() ? "" : alertas[0]);
    } else {
      EXPECT_TRUE(Tem(alertas, c.alerta));
    }
    EXPECT_DOUBLE_EQ(tela->pagamentos.desconto, c.desconto);
  }
}

// 40 of 100 is paid, so OK reports the missing 60,00 in the alert's second text. The screen must
// stay usable afterwards, with the button enabled again and the remainder offered as the next
// amount.
TEST(PaymentScreen, OkWithABalanceLeftSaysWhatIsMissing) {
  TLojaPagamento loja;
  auto tela = loja.Abrir(100.00);
  loja.Digita(*tela, "40d");
  loja.Marca();
  tela->Click((*tela)["btok"]);
  const auto pedidos = loja.dialogs.Shown(kFormAlerta);
  ASSERT_FALSE(pedidos.empty());
  EXPECT_EQ(pedidos.back().Text(0), "Falta pagamento para completar a operação !");
  EXPECT_EQ(pedidos.back().Text(1), "R$ 60,00");
  EXPECT_FALSE(tela->Fechado());
  EXPECT_TRUE((*tela)["btok"].Enabled);
  EXPECT_EQ((*tela)["edtpgto"].Text, "60,00");
}

// The reverse order of the store credit row in DiscountsOnTheTotal: the discount comes first and
// the form second. The 90 covers the discounted total, yet the screen may not close and OK stays
// disabled, so the rule cannot be bypassed by changing the order.
TEST(PaymentScreen, AStoreCreditLineWithADiscountCannotBeFinished) {
  TLojaPagamento loja;
  auto tela = loja.Abrir(100.00);
  loja.Digita(*tela, "10");
  tela->KeyDown(vk::F(2));
  ASSERT_DOUBLE_EQ(tela->pagamentos.desconto, 10.00);
  loja.Marca();
  loja.Digita(*tela, "90v");
  EXPECT_TRUE(
      Tem(loja.NovosAlertas(),
          "Não é possível dar desconto no total em venda com forma de Pagamento do Convênio!"));
  EXPECT_FALSE(tela->Fechado());
  EXPECT_FALSE((*tela)["btok"].Enabled);
}

// More forms and plans exist than there are buttons. PIX, placed sixth, must not show on the five
// form buttons, and of the nine monthly plans the first eight fill the plan buttons in the order
// they were inserted.
TEST(PaymentScreen, FiveFormButtonsAndEightPlanButtons) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into formas (atalho,descricao,forma_nfce,evento,ordem_touch) values "
      "('P','PIX',17,6,'6')");
  loja.Banco("update formas set percentual_desconto_forma=0 where descricao='DINHEIRO'");
  loja.Banco("update formas set percentual_desconto_forma=10 where descricao='CARTAO DE DEBITO'");
  for (int i = 1; i <= 9; ++i)
    loja.Banco(
        "insert into desdobra (descricao,parcelas,tipo,vencimento_dia,forma) values (:d,3,1,10,1)",
        {{"d", "MENSAL " + std::to_string(i)}});
  loja.Banco(
      "insert into desdobra (descricao,parcelas,tipo,partida,periodo) values ('DIAS',2,0,30,30)");
  auto tela = loja.Abrir(200.00);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE((*tela)["btforma" + std::to_string(i)].Visible);
    EXPECT_NE((*tela)["btforma" + std::to_string(i)].Text, "PIX");
  }
  EXPECT_FALSE((*tela)["Label10"].Visible);  // "0": no discounted value
  // The debit card's 10 % turns 200.00 into the R$180,00 shown with its button, before anything is
  // typed.
  EXPECT_TRUE((*tela)["Label11"].Visible);
  EXPECT_EQ((*tela)["Label11"].Text, "R$180,00");
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ((*tela)["btdesdobra" + std::to_string(i)].Text, "MENSAL " + std::to_string(i));
}

TEST(PaymentScreen, MonthlyPlanButtonForANamedCustomer) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into formas (atalho,descricao,forma_nfce,evento) values ('C','CREDIARIO',5,1)");
  // The new form's code is assigned by the database, so it is read back to link the plan to it.
  const std::string forma =
      loja.TextoBanco("select codigo from formas where descricao='CREDIARIO'");
  loja.Banco(
      "insert into desdobra (descricao,parcelas,tipo,vencimento_dia,forma) values ('3X',3,1,10,:f)",
      {{"f", std::int64_t{std::stoi(forma)}}});
  // A plan needs a customer to owe the instalments. Without this code the click is cancelled, as
  // PlansWithoutACustomerAreCancelled shows.
  loja.principal->Venda_cliente.codigo = 2;
  loja.principal->Venda_cliente.nome = "MARIA";
  auto tela = loja.Abrir(100.00);
  EXPECT_EQ((*tela)["status_cliente"].Text, "MARIA");
  ASSERT_EQ((*tela)["btdesdobra1"].Text, "3X");
  // One click does everything: the whole 100.00 goes through the plan, its three lines are added,
  // and the screen closes because nothing is left to pay.
  tela->Click((*tela)["btdesdobra1"]);
  ASSERT_TRUE(tela->Fechado());
  const auto& p = tela->pagamentos.pagamentos;
  ASSERT_EQ(p.size(), 3u);
  const double valores[] = {33.34, 33.33, 33.33};
  const char* datas[] = {"10/03/2026", "10/04/2026", "10/05/2026"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p[i].forma, "CREDIARIO");
    EXPECT_EQ(p[i].evento, 1);
    EXPECT_DOUBLE_EQ(p[i].valor, valores[i]);
    EXPECT_EQ(DataTexto(p[i].vencimento), datas[i]);
  }
}

TEST(PaymentScreen, APlanWithoutInstalmentsIsRefused) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into desdobra (descricao,parcelas,tipo,vencimento_dia,forma) values "
      "('ZERO',0,1,10,1)");
  loja.principal->Venda_cliente.codigo = 2;
  auto tela = loja.Abrir(100.00);
  tela->Click((*tela)["btdesdobra1"]);
  // A plan with zero instalments must end in an alert with the screen still open, and not in an
  // exception that leaves the click or in a half-built payment.
  EXPECT_TRUE(Tem(loja.NovosAlertas(), "Plano de parcelamento inválido !"));
  EXPECT_TRUE(tela->pagamentos.pagamentos.empty());
  EXPECT_FALSE(tela->Fechado());
}

TEST(PaymentScreen, PlansWithoutACustomerAreCancelled) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into desdobra (descricao,parcelas,tipo,vencimento_dia,forma) values ('3X',3,1,10,1)");
  auto tela = loja.Abrir(100.00);
  tela->Click((*tela)["btdesdobra1"]);
  EXPECT_TRUE(Tem(loja.NovosAlertas(), "Seleção cancelada pelo operador !"));
  EXPECT_TRUE(tela->pagamentos.pagamentos.empty());
}

// Runs once with interest and once with the box ticked. The letter alone pays the full 100.00, and
// the form's evento of 1 leads to the plan picker. The shop's day is 07/03/2026, so 30 and 60 days
// give 06/04 and 06/05.
TEST(PaymentScreen, AReceivableFormGoesToThePlansByDaysAndTheBoxWaivesTheInterestOnce) {
  for (const bool sem_juros : {false, true}) {
    TLojaPagamento loja;
    loja.Banco(
        "insert into formas (atalho,descricao,forma_nfce,evento) values ('B','BOLETO',15,1)");
    loja.Banco(
        "insert into desdobra (descricao,parcelas,tipo,partida,periodo,juro) values "
        "('30/60',2,0,30,30,3)");
    loja.principal->Venda_cliente.codigo = 2;
    loja.dialogs.On(kFormBuscaPgto, [sem_juros](const TDialogRequest& r) {
      auto* picker = dynamic_cast<TPickerPlanos*>(r.Model);
      // The tick is set on the picker's own model before answering, which is how the screen learns
      // of it.
      picker->cbjuros = sem_juros;
      return TDialogAnswer::Picked(0);
    });
    auto tela = loja.Abrir(100.00);
    loja.Digita(*tela, "b");
    ASSERT_TRUE(tela->Fechado()) << sem_juros;
    const auto& p = tela->pagamentos.pagamentos;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(DataTexto(p[0].vencimento), "06/04/2026");
    EXPECT_EQ(DataTexto(p[1].vencimento), "06/05/2026");
    for (const auto& l : p) {
      EXPECT_EQ(l.forma, "BOLETO");
      EXPECT_EQ(l.forma_nfe, 15);
      EXPECT_DOUBLE_EQ(l.valor, 50.00);
      // The rate stays on the line even when waived; only liquido shows the difference, 50.00
      // against 52.25.
      EXPECT_DOUBLE_EQ(l.acrescimo_p, 3);
      EXPECT_DOUBLE_EQ(l.liquido, sem_juros ? 50.00 : 52.25);
    }
    // The waiver must be cleared once the payment is done, or the next sale would lose its
    // interest as well.
    EXPECT_FALSE(loja.principal->Desativar_Juros_no_Parcelamento);
  }
}

// The advances of 60 and 40 cover the 100.00, so the screen finishes while opening, with no key
// pressed. The 999 row is marked as reversed and must be skipped; counting it would add a third
// line and a large change.
TEST(PaymentScreen, AnOrdersAdvancesThatCoverTheSaleFinishIt) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into pre2 (numero,forma_pagamento,valor_entrada,estornado) values "
      "(77,'DINHEIRO',60,false)");
  loja.Banco(
      "insert into pre2 (numero,forma_pagamento,valor_entrada,estornado,NSU,cAut,tBand) values "
      "(77,'CARTAO DE CREDITO',40,false,'NSU123','A1',0)");
  loja.Banco(
      "insert into pre2 (numero,forma_pagamento,valor_entrada,estornado) values "
      "(77,'DINHEIRO',999,true)");
  // The order has to be in place before Abrir, since the advances are loaded as the screen opens.
  loja.venda->pedido_geral_sistema.numero = 77;
  loja.venda->pedido_geral_sistema.carregada = true;
  auto tela = loja.Abrir(100.00);
  EXPECT_TRUE(tela->Fechado());
  EXPECT_TRUE(tela->pagamentos.ok);
  ASSERT_EQ(tela->pagamentos.pagamentos.size(), 2u);
  EXPECT_EQ(tela->pagamentos.pagamentos[1].forma, "CARTAO DE CREDITO");
  EXPECT_EQ(tela->pagamentos.pagamentos[1].nsu, "NSU123");
  EXPECT_EQ(tela->pagamentos.pagamentos[1].cAut, "A1");
  EXPECT_DOUBLE_EQ(tela->pagamentos.troco, 0);
}

// Modal screens run a test's steps in place of a window.
class TTelasDoTeste : public TServicoTelas {
 public:
  std::function<void(TFormulario&)> Passos;
  // The steps run synchronously inside the modal call. If they leave the screen open it is closed
  // as cancelled, so the caller gets control back.
  void MostrarModal(TFormulario& Tela) override {
    if (Passos) Passos(Tela);
    if (!Tela.Fechado()) Tela.Close(mrCancel);
  }
};

// The plan's four instalments include the down payment, so the screen proposes 100 / 4 = 25,00.
// Lowering it to 10,00 leaves 90.00, three lines of 30.00, the first due on 10/03.
TEST(PaymentScreen, AStoreCreditPlanTakesItsDownPaymentOnItsScreen) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into formas (codigo,atalho,descricao,forma_nfce,evento) values "
      "(20,'C','CREDIARIO',5,1)");
  loja.Banco(
      "insert into desdobra (descricao,parcelas,tipo,vencimento_dia,forma,com_entrada) values "
      "('ENTRADA + 3',4,1,10,20,true)");
  loja.principal->Venda_cliente.codigo = 2;
  TTelasDoTeste telas;
  // telas is declared before the scope so that it is destroyed after it and stays valid for as
  // long as the scope exists.
  TServicoTelasScope escopo(telas);
  telas.Passos = [](TFormulario& Tela) {
    auto& entrada = dynamic_cast<Tfrmentrada&>(Tela);
    EXPECT_EQ(entrada["edtvalor"].Text, "25,00");
    entrada.SetFocus("edtvalor");
    entrada["edtvalor"].Text = "10,00";
    // Changing the amount must already have rebuilt the lines before the first is read. A failed
    // ASSERT leaves only this lambda, and MostrarModal then cancels the screen.
    ASSERT_FALSE(entrada.Parcelas().empty());
    EXPECT_EQ(entrada.Parcelas()[0].forma, "DINHEIRO");
    EXPECT_EQ(entrada["formas"].ItemAtual(), "D - DINHEIRO");
    // "T" picks the debit card for the down payment.
    entrada.KeyPress(U't');
    entrada.SetFocus("edtjuro");
    EXPECT_EQ(entrada["edttotal"].Text, "100,00");
    entrada.Click(entrada["btok"]);
  };
  auto tela = loja.Abrir(100.00);
  tela->Click((*tela)["btdesdobra1"]);
  ASSERT_TRUE(tela->Fechado());
  const auto& p = tela->pagamentos.pagamentos;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].forma, "CARTAO DE DEBITO");
  EXPECT_DOUBLE_EQ(p[0].valor, 10.00);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(p[i].forma, "CREDIARIO");
    EXPECT_EQ(p[i].evento, 1);
    EXPECT_DOUBLE_EQ(p[i].valor, 30.00);
    EXPECT_DOUBLE_EQ(p[i].acrescimo_v, 0);
  }
  EXPECT_EQ(DataTexto(p[1].vencimento), "10/03/2026");
}

TEST(PaymentScreen, EscapeAbandonsThePayment) {
  TLojaPagamento loja;
  auto tela = loja.Abrir(100.00);
  loja.Digita(*tela, "40d");
  tela->KeyDown(vk::Escape);
  EXPECT_TRUE(tela->Fechado());
  // The 40.00 already taken does not count: after Escape the screen is closed but ok is false, and
  // that is what a caller must check.
  EXPECT_FALSE(tela->pagamentos.ok);
}

}  // namespace
}  // namespace app
