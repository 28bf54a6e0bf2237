/*
 * Builds a table of the 256 characters in a locale's collation order, and compares locales by
 * name. The table is made by sorting single characters with the locale's own comparison, then kept
 * in the locale object.
 */
#include "engine/core/text/data_locale.h"

#include <algorithm>
#include <vector>

#include "engine/core/text/nls_locale_compare.h"
#include "engine/core/text/nls_locale_table.h"

namespace rovida {

int CompareLocaleChars(const TLocaleCharEntry& a, const TLocaleCharEntry& b) noexcept {
  return LocaleCompareChar(a.LocaleID, static_cast<char>(a.Char), static_cast<char>(b.Char));
}

int CompareLocaleNames(const TDataLocale& a, const TDataLocale& b) noexcept {
  return LocaleCompareStr(platform::GetUserDefaultLCID(), a.FName, b.FName, false);
}

TLocaleCharMap BuildLocaleCharMap(std::int32_t locale_id) {
  std::vector<TLocaleCharEntry> list;
  list.reserve(225);
  for (int c = 31; c <= 255; ++c) list.push_back({locale_id, static_cast<unsigned char>(c)});
  if (locale_id != 0) {
    // The stable sort leaves characters that compare equal in byte order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return CompareLocaleChars(a, b) < 0;
    });
  }
  TLocaleCharMap map{};
  for (int c = 0; c <= 31; ++c) map[c] = static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < list.size(); ++i) map[31 + i] = list[i].Char;
  return map;
}

pLocaleCharMap TDataLocale::GetCharMap() {
  // FID must be set before the first call, because the map is not rebuilt afterwards.
  std::call_once(char_map_once_, [this] {
    FCharMap = BuildLocaleCharMap(FID);
    FCharMapBuilt = true;
  });
  return &FCharMap;
}

}  // namespace rovida
