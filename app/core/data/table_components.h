// The table components of the main data module: the table each shows,
// the index it keeps active (by name, or ordered by a field), and the
// master it follows through a data source (a detail shows the rows whose
// index columns equal the master's current field). Data sources carry the
// component's name with "dts" for its "tbl" or "qr" prefix, but for the
// few named otherwise.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/core/data/shop_schema.h"

namespace app {

struct TTableComponentDecl {
  std::string Name;
  std::string Table;
  TShopDatabase Database;
  std::string IndexName;
  std::string IndexFieldNames;
  std::string MasterSource;  // a data source, empty when none
  std::string MasterFields;
};

const std::vector<TTableComponentDecl>& TableComponentDeclarations();

// Data sources whose names do not follow the rule: (data source, dataset).
const std::vector<std::pair<std::string, std::string>>& DataSourcesNamedOtherwise();

}  // namespace app
