// The specific groups of an item's product: NVE codes, import declarations,
// export details, batches, vehicle, medicines, weapons, fuel and presumed
// credits.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/document/nfe_collection.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

// NVE
class TNVECollectionItem {
 public:
  std::string NVE;

  // This is the implicit memberwise copy, as in the other Assign methods of this header, so a
  // field added to a class is copied without editing its Assign.
  void Assign(const TNVECollectionItem& Source) { *this = Source; }
};

// A class of its own rather than an alias, so the lists of different groups stay distinct types
// although the behaviour is all inherited.
class TNVECollection : public TNFeCollection<TNVECollectionItem> {};

// adi: addition of an import declaration.
class TAdiCollectionItem {
 public:
  // The plain integers need their `= 0`: without it a newly created item would hold indeterminate
  // values.
  int nAdicao = 0;
  int nSeqAdi = 0;
  std::string cFabricante;
  platform::Currency vDescDI;
  std::string nDraw;

  void Assign(const TAdiCollectionItem& Source) { *this = Source; }
};

class TAdiCollection : public TNFeCollection<TAdiCollectionItem> {};

// DI: import declaration.
class TDICollectionItem {
 public:
  std::string nDi;
  // Both dates start at 0, so a date nobody filled in has a fixed value that can be tested.
  platform::TDateTime dDi = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  platform::TDateTime dDesemb = 0;
  // The empty braces give the enumeration's zero value, which cannot be told apart from the same
  // value set on purpose.
  TdocTipoViaTransp tpViaTransp{};
  platform::Currency vAFRMM;
  TdocTipoIntermedio tpIntermedio{};
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  // The additions belong to their declaration: copying a TDICollectionItem copies this list too,
  // through the implicit assignment in Assign.
  TAdiCollection adi;

  void Assign(const TDICollectionItem& Source) { *this = Source; }
};

class TDICollection : public TNFeCollection<TDICollectionItem> {};

// detExport with its exportInd.
class TdetExportCollectionItem {
 public:
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  platform::Currency qExport;

  void Assign(const TdetExportCollectionItem& Source) { *this = Source; }
};

class TdetExportCollection : public TNFeCollection<TdetExportCollectionItem> {};

// rastro: product batch.
class TRastroCollectionItem {
 public:
  // TMedCollectionItem repeats these batch and date fields for medicines. The two classes are
  // unrelated, so filling one leaves the other as it was.
  std::string nLote;
  platform::Currency qLote;
  platform::TDateTime dFab = 0;
  platform::TDateTime dVal = 0;
  std::string cAgreg;

  void Assign(const TRastroCollectionItem& Source) { *this = Source; }
};

class TRastroCollection : public TNFeCollection<TRastroCollectionItem> {};

// veicProd: new vehicle.
class TveicProd {
 public:
  TdocTipoOperacao tpOP{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string Cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  // Kept as text and parsed when CombDescricao is called, so the description follows any change of
  // this field and nothing has to be refreshed.
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  // Years and the `int` codes below cannot keep leading zeros: "06" is held as 6, and any padding
  // must be added when the value is printed. The `std::string` codes keep their zeros.
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  TdocCondicaoVeiculo condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;

  // The fuel's printable name for tpComb 1 to 18, else tpComb itself.
  std::string CombDescricao() const;

  void Assign(const TveicProd& Source) { *this = Source; }
};

// med: medicine.
class TMedCollectionItem {
 public:
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  platform::Currency qLote;
  platform::TDateTime dFab = 0;
  platform::TDateTime dVal = 0;
  platform::Currency vPMC;

  void Assign(const TMedCollectionItem& Source) { *this = Source; }
};

class TMedCollection : public TNFeCollection<TMedCollectionItem> {};

// arma: weapon.
class TArmaCollectionItem {
 public:
  TdocTipoArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;

  void Assign(const TArmaCollectionItem& Source) { *this = Source; }
};

class TArmaCollection : public TNFeCollection<TArmaCollectionItem> {};

// CIDE of a fuel.
class TCIDE {
 public:
  // Quantity, rate per unit and amount are stored independently. For a quantity of 100 at 0.05 the
  // caller has to store 5.00 in `vCIDE` itself, and again after changing either factor.
  platform::Currency qBCProd;
  platform::Currency vAliqProd;
  platform::Currency vCIDE;

  void Assign(const TCIDE& Source) { *this = Source; }
};

// ICMSComb
class TICMSComb {
 public:
  platform::Currency vBCICMS;
  platform::Currency vICMS;
  platform::Currency vBCICMSST;
  platform::Currency vICMSST;

  void Assign(const TICMSComb& Source) { *this = Source; }
};

// ICMSInter
class TICMSInter {
 public:
  platform::Currency vBCICMSSTDest;
  platform::Currency vICMSSTDest;

  void Assign(const TICMSInter& Source) { *this = Source; }
};

// ICMSCons
class TICMSCons {
 public:
  platform::Currency vBCICMSSTCons;
  platform::Currency vICMSSTCons;
  // Separate from the `UFcons` of TComb, which contains this group: setting one does not set the
  // other.
  std::string UFcons;

  void Assign(const TICMSCons& Source) { *this = Source; }
};

// encerrante: pump totaliser readings.
class Tencerrante {
 public:
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  // The opening and closing readings are plain values; no check here keeps `vEncFin` at or above
  // `vEncIni`.
  platform::Currency vEncIni;
  platform::Currency vEncFin;

  void Assign(const Tencerrante& Source) { *this = Source; }
};

// origComb: origin of the fuel.
class TorigCombCollectionItem {
 public:
  TindImport indImport{};
  // A numeric state code, unlike the other UF fields of this header, which are strings. 0 means
  // that none was set.
  int cUFOrig = 0;
  // The share of one origin. The list does not check that the shares of its items add up to the
  // whole.
  platform::Currency pOrig;

  void Assign(const TorigCombCollectionItem& Source) { *this = Source; }
};

class TorigCombCollection : public TNFeCollection<TorigCombCollectionItem> {};

// comb: fuel.
class TComb {
 public:
  int cProdANP = 0;
  platform::Currency pMixGN;
  std::string descANP;
  platform::Currency pGLP;
  platform::Currency pGNn;
  platform::Currency pGNi;
  platform::Currency vPart;
  std::string CODIF;
  platform::Currency qTemp;
  std::string UFcons;
  // The subgroups are held by value and so exist even for a fuel that has none of this data.
  // Whether a group is in use must be judged from its contents, not from its presence.
  TCIDE CIDE;
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
  platform::Currency pBio;
  // Copied along with the fuel, so a copied TComb has its own list of origins.
  TorigCombCollection origComb;

  void Assign(const TComb& Source) { *this = Source; }
};

// gCred: presumed credit (tax-reform values are doubles).
class TCredPresumidoCollectionItem {
 public:
  std::string cCredPresumido;
  // Doubles hold most decimal fractions inexactly, 0.1 for example, so round before comparing
  // these with Currency values.
  double pCredPresumido = 0;
  double vCredPresumido = 0;

  void Assign(const TCredPresumidoCollectionItem& Source) { *this = Source; }
};

class TCredPresumidoCollection : public TNFeCollection<TCredPresumidoCollectionItem> {};

}  // namespace fiscal
