// The payment forms and the instalment plans of the auxiliary tables.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/forms/keys.h"
#include "app/core/forms/screens.h"
#include "app/reports/settings/payment_tabs.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

struct TLojaPagamentos : TLojaConfig {
  // A new shop's default forms out of the way.
  TLojaPagamentos() { Banco("delete from formas"); }
  void Mostra(const std::string& Aba) {
    Show(tela->pgc, "Tabelas auxiliares");
    Show(tela->pgctabelas, Aba);
  }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> textos;
    for (const auto& a : Alertas()) textos.push_back(a.Text(0));
    return textos;
  }
  // A new payment form with its name and the values set.
  void NovaForma(const std::vector<std::pair<std::string, std::string>>& Valores) {
    Click("btnova_forma");
    for (const auto& [controle, valor] : Valores) Set(controle, valor);
    Click("btsalva_formas");
  }
};

// The modal screens of a test: each is worked by the next script.
class TTelasRoteiro : public TServicoTelas {
 public:
  std::vector<std::function<void(TFormulario&)>> roteiros;
  void MostrarModal(TFormulario& Tela) override {
    ASSERT_FALSE(roteiros.empty()) << Tela.Classe;
    auto roteiro = roteiros.front();
    roteiros.erase(roteiros.begin());
    roteiro(Tela);
  }
};

TEST(SettingsPaymentForms, TheSaveStoresTheEventsFieldsAndAlwaysBrand9) {
  TLojaPagamentos loja;
  loja.Mostra("Formas de Pgto.");
  loja.NovaForma({{"edtdescricaoforma", "CARTAO"},
                  {"edtatalhoforma", "C"},
                  {"cbforma_nfce", "CartaoCredito"},
                  {"rgevento", "4"},
                  {"edtrede", "REDE1"},
                  {"edtdesconto_forma", "2,5"}});
  for (const auto& m : loja.Mensagens()) ADD_FAILURE() << m;
  auto linha = loja.Row("formas");
  EXPECT_EQ(linha.at("forma_nfce"), "2");
  EXPECT_EQ(linha.at("evento"), "4");
  EXPECT_EQ(linha.at("bandeira_cartao"), "9");
  EXPECT_EQ(linha.at("tipo_financiamento"), "00");
  EXPECT_EQ(linha.at("tipo_operacao"), "00");
  EXPECT_EQ(linha.at("cliente"), "null");
  EXPECT_EQ(linha.at("percentual_desconto_forma"), "2.5");
  const auto& grade = (*loja.tela)["dbgridforma"];
  ASSERT_EQ(grade.Rows.size(), 1u);
  EXPECT_EQ(grade.Rows[0], (std::vector<std::string>{"C", "CARTAO", "TEF"}));

  loja.Banco("update formas set bandeira_cartao=3");
  loja.Click("btaltera_forma");
  EXPECT_TRUE((*loja.tela)["edtrede"].Visible);
  EXPECT_FALSE((*loja.tela)["cbpayer_metodo"].Visible);
  loja.Set("cbtipo_financiamento", "03 - Parcelado pelo Estabelecimento");
  loja.Click("btsalva_formas");
  linha = loja.Row("formas");
  EXPECT_EQ(linha.at("tipo_financiamento"), "03");
  EXPECT_EQ(linha.at("bandeira_cartao"), "9");
}

TEST(SettingsPaymentForms, PayerListsAtNenhumKeepTheirColumnsAndEvent9ShowsNoText) {
  TLojaPagamentos loja;
  loja.Banco(
      "insert into formas(descricao,evento,TEF_PAYER_paymentMethod,TEF_PAYER_paymentType) "
      "values('PAYER',5,3,2)");
  loja.Banco("insert into formas(descricao,evento) values('OUTRA',9)");
  loja.Mostra("Formas de Pgto.");
  const auto& grade = (*loja.tela)["dbgridforma"];
  ASSERT_EQ(grade.Rows.size(), 2u);
  EXPECT_EQ(grade.Rows[0][2], "Payer");
  EXPECT_EQ(grade.Rows[1][2], "");
  loja.Click("btaltera_forma");
  EXPECT_EQ(loja.Text("cbpayer_metodo"), "PIX");
  loja.Set("cbpayer_metodo", "NENHUM");
  loja.Set("cbpayer_tipo", "VOUCHER");
  loja.Click("btsalva_formas");
  EXPECT_EQ(loja.TextoBanco("select TEF_PAYER_paymentMethod from formas where evento=5"), "3");
  EXPECT_EQ(loja.TextoBanco("select TEF_PAYER_paymentType from formas where evento=5"), "4");
}

TEST(SettingsPaymentForms, AnUnknownCustomerIsEmptiedAndABadDiscountStoresNothing) {
  TLojaPagamentos loja;
  loja.Mostra("Formas de Pgto.");
  loja.Click("btnova_forma");
  loja.Set("edtdescricaoforma", "CONVENIO");
  loja.tela->SetFocus("edtcodigo_cliente");
  loja.Set("edtcodigo_cliente", "12");
  loja.tela->KeyDown(vk::Return);
  EXPECT_EQ(loja.Mensagens(), std::vector<std::string>{"Código do cliente não encontrado !"});
  EXPECT_EQ(loja.Text("edtcodigo_cliente"), "");
  // A full stop typed in the discount is a comma.
  loja.tela->SetFocus("edtdesconto_forma");
  loja.Set("edtdesconto_forma", "");
  loja.tela->KeyPress(U'1');
  loja.tela->KeyPress(U'.');
  EXPECT_EQ(loja.Text("edtdesconto_forma"), "1,");
  loja.Set("edtdesconto_forma", "-");
  loja.Click("btsalva_formas");
  ASSERT_EQ(loja.Mensagens().size(), 2u);
  EXPECT_NE(loja.Mensagens()[1].find("Percentual de desconto"), std::string::npos);
  EXPECT_EQ(loja.TextoBanco("select count(*) from formas"), "0");
  loja.Set("edtdesconto_forma", "0");
  loja.Click("btsalva_formas");
  EXPECT_EQ(loja.TextoBanco("select count(*) from formas where cliente is null"), "1");
  loja.Click("btnova_forma");
  loja.Click("btsalva_formas");
  EXPECT_EQ(loja.Mensagens().back(), "Falta dados para salvar a forma !");
}

TEST(SettingsInstalmentPlans, ANewPlanStoresTheDefaultsAndDueDaysOutsideTheMonthAre99) {
  TLojaPagamentos loja;
  loja.Banco("insert into formas(descricao) values('BOLETO')");
  TTelasRoteiro telas;
  TServicoTelasScope escopo(telas);
  loja.Mostra("Parcelamentos");
  telas.roteiros.push_back([](TFormulario& t) {
    EXPECT_EQ(t.Classe, kFormCadPgto);
    EXPECT_EQ(t["cbformas"].Text, "BOLETO");
    t.Click(t["btsalvam"]);
  });
  loja.Click("btnovofp");
  auto linha = loja.Row("desdobra");
  const std::map<std::string, std::string> esperado = {
      {"parcelas", "1"},        {"periodo", "0"},
      {"partida", "0"},         {"tipo", "0"},
      {"vencimento_dia", "99"}, {"inicio_parcelamento_mes_atual", "0"},
      {"com_entrada", "False"}, {"juro", "0"}};
  for (const auto& [coluna, valor] : esperado) EXPECT_EQ(linha.at(coluna), valor) << coluna;
  EXPECT_EQ(linha.at("forma"), loja.TextoBanco("select codigo from formas"));
  const auto& grade = (*loja.tela)["dbgridpgto"];
  ASSERT_EQ(grade.Rows.size(), 1u);
  EXPECT_EQ(grade.Rows[0][5], "Parcelar em dias");
  EXPECT_EQ(grade.Rows[0][6], "Mês corrente");
  EXPECT_EQ(grade.Rows[0][7], "BOLETO");

  for (const auto& [dia, guardado] : {std::pair{"0", "99"}, {"45", "99"}, {"31", "31"}}) {
    telas.roteiros.push_back([dia](TFormulario& t) {
      t.DefinirValor(t["edtvencimento_dia"], dia);
      t.SetFocus("edtjuro");
      t.DefinirValor(t["edtjuro"], "2");
      t.SetFocus("edtdescricao");
      EXPECT_EQ(t["edtjuro"].Text, "2,00");
      t.Click(t["btsalvam"]);
    });
    loja.Click("btalterafp");
    EXPECT_EQ(loja.TextoBanco("select vencimento_dia from desdobra"), guardado) << dia;
    EXPECT_EQ(loja.TextoBanco("select count(*) from desdobra where juro=2"), "1");
  }
  // A form deleted while the dialog is open stores 0.
  telas.roteiros.push_back([&loja](TFormulario& t) {
    loja.Banco("delete from formas");
    t.Click(t["btsalvam"]);
  });
  loja.Click("btalterafp");
  EXPECT_EQ(loja.TextoBanco("select forma from desdobra"), "0");
  EXPECT_EQ(loja.TextoBanco("select count(*) from desdobra"), "1");
}

TEST(SettingsInstalmentPlans, ANumberThatDoesNotFitRollsNothingIn) {
  TLojaPagamentos loja;
  TTelasRoteiro telas;
  TServicoTelasScope escopo(telas);
  loja.Mostra("Parcelamentos");
  telas.roteiros.push_back([](TFormulario& t) {
    t["edtparcelas"].Text = "99999999999";
    t.Click(t["btsalvam"]);
    EXPECT_FALSE(t.Fechado());
  });
  loja.Click("btnovofp");
  EXPECT_EQ(loja.TextoBanco("select count(*) from desdobra"), "0");
  ASSERT_EQ(loja.Mensagens().size(), 1u);
  EXPECT_NE(loja.Mensagens()[0].find("Qtde de Parcelas"), std::string::npos);
}

}  // namespace
}  // namespace app
