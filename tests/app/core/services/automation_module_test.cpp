// The automation data module's start: the log folder, the in-memory
// datasets, the two settings files (made once with their defaults, loaded
// as they are afterwards) and the set-up of the payment components.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/base/app_errors.h"
#include "app/core/base/display_rules.h"
#include "app/core/data/data_module.h"
#include "app/core/data/shop_setup.h"
#include "app/core/services/automation_module.h"
#include "engine/client/components/rovida_table.h"
#include "platform/balc_exception.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// The components as the module drives them, call by call.
class TComponentesGravados : public TComponentesAutomacao {
 public:
  void ConfigurarTEF(const TConfiguracaoTEF&) override { chamadas += "configurar-tef "; }
  void CriarTelaTEF() override { chamadas += "tela-tef "; }
  void InicializarTEF() override { chamadas += "inicializar-tef "; }
  void ConfigurarPIX(const TConfiguracaoPIX&) override { chamadas += "configurar-pix "; }
  void Ativar_Desativar_pinpad() override { chamadas += "pinpad "; }
  void Envia_logo_pin_pad() override { chamadas += "logo "; }
  // Every call adds one word and a blank, so comparing this text checks which calls were made and
  // also their order. The settings passed in are not recorded.
  std::string chamadas;
};

// The folder and the recorder belong to the fixture and so outlive the modules a test makes; the
// options hold only a pointer to the recorder. Modules made in the same test share the folder,
// which is how a later one finds the files of an earlier one.
class AutomationModuleTest : public ::testing::Test {
 protected:
  // Without a path row no payment component is set up, so tests about files and datasets need not
  // care about them.
  TDmbalcOpcoes Opcoes(TValoresPath path = {}) {
    TDmbalcOpcoes o;
    o.PastaTrabalho = Pasta.Text();
    o.Path = std::move(path);
    o.Componentes = &Componentes;
    return o;
  }
  test_support::TempFolder Pasta;
  TComponentesGravados Componentes;
};

TEST_F(AutomationModuleTest, FirstStartMakesTheSettingsFilesAndTheNextLoadsThem) {
  std::string confnf, configetq;
  {
    // The block destroys the first module before the second is made, so what the second one knows
    // can only come from the files.
    Tdmbalc dmbalc(Opcoes());
    dmbalc.DataModuleCreate();
    EXPECT_TRUE(std::filesystem::is_directory(Pasta / "tovra_log"));
    confnf = test_support::ReadFileText(Pasta / "confnf.xml");
    configetq = test_support::ReadFileText(Pasta / "configetq.xml");
    const TConfNF c = dmbalc.ConfNF();
    EXPECT_EQ(std::make_tuple(c.AguardarConsultaRet, c.AjustaAguardaConsultaRet, c.IntervaloTentativas, c.Tentativas,
                              c.TimeOut, c.SSLCryptLib, c.SSLHttpLib, c.SSLLib, c.SSLXmlSignLib, c.retentativas),
              std::make_tuple(0, false, 1000, 5, 10000, 2, 4, 3, 3, 3));
    EXPECT_EQ(dmbalc.tbletiquetadora().FieldByName("etq_impressora_porta").AsString(), "Generica");
    EXPECT_EQ(dmbalc.tbletiquetadora().RecordCount(), 1);
    // The scratch datasets exist, empty, with their fields.
    for (const char* nome : {"tblpgto", "tblterminal", "tblbalanco", "tblhistncm", "tblformasvale"}) {
      ASSERT_NE(dmbalc.Tabela(nome), nullptr) << nome;
      EXPECT_EQ(dmbalc.Tabela(nome)->RecordCount(), 0) << nome;
    }
    EXPECT_EQ(dmbalc.Tabela("tblpgto")->FieldByName("NSU").Size(), 40);
    EXPECT_EQ(dmbalc.Tabela("tblpgto")->FindField("descevento"), nullptr);  // shown by its display rule
    // This dataset is not made at the start: asking for it gives null until CriarDataSet builds
    // it.
    EXPECT_EQ(dmbalc.Tabela("tblresumoformas"), nullptr);
    EXPECT_EQ(dmbalc.CriarDataSet("tblresumoformas").FieldCount(), 2);
  }
  EXPECT_NE(confnf.find("<FIELD attrname=\"Tentativas\" fieldtype=\"i4\"/>"), std::string::npos);
  EXPECT_NE(confnf.find("Tentativas=\"5\""), std::string::npos);
  EXPECT_NE(configetq.find("etq_impressora_porta=\"Generica\""), std::string::npos);
  // A second start loads the files and leaves them as they are.
  Tdmbalc dmbalc(Opcoes());
  dmbalc.DataModuleCreate();
  EXPECT_EQ(dmbalc.ConfNF().Tentativas, 5);
  // The whole text is compared, so even writing the same settings back in another layout would
  // fail here.
  EXPECT_EQ(test_support::ReadFileText(Pasta / "confnf.xml"), confnf);
  EXPECT_EQ(test_support::ReadFileText(Pasta / "configetq.xml"), configetq);
}

TEST_F(AutomationModuleTest, PaymentLinesShowTheirDisplayTexts) {
  Tdmbalc dmbalc(Opcoes());
  dmbalc.DataModuleCreate();
  auto& pgto = *dmbalc.Tabela("tblpgto");
  pgto.Append();
  pgto.FieldByName("evento").SetAsInteger(5);
  pgto.FieldByName("valor").SetAsFloat(1234.5);
  pgto.Post();
  // The second line is posted with all its fields null, to show what the display rules make of
  // missing values.
  pgto.Append();
  pgto.Post();
  pgto.First();
  // The line follows the dataset and is not a copy of a row: after Next the same object shows the
  // second line.
  const TLinhaDataSet linha(pgto);
  EXPECT_EQ(TextoExibido("tblpgto", "descevento", linha, TModuloDados::Tdmbalc), "Payer");
  // The amount is padded on the left to 14 characters, so amounts line up.
  EXPECT_EQ(TextoExibido("tblpgto", "valor", linha, TModuloDados::Tdmbalc), "      1.234,50");
  pgto.Next();
  EXPECT_EQ(TextoExibido("tblpgto", "descevento", linha, TModuloDados::Tdmbalc), "");
  // A null amount is shown as zero in the same width, while the null event above gives an empty
  // text.
  EXPECT_EQ(TextoExibido("tblpgto", "valor", linha, TModuloDados::Tdmbalc), "          0,00");
}

TEST_F(AutomationModuleTest, TheOperationLogOfTheRunningModule) {
  {
    Tdmbalc dmbalc_local(Opcoes());
    // The global pointer is set by the constructor, before DataModuleCreate, and goes back to null
    // when the module is destroyed.
    EXPECT_EQ(dmbalc, &dmbalc_local);
    dmbalc_local.DataModuleCreate();
    dmbalc_local.DefinirOperador([] { return std::string("GERENTE"); });
    // No module is passed: the line reaches the log of the running module, with the name given by
    // the operator function set above.
    Gravar_log("ENTRA NO SISTEMA");
  }
  EXPECT_EQ(dmbalc, nullptr);
  const std::string texto =
      test_support::ReadFileText(Pasta / "tovra_log" / NomeArquivoLog(platform::Now()));
  // The expected ending is 27 characters long: two colons, 16 for the text, 7 for the operator and
  // 2 for the line end. What stands before it on the line is not compared.
  EXPECT_EQ(texto.substr(texto.size() - 27), ":ENTRA NO SISTEMA:GERENTE\r\n");
}

TEST_F(AutomationModuleTest, SettingsScreenSavesAndRestoresTheDefaults) {
  Tdmbalc dmbalc(Opcoes());
  dmbalc.DataModuleCreate();
  auto& t = dmbalc.tblconf_nf();
  t.First();
  t.Edit();
  t.FieldByName("Tentativas").SetAsInteger(9);
  t.FieldByName("AjustaAguardaConsultaRet").SetAsBoolean(true);
  t.Post();
  // Post changes only the dataset in memory; the file is written here, so the edit must be posted
  // first.
  dmbalc.SalvarConfNF();
  {
    // A separate module on the same folder can see the 9 only if it reached the file.
    Tdmbalc outro(Opcoes());
    outro.DataModuleCreate();
    EXPECT_EQ(outro.ConfNF().Tentativas, 9);
    EXPECT_TRUE(outro.ConfNF().AjustaAguardaConsultaRet);
  }
  Tdmbalc terceiro(Opcoes());
  terceiro.DataModuleCreate();
  terceiro.RestaurarPadraoConfNF();
  EXPECT_EQ(terceiro.ConfNF().Tentativas, 5);
  // Restoring replaces the row that held 9; a second row beside it would leave two sets of
  // settings.
  EXPECT_EQ(terceiro.tblconf_nf().RecordCount(), 1);
}

TEST_F(AutomationModuleTest, ADamagedSettingsFileIsAClearErrorAndStaysAsItWas) {
  // The texts fail at different points: nothing to read, no XML, a field name that is not
  // acceptable, a known field of the wrong type, and a value that is no number.
  const std::vector<std::string> danificados = {
      "",
      "not xml at all",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"x; drop\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Tentativas\" fieldtype=\"string\" WIDTH=\"5\"/></FIELDS>"
      "</METADATA></DATAPACKET>",
      "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Tentativas\" fieldtype=\"i4\"/></FIELDS></METADATA>"
      "<ROWDATA><ROW Tentativas=\"cinco\"/></ROWDATA></DATAPACKET>",
  };
  for (const auto& texto : danificados) {
    SCOPED_TRACE(texto);
    test_support::WriteFileText(Pasta / "confnf.xml", texto);
    Tdmbalc dmbalc(Opcoes());
    try {
      dmbalc.DataModuleCreate();
      // Reached only if the start went through. The try block is used instead of EXPECT_THROW
      // because the message is checked too.
      ADD_FAILURE() << "no error";
    } catch (const platform::EBalcException& e) {
      // rfind from position 0 tests the beginning only, so the message may go on with details of
      // the fault.
      EXPECT_EQ(std::string(e.what()).rfind("Arquivo de configuração inválido: confnf.xml", 0), 0u) << e.what();
    }
    // The bad file must not be replaced by the defaults, or the shop's settings would be lost
    // without notice.
    EXPECT_EQ(test_support::ReadFileText(Pasta / "confnf.xml"), texto);
  }
  // A packet of some of the fields loads them; the others stay null.
  test_support::WriteFileText(Pasta / "confnf.xml",
                              "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Tentativas\" fieldtype=\"i4\"/>"
                              "</FIELDS></METADATA><ROWDATA><ROW Tentativas=\"7\"/></ROWDATA></DATAPACKET>");
  Tdmbalc dmbalc(Opcoes());
  dmbalc.DataModuleCreate();
  EXPECT_EQ(dmbalc.ConfNF().Tentativas, 7);
  // TimeOut stays null and does not take the 10000 of a newly made file: the defaults serve only
  // when there is no file.
  EXPECT_TRUE(dmbalc.tblconf_nf().FieldByName("TimeOut").IsNull());
}

TEST_F(AutomationModuleTest, ALogFolderThatCannotBeMadeStopsTheStart) {
  // A plain file with the folder's name makes it impossible to create the folder.
  test_support::WriteFileText(Pasta / "tovra_log", "a file in the way");
  Tdmbalc dmbalc(Opcoes());
  EXPECT_THROW(dmbalc.DataModuleCreate(), EInOutError);
}

TEST_F(AutomationModuleTest, PaymentComponentsAreSetUpFromThePathRow) {
  struct Caso {
    TValoresPath path;
    std::string chamadas;
  };
  // A pinpad port together with pix_QRCode 1 brings the pinpad and logo calls in place of the TEF
  // start. In the last case the port alone does nothing, as paygotef is not set, and only PIX is
  // configured. The word True is accepted in any mix of capitals.
  const Caso casos[] = {
      {{}, ""},
      {{{"paygotef", "False"}, {"pix_psp_atual", "-1"}}, ""},
      {{{"paygotef", "True"}}, "configurar-tef tela-tef inicializar-tef "},
      {{{"paygotef", "true"}, {"PINPAD_Porta", "COM3"}, {"pix_QRCode", "1"}},
       "configurar-tef tela-tef pinpad logo "},
      {{{"PINPAD_Porta", "COM3"}, {"pix_QRCode", "2"}, {"pix_psp_atual", "0"}}, "configurar-pix "},
  };
  for (const auto& c : casos) {
    Componentes.chamadas.clear();
    Tdmbalc dmbalc(Opcoes(c.path));
    dmbalc.DataModuleCreate();
    EXPECT_EQ(Componentes.chamadas, c.chamadas);
    // The recorded TEF calls all contain "tef" and the PIX one does not, so the text tells whether
    // TEF settings must exist.
    EXPECT_EQ(dmbalc.TEF().has_value(), c.chamadas.find("tef") != std::string::npos);
  }
}

TEST(AutomationSetup, TefSettingsFromThePathRow) {
  const TValoresPath path = {{"paygotef", "TRUE"}, {"paygoqrcode", "4"}, {"paygo_codEmpresa", "123"},
                             {"paygo_Operador", "ANA"}, {"paygo_comprovante_reduzido", "True"}};
  const auto tef = ConfiguracaoTEF(path, "/loja", "LOJA LTDA", "06157250000116", "11222333000181");
  ASSERT_TRUE(tef);
  EXPECT_EQ(tef->ArquivoLog, "/loja/TEF/tef.txt");
  EXPECT_EQ(tef->ExibicaoQRCode, TExibicaoQRCodeTEF::NaoSuportado);
  EXPECT_EQ(std::make_tuple(tef->CodigoEmpresa, tef->Operador, tef->ComprovanteReduzido, tef->RazaoSocial),
            std::make_tuple(std::string("123"), std::string("ANA"), true, std::string("LOJA LTDA")));
  EXPECT_EQ(std::make_tuple(tef->SoftwareHouse, tef->NomeAplicacao, tef->VersaoAplicacao),
            std::make_tuple(std::string("Quorvantis"), std::string("NFCe Brenvo"), std::string("4.4")));
  // Values outside the known choices, and a blank, leave the display option unset, so the
  // component is not told to change it.
  for (const char* sem_mudanca : {"0", "5", ""}) {
    TValoresPath outro = path;
    outro.Definir("paygoqrcode", sem_mudanca);
    EXPECT_FALSE(ConfiguracaoTEF(outro, "/loja", "", "", "")->ExibicaoQRCode.has_value()) << sem_mudanca;
  }
  // Only the word true switches TEF on; "1" does not.
  EXPECT_FALSE(ConfiguracaoTEF({{"paygotef", "1"}}, "/loja", "", "", ""));
}

TEST(AutomationSetup, PixSettingsFromThePathRow) {
  EXPECT_FALSE(ConfiguracaoPIX({{"pix_psp_atual", "-1"}}, "/loja"));
  EXPECT_FALSE(ConfiguracaoPIX({}, "/loja"));
  // There are 17 connectors, numbered from 0, so 17 is one past the last. The settings still come
  // out, with a connector name but no credentials.
  const TValoresPath fora = {{"pix_psp_atual", "17"}, {"pix_nomerecebedor", "LOJA"}, {"pix_TimeOut", "30"},
                             {"pix_proxy_host", "proxy"}, {"pix_timeout_cobranca", "600"}};
  const auto sem_conector = ConfiguracaoPIX(fora, "/loja");
  ASSERT_TRUE(sem_conector);
  EXPECT_EQ(sem_conector->Conector, "BalcPSPBancoDoBrasil1");
  EXPECT_TRUE(sem_conector->Credenciais.empty());
  EXPECT_EQ(std::make_tuple(sem_conector->NomeRecebedor, sem_conector->TimeOut, sem_conector->ProxyHost,
                            sem_conector->ExpiracaoCobranca, sem_conector->ArquivoLog),
            std::make_tuple(std::string("LOJA"), 30, std::string("proxy"), 600, std::string("/loja/log_pix.txt")));
  const auto matera = ConfiguracaoPIX({{"pix_psp_atual", "12"}, {"Pix_PSPMatera_chave", "chave"},
                                       {"Pix_PSPMatera_MediatorFee", "1,25"}},
                                      "/loja");
  ASSERT_TRUE(matera);
  EXPECT_EQ(matera->Conector, "BalcPSPMatera1");
  // All eight credentials are listed although the path row gives only two of them.
  ASSERT_EQ(matera->Credenciais.size(), 8u);
  EXPECT_EQ(matera->Credenciais[0], std::make_pair(std::string("PIX key"), std::string("chave")));
  // The fee is typed with a decimal comma and handed on with a point and four decimals: "1,25"
  // becomes "1.2500".
  EXPECT_EQ(matera->Credenciais[4], std::make_pair(std::string("mediator fee"), std::string("1.2500")));
  EXPECT_EQ(ConectoresPSP().size(), 17u);
}

TEST(AutomationModuleOnAShop, ReadsThePathRowAndTheShop) {
  test_support::TempFolder raiz;
  const TShopSetup shop = CreateShop(raiz.Text(), {});
  Tdm data({.WorkingFolder = shop.WorkingFolder, .Passwords = {}});
  data.DataModuleCreate();
  // The options are taken from the data module after its own start, when its working folder and
  // path row can be read.
  const TDmbalcOpcoes opcoes = OpcoesDoTdm(data);
  EXPECT_EQ(opcoes.PastaTrabalho, shop.WorkingFolder);
  EXPECT_EQ(opcoes.Path.Texto("dados"), shop.Root);
  Tdmbalc dmbalc(opcoes);
  dmbalc.DataModuleCreate();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(shop.WorkingFolder) / "confnf.xml"));
  // The path row of a newly created shop does not switch TEF on.
  EXPECT_FALSE(dmbalc.TEF());
}

}  // namespace
}  // namespace app
