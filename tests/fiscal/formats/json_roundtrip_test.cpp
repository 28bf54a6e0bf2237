// Every document goes XML -> model -> JSON -> model -> XML and comes back
// as the same XML, except for the fields the JSON text does not carry,
// listed one by one below: a new loss fails the test.
#include <gtest/gtest.h>

#include "fiscal/formats/json/nfe_json_reader.h"
#include "fiscal/formats/json/nfe_json_writer.h"
#include "platform/text_utils.h"
#include "tests/fiscal/formats/format_documents.h"

namespace fiscal {
namespace {

using testing::Documento;

// What the JSON text leaves out of a document, as the writer and reader
// are built: everything else must come back.
void SemOQueOJsonNaoLeva(TNFe& nfe) {
  // The signature and the authorisation protocol are no part of it.
  nfe.signature.Clear();
  TProcNFe sem_protocolo;
  nfe.procNFe.Assign(sem_protocolo);
  nfe.Ide.hSaiEnt = 0;
  // A reference that refers to nothing is not written.
  testing::SemReferenciasVazias(nfe.Ide.NFref);
  nfe.Ide.dPrevEntrega = 0;
  // A recipient without a name gives no group; reading then marks the
  // recipient as not a taxpayer.
  if (platform::Aparar(nfe.Dest.xNome).empty()) {
    TNFe vazio;
    nfe.Dest.Assign(vazio.Dest);
    nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
  }
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    TDetCollectionItem& det = nfe.Det.Items(i);
    det.Prod.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpNenhum;
    // One medicine per item: the first.
    while (det.Prod.med.Count() > 1) det.Prod.med.Delete(1);
    det.Imposto.IPI.clEnq.clear();
    det.Imposto.ISSQN.indISSRet = TdocindISSRet{};
    // The partition and repass groups come back as their plain CST.
    TICMS& icms = det.Imposto.ICMS;
    if (icms.CST == TCSTIcms::cstPart10) icms.CST = TCSTIcms::cst10;
    if (icms.CST == TCSTIcms::cstPart90) icms.CST = TCSTIcms::cst90;
    if (icms.CST == TCSTIcms::cstRep41) icms.CST = TCSTIcms::cst41;
    if (icms.CST == TCSTIcms::cstRep60) icms.CST = TCSTIcms::cst60;
    TIBSCBS& ibscbs = det.Imposto.IBSCBS;
    ibscbs.indDoacao = TIndicadorEx::tieNenhum;
    ibscbs.gIBSCBS.vIBS = 0;
    ibscbs.gAjusteCompet = TgAjusteCompet{};
    ibscbs.gEstornoCred = TgEstornoCred{};
    ibscbs.gCredPresOper = TgCredPresOper{};
    ibscbs.gCredPresIBSZFM.competApur = 0;
  }
  nfe.Total.IBSCBSTot.gEstornoCred = TgEstornoCred{};
  // Withheld taxes travel only with a withheld PIS.
  if (nfe.Total.retTrib.vRetPIS == platform::Currency()) nfe.Total.retTrib = TretTrib{};
  nfe.pag.vTroco = platform::Currency();
  nfe.exporta.UFSaidaPais.clear();
  nfe.exporta.xLocExporta.clear();
  nfe.exporta.xLocDespacho.clear();
}

class JsonRoundTrip : public testing::IdaEVolta {};

TEST_P(JsonRoundTrip, ComesBackAsTheSameDocument) {
  const std::string xml = GetParam().xml();
  ASSERT_FALSE(xml.empty());
  TNFe lido;
  testing::LerXml(xml, lido);
  ConfereIdaEVolta(
      lido,
      [](const TNFe& origem, TNFe& destino) {
        ASSERT_TRUE(TNFeJSONReader(destino).LerJSON(TNFeJSONWriter(origem).GerarJSON()));
      },
      SemOQueOJsonNaoLeva);
}

INSTANTIATE_TEST_SUITE_P(Documents, JsonRoundTrip,
                         ::testing::ValuesIn(testing::TodosOsDocumentos()),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace fiscal
