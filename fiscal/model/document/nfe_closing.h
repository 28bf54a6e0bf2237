// The closing groups of a document: intermediary, additional information,
// export, purchase, sugar-cane supply and agricultural inputs.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/document/nfe_collection.h"
#include "platform/currency.h"

namespace fiscal {

// infIntermed
class TinfIntermed {
 public:
  std::string CNPJ;
  std::string idCadIntTran;

  void Assign(const TinfIntermed& Source) { *this = Source; }
};

// obsCont of infAdic.
class TobsContCollectionItem {
 public:
  std::string xCampo;
  std::string xTexto;

  // TNFeCollection::Assign calls this for each item it copies, so it has to stay even though it
  // only wraps the plain assignment.
  void Assign(const TobsContCollectionItem& Source) { *this = Source; }
};

class TobsContCollection : public TNFeCollection<TobsContCollectionItem> {};

// obsFisco of infAdic.
class TobsFiscoCollectionItem {
 public:
  std::string xCampo;
  std::string xTexto;

  // The fields match those of TobsContCollectionItem, but the types are unrelated, so an item of
  // one list cannot be assigned to the other by mistake.
  void Assign(const TobsFiscoCollectionItem& Source) { *this = Source; }
};

class TobsFiscoCollection : public TNFeCollection<TobsFiscoCollectionItem> {};

// procRef
class TprocRefCollectionItem {
 public:
  std::string nProc;
  // The braces give the enum its zero value, so a new item does not start with an indeterminate
  // one.
  TdocIndicadorProcesso indProc{};
  TtpAto tpAto{};

  void Assign(const TprocRefCollectionItem& Source) { *this = Source; }
};

class TprocRefCollection : public TNFeCollection<TprocRefCollectionItem> {};

// infAdic
class TInfAdic {
 public:
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;

  // The three lists are rebuilt item by item and the target's former items are dropped, so
  // references to them must not be kept across this call. Assigning an object to itself leaves the
  // lists intact, because TNFeCollection::Assign returns early in that case.
  void Assign(const TInfAdic& Source) { *this = Source; }
};

// exporta. UFembarq and xLocEmbarq belong to layouts before 3.10, the other
// three to 3.10 on.
class TExporta {
 public:
  std::string UFembarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;

  // Copies the fields of both layout generations, whichever of them are filled.
  void Assign(const TExporta& Source) { *this = Source; }
};

// compra
class TCompra {
 public:
  std::string xNEmp;
  std::string xPed;
  std::string xCont;

  void Assign(const TCompra& Source) { *this = Source; }
};

// forDia: daily supply of sugar cane.
class TForDiaCollectionItem {
 public:
  int dia = 0;
  platform::Currency qtde;

  void Assign(const TForDiaCollectionItem& Source) { *this = Source; }
};

class TForDiaCollection : public TNFeCollection<TForDiaCollectionItem> {};

// deduc
class TDeducCollectionItem {
 public:
  std::string xDed;
  platform::Currency vDed;

  void Assign(const TDeducCollectionItem& Source) { *this = Source; }
};

class TDeducCollection : public TNFeCollection<TDeducCollectionItem> {};

// cana
class Tcana {
 public:
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  // The three totals are plain values set from outside: adding an entry to fordia does not change
  // them. They are doubles, while the daily quantities are Currency.
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  // These amounts are not computed here either, so whoever fills deduc must also keep vTotDed and
  // vLiqFor in step with it.
  platform::Currency vFor;
  platform::Currency vTotDed;
  platform::Currency vLiqFor;

  void Assign(const Tcana& Source) { *this = Source; }
};

// defensivo
class TdefensivoCollectionItem {
 public:
  std::string nReceituario;
  std::string CPFRespTec;

  void Assign(const TdefensivoCollectionItem& Source) { *this = Source; }
};

class TdefensivoCollection : public TNFeCollection<TdefensivoCollectionItem> {};

// guiaTransito
class TguiaTransito {
 public:
  std::string UFGuia;
  // Names its starting value instead of using empty braces, so a new object begins at tpgNenhum
  // wherever that stands in the enum.
  TtpGuia tpGuia = TtpGuia::tpgNenhum;
  std::string serieGuia;
  std::string nGuia;

  void Assign(const TguiaTransito& Source) { *this = Source; }
};

// agropecuario
class Tagropecuario {
 public:
  TdefensivoCollection defensivo;
  TguiaTransito guiaTransito;

  // The copy reaches down through both members: defensivo gets new items of its own and
  // guiaTransito is copied field by field.
  void Assign(const Tagropecuario& Source) { *this = Source; }
};

}  // namespace fiscal
