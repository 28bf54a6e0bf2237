// The mail, miscellaneous and tabs settings, and the pre-sale card sheet.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/base/number_formats.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

TEST(SettingsMiscTabs, MailSaveSealsThePasswordsAndStoresTheFlags) {
  TLojaConfig loja;
  loja.ShowGeneral("Internet");
  ConfereAba(loja,
             {"mail",
              {{"edtSmtpHost", "smtp.example.com"},
               {"edtSmtpPort", "465"},
               {"edtSmtpUser", "loja@example.com"},
               {"edtSmtpPass", "s3nha"},
               {"cbEmailSSL", "true"},
               {"cbtls", "false"},
               {"edtpayerlogin", "payer"},
               {"edtpayersenha", "p4yer"}},
              {},
              {{"smtp_host", "smtp.example.com"},
               {"smtp_porta", "465"},
               {"smtp_user", "loja@example.com"},
               {"smtp_senha", "*"},
               {"smtp_ssl", "True"},
               {"smtp_tls", "False"},
               {"PAYER_login", "payer"},
               {"PAYER_Senha", "*"}},
              {},
              "Integrações - Câmera / TEF "},
             "btsalvaemail", loja.tela->pgcconfiggeral);
  EXPECT_TRUE(TSegredosLoja::Selado(loja.Confignf("smtp_senha")));
  EXPECT_TRUE(TSegredosLoja::Selado(loja.Confignf("PAYER_Senha")));
  loja.ShowGeneral("Internet");
  EXPECT_EQ(loja.Text("edtSmtpPass"), kSegredoGuardado);
  EXPECT_TRUE((*loja.tela)["cbEmailSSL"].Checked);
  EXPECT_FALSE((*loja.tela)["cbtls"].Checked);
  EXPECT_EQ(loja.tela->Armazem().LerColuna(TTabelaConfig::Confignf, "smtp_senha"), "s3nha");
}

TEST(SettingsMiscTabs, AClearSecretOfAnOlderVersionIsReadAndSealedAtTheNextSave) {
  TLojaConfig loja;
  loja.Banco("update confignf set smtp_senha='antiga'");
  loja.ShowGeneral("Internet");
  EXPECT_EQ(loja.Text("edtSmtpPass"), kSegredoGuardado);
  loja.Click("btsalvaemail");
  EXPECT_TRUE(TSegredosLoja::Selado(loja.Confignf("smtp_senha")));
  EXPECT_EQ(loja.tela->Armazem().LerColuna(TTabelaConfig::Confignf, "smtp_senha"), "antiga");
}

TEST(SettingsMiscTabs, MiscSaveWritesItsColumnsAndTheEnvironment) {
  TLojaConfig loja;
  loja.Banco("delete from composic");
  loja.ShowGeneral("NFCe");
  loja.Set("cbambiente", "Produção");
  loja.tela->MostrarAba(loja.tela->pgcconfiggeral, "Diversas");
  bool agenda_oculta = false;
  loja.tela->Ligacoes().OcultarAgendaEntregas = [&] { agenda_oculta = true; };
  ConfereAba(loja,
             {"misc",
              {{"edtglp", "40,5"},
               {"edtvlmaximoprod", "1.000,00"},
               {"edtvlmaximovenda", ""},
               {"edtsangria", "200"},
               {"cbtipo_taxa", "Acrescer valor automaticamente"},
               {"cbsenha", "true"},
               {"cbtouch", "true"},
               {"rgtipomov", "8"},
               {"cbcarne", "Sempre"},
               {"cbpainel_pedidos", "false"},
               {"cb_permiteSPag", "true"}},
              {{"PEDIR_SENHA", "True"}, {"PRODUTOS_Alterar_Qtde_Manual", "*"}},
              {{"tipo_taxa_servico", "2"},
               {"codigo_taxa_servico", "null"},
               {"vl_max_prod", "1000"},
               {"vl_max_venda", "0"},
               {"Limite_Sangria", "200"},
               {"operacao", "1"},
               {"permite_prod_Sem_Pag", "True"},
               {"Permitir_Troco_Alto", "*"},
               {"Desativar_AutoCadastro", "*"}},
              {{"Tipo_de_Movimento_Padrao", "11"},
               {"Formato_de_tela", "1"},
               {"Impressao_do_Carne", "0"},
               {"Entrega_Mostrar_Painel", "False"},
               {"apresentar_Tela_Fim_Venda", "*"},
               {"Ocultar_Visualizacao_Turno", "*"},
               {"Turno_Habilitar_Contagem", "*"},
               {"COMPRA_Cadastrar_Produtos_Automatico", "*"},
               {"Usar_Cartao_Fidelidade", "*"},
               {"CERTIFICADO_Alerta_Expirar", "*"},
               {"Considerar_duas_Casas_decimais", "*"},
               {"Avisar_Produto_sem_Estoque", "*"},
               {"VENDA_Alterar_Preco_no_Cadastro", "*"},
               {"COMPRA_Gerenciar_XML_automatico", "*"},
               {"CONVENIO_Imprimir_Resumo", "*"},
               {"CONVENIO_Imprimir_Via_Adicional", "*"},
               {"beep_maior", "*"},
               {"NFCE_Modo_operacao", "*"}},
              "Comandas e Orçamentos"},
             "btsalvaanp", loja.tela->pgcconfiggeral);
  EXPECT_TRUE(agenda_oculta);
  EXPECT_EQ(loja.TextoBanco("select count(*) from composic"), "1")
      << "an empty composic gets its row";
  EXPECT_EQ(loja.TextoBanco("select pGLP from composic"), "40,5");
  loja.ShowGeneral("Diversas");
  EXPECT_EQ(loja.Text("rgtipomov"), "Pedido");
  EXPECT_EQ(loja.Text("edtsangria"), "200,00");
  loja.Local("update path set Tipo_de_Movimento_Padrao=-1");
  loja.ShowGeneral("Diversas");
  EXPECT_EQ(loja.Text("rgtipomov"), "Local");
}

TEST(SettingsMiscTabs, TabsAndQuotesSaveAndMoveToTheAuxiliaryTables) {
  TLojaConfig loja;
  loja.ShowGeneral("Comandas e Orçamentos");
  ConfereAba(loja,
             {"orders",
              {{"cbcomanda_obrigatorio_mesa", "true"},
               {"edtobs1_orcamento", "VALIDO POR 7 DIAS"},
               {"edtobs2_orcamento", "OBRIGADO"}},
              {},
              {{"orcamento_linha1", "VALIDO POR 7 DIAS"}, {"orcamento_linha2", "OBRIGADO"}},
              {{"COMANDA_Exigir_Mesa", "True"},
               {"Juntar_Comandas_ao_Carregar", "*"},
               {"COMANDA_Comandas_por_Mesa", "*"},
               {"COMANDA_Pode_Trocar_Mesa", "*"},
               {"COMANDA_Uar_Digito_Verificado", "*"}},
              "Tabelas auxiliares"},
             "btsalvacomandas", loja.tela->pgc);
}

TEST(SettingsMiscTabs, CardSheetHoldsFiveHundredCards) {
  TLojaConfig loja;
  bool mostrou = false;
  loja.tela->Ligacoes().VisualizarCartoes = [&] { mostrou = true; };
  loja.ShowGeneral("Diversas");
  loja.Click("btcomandas");
  EXPECT_TRUE(mostrou);
  rovida::TROVIDATable& cartoes = *dmbalc->Tabela("tblcartaoprevenda");
  ASSERT_EQ(cartoes.RecordCount(), 500);
  cartoes.First();
  EXPECT_EQ(cartoes.FieldByName("codigo_barras").AsString(),
            "520000000001" + DigitoEAN13("520000000001"));
  EXPECT_EQ(cartoes.FieldByName("numero").AsInteger(), 1);
  cartoes.Last();
  EXPECT_EQ(cartoes.FieldByName("codigo_barras").AsString(),
            "520000000500" + DigitoEAN13("520000000500"));
  EXPECT_EQ(cartoes.FieldByName("codigo_barras").AsString(), "5200000005004");
  // A second print starts the sheet again.
  loja.Click("btcomandas");
  EXPECT_EQ(cartoes.RecordCount(), 500);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SettingsMiscTabs, ASecretSealedWithAnotherKeyIsKeptAsStored) {
  // Another shop's key is another working folder's key file.
  if (std::getenv("BALCORA_SETTINGS_KEY") != nullptr) GTEST_SKIP() << "one key for every folder";
  TLojaConfig loja;
  test_support::TempFolder outra;
  const std::string alheio =
      TSegredosLoja(outra.Text()).Selar("de outra loja", "confignf.smtp_senha");
  loja.Banco("update confignf set smtp_senha=:s", {{"s", alheio}});
  loja.ShowGeneral("Internet");
  EXPECT_EQ(loja.Text("edtSmtpPass"), kSegredoGuardado);
  loja.Set("edtSmtpHost", "smtp2.example.com");
  loja.Click("btsalvaemail");
  EXPECT_EQ(loja.Confignf("smtp_senha"), alheio);
  EXPECT_EQ(loja.Confignf("smtp_host"), "smtp2.example.com");
}

}  // namespace
}  // namespace app
