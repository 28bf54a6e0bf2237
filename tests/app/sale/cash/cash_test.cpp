// The change screen with its credit voucher and the drawer's withdrawals
// and supplies, over a recorded sale of the sale tests' shop; the receipts
// are read back from the devices folder as the printer takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/core/startup/login_dialog.h"
#include "app/sale/cash/cash_operations.h"
#include "app/sale/cash/change_screen.h"
#include "platform/spool/folder_spool.h"
#include "platform/spool/spool_sink.h"
#include "tests/app/sale/payment/payment_shop.h"
#include "tests/support/escpos_reader.h"
#include "tests/support/file_bytes.h"

namespace app {
namespace {

// Prepares sales and drawer movements by SQL, runs the change and cash screens over them and
// checks what they leave in cp, pdv1, the log and the printed jobs. Printing is directed to a
// folder for as long as the shop object lives, and Trabalho turns a job's bytes back into lines of
// text and commands. The shift number set in the constructor matches the one in the rows that
// Caixa inserts, so the screens find that balance. Tests use a new shop for each case whose rows
// would otherwise mix.
class TLojaCaixa : public TLojaPagamento {
 public:
  TLojaCaixa() : pasta((root / "devices").string()), escopo(pasta) {
    // The 48 columns fix the layout of the receipts: the separator lines and the centred title
    // expected further down depend on this width.
    Local(
        "update path set nfce_porta_40='Caixa 1',NFCE_modelo_impressora_ESC_POS='4',"
        "Nao_Fiscal_Qtde_Colunas=48");
    principal->Terminal_numero_do_turno = 7;
  }
  // A recorded sale of the current shift paid in these forms.
  void Venda(int Numero, const std::vector<std::pair<std::string, double>>& Formas) {
    // Customer 1 and movement 55 are the values expected later in the voucher's row in cp.
    Banco("insert into cupom (numero,data,codigo,movimento,total) values (:n,:d,1,55,10)",
          {{"n", std::int64_t{Numero}}, {"d", TDataSQL{platform::EncodeDate(2026, 3, 7)}}});
    // One row for each payment, so a form named twice gives two rows for the same sale.
    for (const auto& [forma, valor] : Formas)
      Banco("insert into cupom2 (numero,forma,valor) values (:n,:f,:v)",
            {{"n", std::int64_t{Numero}}, {"f", forma}, {"v", valor}});
  }
  void Caixa(const std::string& Forma, double Entrada, double Saida) {
    // Type 0 keeps this opening balance apart from the supplies (1) and withdrawals (3) that the
    // tests count.
    Banco(
        "insert into pdv1 (numero,forma_pagamernto,valor_entrada,valor_saida,tipo_lancamento) "
        "values (7,:f,:e,:s,0)",
        {{"f", Forma}, {"e", Entrada}, {"s", Saida}});
  }
  std::vector<std::string> Trabalhos() {
    std::vector<std::string> r;
    std::error_code erro;
    // With the error code a missing folder gives an empty list instead of an exception, so a test
    // that printed nothing can still ask for the jobs.
    for (const auto& e : std::filesystem::directory_iterator(root / "devices", erro))
      r.push_back(e.path().filename().string());
    // A directory is read in no fixed order. Sorting makes the positions stable, and the receipts
    // test relies on them to tell the supply's job from the withdrawal's.
    std::sort(r.begin(), r.end());
    return r;
  }
  std::vector<test_support::EscPosLine> Trabalho(const std::string& Nome) {
    return test_support::EscPosLines(test_support::ReadFileText(root / "devices" / Nome));
  }
  std::vector<std::string> Log() {
    std::vector<std::string> r;
    std::error_code erro;
    // Lines of all the log files are gathered without sorting, so search them with LogTem and do
    // not rely on their order.
    for (const auto& e : std::filesystem::directory_iterator(root / "loja" / "tovra_log", erro)) {
      std::istringstream texto(test_support::ReadFileText(e.path()));
      for (std::string l; std::getline(texto, l);) r.push_back(l);
    }
    return r;
  }
  // The order of these two members matters: the scope is built from the spool folder, and as the
  // later member it is destroyed first, while the folder object still exists.
  platform::TSpoolPasta pasta;
  platform::TSpoolSinkScope escopo;
};

bool LogTem(const std::vector<std::string>& Log, const std::string& Texto) {
  // Matches a part of a line, so whatever else the log writes on that line does not matter.
  for (const auto& l : Log)
    if (l.find(Texto) != std::string::npos) return true;
  return false;
}

TEST(CreditVoucher, DocumentIsTheSaleNumberWithItsCheckDigit) {
  // "534", the number filled with zeros to nine places, then the EAN-13 check: odd places add up
  // to 17, even places to 19, and 17 + 3 x 19 = 74, so the check is 6.
  EXPECT_EQ(Documento_Contravale("987"), "5340000009876");
  EXPECT_EQ(Documento_Contravale("2"), "5340000000026");
  // An empty number counts as zero: 9 + 3 x 3 = 18 gives the check 2.
  EXPECT_EQ(Documento_Contravale(""), "5340000000002");
}

TEST(CreditVoucher, CashSaleIssuesTheVoucherInCash) {
  TLojaCaixa loja;
  // The doubled quote is SQL's way to write one. The name has to reach the voucher's row as
  // D'AVILA, so it also tests that a quote in a name does not break the insert.
  loja.Banco("update cliente set nome='D''AVILA' where codigo=1");
  loja.Venda(987, {{"DINHEIRO", 15}});
  // The sale totals 10 and was paid with 15, which leaves the 5.00 passed as change.
  Tfrmtroco tela(*loja.principal, 987, 5.00);
  tela.FormActivate();
  // With a single form the screen keeps this height and chooses the form by itself; the test with
  // two forms expects 600 and a grid to choose from.
  EXPECT_EQ(tela.Altura, 400);
  EXPECT_EQ(tela.forma_para_vale, "DINHEIRO");
  EXPECT_EQ(tela["edttroco"].Text, "5,00");
  tela.KeyDown(vk::F(2));
  EXPECT_TRUE(tela.Fechado());
  EXPECT_TRUE(tela.contravale_emitido);
  EXPECT_EQ(
      loja.Linhas(
          "select codigo,nome,descricao,documento,valor,movimento,baixado,tipo,grupo from cp"),
      (std::vector<std::string>{
          "1|D'AVILA|CONTRAVALE DE DINHEIRO|5340000009876|5|55|False|2|CONTRAVALE"}));
  // The voucher also makes an entry of 5 in the drawer, under the same form and with the sale's
  // number; type 99 tells it from supplies and withdrawals.
  EXPECT_EQ(
      loja.Linhas("select forma_pagamernto,valor_entrada,valor_saida,cupom_numero,tipo_lancamento "
                  "from pdv1"),
      (std::vector<std::string>{"DINHEIRO|5|0|987|99"}));
  const auto trabalhos = loja.Trabalhos();
  ASSERT_EQ(trabalhos.size(), 1u);
  const auto linhas = loja.Trabalho(trabalhos[0]);
  std::vector<std::string> textos;
  bool barras = false;
  for (const auto& l : linhas) {
    textos.push_back(l.text);
    for (const auto& c : l.commands)
      if (c.kind == test_support::EscPosKind::Barcode && c.text.rfind("534000000987", 0) == 0)
        barras = true;
  }
  const auto tem = [&textos](const std::string& t) {
    // Whole lines are compared, so leading blanks and spacing count.
    return std::find(textos.begin(), textos.end(), t) != textos.end();
  };
  // The spaced title has 19 characters; (48 - 19) / 2 rounds down to the 14 blanks in front of it.
  EXPECT_TRUE(tem(std::string(14, ' ') + "C O N T R A V A L E"));
  EXPECT_TRUE(tem(std::string(48, '=')));
  EXPECT_TRUE(tem("Data..:07/03/2026"));
  EXPECT_TRUE(tem("Docum.:5340000009876"));
  EXPECT_TRUE(tem("Valor.:5,00"));
  EXPECT_TRUE(barras);
  const auto log = loja.Log();
  EXPECT_TRUE(LogTem(log, "ENTRADA NA TELA SOBREPOSTA DE TROCO - CUPOM :987 TROCO R$ 5,00"));
  EXPECT_TRUE(LogTem(log, "EMITIDO CONTRAVALE - CUPOM :987 TROCO R$ 5,00"));
  // The log is single-byte text: the line is found around its accent.
  EXPECT_TRUE(LogTem(log, "ENCERRADO TELA DE TROCO COM EMISS"));
  EXPECT_TRUE(LogTem(log, "O DE CONTRAVALE - CUPOM :987 TROCO R$ 5,00"));
}

TEST(CreditVoucher, TwoNonCashFormsAreChosenInTheGrid) {
  TLojaCaixa loja;
  // Three payments but two different forms: the debit card appears twice and must take one row of
  // the grid.
  loja.Venda(988, {{"CARTAO DE DEBITO", 10}, {"CARTAO DE CREDITO", 10}, {"CARTAO DE DEBITO", 1}});
  Tfrmtroco tela(*loja.principal, 988, 3.00);
  tela.FormActivate();
  EXPECT_EQ(tela.Altura, 600);
  ASSERT_EQ(tela["dbgridformas"].Rows.size(), 2u);
  // No form has been chosen yet, so confirming only warns: the screen stays open and nothing is
  // stored.
  tela.KeyDown(vk::Return);
  EXPECT_TRUE(Tem(loja.Alertas(), "Não foi selecionado a forma de pagamento para contravale !"));
  EXPECT_FALSE(tela.Fechado());
  EXPECT_EQ(loja.Conta("cp"), 0);
  tela["dbgridformas"].Row = 1;
  // Moving the row is followed by a click, which makes the choice. Row 1 is the credit card, as
  // the description stored below shows.
  tela.Click(tela["dbgridformas"]);
  tela.KeyDown(vk::F(2));
  EXPECT_TRUE(tela.Fechado());
  EXPECT_EQ(loja.Linhas("select descricao from cp"),
            (std::vector<std::string>{"CONTRAVALE DE CARTAO DE CREDITO"}));
}

TEST(CreditVoucher, EscapeClosesWithoutAVoucher) {
  TLojaCaixa loja;
  loja.Venda(989, {{"DINHEIRO", 15}});
  Tfrmtroco tela(*loja.principal, 989, 5.00);
  tela.FormActivate();
  tela.KeyDown(vk::Escape);
  EXPECT_TRUE(tela.Fechado());
  EXPECT_EQ(loja.Conta("cp"), 0);
  EXPECT_TRUE(LogTem(loja.Log(), "ENCERRADO TELA DE TROCO SEM EMISS"));
  EXPECT_TRUE(LogTem(loja.Log(), "O DE CONTRAVALE - CUPOM :989 TROCO R$ 5,00"));
}

TEST(CashOperations, WithdrawalUpToTheFormsBalance) {
  // The balance is 80: 100 goes over it and is refused, while exactly 80 is still accepted.
  for (const double valor : {100.00, 80.00}) {
    TLojaCaixa loja;
    // The form's name carries a quote, so the balance look-up and the insert must both cope with
    // it.
    loja.Caixa("D'AVILA", 80, 0);
    loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Escape());
    Tfrmsangria tela(*loja.principal);
    tela.FormActivate();
    tela["edtforma"].Text = "D'AVILA";
    tela["edtvalor"].Text = FormataNumeroBR(valor, 2);
    loja.Marca();
    tela.KeyDown(vk::F(2));
    const bool aceita = valor <= 80;
    EXPECT_EQ(tela.Fechado(), aceita) << valor;
    EXPECT_EQ(Tem(loja.NovosAlertas(),
                  "O valor especificado para a sangria é maior que o saldo em caixa !"),
              !aceita);
    EXPECT_EQ(loja.Conta("pdv1", "tipo_lancamento=3"), aceita ? 1 : 0);
    if (aceita) {
      EXPECT_EQ(
          loja.Linhas("select forma_pagamernto,valor_saida from pdv1 where tipo_lancamento=3"),
          (std::vector<std::string>{"D'AVILA|80"}));
    }
    // The buttons have to be usable again after a refusal as well as after an accepted withdrawal.
    for (const auto& b : {"btsangria", "btsuprimento", "btdespesa", "btvolta"})
      EXPECT_TRUE(tela[b].Enabled);
  }
}

TEST(CashOperations, SuppliesAboveOneThousandAskAndNeedAuthorisation) {
  struct TCaso {
    const char* valor;
    bool pergunta;
  };
  // The two sides of the limit: exactly 1000,00 passes without a question, one cent more asks.
  for (const TCaso c : {TCaso{"1000,00", false}, TCaso{"1000,01", true}}) {
    TLojaCaixa loja;
    // Escape at each password request means that no user authorises the supply, whatever the
    // answer to the question.
    loja.dialogs.On(kFormSenha, [](const TDialogRequest&) { return TDialogAnswer::Escape(); });
    loja.dialogs.On(kFormAlerta, [](const TDialogRequest& r) {
      // Only the question about the large supply is answered Ok, so the refusal that follows comes
      // from the missing authorisation and not from this dialog.
      return r.Kind == 1 && r.Text(0).rfind("O suprimento", 0) == 0 ? TDialogAnswer::Ok()
                                                                    : TDialogAnswer::Escape();
    });
    Tfrmsangria tela(*loja.principal);
    tela["edtforma"].Text = "DINHEIRO";
    tela["edtvalor"].Text = c.valor;
    loja.Marca();
    tela.Click(tela["btsuprimento"]);
    const auto alertas = loja.NovosAlertas();
    EXPECT_EQ(Tem(alertas, "O suprimento é de valor superior a R$ 1.000,00. Deseja continuar ?!"),
              c.pergunta);
    // Nobody authorised code 10: the larger supply is not made.
    EXPECT_EQ(Tem(alertas, "Usuário não autorizado a realizar a operação (10)."), c.pergunta);
    // Type 1 is a supply: the smaller one is recorded, the larger one leaves no row.
    EXPECT_EQ(loja.Conta("pdv1", "tipo_lancamento=1"), c.pergunta ? 0 : 1);
    EXPECT_EQ(tela.Fechado(), !c.pergunta);
  }
}

TEST(CashOperations, SupplyWithoutAFormIsCancelled) {
  TLojaCaixa loja;
  Tfrmsangria tela(*loja.principal);
  tela["edtvalor"].Text = "50";
  loja.Marca();
  tela.Click(tela["btsuprimento"]);
  // The supply uses the same message as the withdrawal, so the text speaks of a "sangria" here
  // too.
  EXPECT_TRUE(Tem(loja.NovosAlertas(),
                  "Não foi especificado valor ou forma de pagamento para a sangria !"));
  EXPECT_EQ(loja.Conta("pdv1"), 0);
  EXPECT_TRUE(LogTem(loja.Log(), "CANCELADO SUPRIMENTO MAIOR QUE R$ 1,000.00 -  R$ 50,00"));
}

TEST(CashOperations, SupplyAndWithdrawalReceipts) {
  TLojaCaixa loja;
  // The drawer starts with 100 so that the later withdrawal of 30 stays within the balance.
  loja.Caixa("DINHEIRO", 100, 0);
  loja.dialogs.On(kFormAlerta, [](const TDialogRequest& r) {
    return r.Kind == 1 ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
  });
  {
    Tfrmsangria tela(*loja.principal);
    tela["edtforma"].Text = "DINHEIRO";
    tela.SetFocus("edtvalor");
    // Typed key by key because the point is turned into a comma as it is entered; the two decimals
    // are filled in only when the focus leaves the field.
    for (const char c : std::string("12.5")) tela.KeyPress(static_cast<TCaractere>(c));
    EXPECT_EQ(tela["edtvalor"].Text, "12,5");
    tela.SetFocus("edtforma");
    EXPECT_EQ(tela["edtvalor"].Text, "12,50");
    tela.Click(tela["btsuprimento"]);
    EXPECT_TRUE(tela.Fechado());
  }
  {
    Tfrmsangria tela(*loja.principal);
    tela["edtforma"].Text = "DINHEIRO";
    tela["edtvalor"].Text = "30,00";
    tela.Click(tela["btsangria"]);
    EXPECT_TRUE(tela.Fechado());
  }
  // The condition leaves out the opening balance of type 0. A supply fills the entry column and a
  // withdrawal the exit column.
  EXPECT_EQ(
      loja.Linhas(
          "select valor_entrada,valor_saida,tipo_lancamento from pdv1 where tipo_lancamento>0 "
          "order by tipo_lancamento"),
      (std::vector<std::string>{"12.5|0|1", "0|30|3"}));
  const auto trabalhos = loja.Trabalhos();
  ASSERT_EQ(trabalhos.size(), 2u);
  const auto textos = [&loja](const std::string& Nome) {
    std::vector<std::string> r;
    for (const auto& l : loja.Trabalho(Nome)) r.push_back(l.text);
    return r;
  };
  // The supply was printed first and its job sorts first by name.
  const auto suprimento = textos(trabalhos[0]);
  const auto sangria = textos(trabalhos[1]);
  EXPECT_TRUE(Tem(suprimento, "Forma : DINHEIRO"));
  EXPECT_TRUE(Tem(suprimento, "Valor : 12,50"));
  // The withdrawal's labels have one more blank before the colon than the supply's, so each
  // receipt is checked with its own spacing.
  EXPECT_TRUE(Tem(sangria, "Forma  : DINHEIRO"));
  EXPECT_TRUE(Tem(sangria, "Valor  : 30,00"));
  EXPECT_TRUE(Tem(sangria, "         ______________________________"));
  bool titulo = false;
  for (const auto& l : loja.Trabalho(trabalhos[1]))
    titulo = titulo || (l.expanded && l.text.find("S A N G R I A") != std::string::npos);
  EXPECT_TRUE(titulo);
}

}  // namespace
}  // namespace app
