// The billing group (cobr): invoice and instalments.
#pragma once

#include <string>

#include "fiscal/model/document/nfe_collection.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal {

// fat
class TFat {
 public:
  std::string nFat;
  platform::Currency vOrig;
  platform::Currency vDesc;
  platform::Currency vLiq;

  void Assign(const TFat& Source) { *this = Source; }
};

// dup: one instalment.
class TDupCollectionItem {
 public:
  std::string nDup;
  platform::TDateTime dVenc = 0;
  platform::Currency vDup;

  void Assign(const TDupCollectionItem& Source) { *this = Source; }
};

// Copying the list calls Assign on each new item, so the item class must keep that method.
class TDupCollection : public TNFeCollection<TDupCollectionItem> {};

// cobr
class TCobr {
 public:
  TFat Fat;
  TDupCollection Dup;

  // Memberwise copy. Dup goes through the assignment of TNFeCollection, which builds new
  // instalments, so later edits to one billing group do not show in the other.
  void Assign(const TCobr& Source) { *this = Source; }
};

}  // namespace fiscal
