// The label models and the order stages of the auxiliary tables.
#include <gtest/gtest.h>

#include "app/core/forms/keys.h"
#include "app/reports/settings/colour_text.h"
#include "app/reports/settings/register_tabs.h"
#include "platform/date_time.h"
#include "platform/fixed_clock.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

struct TLojaRegistros : TLojaConfig {
  void Mostra(const std::string& Aba) {
    Show(tela->pgc, "Tabelas auxiliares");
    Show(tela->pgctabelas, Aba);
  }
  std::string Pagina(const std::string& Nome) { return Tfrmconfigdados::AbaAtual((*tela)[Nome]); }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> textos;
    for (const auto& a : Alertas()) textos.push_back(a.Text(0));
    return textos;
  }
};

struct TRelogioFixo {
  explicit TRelogioFixo(platform::TDateTime Momento) { platform::FixarRelogio(Momento); }
  ~TRelogioFixo() { platform::FixarRelogio(std::nullopt); }
};

TEST(SettingsRegisterLabels, ANewModelWithOnlyItsNameStoresTheDefaults) {
  TLojaRegistros loja;
  loja.Mostra("Etiquetas");
  EXPECT_EQ(loja.Pagina("pgcetiqueta"), "Lista de modelos");
  loja.Click("btnovaetiqueta");
  EXPECT_FALSE((*loja.tela)["dbgridetqitens"].Visible);
  EXPECT_EQ((*loja.tela)["cbetq_modelo"].Text, "PPLA");
  loja.Set("edtdescricaoetiqueta", "GONDOLA");
  loja.Click("btsalva_etiqueta");
  EXPECT_TRUE(loja.Mensagens().empty());
  const auto linha = loja.Row("etiquetas");
  const std::map<std::string, std::string> esperado = {
      {"descricao", "GONDOLA"},    {"ETQ_Modelo", "1"},  {"ETQ_DPI", "0"},
      {"ETQ_Origem", "0"},         {"ETQ_Unidade", "0"}, {"ETQ_PaginaDeCodigo", "0"},
      {"ETQ_Temperatura", "14"},   {"ETQ_Avanco", "0"},  {"ETQ_BackFeed", "True"},
      {"ETQ_MargemEsquerda", "0"}, {"ETQ_PX", "0"},      {"ETQ_PY", "0"},
      {"ETQ_Largura", "50"},       {"ETQ_Altura", "50"}, {"ETQ_Impressao_por_Script", "False"}};
  for (const auto& [coluna, valor] : esperado) EXPECT_EQ(linha.at(coluna), valor) << coluna;
  // The editor stays on the stored model, its items shown.
  EXPECT_EQ(loja.Pagina("pgcetiqueta"), "Edição do modelo");
  EXPECT_TRUE((*loja.tela)["dbgridetqitens"].Visible);
  EXPECT_EQ(loja.Text("edtcodigoetiqueta"), linha.at("codigo"));

  // A second save changes the same model.
  loja.Set("edtetq_largura", "60");
  loja.Click("btsalva_etiqueta");
  EXPECT_EQ(loja.TextoBanco("select count(*) from etiquetas"), "1");
  EXPECT_EQ(loja.TextoBanco("select ETQ_Largura from etiquetas"), "60");

  // No item to alter.
  loja.Click("btetq_alteraitem");
  EXPECT_EQ(loja.Mensagens(), std::vector<std::string>{"Não existe nenhum item para alterar !"});
}

TEST(SettingsRegisterLabels, ANumberThatDoesNotConvertStoresNothingAndNamesTheField) {
  TLojaRegistros loja;
  loja.Mostra("Etiquetas");
  loja.Click("btnovaetiqueta");
  loja.Set("edtdescricaoetiqueta", "X");
  (*loja.tela)["edtetq_altura"].Text = "99999999999";
  loja.Click("btsalva_etiqueta");
  ASSERT_EQ(loja.Mensagens().size(), 1u);
  EXPECT_NE(loja.Mensagens()[0].find("Altura"), std::string::npos) << loja.Mensagens()[0];
  EXPECT_EQ(loja.TextoBanco("select count(*) from etiquetas"), "0");
}

TEST(SettingsRegisterLabels, DeletingAModelLeavesItsItemsAndItemsAreListed) {
  TLojaRegistros loja;
  loja.Banco("insert into etiquetas(descricao) values('M1')");
  const std::string codigo = loja.TextoBanco("select codigo from etiquetas");
  loja.Banco(
      "insert into etiq1(numero,operacao,Horizontal,Vertical,dado_fonte) values(:n,0,10,20,1)",
      {{"n", std::int64_t{std::stoll(codigo)}}});
  loja.Mostra("Etiquetas");
  loja.Click("btalteraetiqueta");
  const auto& itens = (*loja.tela)["dbgridetqitens"];
  ASSERT_EQ(itens.Rows.size(), 1u);
  EXPECT_EQ(itens.Rows[0][0], "Linha de texto");
  EXPECT_EQ(itens.Rows[0][1], "Cadastro de produtos");
  EXPECT_EQ(itens.Rows[0][3], "10");
  loja.Click("btvolta_etiqueta");
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.Click("btapagaetiqueta");
  EXPECT_EQ(loja.Mensagens(), std::vector<std::string>{"A etiqueta selecionada será excluída ?!"});
  EXPECT_EQ(loja.TextoBanco("select count(*) from etiquetas"), "0");
  EXPECT_EQ(loja.TextoBanco("select count(*) from etiq1"), "1");
}

TEST(SettingsRegisterStages, ANewStageWithOnlyItsNameStoresTheDefaultsAndItsId) {
  TRelogioFixo relogio(platform::EncodeDateTime(2026, 3, 4, 5, 6, 7, 89));
  TLojaRegistros loja;
  loja.Banco("update sistema set cnpj='12345678000199'");
  loja.Mostra("Etapas de pedidos");
  loja.Click("btnovostatus");
  EXPECT_EQ(loja.Text("edtordemstatus"), "00");
  loja.Set("edtdescricaostatus", "PREPARO");
  loja.Click("btsalvastatus");
  EXPECT_TRUE(loja.Mensagens().empty());
  const auto linha = loja.Row("statuspd");
  EXPECT_EQ(linha.at("ordem"), "00");
  EXPECT_EQ(linha.at("tempo_fixo"), "0");
  EXPECT_EQ(linha.at("tempo_proporcional"), "0");
  EXPECT_EQ(linha.at("cor_etapa_letra"), "clBlack");
  EXPECT_EQ(linha.at("cor_etapa_fundo"), "clWindow");
  EXPECT_EQ(linha.at("cor_atraso_letra"), "clYellow");
  EXPECT_EQ(linha.at("cor_atraso_fundo"), "clRed");
  EXPECT_EQ(linha.at("id"), "12345678000199202603");
  EXPECT_EQ(loja.Pagina("pgcstatus"), "Etapas");
}

TEST(SettingsRegisterStages, OrdersSortAsTextAndACustomColourReadsBack) {
  TLojaRegistros loja;
  loja.Mostra("Etapas de pedidos");
  for (const char* ordem : {"10", "5", "05"}) {
    loja.Click("btnovostatus");
    loja.Set("edtordemstatus", ordem);
    loja.Set("edtdescricaostatus", std::string("E") + ordem);
    loja.Click("btsalvastatus");
  }
  const auto& grade = (*loja.tela)["DBGridstatus"];
  ASSERT_EQ(grade.Rows.size(), 3u);
  EXPECT_EQ(grade.Rows[0][0], "05");
  EXPECT_EQ(grade.Rows[1][0], "10");
  EXPECT_EQ(grade.Rows[2][0], "5");

  (*loja.tela)["DBGridstatus"].Row = 0;
  loja.Click("btalterastatus");
  loja.Set("cpcor_etapa_fundo", TextoDaCor(0x00123456));
  EXPECT_EQ(loja.Text("placa_etapa_fundo"), "$00123456");
  loja.tela->SetFocus("cbcomunicar_cliente");
  loja.tela->KeyDown(vk::Escape);  // ESC there saves
  EXPECT_EQ(loja.Pagina("pgcstatus"), "Etapas");
  EXPECT_EQ(loja.TextoBanco("select cor_etapa_fundo from statuspd where ordem='05'"), "$00123456");
  loja.Click("btalterastatus");
  EXPECT_EQ(loja.Text("cpcor_etapa_fundo"), "$00123456");
  EXPECT_EQ(CorDoTexto(loja.Text("cpcor_etapa_fundo")), 0x00123456u);
}

TEST(SettingsRegisterStages, AStageWithoutANameIsRefusedAndTheNameFocused) {
  TLojaRegistros loja;
  loja.Mostra("Etapas de pedidos");
  loja.Click("btapagastatus");
  loja.Click("btnovostatus");
  loja.tela->SetFocus("edttempofixo");
  loja.Click("btsalvastatus");
  EXPECT_EQ(loja.Mensagens(), (std::vector<std::string>{"Não existe nenhuma estapa para excluir !",
                                                        "Falta dados para salvar a etapa !"}));
  EXPECT_EQ(loja.tela->Focado()->Nome, "edtdescricaostatus");
  EXPECT_EQ(loja.TextoBanco("select count(*) from statuspd"), "0");
}

TEST(SettingsRegisterStages, ColourTextsFollowTheNamesAndTheHexadecimalForm) {
  const std::pair<const char*, std::optional<std::uint32_t>> casos[] = {
      {"clBlack", 0x000000u},   {"clRed", 0x0000FFu},     {"clWindow", 0xFF000005u},
      {"$00C0FFEE", 0xC0FFEEu}, {"$0000FFFF", 0x00FFFFu}, {"verde", std::nullopt},
      {"$12G", std::nullopt},   {"", std::nullopt}};
  for (const auto& [texto, valor] : casos) EXPECT_EQ(CorDoTexto(texto), valor) << texto;
  EXPECT_EQ(TextoDaCor(0x00FFFF), "clYellow");  // a standard colour by its name
  EXPECT_EQ(TextoDaCor(0xC0FFEE), "$00C0FFEE");
  EXPECT_EQ(TextoDaCor(kSemCor), "clNone");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SettingsRegisterCards, CardsTakeTheirNumberInTheirBarcodeAndStatusToggles) {
  TLojaRegistros loja;
  loja.Mostra("Cartões de Pré-Venda");
  loja.Click("btnadicionar");
  const auto& grade = (*loja.tela)["DBGrid2"];
  ASSERT_EQ(grade.Rows.size(), 1u);
  // "571", eight zeros, 1, and the EAN-13 check numeral of 571000000001 (5+21+1+3: 0).
  EXPECT_EQ(grade.Rows[0], (std::vector<std::string>{"1", "5710000000010", "False"}));
  loja.Click("btnadddez");
  ASSERT_EQ(grade.Rows.size(), 11u);
  for (std::size_t i = 0; i < 11; ++i)
    EXPECT_EQ(grade.Rows[i][1], TAbaCartoesPreVenda::CodigoDeBarras(static_cast<int>(i) + 1));
  EXPECT_EQ(grade.Rows[10][1].substr(0, 12), "571000000011");

  (*loja.tela)["DBGrid2"].Row = 3;
  loja.Click("btnmudarstatus");
  EXPECT_EQ(grade.Rows[3][2], "True");
  loja.Click("btnmudarstatus");
  EXPECT_EQ(grade.Rows[3][2], "False");
  loja.Click("btndeletar");
  EXPECT_EQ(loja.TextoBanco("select count(*) from cartao_prevenda where numero=4"), "0");
  loja.Click("btnexcluirtodas");
  EXPECT_TRUE(grade.Rows.empty());
  loja.Click("btndeletar");
  loja.Click("btnmudarstatus");
  EXPECT_EQ(loja.Mensagens(),
            (std::vector<std::string>{"Não existe ítem para excluir !!",
                                      "Não tem ítem selecionado para alterar !"}));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SettingsRegisterOperations, ANewVendaStoresTheDefaultsAndCfopsKeepThreeFigures) {
  TLojaRegistros loja;
  loja.Banco("delete from operacao");
  loja.Banco("insert into cfop(codigo,descricao) values('5102','VENDA')");
  loja.Banco("insert into cfop(codigo,descricao) values('6403','VENDA ST')");
  loja.Mostra("Modelos de NFe");
  loja.Click("btapaga");
  EXPECT_EQ(loja.Mensagens(), std::vector<std::string>{"Não existe ítem para excluir !!"});
  loja.Click("btnovo");
  loja.Set("edtdescricao_operacao", "VENDA");
  std::string escolha;
  loja.dialogs.On("Tfrmbuscacfop", [&escolha](const TDialogRequest& r) {
    const auto linhas = ModelOf<TPickerTabela>(r).Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      if (linhas[i][0] == escolha) return TDialogAnswer::Picked(static_cast<int>(i));
    return TDialogAnswer::Escape();
  });
  escolha = "5102";
  loja.Click("btbuscacfop");
  escolha = "6403";
  loja.Click("btbuscacfopstmodeloi");
  EXPECT_EQ(loja.Text("edtcfop_modelo"), "102");
  EXPECT_EQ(loja.Text("edtcfop_st_modeloi"), "403");
  loja.Set("edtcfop_modelo", "");
  loja.Click("btsalvaoperacao");
  EXPECT_EQ(loja.Mensagens().size(), 1u);
  const auto linha = loja.Row("operacao");
  EXPECT_EQ(linha.at("efeito_entrada_saida"), "0");
  EXPECT_EQ(linha.at("finalidade_da_emissao"), "0");
  EXPECT_EQ(linha.at("transporte_frete_por_conta_de"), "0");
  EXPECT_EQ(linha.at("transporte_codigo_transortador"), "null");
  EXPECT_EQ(linha.at("produtospdif"), "0");
  EXPECT_EQ(linha.at("produtos_cfop"), "null");  // the engine keeps an empty text as null
  EXPECT_EQ(linha.at("produtos_cfop_st_interestadual"), "403");
  EXPECT_EQ(loja.Text("edtnumero_operacao"), linha.at("codigo"));
  EXPECT_EQ(Tfrmconfigdados::AbaAtual((*loja.tela)["pgcoperacao"]), "Operações programadas");
}

TEST(SettingsRegisterOperations, StoredPositionsShowAsTheyRead) {
  TLojaRegistros loja;
  loja.Banco("delete from operacao");
  loja.Banco(
      "insert into operacao(descricao,efeito_entrada_saida,finalidade_da_emissao) "
      "values('A',null,2)");
  loja.Banco(
      "insert into operacao(descricao,efeito_entrada_saida,transporte_frete_por_conta_de) "
      "values('B',-1,-1)");
  loja.Mostra("Modelos de NFe");
  auto& grade = (*loja.tela)["dbgridoperacao"];
  ASSERT_EQ(grade.Rows.size(), 2u);
  EXPECT_EQ(grade.Rows[0][3], "SAÍDA");
  EXPECT_EQ(grade.Rows[0][10], "NORMAL");  // "Ajuste" is listed as NORMAL
  loja.Click("btaltera");
  EXPECT_EQ(loja.Text("rgefeito"), "Saída");
  loja.Click("btcancelaoperacap");
  grade.Row = 1;
  loja.Click("btaltera");
  EXPECT_EQ((*loja.tela)["rgefeito"].ItemIndex, -1);
  EXPECT_EQ((*loja.tela)["rgfrete"].ItemIndex, 3);
  // A carrier code that does not convert stores nothing.
  (*loja.tela)["edtcodigo_transportador"].Text = "99999999999";
  loja.Click("btsalvaoperacao");
  ASSERT_EQ(loja.Mensagens().size(), 1u);
  EXPECT_NE(loja.Mensagens()[0].find("transportador"), std::string::npos);
  EXPECT_EQ(
      loja.TextoBanco("select count(*) from operacao where transporte_codigo_transortador is null"),
      "2");
}

}  // namespace
}  // namespace app
