// CSC administration against the mock authority: the codes listed, the
// revocation's request, and the SOAP header this service always carries.
#include <gtest/gtest.h>

#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

// Drives the CSC administration service against the mock authority, checking the request it builds
// and the answer it reads. The constructor switches the component to the NFC-e model once the base
// fixture has configured it. Each test fills the fields of the service object, calls Executar and
// then reads retAdmCSCNFCe, which reflects the latest call.
class CscAdministration : public WebServiceTest {
 protected:
  CscAdministration() {
    nfe.Configuracoes().Geral().SetModeloDF(fiscal::TdocModeloDF::moNFCe);
  }
};

TEST_F(CscAdministration, QueryListsTheActiveCodesInOrder) {
  auto& csc = nfe.WebServices().AdministrarCSC();
  csc.RaizCNPJ = "06157250";
  // The operation chosen here is written as indOp 1; the revocation in the next test is written as
  // 3.
  csc.indOP = fiscal::TdocIndOperacao::ioConsultaCSC;
  EXPECT_TRUE(csc.Executar());
  const auto& ret = csc.retAdmCSCNFCe();
  EXPECT_EQ(ret.cStat, 150);
  EXPECT_EQ(csc.Msg(), "Consulta realizada com sucesso");
  // The count is asserted before the items are read, so a short list ends the test instead of
  // being indexed past its end.
  ASSERT_EQ(ret.dadosCsc.Count(), 2);
  EXPECT_EQ(ret.dadosCsc.Items(0).idCsc, 1);
  EXPECT_EQ(ret.dadosCsc.Items(1).idCsc, 2);
  EXPECT_EQ(ret.dadosCsc.Items(1).codigoCsc, "0F1E2D3C4B5A69788796A5B4C3D2E1F0A9B8");

  const auto pedidos = mock.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].soap_action, "http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe");
  EXPECT_EQ(pedidos[0].message,
            "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
            "<tpAmb>2</tpAmb><indOp>1</indOp><raizCNPJ>06157250</raizCNPJ></admCscNFCe>");
  // Layout 4.00 sends no header elsewhere; this service keeps it.
  EXPECT_NE(pedidos[0].envelope.find("<nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/"
                                     "wsdl/CscNFCe\"><cUF>43</cUF><versaoDados>4.00</versaoDados>"
                                     "</nfeCabecMsg>"),
            std::string::npos)
      << pedidos[0].envelope;
}

TEST_F(CscAdministration, RevocationSendsTheCodeAndAnUnknownStatusIsRefused) {
  // The first Executar gets csc-150 and the second status-108.
  mock.Answer(TMockService::Csc, {"csc-150", "status-108"});
  auto& csc = nfe.WebServices().AdministrarCSC();
  csc.RaizCNPJ = "06157250";
  csc.indOP = fiscal::TdocIndOperacao::ioRevogaCSC;
  // The identifier is a plain number here but goes out padded to six digits, so 2 is sent as
  // 000002.
  csc.idCsc = 2;
  csc.codigoCsc = "0F1E2D3C4B5A69788796A5B4C3D2E1F0A9B8";
  EXPECT_TRUE(csc.Executar());
  EXPECT_NE(mock.Requests().back().message.find(
                "<indOp>3</indOp><raizCNPJ>06157250</raizCNPJ><dadosCsc><idCsc>000002</idCsc>"
                "<codigoCsc>0F1E2D3C4B5A69788796A5B4C3D2E1F0A9B8</codigoCsc></dadosCsc>"),
            std::string::npos);
  // An answer of another status is no success, and the codes go away.
  EXPECT_FALSE(csc.Executar());
  EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 108);
  // The object is reused with its fields unchanged, so codes kept from an earlier answer would
  // show up here.
  EXPECT_EQ(csc.retAdmCSCNFCe().dadosCsc.Count(), 0);
}

}  // namespace
}  // namespace balcora_test
