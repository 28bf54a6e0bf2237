/*
 * Exercises the payment rules below the payment screen against a test shop with a database and
 * scripted dialogs. Lines are built from a shortcut letter, a form name or a picker, totals are
 * then worked out from them, and a form's own discount is written through to the items of the
 * sale. The consumer's tax number is checked first as plain text and then through its dialog,
 * where scripted answers are consumed in order.
 */
#include <gtest/gtest.h>

#include "app/core/pickers/table_picker.h"
#include "app/sale/payment/consumer_id.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/sale/payment/payment_shop.h"

namespace app {
namespace {

// The gross is 0.000004 short of the 100.00 paid, which vanishes at five decimal places, so
// neither balance nor change may appear. A real cent, 99.99 against 100.00, must still come out as
// change.
TEST(PaymentLines, NetAndPaidComparedAtFivePlaces) {
  TLojaPagamento loja;
  TPgto l;
  l.ok = true;
  l.forma = "DINHEIRO";
  l.valor = l.liquido = 100.00;
  TPagamento p;
  p.bruto = 99.999996;
  p.pagamentos = {l};
  p = Carregar_Pagamentos(p);
  p = Calcular_Pagamento(p);
  EXPECT_EQ(p.saldo, 0);
  EXPECT_EQ(p.troco, 0);
  p.bruto = 99.99;
  p = Calcular_Pagamento(p);
  EXPECT_NEAR(p.troco, 0.01, 1e-9);
}

TEST(PaymentLines, ShortcutsAndNamedForms) {
  TLojaPagamento loja;
  loja.Banco(
      "insert into formas (atalho,descricao,forma_nfce,evento,bandeira_cartao) values "
      "('Y','AGENTE',3,5,2)");
  TPgto l;
  l.atalho = "Z";
  const TPgto nenhum = Preencher_Pgto_Atalho(loja.Dados(), l);
  EXPECT_FALSE(nenhum.ok);
  // An unknown letter leaves the line not ok, yet tBand is already 9, so ok is the field to test.
  EXPECT_EQ(nenhum.tBand, 9);
  l.atalho = "D";
  const TPgto dinheiro = Preencher_Pgto_Atalho(loja.Dados(), l);
  EXPECT_TRUE(dinheiro.ok);
  EXPECT_EQ(dinheiro.forma, "DINHEIRO");
  EXPECT_EQ(dinheiro.evento, 0);
  // An event-5 form: integrated by name, not when chosen in the picker.
  TContextoPagamento contexto{loja.Dados()};
  TPgto agente;
  agente.forma = "AGENTE";
  const TPgto por_nome = Adicionar_Pagamento(contexto, agente, 0);
  EXPECT_TRUE(por_nome.ok);
  EXPECT_EQ(por_nome.tpIntegra, 1);
  EXPECT_EQ(por_nome.tBand, 2);
  EXPECT_EQ(por_nome.forma_nfe, 3);
  loja.dialogs.On("Tfrmbuscaforma", [](const TDialogRequest& r) {
    auto* picker = dynamic_cast<TPickerTabela*>(r.Model);
    // The answer is the row's index in the picker's own list, so it is looked up by the
    // description in column 1 and not fixed.
    const auto linhas = picker->Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      if (linhas[i][1] == "AGENTE") return TDialogAnswer::Picked(static_cast<int>(i));
    return TDialogAnswer::Escape();
  });
  // A line with no form name is what opens the picker.
  const TPgto escolhida = Adicionar_Pagamento(contexto, TPgto{}, 0);
  EXPECT_TRUE(escolhida.ok);
  EXPECT_EQ(escolhida.forma, "AGENTE");
  EXPECT_EQ(escolhida.tpIntegra, 0);
  TPgto sem;
  sem.forma = "NAO EXISTE";
  EXPECT_FALSE(Adicionar_Pagamento(contexto, sem, 0).ok);
}

// The form takes 5 % of the 38.00 paid, 1.90, and the items must fall by the same sum: 20.00 to
// 19.00 and 18.00 to 17.10, together 36.10. The apostrophe in the form's name checks that lookups
// by name cope with a quote.
TEST(PaymentLines, AFormsDiscountIsSpreadOverTheItems) {
  TLojaPagamento loja;
  loja.Item({.codigo = 1, .qtde = 2, .valor = 10.00});
  loja.Item({.codigo = 2, .qtde = 1, .valor = 20.00, .desconto = 10});
  loja.Local("update vendanfce set deconto_valor=2 where item_na_venda=2");
  loja.Banco(
      "insert into formas (atalho,descricao,forma_nfce,evento,percentual_desconto_forma) values "
      "('K','D''AVILA 5%',1,0,5)");
  TPagamento tela;
  TContextoPagamento contexto{loja.Dados(), loja.venda.get(), &tela};
  TPgto l;
  l.forma = "D'AVILA 5%";
  l.valor = l.saida = 38.00;
  l.valor_bruto = 38.00;
  const TPgto r = Adicionar_Pagamento(contexto, l, 1);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.desconto, 1.90, 1e-9);
  // The discount also reaches the payment record handed over by pointer in the context, not just
  // the returned line.
  EXPECT_NEAR(tela.desconto, 1.90, 1e-9);
  EXPECT_EQ(Forma_NFCe_Descricao(loja.Dados(), "D'AVILA 5%"), 1);
  const auto itens = loja.Itens("desconto_percentual,total_liquido");
  ASSERT_EQ(itens.size(), 2u);
  EXPECT_EQ(itens[0], "5|19");
  // 10 % already (2.00 off 20.00, 18.00 left): 2.00 + 18.00 * 5 % = 2.90,
  // 14.5 % of the price.
  EXPECT_EQ(itens[1], "14.5|17.1");
}

// Eleven digits with wrong check digits and a run of twelve digits are refused. Empty text and
// text without digits are accepted.
TEST(ConsumerId, TaxNumbersOnTheReceipt) {
  struct TCaso {
    const char* texto;
    bool aceito;
  };
  const TCaso casos[] = {{"123.456.789-09", true},     {"123.456.789-00", false},
                         {"123456789012", false},      {"", true},
                         {"11.222.333/0001-81", true}, {"ABC", true}};
  for (const auto& c : casos) EXPECT_EQ(Documento_Consumidor_Valido(c.texto), c.aceito) << c.texto;
  TLojaPagamento loja;
  // A refused number is asked again; the valid one is kept as typed.
  loja.dialogs.Answer(kFormCpfCupom, {.Confirmed = true, .Values = {{"edtcpf", "123.456.789-00"}}});
  loja.dialogs.Answer(kFormCpfCupom, {.Confirmed = true, .Values = {{"edtcpf", "123.456.789-09"}}});
  EXPECT_EQ(Identificar_Consumidor(*loja.principal, ""), "123.456.789-09");
  EXPECT_EQ(loja.principal->Venda_cliente.cnpj, "123.456.789-09");
  const auto pedidos = loja.dialogs.Shown(kFormCpfCupom);
  ASSERT_EQ(pedidos.size(), 2u);
  // The second dialog opens with the refused number still in its field, so the operator can
  // correct it.
  EXPECT_EQ(pedidos[1].Value("edtcpf"), "123.456.789-00");
  EXPECT_TRUE(Tem(loja.Alertas(), "CPF ou CNPJ inválido !!!"));
  // Esc: no identification.
  EXPECT_EQ(Identificar_Consumidor(*loja.principal, "123.456.789-09"), "");
  EXPECT_EQ(loja.principal->Venda_cliente.cnpj, "");
}

}  // namespace
}  // namespace app
