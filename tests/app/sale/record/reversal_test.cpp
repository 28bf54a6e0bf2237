// Reversing and erasing a recorded sale.
#include <gtest/gtest.h>

#include "app/core/startup/main_form.h"
#include "tests/app/sale/record/record_shop.h"

namespace app {
namespace {

using Linhas = std::vector<std::string>;

// Fixture for reversing or erasing one recorded sale. SetUp stocks the shop, Vender records a sale
// and returns its number, and each test puts that number in cupom_atual before calling
// Estornar_Venda, which takes false to reverse and true to erase.
class EstornoVenda : public ::testing::Test {
 protected:
  void SetUp() override {
    loja.Produto({.codigo = 40, .descricao = "LATA", .venda = 2, .estoque = 100});
    loja.Produto({.codigo = 41, .descricao = "FARDO 12", .venda = 20, .estoque = 5});
    loja.Produto({.codigo = 50, .descricao = "COMBO", .venda = 15, .estoque = 10});
    loja.Produto({.codigo = 51, .descricao = "PAO", .venda = 1, .estoque = 30});
    loja.Banco("insert into prod1(codigo,codigo_da_composicao,qtde) values(41,40,12)");
    loja.Banco("insert into cliente(codigo,nome) values(2,'JOSE')");
  }
  // A pack of 12 sold twice, a kit item and a store-credit line.
  long long Vender(bool Convenio = false) {
    // Pack 41 holds 12 of product 40, so 2 packs take 24 units from product 40: 100 - 24 = 76.
    loja.Item({.codigo = 41, .qtde = 2, .valor = 20, .unidade = 40, .unidades = 24});
    loja.Item({.codigo = 50, .qtde = 1, .valor = 15});
    // item_na_venda 2 ties this component to the second item, the combo. Three of product 51 leave
    // 30 - 3 = 27.
    loja.Local(
        "insert into vendanfce3(item_na_venda,codigo,codigo_da_composicao,qtde_vendida) "
        "values(2,50,51,3)");
    if (Convenio) {
      loja.principal->Venda_cliente.codigo = 2;
      loja.Pagamento({.forma = "CONVENIO", .valor = 55, .evento = 2});
    } else {
      // The payments must add up to the items: 2 x 20 + 15 = 55, here as 40 + 15 and in the
      // store-credit branch as one line of 55.
      loja.Pagamento({.forma = "DINHEIRO", .valor = 40});
      loja.Pagamento({.forma = "PIX", .valor = 15, .evento = 8, .nsu = "TX1"});
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed recording is only
    // marked and the test runs on.
    EXPECT_TRUE(loja.finalizacao->Gravar_Venda(false, 0));
    return loja.Ultima();
  }
  TLojaGravacao loja;
};

TEST_F(EstornoVenda, ReversalGivesStockBackAndBalancesTheShift) {
  std::vector<std::string> pix;
  // Answers for the payment provider, where true means cancelled. The list shows that the PIX line
  // asks once and the cash line never does.
  loja.servicos.Pagamento.SA_Cancelar_pix = [&pix](const std::string& E2E) {
    pix.push_back(E2E);
    return true;
  };
  const long long n = Vender();
  EXPECT_EQ(loja.Estoque(40), 76);
  EXPECT_EQ(loja.Estoque(51), 27);
  loja.finalizacao->cupom_atual = n;
  loja.finalizacao->Estornar_Venda(false);
  // 2 packs of 12 give back 24 units; the pack's own stock is untouched.
  EXPECT_EQ(loja.Estoque(40), 100);
  EXPECT_EQ(loja.Estoque(41), 5);
  EXPECT_EQ(loja.Estoque(50), 10);
  EXPECT_EQ(loja.Estoque(51), 30);
  EXPECT_EQ(pix.size(), 1u);
  const std::string turno = std::to_string(loja.principal->Terminal_numero_do_turno);
  // Each payment gets a mirror row with its amount in valor_saida, under the current shift: 40 in
  // cash and 15 in PIX.
  EXPECT_EQ(loja.Linhas("select numero,forma_pagamernto,valor_entrada,valor_saida,tipo_lancamento,"
                        "Emitido_NFCe,Emitido_NFe from pdv1 where tipo_lancamento=6 order by "
                        "forma_pagamernto"),
            (Linhas{turno + "|DINHEIRO|0|40|6|False|False", turno + "|PIX|0|15|6|False|False"}));
  EXPECT_EQ(loja.TextoBanco("select venda_estornada from cupom where numero=" + std::to_string(n)),
            "True");
  // Both item lines stay after a reversal; only an erasure removes them.
  EXPECT_EQ(loja.Conta("cupom1"), 2);
  // The reversal's script stays in "temp".
  const auto arquivos = loja.ArquivosTemp();
  ASSERT_EQ(arquivos.size(), 1u);
  // rfind with position 0 matches only at the start, so whatever follows the timestamp in the name
  // is left open.
  EXPECT_EQ(arquivos[0].rfind("canc_cupom" + std::to_string(n) + "_2026-03-07-10-00-00-045", 0),
            0u);
}

TEST_F(EstornoVenda, StoreCreditRowsGoAndASecondReversalIsRefused) {
  const long long n = Vender(true);
  EXPECT_EQ(loja.Conta("ficha"), 2);
  loja.finalizacao->cupom_atual = n;
  loja.finalizacao->Estornar_Venda(false);
  EXPECT_EQ(loja.Conta("ficha"), 0);
  EXPECT_EQ(loja.Conta("pdv1", "tipo_lancamento=6"), 1);
  // The refusal must come before any write: a repeat would add a second kind 6 row and lift
  // product 40 from 100 to 124.
  loja.finalizacao->Estornar_Venda(false);
  EXPECT_EQ(loja.Alertas().back(), "Esta venda já foi estornada !");
  EXPECT_EQ(loja.Conta("pdv1", "tipo_lancamento=6"), 1);
  EXPECT_EQ(loja.Estoque(40), 100);
}

TEST_F(EstornoVenda, ASaleOfAnotherShiftReversesWithKindEight) {
  const long long n = Vender();
  loja.servicos.Pagamento.SA_Cancelar_pix = [](const std::string&) { return true; };
  const int turno = loja.principal->Terminal_numero_do_turno;
  // Moving the terminal to another shift after the sale turns kind 6 into kind 8. Both rows go to
  // the current shift, not to the one that sold.
  loja.principal->Terminal_numero_do_turno = turno + 5;
  loja.finalizacao->cupom_atual = n;
  loja.finalizacao->Estornar_Venda(false);
  EXPECT_EQ(loja.Conta("pdv1", "tipo_lancamento=8 and numero=" + std::to_string(turno + 5)), 2);
}

TEST_F(EstornoVenda, ARefusedProviderCancellationChangesNothing) {
  const long long n = Vender();
  loja.finalizacao->cupom_atual = n;
  loja.finalizacao->Estornar_Venda(false);  // no PIX road: not cancelled
  EXPECT_EQ(loja.Alertas().back(),
            "Problema no estorno financeiro, Estorno/cancelamento não realizado!");
  // Stock stays at 76 and pdv1 keeps just the sale's two rows, so even the cash part, which needs
  // no provider, is not reversed.
  EXPECT_EQ(loja.Estoque(40), 76);
  EXPECT_EQ(loja.Conta("pdv1"), 2);
  EXPECT_EQ(loja.TextoBanco("select venda_estornada from cupom"), "");
}

TEST_F(EstornoVenda, ErasureOfAHomeDeliveryKeepsItsOrderOfTheDay) {
  loja.Banco("insert into statuspd(codigo,ordem,descricao,usar_no_painel) values(1,'01','A',true)");
  loja.principal->Terminal_Tipo_de_Movimento = 3;
  loja.principal->Venda_cliente.codigo = 2;
  loja.finalizacao->Terminal_DtHr_Entrega = MomentoTeste() + 1;
  loja.servicos.Pagamento.SA_Cancelar_pix = [](const std::string&) {
    ADD_FAILURE() << "an erasure asks no provider";
    return false;
  };
  const long long n = Vender(true);
  // Checked before the erasure, so that the zero counts below prove that rows were removed.
  EXPECT_EQ(loja.Conta("cupom8"), 1);
  EXPECT_EQ(loja.Conta("cupom7"), 1);
  loja.finalizacao->cupom_atual = n;
  loja.finalizacao->Estornar_Venda(true);
  for (const char* t : {"cupom", "cupom1", "cupom2", "cupom4", "cupom7", "cupom8", "pdv1", "ficha"})
    EXPECT_EQ(loja.Conta(t), 0) << t;
  // cupom5 carries the order of the day. The row outlives its sale, unlike those in the tables
  // above.
  EXPECT_EQ(loja.Conta("cupom5"), 1);
  EXPECT_EQ(loja.Estoque(40), 100);
}

TEST_F(EstornoVenda, TheButtonChecksTheTypedNumber) {
  const long long n = Vender(true);
  struct Caso {
    std::string texto, alerta;
  };
  // Text that is not all digits gets one message, a well-formed number with no sale gets another.
  // The field is emptied in both cases.
  for (const Caso& c :
       {Caso{"12a", "A solicitação para cancelamento não pode ser processada !!"},
        Caso{"1;2", "A solicitação para cancelamento não pode ser processada !!"},
        Caso{"999", "O numero do cupom de venda solicitado não foi encontrado !!"}}) {
    loja.tela->edtref.Text = c.texto;
    loja.finalizacao->btcancelamentoClick();
    EXPECT_EQ(loja.Alertas().back(), c.alerta) << c.texto;
    EXPECT_EQ(loja.tela->edtref.Text, "");
  }
  // The confirmation's answer has to be queued before the click that opens the dialog.
  loja.dialogs.Answer(kFormAlerta2, TDialogAnswer::Ok());
  loja.tela->edtref.Text = std::to_string(n);
  loja.finalizacao->btcancelamentoClick();
  EXPECT_EQ(loja.TextoBanco("select venda_estornada from cupom"), "True");
  EXPECT_EQ(loja.Conta("ficha"), 0);
  // A reversed sale is not offered again.
  loja.tela->edtref.Text = std::to_string(n);
  // The button reports a reversed sale as not found, while a direct call to Estornar_Venda says
  // that it was already reversed.
  loja.finalizacao->btcancelamentoClick();
  EXPECT_EQ(loja.Alertas().back(), "O numero do cupom de venda solicitado não foi encontrado !!");
}

}  // namespace
}  // namespace app
