/*
 * Keeps texts with their object values in one vector, either in the order given or sorted. While
 * the list is sorted, AddObject and IndexOf rely on the binary search in Find, so the items must
 * stay in the order that the virtual CompareStrings defines. SetSorted establishes that order and
 * Insert refuses to disturb it. A bad index or a refused duplicate throws EStringListError before
 * anything changes.
 */
#include "engine/core/text/string_list.h"

#include <algorithm>
#include <numeric>

#include "engine/core/text/nls_locale_compare.h"

namespace rovida {

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStringList::Strings(int index) const {
  CheckIndex(index);
  return items_[index].text;
}

std::intptr_t TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[index].object;
}

void TStringList::SetObject(int index, std::intptr_t object) {
  CheckIndex(index);
  items_[index].object = object;
}

int TStringList::AddObject(std::string s, std::intptr_t object) {
  int index = Count();
  if (sorted_) {
    if (Find(s, index)) {
      // The existing entry keeps its object; the one passed in is dropped.
      if (Duplicates == TDuplicates::dupIgnore) return index;
      if (Duplicates == TDuplicates::dupError)
        throw EStringListError("String list does not allow duplicates");
    }
  }
  items_.insert(items_.begin() + index, Item{std::move(s), object});
  return index;
}

void TStringList::Insert(int index, std::string s, std::intptr_t object) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, Item{std::move(s), object});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int index = 0;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i) {
    if (CompareStrings(items_[i].text, s) == 0) return i;
  }
  return -1;
}

// The items must already be ordered by CompareStrings; on an unsorted list the answer means
// nothing, which is why IndexOf scans there.
bool TStringList::Find(std::string_view S, int& Index) const {
  bool found = false;
  int l = 0;
  int h = Count() - 1;
  while (l <= h) {
    const int m = (l + h) / 2;
    const int c = CompareStrings(items_[m].text, S);
    if (c < 0) {
      l = m + 1;
    } else {
      h = m - 1;
      if (c == 0) {
        found = true;
        // With duplicates accepted the search goes on to the left, so Index ends at the first
        // equal item: 1 for "b" in a, b, b, c. Otherwise l = m, now above h, ends the loop at this
        // match.
        if (Duplicates != TDuplicates::dupAccept) l = m;
      }
    }
  }
  Index = l;
  return found;
}

void TStringList::Sort() {
  CustomSort([](const TStringList& list, int a, int b) {
    return list.CompareStrings(list.items_[a].text, list.items_[b].text);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // Indexes are sorted instead of items, so compare can read the list unchanged until the order is
  // settled. The stable sort leaves items that compare equal in their former order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[i]));
  items_ = std::move(sorted);
}

void TStringList::SetSorted(bool value) {
  // Sorting happens only on the change from unsorted to sorted; switching off leaves the items
  // where they are.
  if (value && !sorted_) Sort();
  sorted_ = value;
}

int TStringList::CompareStrings(std::string_view s1, std::string_view s2) const {
  return CompareShortText(s1, s2);
}

}  // namespace rovida
