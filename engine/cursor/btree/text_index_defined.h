// Whether a table keeps a full-text index: its definition at position 31
// names key fields. Asked before every word is kept, and by every append,
// where most tables (a query's result among them) have none.
#pragma once

#include "engine/core/tables/data_table.h"

namespace rovida {

inline bool TextIndexDefined(TDataTable* Table) {
  if (Table == nullptr) return false;
  const TIndexDefinition* Definition = Table->GetIndexDefinition(kTextIndexPos);
  return Definition != nullptr && Definition->KeyFieldCount != 0;
}

}  // namespace rovida
