// Every document goes XML -> model -> INI -> model -> XML and comes back as
// the same XML, except for the fields the INI text does not carry, listed
// one by one below: a new loss fails the test.
#include <gtest/gtest.h>

#include <cmath>

#include "fiscal/formats/ini/nfe_ini_reader.h"
#include "fiscal/formats/ini/nfe_ini_writer.h"
#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "platform/ibge_states.h"
#include "tests/fiscal/formats/format_documents.h"

namespace fiscal {
namespace {

using platform::Currency;
using testing::Documento;

bool CSTComValores(const std::string& cst) {
  return cst == "01" || cst == "02" || cst == "03" || cst == "99";
}

// The IBS/CBS sub-groups the writer emits for a CST; the others stay out.
void SemGruposForaDoCST(const TNFe& nfe, TIBSCBS& v) {
  using C = TCSTIBSCBS;
  const bool nfe55 = nfe.Ide.modelo == 55;
  const C cst = v.CST;
  const bool gibscbs = cst == C::cst000 || cst == C::cst200 || cst == C::cst220 ||
                       cst == C::cst510 ||
                       (nfe55 && (cst == C::cst515 || cst == C::cst550 || cst == C::cst830));
  if (!gibscbs) v.gIBSCBS = TgIBSCBS{};
  const TgTribRegular& reg = v.gIBSCBS.gTribRegular;
  if (reg.CSTReg == C::cstNenhum && !(reg.pAliqEfetRegIBSUF > 0)) {
    v.gIBSCBS.gTribRegular = TgTribRegular{};
  }
  const TgTribCompraGov& gov = v.gIBSCBS.gTribCompraGov;
  if (!(gov.pAliqIBSUF > 0 || gov.pAliqIBSMun > 0 || gov.pAliqCBS > 0)) {
    v.gIBSCBS.gTribCompraGov = TgTribCompraGov{};
  }
  if (cst != C::cst620) v.gIBSCBSMono = TgIBSCBSMono{};
  if (!(nfe55 && cst == C::cst800)) v.gTransfCred = TgTransfCred{};
  if (!(nfe55 && cst == C::cst811)) v.gAjusteCompet = TgAjusteCompet{};
  if (!(v.gEstornoCred.vIBSEstCred > 0 || v.gEstornoCred.vCBSEstCred > 0)) {
    v.gEstornoCred = TgEstornoCred{};
  }
  if (v.gCredPresOper.cCredPres == TcCredPres::cpNenhum) v.gCredPresOper = TgCredPresOper{};
}

// What the INI text leaves out of a document, as the writer and reader
// are built: everything else must come back.
void SemOQueOIniNaoLeva(TNFe& nfe) {
  // The signature is no part of it; the protocol is written, never read.
  nfe.signature.Clear();
  TProcNFe sem_protocolo;
  nfe.procNFe.Assign(sem_protocolo);
  // The document's state is the issuer's.
  nfe.Ide.cUF = platform::CodigoDaUF(nfe.Emit.EnderEmit.UF);
  nfe.Ide.hSaiEnt = 0;
  // A reference that refers to nothing is not written.
  testing::SemReferenciasVazias(nfe.Ide.NFref);
  nfe.infRespTec.idCSRT = 0;
  nfe.infRespTec.hashCSRT.clear();
  if (nfe.Avulsa.CNPJ.empty()) nfe.Avulsa = TAvulsa{};
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    TDetCollectionItem& det = nfe.Det.Items(i);
    TProd& p = det.Prod;
    // Medicines of layouts before 4.00 have no ANVISA code to be found by.
    if (nfe.infNFe.Versao < 4) p.med.Clear();
    if (p.veicProd.chassi.empty()) p.veicProd = TveicProd{};
    if (p.comb.cProdANP <= 0) p.comb = TComb{};
    if (!(p.comb.ICMSInter.vBCICMSSTDest > Currency())) p.comb.ICMSInter = TICMSInter{};
    if (!(p.comb.ICMSCons.vBCICMSSTCons > Currency())) p.comb.ICMSCons = TICMSCons{};
    if (det.obsCont.xTexto.empty()) det.obsCont = TobsItem{};
    if (det.obsFisco.xTexto.empty()) det.obsFisco = TobsItem{};
    TImposto& imp = det.Imposto;
    if (imp.IPI.cEnq.empty()) imp.IPI = TIPI{};
    if (!(imp.II.vBc > Currency())) imp.II = TII{};
    // PIS and COFINS carry values only for the CSTs that have them.
    if (!CSTComValores(PISCSTToStr(imp.PIS.CST))) {
      const TCSTPis cst = imp.PIS.CST;
      imp.PIS = TPIS{};
      imp.PIS.CST = cst;
    }
    if (!CSTComValores(COFINSCSTToStr(imp.COFINS.CST))) {
      const TCSTCofins cst = imp.COFINS.CST;
      imp.COFINS = TCOFINS{};
      imp.COFINS.CST = cst;
    }
    if (!(imp.ISSQN.vBC > Currency())) imp.ISSQN = TISSQN{};
    if (imp.ISel.CSTIS == TCSTIS::cstisNenhum) imp.ISel = TgIS{};
    if (imp.IBSCBS.CST == TCSTIBSCBS::cstNenhum || imp.IBSCBS.cClassTrib.empty()) {
      imp.IBSCBS = TIBSCBS{};
    } else {
      SemGruposForaDoCST(nfe, imp.IBSCBS);
    }
  }
  if (!(nfe.Total.ISTot.vIS > 0)) nfe.Total.ISTot = TISTot{};
  if (!(nfe.Total.IBSCBSTot.vBCIBSCBS > 0)) nfe.Total.IBSCBSTot = TIBSCBSTot{};
  // Payment dates are dates; the change needs a payment to travel with.
  for (int i = 0; i < nfe.pag.Count(); ++i) {
    nfe.pag.Items(i).dPag = std::floor(nfe.pag.Items(i).dPag);
  }
  if (nfe.pag.Count() == 0) nfe.pag.vTroco = Currency();
  if (nfe.exporta.UFembarq.empty() && nfe.exporta.UFSaidaPais.empty()) nfe.exporta = TExporta{};
  if (nfe.agropecuario.guiaTransito.tpGuia == TtpGuia::tpgNenhum) {
    nfe.agropecuario.guiaTransito = TguiaTransito{};
  }
}

class IniRoundTrip : public testing::IdaEVolta {};

TEST_P(IniRoundTrip, ComesBackAsTheSameDocument) {
  const std::string xml = GetParam().xml();
  ASSERT_FALSE(xml.empty());
  TNFe lido;
  testing::LerXml(xml, lido);
  if (!ValidarChave(lido.infNFe.ID)) {
    // A sample whose own key has a wrong check digit is refused; with the
    // key the XML writer builds from its fields it goes through.
    EXPECT_THROW(TNFeIniWriter(lido).GravarIni(), EBalcDFeException);
    TNFe reescrito;
    testing::LerXml(testing::XmlDe(lido), reescrito);
    lido.infNFe.ID = reescrito.infNFe.ID;
  }
  ConfereIdaEVolta(
      lido,
      [](const TNFe& origem, TNFe& destino) {
        ASSERT_TRUE(TNFeIniReader(destino).LerIni(TNFeIniWriter(origem).GravarIni()));
      },
      SemOQueOIniNaoLeva);
}

INSTANTIATE_TEST_SUITE_P(Documents, IniRoundTrip, ::testing::ValuesIn(testing::TodosOsDocumentos()),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace fiscal
