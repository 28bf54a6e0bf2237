// The taxpayer registry query against the mock authority: one record and
// several records with their fields, a taxpayer not found, the identifier
// rule and the body element of MT.
#include <gtest/gtest.h>

#include "platform/date_time.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

// Queries the taxpayer registry on the mock authority and checks the parsed records as well as the
// request. The tests share one pattern: set an identifier, and a state where it matters, on the
// step held by nfe, run it, then read the answer from the step and the request from the mock.
// Identifier and state stay on the step between calls, while the records are replaced by each
// answer. Tests that never call mock.Answer rely on the answer the mock gives by default.
const std::string kCNPJ = "06929383000163";

class RegistryQuery : public WebServiceTest {
 protected:
  // A reference to the same object on every call, so values set through it last for the whole
  // test; each test gets a fresh fixture and with it a fresh step.
  fiscal::TNFeConsultaCadastro& Consulta() { return nfe.WebServices().ConsultaCadastro(); }
};

TEST_F(RegistryQuery, OneRecordWithEveryField) {
  auto& cad = Consulta();
  cad.SetCNPJ(kCNPJ);
  EXPECT_TRUE(cad.Executar());
  EXPECT_EQ(cad.cStat(), 111);
  EXPECT_EQ(cad.Msg(), "Consulta cadastro com uma ocorrência");
  EXPECT_EQ(cad.versao(), "2.00");
  EXPECT_EQ(cad.verAplic(), "SVRS202501");
  EXPECT_EQ(cad.UF, "RS");  // the configured state, kept for the next call
  EXPECT_EQ(cad.cUF(), 43);
  EXPECT_GT(cad.DhCons(), 0);

  const auto& ret = cad.RetConsCad();
  // The identifier in the head of the answer, read apart from the CNPJ that each record carries.
  EXPECT_EQ(ret.CNPJ, kCNPJ);
  ASSERT_EQ(ret.InfCad.Count(), 1);
  // Refers to a record held by the step, so it is read before any further Executar, which replaces
  // the records.
  const auto& r = ret.InfCad.Items(0);
  // Read as text, which keeps the leading zero; CNAE and cMun below are read as numbers.
  EXPECT_EQ(r.IE, "0960123456");
  EXPECT_EQ(r.CNPJ, kCNPJ);
  EXPECT_EQ(r.UF, "RS");
  EXPECT_EQ(r.cSit, 1);
  EXPECT_EQ(r.indCredNFe, 1);
  EXPECT_EQ(r.indCredCTe, 4);
  EXPECT_EQ(r.xNome, "MERCADO BOA VISTA LTDA");
  EXPECT_EQ(r.xFant, "BOA VISTA");
  EXPECT_EQ(r.xRegApur, "NORMAL - REGIME PERIODICO DE APURACAO");
  EXPECT_EQ(r.CNAE, 4711302);
  EXPECT_EQ(r.dIniAtiv, platform::EncodeDate(2009, 3, 2));
  // Zero stands for no closing date; the second record of the next test, with cSit 0, has one.
  EXPECT_EQ(r.dBaixa, 0);
  EXPECT_EQ(r.xLgr, "RUA DOS ANDRADAS");
  EXPECT_EQ(r.nro, "1234");
  EXPECT_EQ(r.xCpl, "LOJA 2");
  EXPECT_EQ(r.xBairro, "CENTRO HISTORICO");
  EXPECT_EQ(r.cMun, 4314902);
  EXPECT_EQ(r.xMun, "PORTO ALEGRE");
  EXPECT_EQ(r.CEP, "90020008");

  const auto pedidos = mock.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].path, "/ws/NfeConsultaCadastro4");
  EXPECT_EQ(pedidos[0].soap_action,
            "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro");
  // The registry message has its own layout version, 2.00, although the service address ends in 4.
  EXPECT_EQ(pedidos[0].message,
            "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
            "<xServ>CONS-CAD</xServ><UF>RS</UF><CNPJ>" + kCNPJ + "</CNPJ></infCons></ConsCad>");
  EXPECT_NE(pedidos[0].envelope.find("<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal."
                                     "inf.br/nfe/wsdl/CadConsultaCadastro4\"><ConsCad "),
            std::string::npos)
      << pedidos[0].envelope;
}

TEST_F(RegistryQuery, SeveralRecordsEachWithItsOwnAddress) {
  mock.Answer(TMockService::Registry, {"cadastro-112"});
  auto& cad = Consulta();
  cad.SetCNPJ(kCNPJ);
  EXPECT_TRUE(cad.Executar());
  EXPECT_EQ(cad.cStat(), 112);
  const auto& cadastros = cad.RetConsCad().InfCad;
  // Checked first because the second record is read by index below.
  ASSERT_EQ(cadastros.Count(), 2);
  EXPECT_EQ(cadastros.Items(0).xLgr, "RUA DOS ANDRADAS");
  const auto& baixado = cadastros.Items(1);
  EXPECT_EQ(baixado.IE, "0960654321");
  EXPECT_EQ(baixado.cSit, 0);
  EXPECT_EQ(baixado.dBaixa, platform::EncodeDate(2008, 12, 30));
  EXPECT_EQ(baixado.xLgr, "AVENIDA IPIRANGA");
  // Empty here, so no complement from another record has been carried over.
  EXPECT_EQ(baixado.xCpl, "");
  EXPECT_EQ(baixado.CEP, "90160091");
}

TEST_F(RegistryQuery, TaxpayerNotFoundIsNoSuccess) {
  // Two scenarios for two calls, used in this order: the first answer fills a record, which the
  // refusal must then remove.
  mock.Answer(TMockService::Registry, {"cadastro-111", "cadastro-259"});
  auto& cad = Consulta();
  cad.SetCNPJ(kCNPJ);
  EXPECT_TRUE(cad.Executar());
  // Each answer replaces the last one's records.
  EXPECT_FALSE(cad.Executar());
  EXPECT_EQ(cad.cStat(), 259);
  EXPECT_EQ(cad.Msg(), "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF");
  EXPECT_EQ(cad.RetConsCad().InfCad.Count(), 0);
}

TEST_F(RegistryQuery, OneIdentifierAtATime) {
  auto& cad = Consulta();
  cad.SetCNPJ(kCNPJ);
  cad.SetIE("");  // an empty value leaves the others
  EXPECT_EQ(cad.CNPJ(), kCNPJ);
  // A value set here clears the CNPJ, and the CPF set next clears the IE in turn, so the last
  // identifier given is the one that remains.
  cad.SetIE("0960123456");
  EXPECT_EQ(cad.CNPJ(), "");
  cad.SetCPF("12345678909");
  EXPECT_EQ(cad.IE(), "");
  EXPECT_EQ(cad.CPF(), "12345678909");
}

// MT on layout 4.00 takes its own body element with the message wrapped;
// the next state's query goes as usual.
TEST_F(RegistryQuery, MatoGrossoHasItsOwnBodyElement) {
  auto& cad = Consulta();
  // Set on the step, not in the configuration; the address and the UF element of the message both
  // follow it.
  cad.UF = "MT";
  cad.SetCNPJ(kCNPJ);
  EXPECT_TRUE(cad.Executar());
  EXPECT_EQ(cad.cUF(), 51);
  // Holds the requests made so far, which is one; the second query below is therefore read from a
  // new call to Requests.
  auto pedidos = mock.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].path, "/ws/MT/NfeConsultaCadastro4");
  EXPECT_NE(pedidos[0].envelope.find(
                "<soap12:Body><consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                "CadConsultaCadastro4\"><nfeDadosMsg><ConsCad xmlns=\"http://www.portalfiscal."
                "inf.br/nfe\" versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>MT</UF>"),
            std::string::npos)
      << pedidos[0].envelope;
  // Back to the usual name once the call is over, so the MT element does not reach the next query.
  EXPECT_EQ(cad.BodyElement(), "nfeDadosMsg");

  // Only the state changes; the CNPJ set for the first query is still on the step.
  cad.UF = "RS";
  EXPECT_TRUE(cad.Executar());
  // The blank after the name matters: directly under the body the element carries its namespace,
  // while the one wrapped for MT has no attributes.
  EXPECT_NE(mock.Requests().back().envelope.find("<soap12:Body><nfeDadosMsg "), std::string::npos);
}

}  // namespace
}  // namespace balcora_test
