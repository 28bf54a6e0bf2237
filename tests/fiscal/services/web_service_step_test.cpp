// The SOAP step's own duties against the mock authority: the exchange
// files it saves, the checks before sending (certificate validity, the CA
// bundle), the transport settings (TLS 1.2 the least) and the hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/ini_file.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

namespace fs = std::filesystem;

class WebServiceStep : public WebServiceTest {
 protected:
  // The names of the files in the saving folder, with the leading
  // date-time (14 digits) replaced by "T".
  std::set<std::string> Salvos() {
    std::set<std::string> nomes;
    const fs::path salvos = pasta / "salvos";
    if (!fs::exists(salvos)) return nomes;
    for (const auto& f : fs::recursive_directory_iterator(salvos)) {
      if (!f.is_regular_file()) continue;
      std::string nome = f.path().filename().string();
      if (nome.size() > 14 && nome.find_first_not_of("0123456789") == 14) nome = "T" + nome.substr(14);
      nomes.insert(nome);
    }
    return nomes;
  }
};

TEST_F(WebServiceStep, ExchangeFilesAreSavedAsTheSettingsAsk) {
  auto& c = nfe.Configuracoes();
  c.Geral().Salvar = false;
  c.WebServices().Salvar = false;
  EXPECT_TRUE(nfe.WebServices().StatusServico().Executar());
  EXPECT_TRUE(Salvos().empty());

  c.Geral().Salvar = true;
  c.WebServices().Salvar = true;
  EXPECT_TRUE(nfe.WebServices().StatusServico().Executar());
  EXPECT_EQ(Salvos(), (std::set<std::string>{"T-ped-sta.xml", "T-ped-sta-soap.xml", "T-sta.xml",
                                             "T-sta-soap.xml"}));
  // The consultation's files start with the key.
  const std::string chave = "43180906929383000163550010000000261000010301";
  nfe.Consultar(chave);
  const auto nomes = Salvos();
  EXPECT_TRUE(nomes.count(chave + "-ped-sit.xml") && nomes.count(chave + "-sit-soap.xml"));
}

TEST_F(WebServiceStep, ExpiredCertificateFailsBeforeSending) {
  nfe.Configuracoes().Certificados().SetArquivoPFX(kPfxVencido);
  nfe.Configuracoes().Certificados().SetSenha(kSenhaVencido);
  const std::string msg =
      MensagemDoErro([&] { nfe.WebServices().StatusServico().Executar(); });
  EXPECT_TRUE(msg.starts_with("Data de Validade do Certificado já expirou: ")) << msg;
  EXPECT_TRUE(mock.Requests().empty());
}

TEST_F(WebServiceStep, CABundleAndTLSVersionSettings) {
  std::vector<std::string> log;
  nfe.OnGerarLog = [&log](const std::string& linha, bool&) { log.push_back(linha); };
  auto& ws = nfe.Configuracoes().WebServices();
  // Older protocols are read as TLS 1.2, with a warning.
  ws.SetSSLType(fiscal::TSSLType::LT_TLSv1);
  EXPECT_EQ(ws.SSLType(), fiscal::TSSLType::LT_TLSv1_2);
  EXPECT_EQ(nfe.SSL().SSLType, fiscal::TSSLType::LT_TLSv1_2);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("LT_TLSv1"), std::string::npos) << log.back();
  EXPECT_TRUE(nfe.WebServices().StatusServico().Executar());

  // The bundle's path travels with the settings file.
  platform::TBalcIniFile ini;
  nfe.Configuracoes().GravarIni(ini);
  fiscal::TBalcNFe outro;
  outro.Configuracoes().LerIni(ini);
  EXPECT_EQ(outro.Configuracoes().WebServices().ArquivoCA(), mock.CaFile());
  EXPECT_EQ(outro.SSL().ArquivoCA, mock.CaFile());

  // A bundle that is not there is said so, and nothing is sent.
  ws.SetArquivoCA(pasta / "nao-existe.pem");
  const std::string msg =
      MensagemDoErro([&] { nfe.WebServices().StatusServico().Executar(); });
  EXPECT_NE(msg.find("Arquivo de autoridades certificadoras inválido ou não encontrado"),
            std::string::npos)
      << msg;
  EXPECT_EQ(mock.Requests().size(), 1u);
}

TEST_F(WebServiceStep, TransmittedHookSeesTheEnvelopeAndTheResult) {
  std::string envelope;
  int codigo = 0;
  nfe.OnTransmitted = [&](const std::string& XML, int HTTPResultCode) {
    envelope = XML;
    codigo = HTTPResultCode;
  };
  EXPECT_TRUE(nfe.WebServices().StatusServico().Executar());
  EXPECT_EQ(codigo, 200);
  EXPECT_EQ(envelope, nfe.WebServices().StatusServico().EnvelopeSoap());
  EXPECT_NE(envelope.find("<consStatServ"), std::string::npos);
}

}  // namespace
}  // namespace balcora_test
