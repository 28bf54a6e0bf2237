// The issuer, NFC-e and NF-e tabs: what each save writes (only its own
// columns), where it moves, and the stored forms of empty and typed values.
#include <gtest/gtest.h>

#include "app/core/base/system_routines.h"
#include "app/core/forms/keys.h"
#include "app/core/pickers/table_picker.h"
#include "app/reports/settings/settings_screens.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

// Saves the issuer, NFC-e and NF-e tabs and checks what reaches sistema, confignf and path, which
// columns take a default, and where the screen goes next. ConfereAba receives the typed values and
// then the expected columns of those three tables in that order. Other tests type key by key,
// because the key filters act on typed keys and not on values set directly. The issuer save here
// also covers the secret token: stored sealed, shown masked, and kept when the masked field is
// saved again.
TEST(SettingsFiscalTabs, IssuerSaveWritesItsColumnsAndMovesOn) {
  TLojaConfig loja;
  ConfereAba(loja,
             {"issuer",
              {{"edtfantasia", "MERCADO BOM"},
               {"edtrazao", "MERCADO BOM LTDA"},
               {"edtcnpj", "12.345.678/0001-95"},
               {"edtie", "123456"},
               {"edtendereco", "RUA A"},
               {"edtnro", "12"},
               {"edtcomplemento", "SALA 2"},
               {"edtbairro", "CENTRO"},
               {"edtcidade", "PORTO ALEGRE"},
               {"edtuf", "RS"},
               {"edtcep", "90000-000"},
               {"edtfone", "5133334444"},
               {"edtemail", "loja@example.com"},
               {"edtcnpj_contador", "98765432100"},
               {"edtserie_certificado_nfe", "/cert/loja.pfx"},
               {"edttoken", "CSC123"},
               {"edtidtoken", "000001"}},
              {{"fantasia", "MERCADO BOM"},
               {"razao", "MERCADO BOM LTDA"},
               {"cnpj", "12.345.678/0001-95"},
               {"ie", "123456"},
               {"endereco", "RUA A"},
               {"nro", "12"},
               {"complemento", "SALA 2"},
               {"bairro", "CENTRO"},
               {"cidade", "PORTO ALEGRE"},
               {"uf", "RS"},
               {"cep", "90000-000"},
               {"telefone", "5133334444"},
               {"email", "loja@example.com"},
               {"autXML_CNPJCPF", "98765432100"}},
              {{"serie", "/cert/loja.pfx"},
               {"modalidade", "0"},
               {"nfce_id_token", "000001"},
               {"nfce_token", "*"},
               {"senha", "*"}},
              {},
              "Configurações gerais"},
             "btsalvar", loja.tela->pgc);
  // The CSC is kept sealed and opens back to what was typed.
  const std::string token = loja.Confignf("nfce_token");
  // The raw column must be in sealed form, while the same column read through the store gives the
  // plain text.
  EXPECT_TRUE(TSegredosLoja::Selado(token));
  EXPECT_EQ(loja.tela->Armazem().LerColuna(TTabelaConfig::Confignf, "nfce_token"), "CSC123");
  // Shown masked, and kept when not retyped.
  loja.tela->MostrarAba(loja.tela->pgc, "Identificação do emitente");
  // Loads the tab again explicitly, so the field shows what is stored and no longer what was
  // typed.
  loja.tela->Aba("Identificação do emitente")->Carregar();
  EXPECT_EQ(loja.Text("edttoken"), kSegredoGuardado);
  // The field now holds the placeholder, which the save has to recognise. Storing it as typed
  // would replace the token with the mask.
  loja.Click("btsalvar");
  EXPECT_EQ(loja.tela->Armazem().LerColuna(TTabelaConfig::Confignf, "nfce_token"), "CSC123");
  // No registration callback is set in this test, so the company code stays null; the last test
  // sets one and gets a code.
  EXPECT_EQ(loja.Sistema("codigo"), "null")
      << "no participant registration without the vendor services";
}

TEST(SettingsFiscalTabs, NFCeSaveWritesItsColumnsAndMovesOn) {
  TLojaConfig loja;
  loja.ShowGeneral("NFCe");
  // Decimal commas become points, so "1,65" is stored as 1.65. Fields left empty take a number:
  // the PIS rate 0 and the series 1. "Produção" is stored as 1 in operacao.
  ConfereAba(loja,
             {"nfce",
              {{"edtobs1", "OBRIGADO"},
               {"edtncm", "21069090"},
               {"edttrib_nacionais", "1,65"},
               {"edtpis_aliquota", ""},
               {"edtcofins_aliquota", "7,6"},
               {"edtcfop_st", "405"},
               {"edtnrnfce", "120"},
               {"edtserienfce", ""},
               {"cbambiente", "Produção"},
               {"rgtipopdv", "1"},
               {"cbcontingencia", "true"},
               {"cbpendencias", "true"},
               {"edtpastalogo", "/logo.bmp"}},
              {{"numero_nfce", "120"}},
              {{"obs1", "OBRIGADO"},
               {"NCM_Padrao", "21069090"},
               {"tributos_nacionais", "1.65"},
               {"PIS_Aliquota", "0"},
               {"COFINS_Aliquota", "7.6"},
               {"NFCe_CFOP_Com_ST", "405"},
               {"NFCE_Serie", "1"},
               {"operacao", "1"},
               {"NFCE_Emitir_em_Contingencia", "True"},
               {"obs2", "*"},
               {"obs3", "*"},
               {"obs4", "*"},
               {"NFCe_CSOSN_Com_ST", "*"},
               {"NFCe_CFOP_Sem_ST", "*"},
               {"NFCe_CSOSN_Sem_ST", "*"},
               {"NFCe_CFOP_Produtos_Com_ANP", "*"},
               {"NFCe_CSOSN_Produtos_Com_ANP", "*"},
               {"PIS_COFINS_CST", "*"},
               {"NFCE_Motivo_Cancelamento", "*"},
               {"aliqfixasreformatrib2026", "*"}},
              {{"NFCE_Fiscal_NaoFiscal", "1"},
               {"NFCe_Resolver_pendencias_automatico", "True"},
               {"NFCE_Pasta_Arquivo_LOGO", "/logo.bmp"},
               {"CONTAB_Pasta_Arquivos", "null"},
               {"NFCE_Processar_Pendencia_na_Emissao", "False"},
               {"NFCE_Validar_NFCe_ao_Consultar", "False"},
               {"Omitir_ICMS_Efetivo", "False"},
               {"Exigir_Romaneio_na_Venda", "False"}},
              "NFe - Modelo 55"},
             "btsalvaconfnfce", loja.tela->pgcconfiggeral);
  // The default is also written back to the screen, so the field agrees with what was stored.
  EXPECT_EQ(loja.Text("edtserienfce"), "1");
}

TEST(SettingsFiscalTabs, NFeSaveStoresDefaultsOfEmptyFields) {
  TLojaConfig loja;
  // The slip's model code must exist in operacao for its description to be found when the tab is
  // shown again.
  loja.Banco("insert into operacao(codigo,descricao) values(7,'REMESSA ROMANEIO')");
  loja.ShowGeneral("NFe - Modelo 55");
  // A left margin of 0 counts as not filled and becomes 3.5, while the right one keeps its typed
  // 2,5 as 2.5. Of the two slip models, 7 is stored as it is and the empty one as null, not as 0.
  ConfereAba(loja,
             {"nfe",
              {{"cbdanfe", "Paisagem"},
               {"edtserienfe", ""},
               {"edtnumero_nfe", "55"},
               {"edtmargemesquerda", "0"},
               {"edtmargemdireita", "2,5"},
               {"edtmodelo_nfe_romaneio", "7"},
               {"edtmodelo_nfe_romaneio_ret", ""},
               {"cbdespesasdistribuidas", "true"}},
              {{"numero_nfe", "55"}},
              {{"NFE_Serie", "1"},
               {"NFe_Nao_Distribuir_DESP_FRETE", "True"},
               {"Codigo_modelo_NFe_romaneio", "7"},
               {"Codigo_modelo_NFe_romaneio_Retorno", "null"}},
              {{"NFe_DANFE_Modelo", "1"},
               {"NFE_Margem_Esquerda", "3.5"},
               {"NFE_Margem_Direita", "2.5"},
               {"NFe_DANFE_Mostrar_preview", "False"},
               {"NFe_Impressora_Padrao_Nome", "null"},
               {"NFe_Pasta_Logo", "null"},
               {"NFe_Pasta_Marca_Agua", "null"},
               {"CONTAB_Pasta_Arquivos", "null"},
               {"NFe_Enviar_Email_Automatico", "False"}},
              "Impressões (DANFCe e Comprovantes)"},
             "btsalvanfe", loja.tela->pgcconfiggeral);
  EXPECT_EQ(loja.Text("edtmargemesquerda"), "3,5");
  // The descriptions are looked up from the stored codes on loading, and the empty code gives an
  // empty description.
  loja.ShowGeneral("NFe - Modelo 55");
  EXPECT_EQ(loja.Text("edtdescmodelonferomaneio"), "REMESSA ROMANEIO");
  EXPECT_EQ(loja.Text("edtdescmodelonferomaneioret"), "");
}

TEST(SettingsFiscalTabs, QuotesTypedAreRefusedAndPastedOnesStoredAsPasted) {
  TLojaConfig loja;
  // Typing goes to the focused control, so the focus is set before the first key.
  loja.tela->SetFocus("edtrazao");
  // Each character passes the key filter by itself, and both kinds of quote are dropped without
  // stopping the rest.
  for (const char32_t c : std::u32string(U"D'AVILA\"S")) loja.tela->KeyPress(c);
  EXPECT_EQ(loja.Text("edtrazao"), "DAVILAS");
  // Set bypasses the key filter, as pasting does. The text has a quote, a semicolon and an SQL
  // comment sign, and must come back character for character, which also shows that sistema is
  // still there.
  loja.Set("edtfantasia", "BAR D'AVILA'; drop table sistema; --");
  loja.Click("btsalvar");
  EXPECT_EQ(loja.Sistema("fantasia"), "BAR D'AVILA'; drop table sistema; --");
  EXPECT_EQ(loja.Sistema("razao"), "DAVILAS");
}

TEST(SettingsFiscalTabs, ANumberThatDoesNotConvertStoresNothingOfThatSave) {
  TLojaConfig loja;
  loja.ShowGeneral("NFCe");
  // Whole rows are compared, so a change in any column of the three tables would show.
  const auto confignf = loja.Row("confignf"), sistema = loja.Row("sistema"),
             path = loja.Row("path");
  // This field is valid and would be stored if the save did not stand or fall as one; the bad
  // number comes from another field.
  loja.Set("edtobs1", "NAO GRAVA");
  loja.Set("edtnrnfce", "12a");
  loja.Click("btsalvaconfnfce");
  ASSERT_EQ(loja.Alertas().size(), 1u);
  // The message has to quote what was typed, so the user can find the field.
  EXPECT_NE(loja.Alertas()[0].Text(0).find("12a"), std::string::npos);
  EXPECT_EQ(loja.Row("confignf"), confignf);
  EXPECT_EQ(loja.Row("sistema"), sistema);
  EXPECT_EQ(loja.Row("path"), path);
  EXPECT_FALSE(loja.Dados().dbdados.InTransaction());
  // The screen moves on only after a successful save, so the user stays where the error is.
  EXPECT_EQ(Tfrmconfigdados::AbaAtual(loja.tela->pgcconfiggeral), "NFCe");
  // The next save of another tab works.
  loja.tela->MostrarAba(loja.tela->pgcconfiggeral, "NFe - Modelo 55");
  // Proves that the failed save left nothing open that would block the next one.
  loja.Set("edtnumero_nfe", "9");
  loja.Click("btsalvanfe");
  EXPECT_EQ(loja.Sistema("numero_nfe"), "9");
}

TEST(SettingsFiscalTabs, CityLookUpFillsStateOrRefuses) {
  TLojaConfig loja;
  // Clears the table so that the three rows below decide alone how many cities match.
  loja.Banco("delete from cidades");
  loja.Banco("insert into cidades(id,uf,cidade) values('1','RS','PORTO ALEGRE')");
  loja.Banco("insert into cidades(id,uf,cidade) values('2','SP','BOM JESUS')");
  loja.Banco("insert into cidades(id,uf,cidade) values('3','RS','BOM JESUS')");
  loja.tela->SetFocus("edtcidade");
  // A lower-case beginning is enough: "porto" matches one city, whose full name and state are
  // filled in without opening a picker.
  loja.Set("edtcidade", "porto");
  loja.tela->KeyDown(vk::Return);
  EXPECT_EQ(loja.Text("edtcidade"), "PORTO ALEGRE");
  EXPECT_EQ(loja.Text("edtuf"), "RS");
  loja.Set("edtcidade", "NENHUMA");
  loja.tela->KeyDown(vk::Return);
  ASSERT_EQ(loja.Alertas().size(), 1u);
  EXPECT_EQ(loja.Alertas()[0].Text(0), "A cidade informada é inválida !");
  // Namesakes: the picker, filtered on the typed name, decides.
  loja.dialogs.Answer("Tfrmbuscacidades", TDialogAnswer::Picked(1));
  // Two rows carry this name, one in SP and one in RS, so the name alone cannot settle the state.
  loja.Set("edtcidade", "bom jesus");
  loja.tela->KeyDown(vk::Return);
  EXPECT_EQ(loja.Text("edtcidade"), "BOM JESUS");
  // One picker in the whole test: neither the single match nor the unknown name opened it.
  EXPECT_EQ(loja.dialogs.Shown("Tfrmbuscacidades").size(), 1u);
}

TEST(SettingsFiscalTabs, CfopPickedFillsItsLastThreeFigures) {
  TLojaConfig loja;
  loja.Banco("insert into cfop(codigo,descricao) values('5.405','VENDA ST')");
  loja.ShowGeneral("NFCe");
  // The row is found by its code because its position depends on the other rows of the table. If
  // the code is missing, the picker is escaped and the field check fails.
  loja.dialogs.On("Tfrmbuscacfop", [](const TDialogRequest& r) {
    auto& picker = ModelOf<TPickerTabela>(r);
    const auto linhas = picker.Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      if (linhas[i][0] == "5.405") return TDialogAnswer::Picked(static_cast<int>(i));
    return TDialogAnswer::Escape();
  });
  loja.Click("btbuscacfop_st");
  // "5.405" loses its first figure and the point, leaving the three figures that the field and its
  // column hold.
  EXPECT_EQ(loja.Text("edtcfop_st"), "405");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SettingsFiscalTabs, EscInAnIdentityFieldClosesWithoutSavingAndReactivationKeepsTheTyping) {
  TLojaConfig loja;
  // Read before typing, to compare with after the screen has closed.
  const std::string antes = loja.Sistema("fantasia");
  loja.Set("edtfantasia", "DIGITADO");
  loja.tela->FormActivate();  // a picker or message closing reactivates it
  EXPECT_EQ(loja.Text("edtfantasia"), "DIGITADO");
  loja.tela->SetFocus("edtfantasia");
  // The arrow moves on to the next field, so Escape is pressed in edtrazao, with the changed name
  // still unsaved.
  loja.tela->KeyDown(vk::Down);
  EXPECT_EQ(loja.tela->Focado()->Nome, "edtrazao");
  loja.tela->KeyDown(vk::Escape);
  EXPECT_TRUE(loja.tela->Fechado());
  EXPECT_EQ(loja.Sistema("fantasia"), antes);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SettingsFiscalTabs, LeavingAGeneralFieldRewritesThePercentagesAsMoney) {
  TLojaConfig loja;
  loja.ShowGeneral("NFCe");
  loja.Set("edttrib_nacionais", "1,5");
  loja.Set("edtpis_aliquota", "");
  // The rewriting happens on leaving a field, so one is entered and then left. It need not be a
  // percentage: moving from edtobs1 to edtncm turns "1,5" into "1,50" and the empty rate into
  // "0,00".
  loja.tela->SetFocus("edtobs1");
  loja.tela->SetFocus("edtncm");
  EXPECT_EQ(loja.Text("edttrib_nacionais"), "1,50");
  EXPECT_EQ(loja.Text("edtpis_aliquota"), "0,00");
  // The typed point becomes a comma; letters are refused.
  loja.tela->SetFocus("edtcofins_aliquota");
  // Emptied first, so the field holds nothing but the keys typed next.
  loja.Set("edtcofins_aliquota", "");
  // Traced key by key: the minus and the 7 are taken, the point is turned into a comma, the 6 is
  // taken and the x is dropped.
  for (const char32_t c : std::u32string(U"-7.6x")) loja.tela->KeyPress(c);
  EXPECT_EQ(loja.Text("edtcofins_aliquota"), "-7,6");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SettingsFiscalTabs, TheUtilitiesMenuOpensTheScreenAndSetsTheCaption) {
  TLojaConfig loja;
  // The caption follows this column: 1 gives "VENDAS" and 0 gives "NFCe". It is set again each
  // time the screen is opened, so both values can be tried on the same main form.
  loja.Local("update path set NFCE_Fiscal_NaoFiscal=1");
  AbrirTelaConfiguracoes(*loja.principal);
  EXPECT_EQ(loja.principal->Caption, "VENDAS v." + VersaoDoPrograma());
  loja.Local("update path set NFCE_Fiscal_NaoFiscal=0");
  AbrirTelaConfiguracoes(*loja.principal);
  EXPECT_EQ(loja.principal->Caption, "NFCe v." + VersaoDoPrograma());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SettingsFiscalTabs, WithTheVendorServicesOnTheCompanyIsRegisteredAndItsCodeStored) {
  // Filled by the callback through a reference, so it is declared before the shop and stays valid
  // as long as the screen can call it.
  TCadastro_cliente enviado;
  TLigacoesConfig ligacoes;
  ligacoes.CadastroParticipante = [&](const TCadastro_cliente& c) {
    enviado = c;
    return std::string("4321");
  };
  TLojaConfig loja(ligacoes);
  loja.Set("edtcnpj", "12.345.678/0001-95");
  loja.Set("edtrazao", "MERCADO BOM LTDA");
  loja.Click("btsalvar");
  // The CNPJ is sent with its punctuation, just as it was typed.
  EXPECT_EQ(enviado.cnpj, "12.345.678/0001-95");
  EXPECT_EQ(enviado.nome, "MERCADO BOM LTDA");
  // The code returned by the registration is stored in sistema, in the column that stays null when
  // no callback is set.
  EXPECT_EQ(loja.Sistema("codigo"), "4321");
}

}  // namespace
}  // namespace app
