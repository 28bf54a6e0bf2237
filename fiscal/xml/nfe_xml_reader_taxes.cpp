// Reading of an item's tax group imposto: approximate tax total, ICMS (the
// situation group through LerICMS), interstate ICMS, IPI, II, PIS, COFINS
// with their ST groups, ISSQN and the selective tax IS. IBSCBS is read by
// the tax-reform reader.
#include <array>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

// In this order: were a document to carry several, the later would win.
constexpr std::array<std::string_view, 21> kGruposICMS = {
    "ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",
    "ICMS40",    "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",
    "ICMS90",    "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500",
    "ICMSSN900", "ICMSPart",  "ICMSST"};

// The partition and repass groups carry plain CSTs; the model tells them
// apart with pseudo-codes.
void MarcarPartilhaRepasse(const TBalcXmlNode& AICMS, TICMS& I) {
  // Runs after the LerICMS loop, because it rewrites the CST that loop has just stored. For
  // example, CST 10 read from ICMSPart becomes cstPart10, while CST 10 read from ICMS10 stays
  // cst10. A CST with no pseudo-code here is left alone, and ICMSPart takes precedence if both
  // groups are present.
  if (AICMS.Childrens().FindAnyNs("ICMSPart") != nullptr) {
    if (I.CST == TCSTIcms::cst10) I.CST = TCSTIcms::cstPart10;
    if (I.CST == TCSTIcms::cst90) I.CST = TCSTIcms::cstPart90;
  } else if (AICMS.Childrens().FindAnyNs("ICMSST") != nullptr) {
    if (I.CST == TCSTIcms::cst41) I.CST = TCSTIcms::cstRep41;
    if (I.CST == TCSTIcms::cst60) I.CST = TCSTIcms::cstRep60;
  }
}

}  // namespace

// Hands each child group of imposto to its own reader, which fills the matching part of
// AItem.Imposto in place. An absent group arrives as a null node, and the readers here return at
// once on null, so its fields keep what the item already held. Nothing is reset first, which means
// a reused item would carry old values over.
void TNFeXmlReader::LerImposto(const TBalcXmlNode* ANode, TDetCollectionItem& AItem) {
  if (ANode == nullptr) return;
  TImposto& imp = AItem.Imposto;
  imp.vTotTrib = LerCurrency(ANode, "vTotTrib");

  if (const TBalcXmlNode* icms = Filho(ANode, "ICMS")) {
    // Each group name is tried and all of them fill the same imp.ICMS. LerICMS is therefore called
    // with null for each group the document does not carry and has to accept that.
    for (std::string_view grupo : kGruposICMS) LerICMS(Filho(icms, grupo), imp.ICMS);
    MarcarPartilhaRepasse(*icms, imp.ICMS);
  }

  LerICMSUFDest(Filho(ANode, "ICMSUFDest"), imp.ICMSUFDest);
  LerIPI(Filho(ANode, "IPI"), imp.IPI);
  LerII(Filho(ANode, "II"), imp.II);
  LerPIS(Filho(ANode, "PIS"), imp.PIS);
  LerPISST(Filho(ANode, "PISST"), imp.PISST);
  LerCOFINS(Filho(ANode, "COFINS"), imp.COFINS);
  LerCOFINSST(Filho(ANode, "COFINSST"), imp.COFINSST);
  LerISSQN(Filho(ANode, "ISSQN"), imp.ISSQN);
  // The tag is IS but the model field is ISel.
  LerIS(Filho(ANode, "IS"), imp.ISel);
  LerIBSCBS(Filho(ANode, "IBSCBS"), imp.IBSCBS);
}

// ICMSUFDest is a sibling of ICMS under imposto, not one of its situation groups, so it is read
// apart from the kGruposICMS loop and can accompany any of them.
void TNFeXmlReader::LerICMSUFDest(const TBalcXmlNode* ANode, TICMSUFDest& AICMSUFDest) {
  if (ANode == nullptr) return;
  TICMSUFDest& u = AICMSUFDest;
  u.vBCUFDest = LerCurrency(ANode, "vBCUFDest");
  u.vBCFCPUFDest = LerCurrency(ANode, "vBCFCPUFDest");
  u.pFCPUFDest = LerCurrency(ANode, "pFCPUFDest");
  u.pICMSUFDest = LerCurrency(ANode, "pICMSUFDest");
  u.pICMSInter = LerCurrency(ANode, "pICMSInter");
  u.pICMSInterPart = LerCurrency(ANode, "pICMSInterPart");
  u.vFCPUFDest = LerCurrency(ANode, "vFCPUFDest");
  u.vICMSUFDest = LerCurrency(ANode, "vICMSUFDest");
  u.vICMSUFRemet = LerCurrency(ANode, "vICMSUFRemet");
}

// Needs NFe->Ide.tpNF to be filled already, since the fallback CST depends on it. The common
// fields sit directly under IPI, while the CST and the amounts sit one level down in IPITrib or
// IPINT. An entry document whose IPI has neither subgroup ends with ipi53, and any other direction
// with ipi03. Without an IPI group the method returns before the fallback and the CST stays
// untouched.
void TNFeXmlReader::LerIPI(const TBalcXmlNode* ANode, TIPI& AIPI) {
  if (ANode == nullptr) return;
  AIPI.clEnq = LerStr(ANode, "clEnq");
  AIPI.CNPJProd = LerStr(ANode, "CNPJProd");
  AIPI.cSelo = LerStr(ANode, "cSelo");
  AIPI.qSelo = LerInt(ANode, "qSelo");
  AIPI.cEnq = LerStr(ANode, "cEnq");

  // Without a CST of its own the group takes one from the direction.
  AIPI.CST = NFe->Ide.tpNF == TTipoNFe::tnEntrada ? TdocCstIpi::ipi53 : TdocCstIpi::ipi03;

  if (const TBalcXmlNode* trib = Filho(ANode, "IPITrib")) {
    // Replaces the fallback CST set above, so this block has to stay after it.
    AIPI.CST = LerCodigo(trib, "CST", StrToCstIpi);
    AIPI.vBC = LerCurrency(trib, "vBC");
    // Quantity and value per unit are read with four decimals, unlike the base, rate and amount
    // around them. Both ways of charging are read without checking which one the document uses.
    AIPI.qUnid = LerCurrency(trib, "qUnid", T::tcDe4);
    AIPI.vUnid = LerCurrency(trib, "vUnid", T::tcDe4);
    AIPI.pIPI = LerCurrency(trib, "pIPI");
    AIPI.vIPI = LerCurrency(trib, "vIPI");
  }
  // The non-taxed form carries only a CST, so the IPI amounts keep their earlier values.
  if (const TBalcXmlNode* nt = Filho(ANode, "IPINT")) {
    AIPI.CST = LerCodigo(nt, "CST", StrToCstIpi);
  }
}

void TNFeXmlReader::LerII(const TBalcXmlNode* ANode, TII& AII) {
  if (ANode == nullptr) return;
  // The field is vBc but the tag is vBC. XML names are case-sensitive, so the string must keep the
  // tag's spelling.
  AII.vBc = LerCurrency(ANode, "vBC");
  AII.vDespAdu = LerCurrency(ANode, "vDespAdu");
  AII.vII = LerCurrency(ANode, "vII");
  AII.vIOF = LerCurrency(ANode, "vIOF");
}

// The CST sits inside a subgroup whose name tells how the tax is charged, so each possible
// subgroup is probed in turn. A block assigns only the fields its subgroup has and leaves the
// others as they were. If several subgroups were present, the last block to run would decide the
// CST and any field they share.
void TNFeXmlReader::LerPIS(const TBalcXmlNode* ANode, TPIS& APIS) {
  if (ANode == nullptr) return;
  if (const TBalcXmlNode* g = Filho(ANode, "PISAliq")) {
    APIS.CST = LerCodigo(g, "CST", StrToPISCST);
    APIS.vBC = LerCurrency(g, "vBC");
    APIS.pPIS = LerCurrency(g, "pPIS");
    APIS.vPIS = LerCurrency(g, "vPIS");
  }
  // Charging by quantity: qBCProd times a value per unit takes the place of vBC and pPIS, and both
  // factors need four decimals.
  if (const TBalcXmlNode* g = Filho(ANode, "PISQtde")) {
    APIS.CST = LerCodigo(g, "CST", StrToPISCST);
    APIS.qBCProd = LerCurrency(g, "qBCProd", T::tcDe4);
    APIS.vAliqProd = LerCurrency(g, "vAliqProd", T::tcDe4);
    APIS.vPIS = LerCurrency(g, "vPIS");
  }
  if (const TBalcXmlNode* g = Filho(ANode, "PISNT")) {
    APIS.CST = LerCodigo(g, "CST", StrToPISCST);
  }
  // This subgroup may be charged either by percentage or by quantity, so both pairs of fields are
  // read.
  if (const TBalcXmlNode* g = Filho(ANode, "PISOutr")) {
    APIS.CST = LerCodigo(g, "CST", StrToPISCST);
    APIS.vBC = LerCurrency(g, "vBC");
    APIS.pPIS = LerCurrency(g, "pPIS");
    APIS.qBCProd = LerCurrency(g, "qBCProd", T::tcDe4);
    APIS.vAliqProd = LerCurrency(g, "vAliqProd", T::tcDe4);
    APIS.vPIS = LerCurrency(g, "vPIS");
  }
}

// Unlike PIS, the ST group has no subgroups and no CST here: its values are direct children of the
// node. The percentage and quantity forms are both read.
void TNFeXmlReader::LerPISST(const TBalcXmlNode* ANode, TPISST& APISST) {
  if (ANode == nullptr) return;
  APISST.vBc = LerCurrency(ANode, "vBC");
  // Here too the model's spelling, pPis, differs from the tag pPIS.
  APISST.pPis = LerCurrency(ANode, "pPIS");
  APISST.qBCProd = LerCurrency(ANode, "qBCProd", T::tcDe4);
  APISST.vAliqProd = LerCurrency(ANode, "vAliqProd", T::tcDe4);
  APISST.vPIS = LerCurrency(ANode, "vPIS");
  APISST.indSomaPISST = LerCodigo(ANode, "indSomaPISST", StrToIndSomaPISST);
}

// Follows the same four-way pattern as LerPIS, with its own tags and CST table. A change to how
// one of the two treats its subgroups normally belongs in the other as well.
void TNFeXmlReader::LerCOFINS(const TBalcXmlNode* ANode, TCOFINS& ACOFINS) {
  if (ANode == nullptr) return;
  if (const TBalcXmlNode* g = Filho(ANode, "COFINSAliq")) {
    ACOFINS.CST = LerCodigo(g, "CST", StrToCOFINSCST);
    ACOFINS.vBC = LerCurrency(g, "vBC");
    ACOFINS.pCOFINS = LerCurrency(g, "pCOFINS");
    ACOFINS.vCOFINS = LerCurrency(g, "vCOFINS");
  }
  if (const TBalcXmlNode* g = Filho(ANode, "COFINSQtde")) {
    ACOFINS.CST = LerCodigo(g, "CST", StrToCOFINSCST);
    ACOFINS.qBCProd = LerCurrency(g, "qBCProd", T::tcDe4);
    ACOFINS.vAliqProd = LerCurrency(g, "vAliqProd", T::tcDe4);
    ACOFINS.vCOFINS = LerCurrency(g, "vCOFINS");
  }
  if (const TBalcXmlNode* g = Filho(ANode, "COFINSNT")) {
    ACOFINS.CST = LerCodigo(g, "CST", StrToCOFINSCST);
  }
  // As with PISOutr, both the percentage pair and the quantity pair are read.
  if (const TBalcXmlNode* g = Filho(ANode, "COFINSOutr")) {
    ACOFINS.CST = LerCodigo(g, "CST", StrToCOFINSCST);
    ACOFINS.vBC = LerCurrency(g, "vBC");
    ACOFINS.pCOFINS = LerCurrency(g, "pCOFINS");
    ACOFINS.qBCProd = LerCurrency(g, "qBCProd", T::tcDe4);
    ACOFINS.vAliqProd = LerCurrency(g, "vAliqProd", T::tcDe4);
    ACOFINS.vCOFINS = LerCurrency(g, "vCOFINS");
  }
}

// The counterpart of LerPISST: a flat group without CST, whose indicator is converted through its
// own code table.
void TNFeXmlReader::LerCOFINSST(const TBalcXmlNode* ANode, TCOFINSST& ACOFINSST) {
  if (ANode == nullptr) return;
  ACOFINSST.vBC = LerCurrency(ANode, "vBC");
  ACOFINSST.pCOFINS = LerCurrency(ANode, "pCOFINS");
  ACOFINSST.qBCProd = LerCurrency(ANode, "qBCProd", T::tcDe4);
  ACOFINSST.vAliqProd = LerCurrency(ANode, "vAliqProd", T::tcDe4);
  ACOFINSST.vCOFINS = LerCurrency(ANode, "vCOFINS");
  ACOFINSST.indSomaCOFINSST = LerCodigo(ANode, "indSomaCOFINSST", StrToIndSomaCOFINSST);
}

void TNFeXmlReader::LerISSQN(const TBalcXmlNode* ANode, TISSQN& AISSQN) {
  if (ANode == nullptr) return;
  TISSQN& s = AISSQN;
  s.vBC = LerCurrency(ANode, "vBC");
  s.vAliq = LerCurrency(ANode, "vAliq");
  s.vISSQN = LerCurrency(ANode, "vISSQN");
  s.cMunFG = LerInt(ANode, "cMunFG");
  // Read as text, since a service code such as 14.01 contains a dot and is no integer. The
  // municipality and country codes below are plain numbers and go through LerInt.
  s.cListServ = LerStr(ANode, "cListServ");
  s.cSitTrib = LerCodigo(ANode, "cSitTrib", StrToISSQNcSitTrib);
  s.vDeducao = LerCurrency(ANode, "vDeducao");
  s.vOutro = LerCurrency(ANode, "vOutro");
  s.vDescIncond = LerCurrency(ANode, "vDescIncond");
  s.vDescCond = LerCurrency(ANode, "vDescCond");
  s.vISSRet = LerCurrency(ANode, "vISSRet");
  s.indISS = LerCodigo(ANode, "indISS", StrToindISS);
  s.cServico = LerStr(ANode, "cServico");
  s.cMun = LerInt(ANode, "cMun");
  s.cPais = LerInt(ANode, "cPais");
  s.nProcesso = LerStr(ANode, "nProcesso");
  s.indIncentivo = LerCodigo(ANode, "indIncentivo", StrToISSQNIndIncentivo);
}

// The values of this group are read with LerDouble and an explicit kind, where the other groups of
// this reader use LerCurrency. The quantity qTrib has four decimals, the base, rates and amount
// two.
void TNFeXmlReader::LerIS(const TBalcXmlNode* ANode, TgIS& AIS) {
  if (ANode == nullptr) return;
  AIS.CSTIS = StrToCSTIS(LerStr(ANode, "CSTIS"));
  AIS.cClassTribIS = LerStr(ANode, "cClassTribIS");
  AIS.vBCIS = LerDouble(ANode, "vBCIS", T::tcDe2);
  AIS.pIS = LerDouble(ANode, "pIS", T::tcDe2);
  AIS.pISEspec = LerDouble(ANode, "pISEspec", T::tcDe2);
  AIS.uTrib = LerStr(ANode, "uTrib");
  AIS.qTrib = LerDouble(ANode, "qTrib", T::tcDe4);
  AIS.vIS = LerDouble(ANode, "vIS", T::tcDe2);
}

}  // namespace fiscal
