// The SOAP envelope of each service, byte for byte, with the address and
// SOAP action it goes to: caught by the component's transmit hook, so no
// server is involved.
#include <gtest/gtest.h>

#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/nota_fiscal.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/web_services.h"
#include "platform/base64.h"
#include "platform/gzip.h"
#include "tests/fiscal/services/temp_folder.h"

namespace balcora_test {
namespace {

using namespace fiscal;

// Captures what each service would send and compares it with stored envelopes. The constructor
// configures the component and puts a hook in the place of the transport; Executar runs a step and
// absorbs the failure that follows, and the test then reads the captured data, address and action.
// Every call overwrites these captures, so a step has to be checked before the next one runs.
const std::string kEnvelopes = std::string(BALCORA_FIXTURES_DIR) + "/sefaz/envelopes/";
// Start of the expected SOAP actions, and of the namespace of the compressed body element.
const std::string kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

class Envelopes : public ::testing::Test {
 protected:
  Envelopes() {
    auto& c = nfe.Configuracoes();
    c.Geral().SetModeloDF(TdocModeloDF::moNFe);
    c.WebServices().SetUF("RS");
    c.Arquivos().SetPathSchemas(std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30");
    c.WebServices().Ambiente = TBalcTipoAmbiente::taHomologacao;
    // The section name matches the settings above: model NFe, state RS and H for taHomologacao.
    // Each key joins a service and a layout version, which is how status can have two addresses.
    c.Arquivos().SetIniServicos(pasta.Write(
        "servicos.ini",
        "[NFe_RS_H]\n"
        "NfeStatusServico_3.10=https://rs.exemplo/status3\n"
        "NFeStatusServico_4.00=https://rs.exemplo/status4\n"
        "NFeAutorizacao_4.00=https://rs.exemplo/autorizacao4\n"
        "NFeRetAutorizacao_4.00=https://rs.exemplo/retautorizacao4\n"
        "NFeConsultaProtocolo_4.00=https://rs.exemplo/consulta4\n"));
    // The output parameters are left untouched, so the step finds an empty answer. Capturing this
    // is sound because nfe, which keeps the hook, is a member of the same fixture.
    nfe.OnTransmit = [this](const std::string& Dados, const std::string& URL,
                            const std::string& SoapAction, const std::string&, std::string&,
                            int&, int&) {
      enviado = Dados;
      url = URL;
      acao = SoapAction;
    };
  }

  // Runs the step; the empty answer makes it fail after sending.
  void Executar(TDFeWebService& servico) {
    try {
      servico.Executar();
    } catch (const std::exception& e) {
      // Kept, not reported: a failure is expected here, and its text only matters when nothing was
      // captured.
      erro = e.what();
    }
  }

  // Declared before nfe and so destroyed after it: the folder object outlives the component whose
  // service table lies in it.
  TempFolder pasta;
  TBalcNFe nfe;
  std::string enviado;
  std::string url;
  std::string acao;
  std::string erro;
};

TEST_F(Envelopes, StatusWithAndWithoutHeader) {
  Executar(nfe.WebServices().StatusServico());
  EXPECT_EQ(enviado, TempFolder::Read(kEnvelopes + "status-4.00.xml")) << erro;
  EXPECT_EQ(url, "https://rs.exemplo/status4");
  EXPECT_EQ(acao, kWsdl + "NFeStatusServico4/nfeStatusServicoNF");

  // Only the layout version changes between the two calls, yet the address, the envelope and the
  // action all change with it. The action for 3.10 has no operation name after the service.
  nfe.Configuracoes().Geral().SetVersaoDF(TdocVersaoDF::ve310);
  Executar(nfe.WebServices().StatusServico());
  EXPECT_EQ(enviado, TempFolder::Read(kEnvelopes + "status-3.10.xml"));
  EXPECT_EQ(url, "https://rs.exemplo/status3");
  EXPECT_EQ(acao, kWsdl + "NfeStatusServico2");
}

TEST_F(Envelopes, ConsultationAndReceiptQuery) {
  auto& consulta = nfe.WebServices().Consulta();
  // The 44 digits come in eleven groups of four; the setter drops the dots, and the plain key is
  // what the envelope must hold.
  consulta.SetNFeChave("4318.0906.9293.8300.0163.5500.1000.0000.2610.0001.0301");
  EXPECT_EQ(consulta.NFeChave(), "43180906929383000163550010000000261000010301");
  Executar(consulta);
  EXPECT_EQ(enviado, TempFolder::Read(kEnvelopes + "consulta-4.00.xml"));
  EXPECT_EQ(url, "https://rs.exemplo/consulta4");
  EXPECT_EQ(acao, kWsdl + "NFeConsultaProtocolo4/nfeConsultaNF");

  auto& recibo = nfe.WebServices().Recibo();
  recibo.SetRecibo("431000012345678");
  Executar(recibo);
  EXPECT_EQ(enviado, TempFolder::Read(kEnvelopes + "recibo-4.00.xml"));
  EXPECT_EQ(url, "https://rs.exemplo/retautorizacao4");
  EXPECT_EQ(acao, kWsdl + "NFeRetAutorizacao4/nfeRetAutorizacaoLote");
}

// A signed batch goes as built: no XML declaration in front, the document
// element cut out of its file unchanged.
TEST_F(Envelopes, SignedBatchIsSentAsBuilt) {
  const std::string assinado = TempFolder::Read(std::string(BALCORA_FIXTURES_DIR) +
                                                "/nfe/golden/nfe55.signed.xml");
  // Without a loaded document there would be no batch to send, so the test stops here on failure.
  ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(assinado));
  auto& enviar = nfe.WebServices().Enviar();
  enviar.SetLote("1");
  enviar.SetSincrono(true);
  Executar(enviar);
  const auto inicio = assinado.find("<NFe");
  // 6 is the length of the closing tag, so the cut below includes it.
  const auto fim = assinado.find("</NFe>") + 6;
  std::string esperado = TempFolder::Read(kEnvelopes + "autorizacao-4.00.xml");
  // The stored envelope has a 7-character placeholder where the document goes. Filling it with the
  // exact text of the signed file shows that sending changes no byte the signature may depend on.
  esperado.replace(esperado.find("{{NFe}}"), 7, assinado.substr(inicio, fim - inicio));
  EXPECT_EQ(enviado, esperado);
  EXPECT_EQ(url, "https://rs.exemplo/autorizacao4");
  EXPECT_EQ(acao, kWsdl + "NFeAutorizacao4/nfeAutorizacaoLote");
}

// A compressed batch: the request message with its declaration, gzip
// (RFC 1952) then Base64, in the "Zip" body element and action.
TEST_F(Envelopes, CompressedBatch) {
  const std::string assinado = TempFolder::Read(std::string(BALCORA_FIXTURES_DIR) +
                                                "/nfe/golden/nfe55.signed.xml");
  ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(assinado));
  auto& enviar = nfe.WebServices().Enviar();
  enviar.SetLote("1");
  enviar.SetSincrono(true);
  enviar.SetZipado(true);
  Executar(enviar);
  EXPECT_EQ(acao, kWsdl + "NFeAutorizacao4/nfeAutorizacaoLoteZIP");
  const std::string abre = "<nfeDadosMsgZip xmlns=\"" + kWsdl + "NFeAutorizacao4\">";
  const auto inicio = enviado.find(abre);
  const auto fim = enviado.find("</nfeDadosMsgZip>");
  // Both positions must be found before they are used: npos would turn the offset arithmetic below
  // into nonsense.
  ASSERT_NE(inicio, std::string::npos) << enviado;
  ASSERT_NE(fim, std::string::npos);
  // Takes what lies between the tags. With inicio 100, an opening tag of 80 characters and fim
  // 500, the cut starts at 180 and is 320 long.
  const std::string compactado =
      platform::DecodeBase64(enviado.substr(inicio + abre.size(), fim - inicio - abre.size()));
  // The smallest frame gzip allows: a 10-byte header and an 8-byte trailer. It also leaves enough
  // bytes for the check of the first three.
  ASSERT_GE(compactado.size(), 18u);
  EXPECT_EQ(compactado.substr(0, 3), std::string("\x1F\x8B\x08", 3));  // gzip, deflate
  const auto nfe_inicio = assinado.find("<NFe");
  const auto nfe_fim = assinado.find("</NFe>") + 6;
  // Compared after unpacking, because the compressed bytes depend on the compressor and its level
  // while the message inside must match exactly.
  EXPECT_EQ(platform::DescompactarGZip(compactado, 1 << 20),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe xmlns=\"http://www.portalfiscal.inf.br/"
            "nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>" +
                assinado.substr(nfe_inicio, nfe_fim - nfe_inicio) + "</enviNFe>");
}

}  // namespace
}  // namespace balcora_test
