// Reader of the totals group: ICMS, ISSQN and withheld-tax totals, then the
// tax-reform totals and the document's grand total.
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

// Fills NFe->Total in place. NFe->infNFe.Versao must be known beforehand, because it decides how
// much of ISSQNtot is read. A missing subgroup leaves its part of the totals as it was, and a null
// node leaves all of it.
void TNFeXmlReader::LerTotal(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TTotal& total = NFe->Total;

  if (const TBalcXmlNode* icms = Filho(ANode, "ICMSTot")) {
    // The local reference writes straight into the model, so nothing has to be copied back at the
    // end.
    TICMSTot& t = total.ICMSTot;
    t.vBC = LerCurrency(icms, "vBC");
    t.vICMS = LerCurrency(icms, "vICMS");
    t.vICMSDeson = LerCurrency(icms, "vICMSDeson");
    t.vFCPUFDest = LerCurrency(icms, "vFCPUFDest");
    t.vICMSUFDest = LerCurrency(icms, "vICMSUFDest");
    t.vICMSUFRemet = LerCurrency(icms, "vICMSUFRemet");
    t.vFCP = LerCurrency(icms, "vFCP");
    t.vBCST = LerCurrency(icms, "vBCST");
    t.vST = LerCurrency(icms, "vST");
    t.vFCPST = LerCurrency(icms, "vFCPST");
    t.vFCPSTRet = LerCurrency(icms, "vFCPSTRet");
    t.qBCMono = LerCurrency(icms, "qBCMono");
    t.vICMSMono = LerCurrency(icms, "vICMSMono");
    t.qBCMonoReten = LerCurrency(icms, "qBCMonoReten");
    t.vICMSMonoReten = LerCurrency(icms, "vICMSMonoReten");
    t.qBCMonoRet = LerCurrency(icms, "qBCMonoRet");
    t.vICMSMonoRet = LerCurrency(icms, "vICMSMonoRet");
    t.vProd = LerCurrency(icms, "vProd");
    t.vFrete = LerCurrency(icms, "vFrete");
    t.vSeg = LerCurrency(icms, "vSeg");
    t.vDesc = LerCurrency(icms, "vDesc");
    t.vII = LerCurrency(icms, "vII");
    t.vIPI = LerCurrency(icms, "vIPI");
    t.vIPIDevol = LerCurrency(icms, "vIPIDevol");
    t.vPIS = LerCurrency(icms, "vPIS");
    t.vCOFINS = LerCurrency(icms, "vCOFINS");
    t.vOutro = LerCurrency(icms, "vOutro");
    t.vNF = LerCurrency(icms, "vNF");
    t.vTotTrib = LerCurrency(icms, "vTotTrib");
  }

  if (const TBalcXmlNode* issqn = Filho(ANode, "ISSQNtot")) {
    TISSQNtot& t = total.ISSQNtot;
    t.vServ = LerCurrency(issqn, "vServ");
    t.vBC = LerCurrency(issqn, "vBC");
    t.vISS = LerCurrency(issqn, "vISS");
    t.vPIS = LerCurrency(issqn, "vPIS");
    t.vCOFINS = LerCurrency(issqn, "vCOFINS");
    // These fields are read only from layout 3.00 on. A 2.00 document gets just the five amounts
    // above, and its cRegTrib is neither converted nor refused.
    if (NFe->infNFe.Versao >= 3.00) {
      t.dCompet = LerData(issqn, "dCompet");
      t.vDeducao = LerCurrency(issqn, "vDeducao");
      t.vOutro = LerCurrency(issqn, "vOutro");
      t.vDescIncond = LerCurrency(issqn, "vDescIncond");
      t.vDescCond = LerCurrency(issqn, "vDescCond");
      t.vISSRet = LerCurrency(issqn, "vISSRet");
      // A missing regime is code 0.
      const std::string regime = LerStr(issqn, "cRegTrib");
      bool ok = false;
      // The substitute "0" is used only for the conversion. The view otherwise points into regime,
      // which outlives the call.
      t.cRegTrib = StrToCRegTrib(ok, regime.empty() ? std::string_view("0") : regime);
      // The refusal is given the text as found in the document, so an unknown code is passed on
      // unchanged and not as the substitute.
      if (!ok) RecusarCodigo(issqn, "cRegTrib", regime);
    }
  }

  if (const TBalcXmlNode* ret = Filho(ANode, "retTrib")) {
    TretTrib& t = total.retTrib;
    t.vRetPIS = LerCurrency(ret, "vRetPIS");
    t.vRetCOFINS = LerCurrency(ret, "vRetCOFINS");
    t.vRetCSLL = LerCurrency(ret, "vRetCSLL");
    t.vBCIRRF = LerCurrency(ret, "vBCIRRF");
    t.vIRRF = LerCurrency(ret, "vIRRF");
    t.vBCRetPrev = LerCurrency(ret, "vBCRetPrev");
    t.vRetPrev = LerCurrency(ret, "vRetPrev");
  }

  // Both readers are called even when their group is absent, so they must accept a null node.
  LerISTot(Filho(ANode, "ISTot"));
  LerIBSCBSTot(Filho(ANode, "IBSCBSTot"));
  // vNFTot is a direct child of the totals node and not part of ICMSTot, so it is read whether or
  // not any subgroup exists. It is separate from ICMSTot.vNF.
  total.vNFTot = LerDouble(ANode, "vNFTot", TBalcTipoCampo::tcDe2);
}

}  // namespace fiscal
