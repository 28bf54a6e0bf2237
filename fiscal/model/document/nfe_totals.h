// The document totals (total). The model computes nothing: whoever fills
// the items fills the totals.
#pragma once

#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/document/nfe_reform_taxes.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

// ICMSTot
class TICMSTot {
 public:
  // Each field is a plain sum supplied by the caller. Adding, changing or removing an item leaves
  // it as it was, so totals must be filled again after such a change.
  platform::Currency vBC;
  platform::Currency vICMS;
  platform::Currency vICMSDeson;
  platform::Currency vFCPUFDest;
  platform::Currency vICMSUFDest;
  platform::Currency vICMSUFRemet;
  platform::Currency vFCP;
  platform::Currency vBCST;
  // Corresponds to `vICMSST` in the item's TICMS; the names differ, so a search for the item's
  // name does not find this total.
  platform::Currency vST;
  platform::Currency vFCPST;
  platform::Currency vFCPSTRet;
  platform::Currency vProd;
  platform::Currency vFrete;
  platform::Currency vSeg;
  platform::Currency vDesc;
  platform::Currency vII;
  platform::Currency vIPI;
  platform::Currency vIPIDevol;
  platform::Currency vPIS;
  platform::Currency vCOFINS;
  platform::Currency vOutro;
  // Not derived from the products, discount, freight and taxes above. Two products of 50.00 less a
  // discount of 10.00 give 90.00 only if the caller stores it.
  platform::Currency vNF;
  platform::Currency vTotTrib;
  platform::Currency vICMSMono;
  platform::Currency vICMSMonoReten;
  platform::Currency vICMSMonoRet;
  platform::Currency qBCMono;
  platform::Currency qBCMonoReten;
  platform::Currency qBCMonoRet;

  void Assign(const TICMSTot& Source) { *this = Source; }
};

// ISSQNtot
class TISSQNtot {
 public:
  platform::Currency vServ;
  platform::Currency vBC;
  platform::Currency vISS;
  // Separate from the `vPIS` and `vCOFINS` of TICMSTot; neither pair is copied into the other.
  platform::Currency vPIS;
  platform::Currency vCOFINS;
  platform::TDateTime dCompet = 0;
  platform::Currency vDeducao;
  platform::Currency vOutro;
  platform::Currency vDescIncond;
  platform::Currency vDescCond;
  platform::Currency vISSRet;
  TRegTribISSQN cRegTrib{};

  void Assign(const TISSQNtot& Source) { *this = Source; }
};

// retTrib: withheld taxes.
class TretTrib {
 public:
  platform::Currency vRetPIS;
  platform::Currency vRetCOFINS;
  platform::Currency vRetCSLL;
  // A base, not a withheld amount, like `vBCRetPrev` below. Adding up all the fields of this class
  // would therefore overstate the withholding.
  platform::Currency vBCIRRF;
  platform::Currency vIRRF;
  platform::Currency vBCRetPrev;
  platform::Currency vRetPrev;

  void Assign(const TretTrib& Source) { *this = Source; }
};

// ISTot
class TISTot {
 public:
  double vIS = 0;

  void Assign(const TISTot& Source) { *this = Source; }
};

// gIBSUF of the totals.
class TgIBSUFTot {
 public:
  // The item nests these amounts as `gDif.vDif` and `gDevTrib.vDevTrib`. Here they are flat and
  // the rates are dropped, since percentages of different items cannot be summed.
  double vDif = 0;
  double vDevTrib = 0;
  double vIBSUF = 0;

  void Assign(const TgIBSUFTot& Source) { *this = Source; }
};

// gIBSMun of the totals.
class TgIBSMunTot {
 public:
  double vDif = 0;
  double vDevTrib = 0;
  double vIBSMun = 0;

  void Assign(const TgIBSMunTot& Source) { *this = Source; }
};

// gIBS of the totals.
class TgIBSTot {
 public:
  TgIBSUFTot gIBSUFTot;
  TgIBSMunTot gIBSMunTot;
  // The caller fills this along with the two parts: state 30.00 and municipal 10.00 do not become
  // 40.00 by themselves.
  double vIBS = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;

  void Assign(const TgIBSTot& Source) { *this = Source; }
};

// gCBS of the totals.
class TgCBSTot {
 public:
  double vDif = 0;
  double vDevTrib = 0;
  double vCBS = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;

  void Assign(const TgCBSTot& Source) { *this = Source; }
};

// gMono of the totals.
class TgMono {
 public:
  double vIBSMono = 0;
  double vCBSMono = 0;
  // IBS and CBS alternate for each kind of taxation. The deferred amounts of TgMonoDif have no
  // counterpart in this class.
  double vIBSMonoReten = 0;
  double vCBSMonoReten = 0;
  double vIBSMonoRet = 0;
  double vCBSMonoRet = 0;

  void Assign(const TgMono& Source) { *this = Source; }
};

// IBSCBSTot
class TIBSCBSTot {
 public:
  double vBCIBSCBS = 0;
  TgIBSTot gIBS;
  TgCBSTot gCBS;
  TgMono gMono;
  // The same class as in the item, but a separate object: an item's reversal reaches it only when
  // the caller adds it.
  TgEstornoCred gEstornoCred;

  void Assign(const TIBSCBSTot& Source) { *this = Source; }
};

// total
class TTotal {
 public:
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
  TISTot ISTot;
  TIBSCBSTot IBSCBSTot;
  // A double, while `vNF` in TICMSTot is Currency; the two are stored independently, and changing
  // one does not adjust the other.
  double vNFTot = 0;  // including the tax-reform taxes

  void Assign(const TTotal& Source) { *this = Source; }
};

}  // namespace fiscal
