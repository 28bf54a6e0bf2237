// The item lines of a document (det): product, taxes, returned tax,
// observations and referenced document.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/document/nfe_collection.h"
#include "fiscal/model/document/nfe_product_groups.h"
#include "fiscal/model/document/nfe_taxes.h"
#include "platform/currency.h"

namespace fiscal {

// prod. Unit prices are doubles (up to ten decimals in the layout).
class TProd {
 public:
  std::string cProd;
  int nItem = 0;  // from 1
  std::string cEAN;
  std::string cBarra;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  platform::Currency qCom;
  double vUnCom = 0;
  platform::Currency vProd;
  std::string cEANTrib;
  std::string cBarraTrib;
  std::string uTrib;
  platform::Currency qTrib;
  double vUnTrib = 0;
  platform::Currency vFrete;
  platform::Currency vSeg;
  platform::Currency vDesc;
  platform::Currency vOutro;
  TdocIndicadorTotal IndTot{};
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  TveicProd veicProd;
  TMedCollection med;
  TArmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  std::string CEST;
  TdocIndEscala indEscala = TdocIndEscala::ieNenhum;
  std::string CNPJFab;
  std::string cBenef;
  TCredPresumidoCollection CredPresumido;
  TIndicadorEx indBemMovelUsado{};
  TTpCredPresIBSZFM tpCredPresIBSZFM{};

  void Assign(const TProd& Source) { *this = Source; }
};

// obsCont and obsFisco of the item's obsItem: one observation each.
class TobsItem {
 public:
  std::string xCampo;
  std::string xTexto;

  void Assign(const TobsItem& Source) { *this = Source; }
};

// DFeReferenciado
class TDFeReferenciado {
 public:
  std::string chaveAcesso;
  int nItem = 0;

  void Assign(const TDFeReferenciado& Source) { *this = Source; }
};

// det. pDevol and vIPIDevol form the layout's impostoDevol group.
class TDetCollectionItem {
 public:
  TProd Prod;
  TImposto Imposto;
  platform::Currency pDevol;
  platform::Currency vIPIDevol;
  std::string infAdProd;
  TobsItem obsCont;
  TobsItem obsFisco;
  platform::Currency vItem;
  TDFeReferenciado DFeReferenciado;

  void Assign(const TDetCollectionItem& Source) { *this = Source; }
};

class TDetCollection : public TNFeCollection<TDetCollectionItem> {};

}  // namespace fiscal
