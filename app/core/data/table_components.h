// The table components of the main data module: the table each shows,
// the index it keeps active (by name, or ordered by a field), and the
// master it follows through a data source (a detail shows the rows whose
// index columns equal the master's current field). Data sources carry the
// component's name with "dts" for its "tbl" or "qr" prefix, but for the
// few named otherwise. Calculated fields hold display texts; lookup fields
// fetch a value of another component by key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/core/data/shop_schema.h"

namespace app {

// A field whose value is LookupResultField of the record of another
// component (LookupDataSet) whose LookupKeyFields equal this one's
// KeyFields.
struct TLookupFieldDecl {
  std::string Field;
  std::string LookupDataSet;
  std::string LookupKeyFields;
  std::string LookupResultField;
  std::string KeyFields;
};

struct TTableComponentDecl {
  std::string Name;
  std::string Table;
  TShopDatabase Database;
  std::string IndexName;
  std::string IndexFieldNames;
  std::string MasterSource;  // a data source, empty when none
  std::string MasterFields;
  std::vector<std::string> Calculated;  // display texts, filled by the display rules
  std::vector<TLookupFieldDecl> Lookups;
};

const std::vector<TTableComponentDecl>& TableComponentDeclarations();

// Data sources whose names do not follow the rule: (data source, dataset).
const std::vector<std::pair<std::string, std::string>>& DataSourcesNamedOtherwise();

}  // namespace app
