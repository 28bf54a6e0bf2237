// Number voiding against the mock authority: the signed request, the
// processed voiding document of a granted and of an already voided range,
// and the checks made before anything is sent.
#include <gtest/gtest.h>

#include <filesystem>

#include "fiscal/model/codes/dfe_exception.h"
#include "tests/fiscal/services/web_service_fixture.h"

namespace balcora_test {
namespace {

// Drives one Inutilizacao service object through a voiding and compares what it leaves behind: the
// returned flag, the status fields, the request recorded by the mock and the processed document on
// disk. Pedido fills in a valid range, 10 to 12, and the tests then run it as it stands, prepare
// another mock answer first or spoil one field. Executar reports whether this call voided the
// range, so a false result can still come with a saved document. The mock's request list is the
// proof of what was or was not sent.
class Voiding : public WebServiceTest {
 protected:
  // Gives back the facade's own service object, not a copy, so a test can change a field after the
  // call. The spaces around the reason are deliberate: the sent xJust must come out without them.
  fiscal::TNFeInutilizacao& Pedido() {
    auto& inut = nfe.WebServices().Inutilizacao();
    inut.CNPJ = "06157250000116";
    inut.Modelo = 55;
    inut.Serie = 1;
    inut.Ano = 2026;
    inut.NumeroInicial = 10;
    inut.NumeroFinal = 12;
    inut.SetJustificativa("  Falha de sistema na emissão  ");
    return inut;
  }

  // The processed document is valid and the request's signature verifies.
  void ConferirProcessado(const std::string& xml) {
    ConferirValidoEAssinado(pasta, xml, "procInutNFe_v4.00.xsd", "infInut");
  }
};

TEST_F(Voiding, GrantedRangeIsProcessedAndSaved) {
  auto& inut = Pedido();
  EXPECT_TRUE(inut.Executar());
  EXPECT_EQ(inut.cStat(), 102);
  EXPECT_EQ(inut.Msg(), "Inutilização de número homologado");
  EXPECT_EQ(inut.Protocolo, "143260000001234");
  // Made of 43, the year 26, the CNPJ, model 55, series 001 and both numbers padded to nine
  // digits.
  EXPECT_EQ(inut.ID, "ID43260615725000011655001000000010000000012");
  EXPECT_GT(inut.dhRecbto(), 0);

  const auto pedidos = mock.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].path, "/ws/NfeInutilizacao4");
  EXPECT_EQ(pedidos[0].soap_action,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4/nfeInutilizacaoNF");
  const std::string& m = pedidos[0].message;
  // Compared up to the opening of Signature, which fixes the element order. Series and numbers are
  // unpadded here although the Id pads them.
  EXPECT_TRUE(m.starts_with("<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                            "<infInut Id=\"ID43260615725000011655001000000010000000012\">"
                            "<tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>43</cUF><ano>26</ano>"
                            "<CNPJ>06157250000116</CNPJ><mod>55</mod><serie>1</serie>"
                            "<nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
                            "<xJust>Falha de sistema na emissão</xJust></infInut><Signature"))
      << m;

  const std::string& proc = inut.XML_ProcInutNFe();
  EXPECT_TRUE(proc.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\""));
  ConferirProcessado(proc);
  EXPECT_TRUE(inut.NomeArquivo.ends_with("/43260615725000011655001000000010000000012-procInutNFe.xml"))
      << inut.NomeArquivo;
  // Fatal on failure, since the next check reads this file.
  ASSERT_TRUE(std::filesystem::exists(inut.NomeArquivo));
  EXPECT_NE(TempFolder::Read(inut.NomeArquivo).find("<nProt>143260000001234</nProt>"),
            std::string::npos);
}

// An already voided range keeps its processed document, but the call
// tells it was not voided now.
TEST_F(Voiding, AlreadyVoidedRangeIsSavedButNotASuccess) {
  // Must come before Executar, which takes the prepared answer.
  mock.Answer(TMockService::Voiding, {"inutilizacao-563"});
  auto& inut = Pedido();
  EXPECT_FALSE(inut.Executar());
  EXPECT_EQ(inut.cStat(), 563);
  EXPECT_TRUE(inut.Protocolo.empty());
  ConferirProcessado(inut.XML_ProcInutNFe());
  EXPECT_TRUE(std::filesystem::exists(inut.NomeArquivo));
}

TEST_F(Voiding, ReasonAndModelAreCheckedBeforeSending) {
  struct Caso {
    std::string justificativa;
    std::string erro;  // empty: accepted
  };
  const Caso casos[] = {
      {"   ", "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
      {" quatorze chars ", "A Justificativa para Inutilização de numeração da Nota Fiscal "
                            "Eletronica deve ter no minimo 15 caracteres"},
      {"Numeração pulou", ""},  // 15 characters, 17 bytes
  };
  auto& inut = nfe.WebServices().Inutilizacao();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.justificativa);
    // Both directions are covered: a wrongly accepted text fails on the non-empty erro, a wrongly
    // refused one on the message comparison.
    try {
      inut.SetJustificativa(caso.justificativa);
      EXPECT_TRUE(caso.erro.empty());
      EXPECT_EQ(inut.Justificativa(), caso.justificativa);
    } catch (const fiscal::EBalcDFeException& e) {
      EXPECT_EQ(e.what(), caso.erro);
    }
  }

  // Pedido and inut refer to the same object, so the model set here is the one Executar sees.
  Pedido().Modelo = 57;
  try {
    inut.Executar();
    ADD_FAILURE() << "a model other than 55 and 65 was sent";
  } catch (const fiscal::EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Modelo Inválido: 57");
  }
  EXPECT_TRUE(mock.Requests().empty());
}

}  // namespace
}  // namespace balcora_test
