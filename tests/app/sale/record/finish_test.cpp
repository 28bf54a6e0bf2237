// The finish of the sale by movement type, the payment screen's lines, the
// customer-card finish and the NFC-e of a recorded sale.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/core/services/automation_module.h"
#include "app/core/services/operation_log.h"
#include "app/core/startup/main_form.h"
#include "tests/app/sale/record/record_shop.h"

namespace app {
namespace {

using Linhas = std::vector<std::string>;

// Runs the finish buttons and methods over a shop with one product, 50 in stock, and customer 2
// with a credit limit of 100. A test fills the items of the sale in progress, then supplies
// payments either as rows of vendanfce1 or through a callback that plays the payment screen. After
// the finish it reads back the shared tables, the alerts and what is left of the sale in progress.
// Callbacks and dialog answers have to be set before the call that uses them.
class FinalizacaoVenda : public ::testing::Test {
 protected:
  void SetUp() override {
    loja.Produto({.codigo = 10, .descricao = "CAFE", .venda = 10, .estoque = 50});
    loja.Banco("insert into cliente(codigo,nome,limite_de_credito) values(2,'ANA',100)");
  }
  void Itens(double Qtde = 3) { loja.Item({.codigo = 10, .qtde = Qtde, .valor = 10}); }
  // Static, so that callbacks capturing nothing can call it. The gross and net values are the
  // same, as on a line without surcharge.
  static TPgto Linha(const std::string& Forma, double Valor, int Evento, int FormaNfe) {
    TPgto p;
    p.forma = Forma;
    p.valor = Valor;
    p.liquido = Valor;
    p.evento = Evento;
    p.forma_nfe = FormaNfe;
    return p;
  }
  void PedirSenha() { loja.Banco("update sistema set PEDIR_SENHA=true"); }
  // The file name comes from the same moment the shop's clock is fixed at, so it names the log
  // written during the test. A file that cannot be opened reads as empty text.
  std::string Log() {
    std::ifstream f(TLogOperacoes(loja.principal->Opcoes().PastaTrabalho).PastaLog() + "/" +
                    NomeArquivoLog(MomentoTeste()));
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  TLojaGravacao loja;
};

TEST_F(FinalizacaoVenda, AnEmptySaleIsRefused) {
  EXPECT_FALSE(loja.finalizacao->Finalizar_Venda(true));
  EXPECT_EQ(loja.Alertas().back(), "Sem produto vendido. Não é possível executar a operação !");
}

TEST_F(FinalizacaoVenda, TransferAndOthersRecordNothing) {
  for (int tipo : {8, 10}) {
    loja.principal->Terminal_Tipo_de_Movimento = tipo;
    Itens();
    bool tela = false;
    // The callback only notes that it was called: these movement types must be turned away before
    // the payment screen opens.
    loja.servicos.Pagamento.Mostrar_Tela_Pagamento = [&tela](TPagamento&) { tela = true; };
    EXPECT_FALSE(loja.finalizacao->Finalizar_Venda(true));
    EXPECT_FALSE(tela);
    EXPECT_EQ(loja.Conta("cupom"), 0);
    // Nothing was recorded, so the item is removed by hand and the next type starts again with one
    // item.
    loja.Local("delete from vendanfce");
  }
}

TEST_F(FinalizacaoVenda, AnAbandonedPaymentChangesNothing) {
  Itens();
  // No callback is installed for the payment screen, so no payment is confirmed and the item stays
  // in the sale in progress.
  EXPECT_FALSE(loja.finalizacao->Finalizar_Venda(true));
  EXPECT_EQ(loja.Conta("cupom"), 0);
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 1);
}

TEST_F(FinalizacaoVenda, TheChangeComesOffTheFirstCashLineThatHoldsIt) {
  // 4.8 x 10.00 is 48.00. The lines below add up to 53.00, which leaves the 5.00 of change.
  Itens(4.8);
  TPagamento visto;
  loja.servicos.Pagamento.Mostrar_Tela_Pagamento = [&visto](TPagamento& p) {
    // Copied before the callback changes anything, so it keeps what the finish handed to the
    // screen.
    visto = p;
    p.ok = true;
    p.troco = 5;
    // The order matters: the first cash line, 3.00, is too small for 5.00 of change, so the change
    // must come off the 20.00 line.
    p.pagamentos = {Linha("CARTAO", 30, 4, 3), Linha("DINHEIRO", 3, 0, 0),
                    Linha("DINHEIRO", 20, 0, 0)};
  };
  EXPECT_TRUE(loja.finalizacao->Finalizar_Venda(false));
  EXPECT_EQ(visto.bruto, 48);
  EXPECT_EQ(visto.documento.rfind("NFCe-", 0), 0u);
  // valor is net of the change and vl_pgto is what was handed over: 20 - 5 = 15. The net values 30
  // + 15 + 3 give the 48 of the sale, hence no rounding in the header.
  EXPECT_EQ(loja.Linhas("select forma,valor,vl_pgto from cupom2 order by vl_pgto desc"),
            (Linhas{"CARTAO|30|30", "DINHEIRO|15|20", "DINHEIRO|3|3"}));
  EXPECT_EQ(loja.Linhas("select arredondamento,total from cupom"), Linhas{"0|48"});
  EXPECT_EQ(loja.tela->status.Text, "Troco R$ 5,00");
}

TEST_F(FinalizacaoVenda, StoreCreditWithTheAnonymousCustomerNeedsACustomer) {
  Itens();
  // The screen confirms a store-credit line (event 2) while no customer has been chosen for the
  // sale, so the refusal comes after the screen has been accepted.
  loja.servicos.Pagamento.Mostrar_Tela_Pagamento = [](TPagamento& p) {
    p.ok = true;
    p.pagamentos = {Linha("CONVENIO", 30, 2, 5)};
  };
  EXPECT_FALSE(loja.finalizacao->Finalizar_Venda(true));
  EXPECT_EQ(loja.Alertas().back(), "A venda não pode ser finalizada !");
  EXPECT_EQ(loja.Conta("cupom"), 0);
  // The refused line stays among the payments of the sale in progress, although nothing reached
  // the shared database.
  EXPECT_EQ(loja.ContaLocal("vendanfce1"), 1);
}

// The customer card records on the account: its right and the credit
// limit are checked as on the payment screen.
TEST_F(FinalizacaoVenda, TheCustomerCardChecksTheRightAndTheLimit) {
  loja.principal->Venda_cliente.codigo = 2;
  Itens(5);  // 50.00 of a 100.00 limit
  PedirSenha();
  EXPECT_FALSE(loja.finalizacao->Finalizar_Venda_Convenio());
  // The general refusal is the last alert; the reason was shown before it, which is why the next
  // check searches the whole list.
  EXPECT_EQ(loja.Alertas().back(), "A venda não pode ser finalizada !");
  EXPECT_NE(std::find(loja.Alertas().begin(), loja.Alertas().end(),
                      "Usuário não autorizado a realizar venda para convênio !"),
            loja.Alertas().end());
  EXPECT_EQ(loja.Conta("cupom"), 0);
  // With the password check off, the next attempt gets past the right and reaches the credit
  // limit.
  loja.Banco("update sistema set PEDIR_SENHA=false");
  loja.Banco("insert into ficha(codigo,debito,credito,desconto,baixado) values(2,60,0,0,false)");
  // 100 - 60 - 50 < 0: the release is asked for and refused.
  EXPECT_FALSE(loja.finalizacao->Finalizar_Venda_Convenio());
  EXPECT_EQ(loja.Conta("cupom"), 0);
  // The same alert form now answers Ok, which grants the release over the limit.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  EXPECT_TRUE(loja.finalizacao->Finalizar_Venda_Convenio());
  const std::string n = std::to_string(loja.Ultima());
  EXPECT_EQ(loja.Linhas("select codigo,total from cupom"), Linhas{"2|50"});
  EXPECT_EQ(loja.Linhas("select forma,evento,valor from cupom2"), Linhas{"CONVENIO|2|50"});
  // The sale had one item, so the account gets one row under the document V- and the sale number.
  EXPECT_EQ(loja.Conta("ficha", "documento='V-" + n + "'"), 1);
  EXPECT_EQ(loja.Estoque(10), 45);
}

TEST_F(FinalizacaoVenda, APaidSaleStaysRecordedWhenItsNFCeFails) {
  // Makes the workstation fiscal, undoing the shop's default, so that the recording tries to issue
  // an NFC-e.
  loja.Local("update path set NFCE_Fiscal_NaoFiscal=0");
  Itens();
  loja.Pagamento({.valor = 30});
  // Returns true although the NFC-e fails: the result tells whether the sale was recorded, not
  // whether its document was issued.
  ASSERT_TRUE(loja.finalizacao->Gravar_Venda(true, 0));
  const long long n = loja.Ultima();
  EXPECT_EQ(loja.Alertas().back(),
            "A NFC-e não foi emitida. A venda ficou gravada com a NFC-e pendente !");
  EXPECT_EQ(loja.Conta("cupom"), 1);
  EXPECT_EQ(loja.Conta("pdv1"), 1);
  EXPECT_EQ(loja.TextoBanco("select tem_nfce from cupom"), "");
  // The sale in progress is cleared even with the NFC-e pending, so the same items cannot be
  // recorded a second time.
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
  EXPECT_EQ(loja.principal->numero_da_ultima_venda, n);
  EXPECT_NE(Log().find("NFCE PENDENTE DA VENDA NRo " + std::to_string(n)), std::string::npos);
  // btnfce issues the pending NFC-e on a fiscal workstation.
  std::vector<int> emitidas;
  // Returning 0 counts as issued, which is what clears nfce_pendente below.
  loja.servicos.Emissao.Emitir_NFCe = [&emitidas](int Venda, int) {
    emitidas.push_back(Venda);
    return 0;
  };
  // Answers the question the button asks before issuing.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.finalizacao->btnfceClick();
  EXPECT_EQ(emitidas, std::vector<int>{static_cast<int>(n)});
  EXPECT_FALSE(loja.finalizacao->nfce_pendente);
  // Issued: the next click has nothing to issue.
  loja.finalizacao->btnfceClick();
  EXPECT_EQ(loja.Alertas().back(), "Sistema em modo exclusivo NFCE. Operação não disponível !");
}

TEST_F(FinalizacaoVenda, TheNonFiscalNFCeFinishKeepsTheSaleWhenTheNFCeFails) {
  Itens();
  loja.servicos.Pagamento.Mostrar_Tela_Pagamento = [](TPagamento& p) {
    p.ok = true;
    p.pagamentos = {Linha("DINHEIRO", 30, 0, 0)};
  };
  bool recarregou = false;
  // A reload would bring the recorded sale back onto the screen, so it must not be called after a
  // failed NFC-e.
  loja.servicos.Emissao.Recarregar_Venda = [&recarregou](int) { recarregou = true; };
  loja.finalizacao->btfimnfceClick();
  EXPECT_EQ(loja.Conta("cupom"), 1);
  EXPECT_EQ(loja.Conta("cupom2"), 1);
  EXPECT_FALSE(recarregou);
  EXPECT_EQ(loja.Alertas().back(),
            "A NFC-e não foi emitida. A venda ficou gravada com a NFC-e pendente !");
  // The code field is open again: the screen is ready for the next sale.
  EXPECT_TRUE(loja.tela->edtref.Enabled);
}

TEST_F(FinalizacaoVenda, CancellingTheSaleInProgressNeedsCodeFour) {
  Itens();
  PedirSenha();
  // The cancellation itself is confirmed, so what stops it is the operator's missing right, and
  // the item survives.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.finalizacao->btcancelavendaClick();
  EXPECT_EQ(loja.Alertas().back(), "Operador não autorizado para a operação (4) !");
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 1);
  loja.Banco("update sistema set PEDIR_SENHA=false");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  // Set only to see that cancelling clears the manifest number along with the items; otherwise it
  // would pass to the next sale.
  loja.principal->Numero_de_Romaneio = "5";
  loja.finalizacao->btcancelavendaClick();
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
  EXPECT_EQ(loja.principal->Numero_de_Romaneio, "");
}

TEST_F(FinalizacaoVenda, ShiftButtonClosesTheShift) {
  loja.Local("update path set Ocultar_Visualizacao_Turno=true,Turno_Habilitar_Contagem=false");
  // The answers are taken in the order given, so the one for the summary must come before the one
  // for closing.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer{});      // do not show the summary
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());  // close it
  loja.finalizacao->btcaixaClick();
  EXPECT_EQ(loja.TextoBanco("select turno_fechado from pdv where numero=" +
                            std::to_string(loja.principal->Terminal_numero_do_turno)),
            "True");
  // The time is exact because the shop's clock stands still at 10:00:00.
  EXPECT_EQ(loja.TextoBanco("select hora_fechamento from pdv"), "10:00:00");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(FinalizacaoVenda, TheNFeFinishBuildsANewNFeWhenItsNumberNamesNone) {
  Itens();
  loja.Pagamento({.valor = 30});
  ASSERT_TRUE(loja.finalizacao->Gravar_Venda(false, 0));
  const long long n = loja.Ultima();
  // No row of nfe has the number 99. The finish then drops the number from the sale and builds a
  // new NF-e, rather than treating the sale as already invoiced.
  loja.Banco("update cupom set NFe_numero=99");
  std::vector<int> geradas;
  loja.servicos.Emissao.Gerar_NFe_Venda = [&geradas](int Venda) { geradas.push_back(Venda); };
  loja.finalizacao->btfechar_nfeClick();
  EXPECT_EQ(geradas, std::vector<int>{static_cast<int>(n)});
  EXPECT_EQ(loja.TextoBanco("select NFe_numero from cupom"), "");
  EXPECT_FALSE(loja.principal->emitir_nfe);
  // An NF-e already sent is not built again.
  loja.Banco("update cupom set NFe_numero=7");
  // This time the number leads to a row marked as sent, so the button stops at the alert and the
  // count of built notes stays at 1.
  loja.Banco("insert into nfe(cNF,enviada) values(7,true)");
  loja.finalizacao->btfechar_nfeClick();
  EXPECT_EQ(loja.Alertas().back(), "Esta nota já foi emitida ou inutilizada !");
  EXPECT_EQ(geradas.size(), 1u);
}

TEST_F(FinalizacaoVenda, TheCashOfTheShiftReachingTheLimitAsksForAWithdrawal) {
  loja.Banco("update confignf set Limite_Sangria=25");
  loja.Banco("update formas set forma_nfce=0 where descricao='DINHEIRO'");
  // 2 x 10.00 puts 20 of cash in the shift, below the limit of 25. The next sale brings it to 30
  // and the alert appears.
  Itens(2);
  loja.Pagamento({.valor = 20});
  ASSERT_TRUE(loja.finalizacao->Gravar_Venda(false, 0));
  EXPECT_NE(loja.Alertas().back(),
            "O valor em dinheiro em caixa atingiu o limite para fazer sangria !");
  Itens(1);
  loja.Pagamento({.valor = 10});
  ASSERT_TRUE(loja.finalizacao->Gravar_Venda(false, 0));
  EXPECT_EQ(loja.Alertas().back(),
            "O valor em dinheiro em caixa atingiu o limite para fazer sangria !");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A card payment obtained in a refused recording comes back on the
// payment screen, and in the module's payment list.
TEST_F(FinalizacaoVenda, AuthorisedLinesComeBackOnThePaymentScreen) {
  Itens();
  // The NSU marks this line as already authorised. The cash line has none, so it is not handed to
  // the screen.
  loja.Pagamento({.forma = "CARTAO", .valor = 20, .evento = 7, .nsu = "N1"});
  loja.Pagamento({.forma = "DINHEIRO", .valor = 10});
  std::vector<std::string> vistas;
  // The callback only looks and never sets ok, so the finish ends as abandoned.
  loja.servicos.Pagamento.Mostrar_Tela_Pagamento = [&vistas](TPagamento& p) {
    for (const auto& l : p.pagamentos) vistas.push_back(l.forma + "|" + l.nsu);
  };
  EXPECT_FALSE(loja.finalizacao->Finalizar_Venda(true));
  EXPECT_EQ(vistas, std::vector<std::string>{"CARTAO|N1"});
  // The module's list must agree with the screen: one row, the card line alone.
  auto* lista = dmbalc->Tabela("tblpgto");
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->RecordCount(), 1);
  EXPECT_EQ(loja.ContaLocal("vendanfce1"), 2);  // the abandoned screen changed nothing
}

}  // namespace
}  // namespace app
