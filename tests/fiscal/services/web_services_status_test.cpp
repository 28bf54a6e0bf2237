// The status service against the mock authority: what it sends, what it
// reads from each answer, and how every kind of transport failure reaches
// the caller.
#include <gtest/gtest.h>

#include "fiscal/model/codes/dfe_exception.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

using fiscal::TBalcNFe;

class StatusService : public WebServiceTest {};

TEST_F(StatusService, InOperationAndStoppedAnswersAreRead) {
  mock.Answer(TMockService::Status, {"status-107", "status-108"});
  std::vector<fiscal::TStatusBalcNFe> estados;
  nfe.OnStatusChange = [&](fiscal::TBalcDFe&) { estados.push_back(nfe.Status()); };
  auto& status = nfe.WebServices().StatusServico();
  EXPECT_TRUE(status.Executar());
  EXPECT_EQ(estados, (std::vector<fiscal::TStatusBalcNFe>{fiscal::TStatusBalcNFe::stNFeStatusServico,
                                                          fiscal::TStatusBalcNFe::stIdle}));
  EXPECT_EQ(status.cStat(), 107);
  EXPECT_EQ(status.xMotivo(), "Serviço em Operação");
  EXPECT_EQ(status.cUF(), 35);
  EXPECT_EQ(status.TMed(), 1);
  EXPECT_GT(status.dhRecbto(), 0);

  EXPECT_FALSE(status.Executar());
  EXPECT_EQ(status.cStat(), 108);
  EXPECT_EQ(status.Msg(), "Serviço Paralisado Momentaneamente (curto prazo)\r\nManutenção programada");
  EXPECT_EQ(status.TMed(), 3);
  EXPECT_GT(status.dhRetorno(), 0);
  EXPECT_EQ(nfe.Status(), fiscal::TStatusBalcNFe::stIdle);

  const auto pedidos = mock.Requests();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].path, "/ws/NFeStatusServico4");
  EXPECT_EQ(pedidos[0].soap_action,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
  EXPECT_EQ(pedidos[0].message,
            "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
            "<tpAmb>2</tpAmb><cUF>43</cUF><xServ>STATUS</xServ></consStatServ>");
}

// A message the caller made, posted to the address the caller gives; the
// answer is the content of the SOAP body.
TEST_F(StatusService, RawMessageStep) {
  auto& envio = nfe.WebServices().EnvioWebService();
  envio.URLEnvio = mock.Url("NFeStatusServico4");
  envio.SoapActionEnvio =
      "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
  envio.XMLEnvio = "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                   "<tpAmb>2</tpAmb><cUF>43</cUF><xServ>STATUS</xServ></consStatServ>";
  EXPECT_TRUE(envio.Executar());
  EXPECT_EQ(envio.Versao(), "4.00");
  EXPECT_TRUE(envio.RetWS().starts_with("<nfeResultMsg")) << envio.RetWS();
  EXPECT_NE(envio.RetWS().find("<cStat>107</cStat>"), std::string::npos);
  EXPECT_EQ(mock.Requests().back().message, envio.XMLEnvio);
}

// What reaches the caller of a failed call: the exception's kind and text.
struct Falha {
  bool tempo_esgotado = false;
  std::string texto;
};

Falha Executar(TBalcNFe& nfe) {
  try {
    nfe.WebServices().StatusServico().Executar();
  } catch (const fiscal::EBalcDFeExceptionTimeOut& e) {
    return {true, e.what()};
  } catch (const fiscal::EBalcDFeException& e) {
    return {false, e.what()};
  }
  return {false, "(no failure)"};
}

TEST_F(StatusService, TransportFailuresAreReportedNeverAsSuccess) {
  struct Caso {
    const char* cenario;
    bool tempo_esgotado;
    const char* trecho;
  };
  const Caso casos[] = {
      {"#slow", true, "Connection Time Out"},
      {"#http500", false, "Erro HTTP: 500"},
      {"#close", false, "Erro Interno: 10054"},
      {"#malformed", false, "Erro ao obter resposta do webservice."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cenario);
    mock.Answer(TMockService::Status, {c.cenario});
    const Falha f = Executar(nfe);
    EXPECT_EQ(f.tempo_esgotado, c.tempo_esgotado);
    EXPECT_NE(f.texto.find(c.trecho), std::string::npos) << f.texto;
    EXPECT_EQ(nfe.WebServices().StatusServico().cStat(), 0);
    EXPECT_EQ(nfe.Status(), fiscal::TStatusBalcNFe::stIdle);
  }
}

TEST_F(StatusService, RefusedConnection) {
  // A port that was free a moment ago and has nobody listening.
  TempFolder outra;
  int porta;
  {
    TMockAuthority fechada(outra.Path().string());
    porta = fechada.Port();
  }
  std::string tabela = TempFolder::Read(pasta / "servicos.ini");
  const std::string atual = ":" + std::to_string(mock.Port()) + "/";
  for (auto p = tabela.find(atual); p != std::string::npos; p = tabela.find(atual, p))
    tabela.replace(p, atual.size(), ":" + std::to_string(porta) + "/");
  nfe.Configuracoes().Arquivos().SetIniServicos(pasta.Write("recusa.ini", tabela));
  const Falha f = Executar(nfe);
  EXPECT_FALSE(f.tempo_esgotado);
  EXPECT_NE(f.texto.find("Erro Interno: 10061"), std::string::npos) << f.texto;
}

// Every HTTP selector carries the call over the same transport and tells
// its failures with its own numbers: socket errors for the OpenSSL
// back-end (whose 10060 is the step's time-out), WinINet/WinHTTP errors for
// the others.
TEST_F(StatusService, EachBackEndNamesItsFailures) {
  struct Caso {
    fiscal::TSSLHttpLib http;
    bool tempo_esgotado_proprio;
    const char* tempo_esgotado;
    const char* fechada;
  };
  const Caso casos[] = {
      {fiscal::TSSLHttpLib::httpOpenSSL, true, "Connection Time Out", "Erro Interno: 10054"},
      {fiscal::TSSLHttpLib::httpWinINet, false, "Erro Interno: 12002", "Erro Interno: 12030"},
      {fiscal::TSSLHttpLib::httpWinHttp, false, "Erro Interno: 12002", "Erro Interno: 12030"},
      {fiscal::TSSLHttpLib::httpIndy, false, "Erro Interno: 12002", "Erro Interno: 12030"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.http));
    nfe.Configuracoes().Geral().SetSSLHttpLib(c.http);
    ASSERT_EQ(nfe.SSL().SSLHttpLib(), c.http);
    mock.Answer(TMockService::Status, {"status-107", "#slow", "#close"});
    EXPECT_TRUE(nfe.WebServices().StatusServico().Executar());
    Falha f = Executar(nfe);
    EXPECT_EQ(f.tempo_esgotado, c.tempo_esgotado_proprio);
    EXPECT_NE(f.texto.find(c.tempo_esgotado), std::string::npos) << f.texto;
    f = Executar(nfe);
    EXPECT_NE(f.texto.find(c.fechada), std::string::npos) << f.texto;
  }
}

// The server's certificate is always checked, whatever the settings ask:
// its chain against the configured bundle and its name against the host.
class UntrustedServer : public WebServiceTest {
 protected:
  UntrustedServer() : WebServiceTest(TMockServerCertificate::Untrusted) {}
};
class ServerOfAnotherHost : public WebServiceTest {
 protected:
  ServerOfAnotherHost() : WebServiceTest(TMockServerCertificate::OtherHost) {}
};

TEST_F(UntrustedServer, IsRefusedBeforeAnythingIsSent) {
  const Falha f = Executar(nfe);
  EXPECT_NE(f.texto.find("certificate"), std::string::npos) << f.texto;
  EXPECT_TRUE(mock.Requests().empty());
  EXPECT_EQ(nfe.WebServices().StatusServico().cStat(), 0);
}

TEST_F(ServerOfAnotherHost, IsRefusedBeforeAnythingIsSent) {
  const Falha f = Executar(nfe);
  EXPECT_NE(f.texto.find("Erro Interno: 62"), std::string::npos) << f.texto;
  EXPECT_TRUE(mock.Requests().empty());
}

}  // namespace
}  // namespace balcora_test
