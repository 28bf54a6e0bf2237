// The taxes of an item (imposto). One TICMS serves every CST and CSOSN
// variant; the writer picks the fields the code needs.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/document/nfe_reform_taxes.h"
#include "platform/currency.h"

namespace fiscal {

// ICMS
class TICMS {
 public:
  TOrigemMercadoria orig{};
  // `CST` and `CSOSN` are both always present and both start at a zero value, so neither shows by
  // itself which of the two applies to the item.
  TCSTIcms CST{};
  TCSOSNIcms CSOSN{};
  TdocDeterminacaoBaseIcms modBC{};
  // The Currency fields carry no initialiser and start with whatever platform::Currency's default
  // construction gives, unlike the `int` and enumeration fields, which need one.
  platform::Currency pRedBC;
  platform::Currency vBC;
  platform::Currency pICMS;
  platform::Currency vICMS;
  TdocDeterminacaoBaseIcmsST modBCST{};
  platform::Currency pMVAST;
  platform::Currency pRedBCST;
  platform::Currency vBCST;
  platform::Currency pICMSST;
  platform::Currency vICMSST;
  std::string UFST;
  platform::Currency pBCOp;
  platform::Currency vBCSTRet;
  platform::Currency vICMSSTRet;
  // Gives the reason for `vICMSDeson`. The substitution amount `vICMSSTDeson` has its own reason
  // in `motDesICMSST`, of the same type, so the two are easily mixed up.
  TdocMotivoDesoneracaoICMS motDesICMS{};
  platform::Currency pCredSN;
  platform::Currency vCredICMSSN;
  platform::Currency vBCSTDest;
  platform::Currency vICMSSTDest;
  platform::Currency vICMSDeson;
  platform::Currency vICMSOp;
  platform::Currency pDif;
  platform::Currency vICMSDif;
  // FCP comes in three sets of base, rate and amount: the plain one, then ST, then STRet. The
  // suffix alone separates them, and the compiler cannot catch a mix-up.
  platform::Currency vBCFCP;
  platform::Currency pFCP;
  platform::Currency vFCP;
  platform::Currency vBCFCPST;
  platform::Currency pFCPST;
  platform::Currency vFCPST;
  platform::Currency vBCFCPSTRet;
  platform::Currency pFCPSTRet;
  platform::Currency vFCPSTRet;
  platform::Currency pST;
  platform::Currency pRedBCEfet;
  platform::Currency vBCEfet;
  platform::Currency pICMSEfet;
  platform::Currency vICMSEfet;
  platform::Currency vICMSSubstituto;
  platform::Currency vICMSSTDeson;
  TdocMotivoDesoneracaoICMS motDesICMSST{};
  platform::Currency pFCPDif;
  platform::Currency vFCPDif;
  platform::Currency vFCPEfet;
  // The single-phase fields follow the same scheme: no suffix, Reten and Ret each have a quantity,
  // a rate per unit and an amount. The rates are money per unit, not percentages.
  platform::Currency adRemICMS;
  platform::Currency vICMSMono;
  platform::Currency qBCMono;
  platform::Currency adRemICMSReten;
  platform::Currency vICMSMonoReten;
  platform::Currency qBCMonoReten;
  platform::Currency pRedAdRem;
  TmotRedAdRem motRedAdRem{};
  platform::Currency vICMSMonoOp;
  platform::Currency vICMSMonoDif;
  platform::Currency adRemICMSRet;
  platform::Currency vICMSMonoRet;
  platform::Currency qBCMonoRet;
  // Starts at a named "none" value, so an untouched field can be told from an answer.
  TIndicadorEx indDeduzDeson = TIndicadorEx::tieNenhum;
  std::string cBenefRBC;

  void Assign(const TICMS& Source) { *this = Source; }
};

// IPI with IPITrib / IPINT
class TIPI {
 public:
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  int qSelo = 0;
  std::string cEnq;
  TdocCstIpi CST{};
  // The tax can be described by value (`vBC`, `pIPI`) or by unit (`qUnid`, `vUnid`). A base of
  // 200.00 at 5 percent and 4 units at 2.50 both give 10.00, which the caller stores in `vIPI`.
  platform::Currency vBC;
  platform::Currency qUnid;
  platform::Currency vUnid;
  platform::Currency pIPI;
  platform::Currency vIPI;

  void Assign(const TIPI& Source) { *this = Source; }
};

// II: import tax.
class TII {
 public:
  // Spelled `vBc` here and in TPISST but `vBC` in the other taxes. C++ tells them apart, so code
  // copied between taxes needs the name adjusted.
  platform::Currency vBc;
  platform::Currency vDespAdu;
  platform::Currency vII;
  platform::Currency vIOF;

  void Assign(const TII& Source) { *this = Source; }
};

// PIS with its PISAliq / PISQtde / PISNT / PISOutr variants.
class TPIS {
 public:
  TCSTPis CST{};
  // Percentage variants use `vBC` with `pPIS`, quantity variants `qBCProd` with `vAliqProd`. All
  // four fields exist whatever the `CST`, and a change of code clears none of them.
  platform::Currency vBC;
  platform::Currency pPIS;
  platform::Currency vPIS;
  platform::Currency qBCProd;
  platform::Currency vAliqProd;

  void Assign(const TPIS& Source) { *this = Source; }
};

// PISST
class TPISST {
 public:
  platform::Currency vBc;
  platform::Currency pPis;
  platform::Currency qBCProd;
  platform::Currency vAliqProd;
  platform::Currency vPIS;
  // A stored flag and no more: setting it does not change any total.
  TIndSomaPISST indSomaPISST{};

  void Assign(const TPISST& Source) { *this = Source; }
};

// COFINS and its variants.
class TCOFINS {
 public:
  TCSTCofins CST{};
  platform::Currency vBC;
  platform::Currency pCOFINS;
  platform::Currency vCOFINS;
  // Distinct from `qBCProd` below: this class has both, TPIS has the quantity alone. Filling one
  // does not fill the other.
  platform::Currency vBCProd;
  platform::Currency vAliqProd;
  platform::Currency qBCProd;

  void Assign(const TCOFINS& Source) { *this = Source; }
};

// COFINSST
class TCOFINSST {
 public:
  platform::Currency vBC;
  platform::Currency pCOFINS;
  platform::Currency qBCProd;
  platform::Currency vAliqProd;
  platform::Currency vCOFINS;
  TIndSomaCOFINSST indSomaCOFINSST{};

  void Assign(const TCOFINSST& Source) { *this = Source; }
};

// ISSQN
class TISSQN {
 public:
  platform::Currency vBC;
  platform::Currency vAliq;
  platform::Currency vISSQN;
  // The municipality of the taxable event, separate from `cMun` further down; both start at 0 and
  // are set independently.
  int cMunFG = 0;
  std::string cListServ;
  TdocISSQNcSitTrib cSitTrib{};
  platform::Currency vDeducao;
  platform::Currency vOutro;
  platform::Currency vDescIncond;
  platform::Currency vDescCond;
  TdocindISSRet indISSRet{};
  platform::Currency vISSRet;
  TdocindISS indISS{};
  std::string cServico;
  int cMun = 0;
  // Starts at 0: TNFe's constructor sets Brazil for the issuer's and recipient's addresses, not
  // for this field.
  int cPais = 0;
  std::string nProcesso;
  TindIncentivo indIncentivo{};

  void Assign(const TISSQN& Source) { *this = Source; }
};

// ICMSUFDest: ICMS due to the destination state.
class TICMSUFDest {
 public:
  platform::Currency vBCUFDest;
  // FCP has a base of its own, so it is not taken from `vBCUFDest`; a caller whose two bases are
  // equal stores the value twice.
  platform::Currency vBCFCPUFDest;
  platform::Currency pFCPUFDest;
  platform::Currency pICMSUFDest;
  platform::Currency pICMSInter;
  platform::Currency pICMSInterPart;
  platform::Currency vFCPUFDest;
  // The destination's and the sender's shares are separate amounts. Changing `pICMSInterPart` does
  // not divide them again.
  platform::Currency vICMSUFDest;
  platform::Currency vICMSUFRemet;

  void Assign(const TICMSUFDest& Source) { *this = Source; }
};

// imposto
class TImposto {
 public:
  // Entered by the caller, not added up from the groups below.
  platform::Currency vTotTrib;
  // All tax groups exist for each item, ICMS next to ISSQN included, so code that reads them must
  // decide from their contents which ones apply.
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
  TgIS ISel;  // the layout's IS group
  TIBSCBS IBSCBS;

  void Assign(const TImposto& Source) { *this = Source; }
};

}  // namespace fiscal
