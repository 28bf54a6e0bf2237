/*
 * Holds the non-trivial parts of the statement items: cutting text to the short-string limit,
 * naming result columns, and sorting and searching correlation names.
 */
#include "engine/sql/statement/statement_items.h"

#include <algorithm>

#include "engine/core/text/os_collation.h"

namespace rovida {

std::string CutToShortText(std::string_view Text) { return std::string(Text.substr(0, kMaxShortText)); }

void TResultField::SetFieldName(const std::string& Value) {
  if (Value == FFieldName) return;
  FFieldName = CutToShortText(Value);
  if (FResultName.empty() && FFieldName != "*") FResultName = FFieldName;
}

TCreateIndex::~TCreateIndex() {
  while (!FFieldsList.empty()) FFieldsList.pop_back();
}

void TSourceAliasStringList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const std::string& a, const std::string& b) { return CompareShortText(a, b) < 0; });
}

// A binary search, so Sort must have run after the last Add.
bool TSourceAliasStringList::Find(const std::string& Name, std::int32_t& Index) const {
  // Stored names were cut the same way, so an overlong name can still match.
  const std::string key = CutToShortText(Name);
  std::int32_t low = 0;
  std::int32_t high = static_cast<std::int32_t>(FItems.size()) - 1;
  bool found = false;
  while (low <= high) {
    const std::int32_t middle = (low + high) / 2;
    const int c = CompareShortText(FItems[static_cast<std::size_t>(middle)], key);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // Puts low above high, which ends the loop on this match; otherwise the search goes on to
        // the left. In a, b, b, b, c, looking for b gives 2 here and 1 with duplicates accepted.
        if (!FDuplicates) low = middle;
      }
    }
  }
  Index = low;
  return found;
}

}  // namespace rovida
