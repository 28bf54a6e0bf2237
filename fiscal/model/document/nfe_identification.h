// The identification group (ide) of an NF-e or NFC-e with its referenced
// documents, government purchase and advance-payment references.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/document/nfe_collection.h"
#include "platform/date_time.h"

namespace fiscal {

// refNF: model 1/1A paper invoice.
class TRefNF {
 public:
  int cUF = 0;
  // Kept as text so that a leading zero survives: "0901" would shrink to 901 as a number.
  std::string AAMM;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;

  void Assign(const TRefNF& Source) { *this = Source; }
};

// refECF: fiscal-printer coupon.
class TRefECF {
 public:
  // Starts at the enum's zero value, so an untouched coupon still holds a model value; the text
  // fields are what start empty.
  TdocECFModRef modelo{};
  std::string nECF;
  std::string nCOO;

  void Assign(const TRefECF& Source) { *this = Source; }
};

// refNFP: rural producer's invoice.
class TRefNFP {
 public:
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  // Text here but a number in TRefNF, so "04" keeps its zero in this class and would be 4 in the
  // other.
  std::string modelo;
  int serie = 0;
  int nNF = 0;

  void Assign(const TRefNFP& Source) { *this = Source; }
};

// NFref: one referenced document; the writer emits whichever alternative
// is filled.
class TNFrefCollectionItem {
 public:
  // The alternatives exist side by side, and filling one does not clear the others. Code that
  // reuses an item for another kind of reference has to empty the earlier one itself.
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  TRefNF RefNF;
  TRefECF RefECF;
  TRefNFP RefNFP;

  void Assign(const TNFrefCollectionItem& Source) { *this = Source; }
};

class TNFrefCollection : public TNFeCollection<TNFrefCollectionItem> {};

class TgCompraGov {
 public:
  TtpEnteGov tpEnteGov{};
  double pRedutor = 0;
  TtpOperGov tpOperGov{};

  void Assign(const TgCompraGov& Source) { *this = Source; }
};

// A single key wrapped in a class, because the list copies its items through their Assign method,
// which a bare string lacks.
class TgPagAntecipadoCollectionItem {
 public:
  std::string refNFe;

  void Assign(const TgPagAntecipadoCollectionItem& Source) { *this = Source; }
};

class TgPagAntecipadoCollection : public TNFeCollection<TgPagAntecipadoCollectionItem> {};

// ide
class TIde {
 public:
  int cUF = 0;
  int cNF = 0;
  std::string natOp;
  TdocIndicadorPagamento indPag{};  // layouts before 4.00 only
  int modelo = 0;
  int serie = 0;
  int nNF = 0;
  platform::TDateTime dEmi = 0;
  // Date and time of this pair are separate fields; setting dSaiEnt leaves hSaiEnt at 0 until it
  // is set too.
  platform::TDateTime dSaiEnt = 0;
  platform::TDateTime hSaiEnt = 0;
  TTipoNFe tpNF{};
  TdocDestinoOperacao idDest{};
  int cMunFG = 0;
  TNFrefCollection NFref;
  TBalcTipoImpressao tpImp{};
  TBalcTipoEmissao tpEmis{};
  int cDV = 0;
  TBalcTipoAmbiente tpAmb{};
  TdocFinalidadeNFe finNFe{};
  TdocConsumidorFinal indFinal{};
  TdocPresencaComprador indPres{};
  TindIntermed indIntermed{};
  TBalcProcessoEmissao procEmi{};
  std::string verProc;
  platform::TDateTime dhCont = 0;
  std::string xJust;
  platform::TDateTime dPrevEntrega = 0;
  int cMunFGIBS = 0;
  TtpNFDebito tpNFDebito{};
  TtpNFCredito tpNFCredito{};
  TgCompraGov gCompraGov;
  TgPagAntecipadoCollection gPagAntecipado;

  // NFref and gPagAntecipado are cleared and refilled with new items, while the other members are
  // copied by plain assignment. The two groups therefore share no reference item afterwards, and
  // references into the target's former lists do not survive the call.
  void Assign(const TIde& Source) { *this = Source; }
};

}  // namespace fiscal
