// The tax-reform groups of an item (IS and IBS/CBS) and the credit-reversal
// group that the totals share. Every amount, base, quantity and rate here is
// a double.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "platform/date_time.h"

namespace fiscal {

// IS: selective tax.
class TgIS {
 public:
  TCSTIS CSTIS{};
  std::string cClassTribIS;
  // The `= 0` matters on each double in this header: a double has no default value of its own, and
  // an unset amount would otherwise be indeterminate.
  double vBCIS = 0;
  double pIS = 0;
  double pISEspec = 0;
  std::string uTrib;
  double qTrib = 0;
  double vIS = 0;

  // The implicit memberwise copy, as in the other Assign methods here. It also copies nested
  // groups, since they are held by value.
  void Assign(const TgIS& Source) { *this = Source; }
};

// gDif: deferral.
class TgDif {
 public:
  // Rate and deferred amount are independent fields; changing `pDif` leaves `vDif` as it was.
  double pDif = 0;
  double vDif = 0;

  void Assign(const TgDif& Source) { *this = Source; }
};

// gDevTrib: returned tax.
class TgDevTrib {
 public:
  double vDevTrib = 0;

  void Assign(const TgDevTrib& Source) { *this = Source; }
};

// gRed: rate reduction.
class TgRed {
 public:
  double pRedAliq = 0;
  // The rate left after the reduction, stored and not derived: for a rate of 10 reduced by 60
  // percent the caller stores 4 here.
  double pAliqEfet = 0;

  void Assign(const TgRed& Source) { *this = Source; }
};

// gIBSUF
class TgIBSUF {
 public:
  double pIBSUF = 0;
  // TgIBSUF, TgIBSMun and TgCBS each hold their own deferral, return and reduction, so a reduction
  // that applies to all three has to be set three times.
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSUF = 0;

  void Assign(const TgIBSUF& Source) { *this = Source; }
};

// gIBSMun
class TgIBSMun {
 public:
  double pIBSMun = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSMun = 0;

  void Assign(const TgIBSMun& Source) { *this = Source; }
};

// gCBS
class TgCBS {
 public:
  double pCBS = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vCBS = 0;

  void Assign(const TgCBS& Source) { *this = Source; }
};

// gTribRegular
class TgTribRegular {
 public:
  // Independent of the `CST` in TIBSCBS, although both have the same type; setting one leaves the
  // other unchanged.
  TCSTIBSCBS CSTReg{};
  std::string cClassTribReg;
  double pAliqEfetRegIBSUF = 0;
  double vTribRegIBSUF = 0;
  double pAliqEfetRegIBSMun = 0;
  double vTribRegIBSMun = 0;
  double pAliqEfetRegCBS = 0;
  double vTribRegCBS = 0;

  void Assign(const TgTribRegular& Source) { *this = Source; }
};

// gTribCompraGov
class TgTribCompraGov {
 public:
  double pAliqIBSUF = 0;
  double vTribIBSUF = 0;
  double pAliqIBSMun = 0;
  double vTribIBSMun = 0;
  double pAliqCBS = 0;
  double vTribCBS = 0;

  void Assign(const TgTribCompraGov& Source) { *this = Source; }
};

// gIBSCBS
class TgIBSCBS {
 public:
  double vBC = 0;
  // Not summed from the state and municipal parts. With `vIBSUF` 1.50 and `vIBSMun` 0.50 it stays
  // 0 until the caller stores 2.00.
  double vIBS = 0;
  TgIBSUF gIBSUF;
  TgIBSMun gIBSMun;
  TgCBS gCBS;
  // This group and the next are present in each object even when they do not apply; they then
  // simply keep their starting values.
  TgTribRegular gTribRegular;
  TgTribCompraGov gTribCompraGov;

  void Assign(const TgIBSCBS& Source) { *this = Source; }
};

// gMonoPadrao
class TgMonoPadrao {
 public:
  double qBCMono = 0;
  // Both rates come before both amounts here, while TgMonoReten and TgMonoRet put each amount
  // right after its rate. Set the fields by name: a positional brace list carried from one class
  // to another would compile and swap values, as all are doubles.
  double adRemIBS = 0;
  double adRemCBS = 0;
  double vIBSMono = 0;
  double vCBSMono = 0;

  void Assign(const TgMonoPadrao& Source) { *this = Source; }
};

// gMonoReten
class TgMonoReten {
 public:
  double qBCMonoReten = 0;
  double adRemIBSReten = 0;
  double vIBSMonoReten = 0;
  double adRemCBSReten = 0;
  double vCBSMonoReten = 0;

  void Assign(const TgMonoReten& Source) { *this = Source; }
};

// gMonoRet
class TgMonoRet {
 public:
  double qBCMonoRet = 0;
  double adRemIBSRet = 0;
  double vIBSMonoRet = 0;
  double adRemCBSRet = 0;
  double vCBSMonoRet = 0;

  void Assign(const TgMonoRet& Source) { *this = Source; }
};

// gMonoDif
class TgMonoDif {
 public:
  double pDifIBS = 0;
  double vIBSMonoDif = 0;
  double pDifCBS = 0;
  double vCBSMonoDif = 0;

  void Assign(const TgMonoDif& Source) { *this = Source; }
};

// gIBSCBSMono: single-phase taxation.
class TgIBSCBSMono {
 public:
  TgMonoPadrao gMonoPadrao;
  TgMonoReten gMonoReten;
  TgMonoRet gMonoRet;
  TgMonoDif gMonoDif;
  // The item's two single-phase totals are filled by the caller; changing an amount in the four
  // groups above does not update them.
  double vTotIBSMonoItem = 0;
  double vTotCBSMonoItem = 0;

  void Assign(const TgIBSCBSMono& Source) { *this = Source; }
};

// gTransfCred
class TgTransfCred {
 public:
  double vIBS = 0;
  double vCBS = 0;

  void Assign(const TgTransfCred& Source) { *this = Source; }
};

// gAjusteCompet
class TgAjusteCompet {
 public:
  // Holds a period as a date value, with 0 for a period that was not set.
  platform::TDateTime competApur = 0;
  double vIBS = 0;
  double vCBS = 0;

  void Assign(const TgAjusteCompet& Source) { *this = Source; }
};

// gEstornoCred, of an item and of the totals.
class TgEstornoCred {
 public:
  // TIBSCBSTot holds this same class, so a field added here appears in the document totals as well
  // as in the item.
  double vIBSEstCred = 0;
  double vCBSEstCred = 0;

  void Assign(const TgEstornoCred& Source) { *this = Source; }
};

// gIBSCredPres and gCBSCredPres
class TgIBSCBSCredPres {
 public:
  double pCredPres = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;

  void Assign(const TgIBSCBSCredPres& Source) { *this = Source; }
};

// gCredPresOper
class TgCredPresOper {
 public:
  double vBCCredPres = 0;
  TcCredPres cCredPres{};
  // One class serves both taxes, so the member name alone tells whether a credit is for IBS or
  // CBS. Both share the base and the code above.
  TgIBSCBSCredPres gIBSCredPres;
  TgIBSCBSCredPres gCBSCredPres;

  void Assign(const TgCredPresOper& Source) { *this = Source; }
};

// gCredPresIBSZFM
class TCredPresIBSZFM {
 public:
  platform::TDateTime competApur = 0;
  TTpCredPresIBSZFM tpCredPresIBSZFM{};
  double vCredPresIBSZFM = 0;

  void Assign(const TCredPresIBSZFM& Source) { *this = Source; }
};

// IBSCBS
class TIBSCBS {
 public:
  TCSTIBSCBS CST{};
  std::string cClassTrib;
  // Starts at the enumeration's zero value, whereas TICMS names `tieNenhum` for its field of this
  // type. Compare with the enumerator, not with a number.
  TIndicadorEx indDoacao{};
  // The ordinary and the single-phase group exist side by side, and nothing here makes them
  // exclude each other. Code that fills one should not expect the other to be cleared.
  TgIBSCBS gIBSCBS;
  TgIBSCBSMono gIBSCBSMono;
  TgTransfCred gTransfCred;
  TgAjusteCompet gAjusteCompet;
  TgEstornoCred gEstornoCred;
  TgCredPresOper gCredPresOper;
  TCredPresIBSZFM gCredPresIBSZFM;

  void Assign(const TIBSCBS& Source) { *this = Source; }
};

}  // namespace fiscal
