// Reading of one ICMS situation group (ICMS00 .. ICMSSN900, ICMSPart,
// ICMSST) into the item's single TICMS. Every tag is read whatever the
// group, so the ones a group does not carry take their empty values.
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

// Gives three outcomes so that a silent document stays distinct from an explicit no. "1" becomes
// tieSim and "0" becomes tieNao, while empty text, as read from an absent tag, becomes tieNenhum.
// The comparison is exact, so text such as "01" also ends as tieNenhum.
TIndicadorEx IndicadorDeduzDeson(const std::string& text) {
  if (text == "1") return TIndicadorEx::tieSim;
  if (text == "0") return TIndicadorEx::tieNao;
  return TIndicadorEx::tieNenhum;
}

}  // namespace

// A null node returns before AICMS is touched, so the caller's values stay as they were. With a
// node present the fields are overwritten one by one; motRedAdRem is the exception, as it depends
// on another value.
void TNFeXmlReader::LerICMS(const TBalcXmlNode* ANode, TICMS& AICMS) {
  if (ANode == nullptr) return;
  TICMS& I = AICMS;
  I.orig = LerCodigo(ANode, "orig", StrToOrig);
  // The reading table leaves out the codes of the later layouts (01, 12,
  // 13, 14, 21, 72, 73, 74): they read as no CST. Any other code the
  // layouts do not have is refused.
  const std::string cst = LerStr(ANode, "CST");
  // StrToICMSCST reports through ok whether it knew the text, and its result is stored in either
  // case. The flag must therefore be tested before any later conversion reuses it.
  bool ok = false;
  I.CST = StrToICMSCST(ok, cst);
  // This variable exists for a membership test, and its value is never copied to I. With "72" the
  // first conversion fails, the second one knows the code, and nothing is refused. An empty CST
  // stops the condition before the second lookup, so a group that carries CSOSN instead passes.
  TCSTIcms codigo_posterior{};
  if (!ok && !cst.empty() && !TryStrToCSTIcms(cst, codigo_posterior))
    RecusarCodigo(ANode, "CST", cst);
  I.CSOSN = LerCodigo(ANode, "CSOSN", StrToCSOSN);
  I.modBC = LerCodigo(ANode, "modBC", StrToDeterminacaoBaseIcms);
  I.pRedBC = LerCurrency(ANode, "pRedBC");
  I.vBC = LerCurrency(ANode, "vBC");
  I.pICMS = LerCurrency(ANode, "pICMS");
  I.vICMSOp = LerCurrency(ANode, "vICMSOp");
  // The type is passed explicitly here, while the amounts around it rely on the default of
  // LerCurrency. Keep the argument when moving or copying the line.
  I.pDif = LerCurrency(ANode, "pDif", T::tcDe4);
  I.vICMSDif = LerCurrency(ANode, "vICMSDif");
  I.vICMS = LerCurrency(ANode, "vICMS");
  I.vBCFCP = LerCurrency(ANode, "vBCFCP");
  I.pFCP = LerCurrency(ANode, "pFCP");
  I.vFCP = LerCurrency(ANode, "vFCP");
  I.modBCST = LerCodigo(ANode, "modBCST", StrToDeterminacaoBaseIcmsST);
  I.pMVAST = LerCurrency(ANode, "pMVAST");
  I.pRedBCST = LerCurrency(ANode, "pRedBCST");
  I.vBCST = LerCurrency(ANode, "vBCST");
  I.pICMSST = LerCurrency(ANode, "pICMSST");
  I.vICMSST = LerCurrency(ANode, "vICMSST");
  I.vBCFCPST = LerCurrency(ANode, "vBCFCPST");
  I.pFCPST = LerCurrency(ANode, "pFCPST");
  I.vFCPST = LerCurrency(ANode, "vFCPST");
  I.UFST = LerStr(ANode, "UFST");
  I.pBCOp = LerCurrency(ANode, "pBCOp");
  I.vBCSTRet = LerCurrency(ANode, "vBCSTRet");
  I.vICMSSTRet = LerCurrency(ANode, "vICMSSTRet");
  I.qBCMono = LerCurrency(ANode, "qBCMono");
  I.pRedAdRem = LerCurrency(ANode, "pRedAdRem");
  // pRedAdRem has to be read before this test. A default Currency is zero, so an absent tag and a
  // written zero both skip the reason and leave motRedAdRem as it was.
  if (I.pRedAdRem != platform::Currency()) {
    I.motRedAdRem = LerCodigo(ANode, "motRedAdRem", StrTomotRedAdRem);
  }
  I.qBCMonoRet = LerCurrency(ANode, "qBCMonoRet");
  I.indDeduzDeson = IndicadorDeduzDeson(LerStr(ANode, "indDeduzDeson"));

  I.vICMSDeson = LerCurrency(ANode, "vICMSDeson");
  I.vBCFCPSTRet = LerCurrency(ANode, "vBCFCPSTRet");
  I.pFCPSTRet = LerCurrency(ANode, "pFCPSTRet");
  I.vFCPSTRet = LerCurrency(ANode, "vFCPSTRet");
  I.pST = LerCurrency(ANode, "pST", T::tcDe4);
  I.motDesICMS = LerCodigo(ANode, "motDesICMS", StrToMotivoDesoneracaoICMS);
  I.pCredSN = LerCurrency(ANode, "pCredSN");
  I.vCredICMSSN = LerCurrency(ANode, "vCredICMSSN");
  I.vBCSTDest = LerCurrency(ANode, "vBCSTDest");
  I.vICMSSTDest = LerCurrency(ANode, "vICMSSTDest");
  I.pRedBCEfet = LerCurrency(ANode, "pRedBCEfet");
  I.vBCEfet = LerCurrency(ANode, "vBCEfet");
  I.pICMSEfet = LerCurrency(ANode, "pICMSEfet");
  I.vICMSEfet = LerCurrency(ANode, "vICMSEfet");
  I.vICMSSubstituto = LerCurrency(ANode, "vICMSSubstituto");
  I.vICMSSTDeson = LerCurrency(ANode, "vICMSSTDeson");
  // Uses the same conversion as motDesICMS, so a change to that code table affects both reasons.
  I.motDesICMSST = LerCodigo(ANode, "motDesICMSST", StrToMotivoDesoneracaoICMS);
  I.pFCPDif = LerCurrency(ANode, "pFCPDif", T::tcDe4);
  I.vFCPDif = LerCurrency(ANode, "vFCPDif");
  I.vFCPEfet = LerCurrency(ANode, "vFCPEfet");
  I.adRemICMS = LerCurrency(ANode, "adRemICMS", T::tcDe4);
  I.vICMSMono = LerCurrency(ANode, "vICMSMono");
  I.adRemICMSReten = LerCurrency(ANode, "adRemICMSReten", T::tcDe4);
  I.vICMSMonoReten = LerCurrency(ANode, "vICMSMonoReten");
  I.vICMSMonoDif = LerCurrency(ANode, "vICMSMonoDif");
  I.adRemICMSRet = LerCurrency(ANode, "adRemICMSRet", T::tcDe4);
  I.vICMSMonoRet = LerCurrency(ANode, "vICMSMonoRet");
  I.qBCMonoReten = LerCurrency(ANode, "qBCMonoReten");
  I.vICMSMonoOp = LerCurrency(ANode, "vICMSMonoOp");
  I.cBenefRBC = LerStr(ANode, "cBenefRBC");
}

}  // namespace fiscal
