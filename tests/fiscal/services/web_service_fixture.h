// A fiscal component set up to talk to a mock tax authority: homologation
// in RS (the state of the test documents), the authority's services table
// and certificate authority, the test A1 certificate, the published
// schemas and a short time-out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/web_services.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"
#include "tests/support/mock_authority/mock_authority.h"
#include "tests/tools/run_tool.h"

namespace balcora_test {

inline const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";
inline const std::string kSchemas = std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30";

// Sets up `nfe` for the mock at `mock`; model 55 or 65.
inline void ConfigureForMock(fiscal::TBalcNFe& nfe, const TMockAuthority& mock,
                             const TempFolder& pasta, int modelo = 55) {
  auto& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(fiscal::TSSLLib::libOpenSSL);
  c.Geral().SetModeloDF(modelo == 65 ? fiscal::TdocModeloDF::moNFCe : fiscal::TdocModeloDF::moNFe);
  c.Geral().SetIdCSC("000001");
  c.Geral().SetCSC("TESTE-CSC-HOMOLOGACAO");
  c.WebServices().SetUF("RS");
  c.WebServices().Ambiente = fiscal::TBalcTipoAmbiente::taHomologacao;
  c.WebServices().SetArquivoCA(mock.CaFile());
  c.WebServices().SetTimeOut(1500);
  c.WebServices().SetIntervaloTentativas(1000);
  c.Arquivos().SetIniServicos(mock.WriteServicesTable(pasta / "servicos.ini", "RS"));
  c.Arquivos().SetPathSchemas(kSchemas);
  c.Arquivos().SetPathSalvar(pasta / "salvos");
  c.Certificados().SetArquivoPFX(kPfxTeste);
  c.Certificados().SetSenha(kSenhaTeste);
  // The test documents belong to other companies than the test certificate.
  nfe.SetOnAntesDeAssinar([](std::string&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&) {});
}

// A processed document is valid against `schema` (a file of the schema
// package) and the signature of its element `assinado` (by its Id) still
// verifies.
inline void ConferirValidoEAssinado(const TempFolder& pasta, const std::string& xml,
                                    const std::string& schema, const std::string& assinado) {
  const std::string arquivo = pasta.Write("processado.xml", xml);
  const ToolResult esquema =
      RunProgram("xmllint", "--noout --schema " + kSchemas + "/" + schema + " " + arquivo);
  EXPECT_EQ(esquema.exit_code, 0) << esquema.out;
  const ToolResult assinatura = RunProgram(
      "xmlsec1", "--verify --trusted-pem " + kPemTeste + " --id-attr:Id " + assinado + " " + arquivo);
  EXPECT_EQ(assinatura.exit_code, 0) << assinatura.out;
}

class WebServiceTest : public ::testing::Test {
 protected:
  explicit WebServiceTest(TMockServerCertificate certificate = TMockServerCertificate::Trusted)
      : mock(pasta.Path().string(), certificate) {
    ConfigureForMock(nfe, mock, pasta);
  }
  void TearDown() override {
    for (const auto& e : mock.Errors()) ADD_FAILURE() << "mock authority: " << e;
  }
  TempFolder pasta;
  TMockAuthority mock;
  fiscal::TBalcNFe nfe;
};

}  // namespace balcora_test
