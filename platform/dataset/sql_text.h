// What the framework reads from a dataset's SQL text for a provider: the
// table a single-table statement reads, and the order its ORDER BY asks.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dataset/field_defs.h"

namespace platform {

// The first table after FROM (quotes and brackets removed); empty when the
// text has no FROM or reads more than one table.
std::string GetTableNameFromSQL(std::string_view SQL);
// The ORDER BY columns as an index definition (names separated by ";",
// DESC columns also in the descending fields); none without ORDER BY or
// when an item is not a plain column name.
std::unique_ptr<TIndexDef> GetIndexForOrderBy(std::string_view SQL);

}  // namespace platform
