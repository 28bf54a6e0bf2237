/*
 * Keeps a string list in the order of one locale, ignoring case, and finds entries by bisection.
 * All three finds share Search and differ only in how they compare an item with the text, so the
 * items must already be in that locale's order. SetLocaleID only stores the new ID, so a filled
 * list needs Sort before the next find.
 */
#include "engine/core/text/locale_string_list.h"

#include "engine/core/text/nls_locale_compare.h"

namespace rovida {

TLocaleStringList::TLocaleStringList() {
  Duplicates = TDuplicates::dupIgnore;
  SetSorted(true);
}

int TLocaleStringList::CompareStrings(std::string_view s1, std::string_view s2) const {
  return LocaleCompareStr(FLocaleID, s1, s2, true);
}

void TLocaleStringList::Sort() {
  CustomSort([](const TStringList& list, int a, int b) {
    // The comparer captures nothing and gets the locale from the list it is handed.
    const auto& self = static_cast<const TLocaleStringList&>(list);
    return LocaleCompareStr(self.FLocaleID, list.Strings(a), list.Strings(b), true);
  });
}

template <typename Compare>
bool TLocaleStringList::Search(int low, int& Index, Compare compare) const {
  bool found = false;
  int l = low;
  int h = Count() - 1;
  while (l <= h) {
    const int m = (l + h) / 2;
    const int c = compare(Strings(m));
    if (c < 0) {
      l = m + 1;
    } else {
      h = m - 1;
      if (c == 0) {
        found = true;
        // Equal items: when duplicates are accepted the search goes on to the first of them,
        // otherwise it stops here. For three equal items Index is 0 in the first case and 1 in the
        // second.
        if (Duplicates != TDuplicates::dupAccept) l = m;
      }
    }
  }
  // When nothing matched, this is where the text would be inserted: "b" in "a", "c" gives 1.
  Index = l;
  return found;
}

bool TLocaleStringList::Find(std::string_view S, int& Index) const {
  return Search(0, Index, [&](const std::string& item) {
    return LocaleCompareStr(FLocaleID, item, S, true);
  });
}

bool TLocaleStringList::FindUsingPartials(std::string_view S, int& Index) const {
  return Search(0, Index, [&](const std::string& item) {
    // The limit belongs to the item, not to S: "comp*" compares 4 characters, and an item without
    // a star compares in full.
    const std::size_t limit = !item.empty() && item.back() == '*' ? item.size() - 1 : 0;
    return LocaleCompareStr(FLocaleID, item, S, true, limit);
  });
}

bool TLocaleStringList::FindPartial(std::string_view S, int& Index,
                                    std::uint16_t PartialLength) const {
  // A start outside the list finds nothing.
  const int low = Index < 0 ? 0 : Index;
  return Search(low, Index, [&](const std::string& item) {
    return LocaleCompareStr(FLocaleID, item, S, true, PartialLength);
  });
}

bool LocaleStringListsEqual(std::int32_t LocaleID, const TLocaleStringList* A,
                            const TLocaleStringList* B) {
  if ((A == nullptr) != (B == nullptr)) return false;
  if (A == nullptr) return true;
  if (A->Count() != B->Count()) return false;
  for (int i = 0; i < A->Count(); ++i) {
    if (LocaleCompareStr(LocaleID, A->Strings(i), B->Strings(i), true) != 0) return false;
  }
  return true;
}

}  // namespace rovida
