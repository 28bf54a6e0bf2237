// Reading of the tax-reform groups: the item's IBSCBS with its rate,
// deferral, refund, reduction, regular-taxation, government-purchase,
// single-phase, credit-transfer, competence, credit-reversal and
// presumed-credit sub-groups, and the totals IBSCBSTot and ISTot. Every
// value here is a double; codes go through the strict conversions.
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/xmlkit/xml_date_text.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

}  // namespace

// Turns the year and month of the XML into a date, as the model has no type for a month alone. It
// serves both gAjusteCompet and gCredPresIBSZFM, and the node passed is the group that holds the
// tag.
platform::TDateTime TNFeXmlReader::LerCompetApur(const TBalcXmlNode* ANode) const {
  const std::string mes = LerStr(ANode, "competApur");
  // A missing month is no date at all, not a malformed one.
  if (mes.empty()) return 0;
  // The first day is added to make a full date: "2026-03" becomes "2026-03-01" and reads as 1
  // March 2026. The day has no meaning of its own and must not be shown as part of the competence.
  return ParseDateTimeText(mes + "-01", "YYYY-MM-DD");
}

// Reads the item's classification, then passes the larger groups to their own readers and handles
// the small ones here. A group that is absent leaves its part of AIBSCBS unchanged, so the caller
// should pass a fresh structure.
void TNFeXmlReader::LerIBSCBS(const TBalcXmlNode* ANode, TIBSCBS& AIBSCBS) {
  if (ANode == nullptr) return;
  TIBSCBS& I = AIBSCBS;
  I.CST = StrToCSTIBSCBS(LerStr(ANode, "CST"));
  I.cClassTrib = LerStr(ANode, "cClassTrib");
  I.indDoacao = LerCodigo(ANode, "indDoacao", StrToIndicadorOpcional);

  // Both the ordinary and the single-phase group are tried, with no choice made from CST. Which
  // one gets filled depends on what the XML contains.
  LerGIBSCBS(Filho(ANode, "gIBSCBS"), I.gIBSCBS);
  LerGIBSCBSMono(Filho(ANode, "gIBSCBSMono"), I.gIBSCBSMono);

  if (const TBalcXmlNode* g = Filho(ANode, "gTransfCred")) {
    I.gTransfCred.vIBS = LerDouble(g, "vIBS", T::tcDe2);
    I.gTransfCred.vCBS = LerDouble(g, "vCBS", T::tcDe2);
  }
  if (const TBalcXmlNode* g = Filho(ANode, "gAjusteCompet")) {
    I.gAjusteCompet.competApur = LerCompetApur(g);
    I.gAjusteCompet.vIBS = LerDouble(g, "vIBS", T::tcDe2);
    I.gAjusteCompet.vCBS = LerDouble(g, "vCBS", T::tcDe2);
  }
  if (const TBalcXmlNode* g = Filho(ANode, "gEstornoCred")) {
    I.gEstornoCred.vIBSEstCred = LerDouble(g, "vIBSEstCred", T::tcDe2);
    I.gEstornoCred.vCBSEstCred = LerDouble(g, "vCBSEstCred", T::tcDe2);
  }
  LerGCredPresOper(Filho(ANode, "gCredPresOper"), I.gCredPresOper);
  // The competence is read by the shared helper, so a group without competApur gets a zero date
  // while its other values are still read.
  if (const TBalcXmlNode* g = Filho(ANode, "gCredPresIBSZFM")) {
    I.gCredPresIBSZFM.competApur = LerCompetApur(g);
    I.gCredPresIBSZFM.tpCredPresIBSZFM = StrToTpCredPresIBSZFM(LerStr(g, "tpCredPresIBSZFM"));
    I.gCredPresIBSZFM.vCredPresIBSZFM = LerDouble(g, "vCredPresIBSZFM", T::tcDe2);
  }
}

// Deferral, refund and reduction have the same shape under the state, municipal and federal
// groups, so one routine serves them. ANode is the parent group, already tested by the caller, and
// the output parts are passed singly because their owners are different types.
void TNFeXmlReader::LerGDifDevTribRed(const TBalcXmlNode* ANode, TgDif& ADif,
                                      TgDevTrib& ADevTrib, TgRed& ARed) {
  if (const TBalcXmlNode* g = Filho(ANode, "gDif")) {
    ADif.pDif = LerDouble(g, "pDif", T::tcDe4);
    ADif.vDif = LerDouble(g, "vDif", T::tcDe2);
  }
  if (const TBalcXmlNode* g = Filho(ANode, "gDevTrib")) {
    ADevTrib.vDevTrib = LerDouble(g, "vDevTrib", T::tcDe2);
  }
  // The reduction holds two rates and no amount, so both use tcDe4. pAliqEfet is taken as written
  // and is not worked out from pRedAliq.
  if (const TBalcXmlNode* g = Filho(ANode, "gRed")) {
    ARed.pRedAliq = LerDouble(g, "pRedAliq", T::tcDe4);
    ARed.pAliqEfet = LerDouble(g, "pAliqEfet", T::tcDe4);
  }
}

// Follows the nesting of gIBSCBS: the base, the state and municipal shares, their total, the
// federal part and two optional groups. Nothing is calculated, so a document with inconsistent
// figures is read as it stands.
void TNFeXmlReader::LerGIBSCBS(const TBalcXmlNode* ANode, TgIBSCBS& AGrupo) {
  if (ANode == nullptr) return;
  AGrupo.vBC = LerDouble(ANode, "vBC", T::tcDe4);

  if (const TBalcXmlNode* g = Filho(ANode, "gIBSUF")) {
    TgIBSUF& uf = AGrupo.gIBSUF;
    uf.pIBSUF = LerDouble(g, "pIBSUF", T::tcDe4);
    // The parent node g goes in, not gDif or another child, since the helper looks those up
    // itself. Passing a child would find nothing and leave the three parts empty.
    LerGDifDevTribRed(g, uf.gDif, uf.gDevTrib, uf.gRed);
    uf.vIBSUF = LerDouble(g, "vIBSUF", T::tcDe2);
  }
  if (const TBalcXmlNode* g = Filho(ANode, "gIBSMun")) {
    TgIBSMun& mun = AGrupo.gIBSMun;
    mun.pIBSMun = LerDouble(g, "pIBSMun", T::tcDe4);
    LerGDifDevTribRed(g, mun.gDif, mun.gDevTrib, mun.gRed);
    mun.vIBSMun = LerDouble(g, "vIBSMun", T::tcDe2);
  }
  // A tag of gIBSCBS itself, beside gIBSUF and gIBSMun. With 10.00 for the state and 2.00 for the
  // municipality it is still the written total that is stored, not a computed 12.00.
  AGrupo.vIBS = LerDouble(ANode, "vIBS", T::tcDe2);
  if (const TBalcXmlNode* g = Filho(ANode, "gCBS")) {
    TgCBS& cbs = AGrupo.gCBS;
    cbs.pCBS = LerDouble(g, "pCBS", T::tcDe4);
    LerGDifDevTribRed(g, cbs.gDif, cbs.gDevTrib, cbs.gRed);
    cbs.vCBS = LerDouble(g, "vCBS", T::tcDe2);
  }
  if (const TBalcXmlNode* g = Filho(ANode, "gTribRegular")) {
    TgTribRegular& reg = AGrupo.gTribRegular;
    // Uses the same conversion as the item's own CST, so a new code added to that table becomes
    // known in both places.
    reg.CSTReg = StrToCSTIBSCBS(LerStr(g, "CSTReg"));
    reg.cClassTribReg = LerStr(g, "cClassTribReg");
    reg.pAliqEfetRegIBSUF = LerDouble(g, "pAliqEfetRegIBSUF", T::tcDe4);
    reg.vTribRegIBSUF = LerDouble(g, "vTribRegIBSUF", T::tcDe2);
    reg.pAliqEfetRegIBSMun = LerDouble(g, "pAliqEfetRegIBSMun", T::tcDe4);
    reg.vTribRegIBSMun = LerDouble(g, "vTribRegIBSMun", T::tcDe2);
    reg.pAliqEfetRegCBS = LerDouble(g, "pAliqEfetRegCBS", T::tcDe4);
    reg.vTribRegCBS = LerDouble(g, "vTribRegCBS", T::tcDe2);
  }
  // The rates and amounts of a government purchase are held apart from those of the groups above
  // and do not replace them.
  if (const TBalcXmlNode* g = Filho(ANode, "gTribCompraGov")) {
    TgTribCompraGov& gov = AGrupo.gTribCompraGov;
    gov.pAliqIBSUF = LerDouble(g, "pAliqIBSUF", T::tcDe4);
    gov.vTribIBSUF = LerDouble(g, "vTribIBSUF", T::tcDe2);
    gov.pAliqIBSMun = LerDouble(g, "pAliqIBSMun", T::tcDe4);
    gov.vTribIBSMun = LerDouble(g, "vTribIBSMun", T::tcDe2);
    gov.pAliqCBS = LerDouble(g, "pAliqCBS", T::tcDe4);
    gov.vTribCBS = LerDouble(g, "vTribCBS", T::tcDe2);
  }
}

// Each single-phase variant has its own group and its own tag suffix, so values from gMonoReten
// cannot land in gMonoRet. A document may carry more than one of them.
void TNFeXmlReader::LerGIBSCBSMono(const TBalcXmlNode* ANode, TgIBSCBSMono& AGrupo) {
  if (ANode == nullptr) return;
  if (const TBalcXmlNode* g = Filho(ANode, "gMonoPadrao")) {
    TgMonoPadrao& p = AGrupo.gMonoPadrao;
    p.qBCMono = LerDouble(g, "qBCMono", T::tcDe4);
    p.adRemIBS = LerDouble(g, "adRemIBS", T::tcDe4);
    p.adRemCBS = LerDouble(g, "adRemCBS", T::tcDe4);
    p.vIBSMono = LerDouble(g, "vIBSMono", T::tcDe2);
    p.vCBSMono = LerDouble(g, "vCBSMono", T::tcDe2);
  }
  if (const TBalcXmlNode* g = Filho(ANode, "gMonoReten")) {
    TgMonoReten& r = AGrupo.gMonoReten;
    r.qBCMonoReten = LerDouble(g, "qBCMonoReten", T::tcDe4);
    r.adRemIBSReten = LerDouble(g, "adRemIBSReten", T::tcDe4);
    r.vIBSMonoReten = LerDouble(g, "vIBSMonoReten", T::tcDe2);
    r.adRemCBSReten = LerDouble(g, "adRemCBSReten", T::tcDe4);
    r.vCBSMonoReten = LerDouble(g, "vCBSMonoReten", T::tcDe2);
  }
  if (const TBalcXmlNode* g = Filho(ANode, "gMonoRet")) {
    TgMonoRet& r = AGrupo.gMonoRet;
    r.qBCMonoRet = LerDouble(g, "qBCMonoRet", T::tcDe4);
    r.adRemIBSRet = LerDouble(g, "adRemIBSRet", T::tcDe4);
    r.vIBSMonoRet = LerDouble(g, "vIBSMonoRet", T::tcDe2);
    r.adRemCBSRet = LerDouble(g, "adRemCBSRet", T::tcDe4);
    r.vCBSMonoRet = LerDouble(g, "vCBSMonoRet", T::tcDe2);
  }
  // Deferral has percentages and amounts but no quantity, unlike the groups before it.
  if (const TBalcXmlNode* g = Filho(ANode, "gMonoDif")) {
    TgMonoDif& d = AGrupo.gMonoDif;
    d.pDifIBS = LerDouble(g, "pDifIBS", T::tcDe4);
    d.vIBSMonoDif = LerDouble(g, "vIBSMonoDif", T::tcDe2);
    d.pDifCBS = LerDouble(g, "pDifCBS", T::tcDe4);
    d.vCBSMonoDif = LerDouble(g, "vCBSMonoDif", T::tcDe2);
  }
  // The item totals belong to the outer group and are read even when none of the variants above is
  // present.
  AGrupo.vTotIBSMonoItem = LerDouble(ANode, "vTotIBSMonoItem", T::tcDe2);
  AGrupo.vTotCBSMonoItem = LerDouble(ANode, "vTotCBSMonoItem", T::tcDe2);
}

void TNFeXmlReader::LerGCredPresOper(const TBalcXmlNode* ANode, TgCredPresOper& AGrupo) {
  if (ANode == nullptr) return;
  AGrupo.vBCCredPres = LerDouble(ANode, "vBCCredPres", T::tcDe2);
  AGrupo.cCredPres = StrTocCredPres(LerStr(ANode, "cCredPres"));
  // The IBS and CBS credits share one structure, so one routine fills either. It captures this to
  // reach LerDouble, and a missing credit leaves its destino as it was.
  const auto ler = [this](const TBalcXmlNode* g, TgIBSCBSCredPres& destino) {
    if (g == nullptr) return;
    destino.pCredPres = LerDouble(g, "pCredPres", T::tcDe4);
    destino.vCredPres = LerDouble(g, "vCredPres", T::tcDe2);
    destino.vCredPresCondSus = LerDouble(g, "vCredPresCondSus", T::tcDe2);
  };
  ler(Filho(ANode, "gIBSCredPres"), AGrupo.gIBSCredPres);
  ler(Filho(ANode, "gCBSCredPres"), AGrupo.gCBSCredPres);
}

// Writes straight into NFe->Total, unlike the item readers above, which fill a structure given by
// the caller. These are the document's own totals; they are not added up from the items.
void TNFeXmlReader::LerIBSCBSTot(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TIBSCBSTot& tot = NFe->Total.IBSCBSTot;
  tot.vBCIBSCBS = LerDouble(ANode, "vBCIBSCBS", T::tcDe2);

  if (const TBalcXmlNode* g = Filho(ANode, "gIBS")) {
    TgIBSTot& ibs = tot.gIBS;
    // The group has the same name as the item's gIBSUF but a different content: amounts without
    // rates, with vDif and vDevTrib placed directly in it. LerGDifDevTribRed therefore does not
    // fit here.
    if (const TBalcXmlNode* uf = Filho(g, "gIBSUF")) {
      ibs.gIBSUFTot.vDif = LerDouble(uf, "vDif", T::tcDe2);
      ibs.gIBSUFTot.vDevTrib = LerDouble(uf, "vDevTrib", T::tcDe2);
      ibs.gIBSUFTot.vIBSUF = LerDouble(uf, "vIBSUF", T::tcDe2);
    }
    if (const TBalcXmlNode* mun = Filho(g, "gIBSMun")) {
      ibs.gIBSMunTot.vDif = LerDouble(mun, "vDif", T::tcDe2);
      ibs.gIBSMunTot.vDevTrib = LerDouble(mun, "vDevTrib", T::tcDe2);
      ibs.gIBSMunTot.vIBSMun = LerDouble(mun, "vIBSMun", T::tcDe2);
    }
    // Read from gIBS itself, beside the state and municipal groups, so these values are stored
    // even if both of those are absent.
    ibs.vIBS = LerDouble(g, "vIBS", T::tcDe2);
    ibs.vCredPres = LerDouble(g, "vCredPres", T::tcDe2);
    ibs.vCredPresCondSus = LerDouble(g, "vCredPresCondSus", T::tcDe2);
  }
  // CBS has no state or municipal split, so its deferral, refund and credits sit on one level.
  if (const TBalcXmlNode* g = Filho(ANode, "gCBS")) {
    TgCBSTot& cbs = tot.gCBS;
    cbs.vDif = LerDouble(g, "vDif", T::tcDe2);
    cbs.vDevTrib = LerDouble(g, "vDevTrib", T::tcDe2);
    cbs.vCBS = LerDouble(g, "vCBS", T::tcDe2);
    cbs.vCredPres = LerDouble(g, "vCredPres", T::tcDe2);
    cbs.vCredPresCondSus = LerDouble(g, "vCredPresCondSus", T::tcDe2);
  }
  // The totals keep the standard, withholding and previously withheld amounts apart by tag suffix,
  // as the item groups do, but carry no quantities or rates.
  if (const TBalcXmlNode* g = Filho(ANode, "gMono")) {
    TgMono& mono = tot.gMono;
    mono.vIBSMono = LerDouble(g, "vIBSMono", T::tcDe2);
    mono.vCBSMono = LerDouble(g, "vCBSMono", T::tcDe2);
    mono.vIBSMonoReten = LerDouble(g, "vIBSMonoReten", T::tcDe2);
    mono.vCBSMonoReten = LerDouble(g, "vCBSMonoReten", T::tcDe2);
    mono.vIBSMonoRet = LerDouble(g, "vIBSMonoRet", T::tcDe2);
    mono.vCBSMonoRet = LerDouble(g, "vCBSMonoRet", T::tcDe2);
  }
  // Same tag names as the item's gEstornoCred, but stored under the document totals, so the two
  // readings do not overwrite each other.
  if (const TBalcXmlNode* g = Filho(ANode, "gEstornoCred")) {
    tot.gEstornoCred.vIBSEstCred = LerDouble(g, "vIBSEstCred", T::tcDe2);
    tot.gEstornoCred.vCBSEstCred = LerDouble(g, "vCBSEstCred", T::tcDe2);
  }
}

// A missing group leaves vIS at its earlier value, whereas a present group without the tag
// overwrites it with what LerDouble gives for an absent one.
void TNFeXmlReader::LerISTot(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  NFe->Total.ISTot.vIS = LerDouble(ANode, "vIS", T::tcDe2);
}

}  // namespace fiscal
