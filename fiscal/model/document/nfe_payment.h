// The payment group (pag): the detPag list with its card data and the
// change given.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/document/nfe_collection.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

// tBand of a payment without card brand: outside the enumeration's brands.
inline constexpr TdocBandeiraCartao kSemBandeira = static_cast<TdocBandeiraCartao>(255);

// detPag. tpIntegra, CNPJ, tBand and cAut form the card group.
class TpagCollectionItem {
 public:
  TdocIndicadorPagamento indPag = TdocIndicadorPagamento::ipNenhum;
  TdocFormaPagamento tPag{};
  std::string xPag;
  platform::Currency vPag;
  TtpIntegra tpIntegra{};
  std::string CNPJ;
  TdocBandeiraCartao tBand = kSemBandeira;
  std::string cAut;
  platform::TDateTime dPag = 0;
  std::string CNPJPag;
  std::string UFPag;
  std::string CNPJReceb;
  std::string idTermPag;

  void Assign(const TpagCollectionItem& Source) { *this = Source; }
};

// pag
class TpagCollection : public TNFeCollection<TpagCollectionItem> {
 public:
  platform::Currency vTroco;  // change given

  // Copies vTroco and the payments item by item.
  void Assign(const TpagCollection& Source) { *this = Source; }
};

}  // namespace fiscal
