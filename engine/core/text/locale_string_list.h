// TLocaleStringList: a sorted string list that sorts and searches by a
// locale, case-insensitively, with prefix matching (full-text word lists).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/text/string_list.h"

namespace rovida {

class TLocaleStringList : public TStringList {
 public:
  // Empty, sorted, duplicates ignored.
  TLocaleStringList();

  void Sort() override;
  bool Find(std::string_view S, int& Index) const override;
  // An item ending in '*' matches every text that begins with the part
  // before the '*'.
  virtual bool FindUsingPartials(std::string_view S, int& Index) const;
  // Compares only the first PartialLength characters, searching from the
  // caller's Index onwards.
  virtual bool FindPartial(std::string_view S, int& Index, std::uint16_t PartialLength) const;

  std::int32_t GetLocaleID() const noexcept { return FLocaleID; }
  void SetLocaleID(std::int32_t value) noexcept { FLocaleID = value; }

 protected:
  int CompareStrings(std::string_view s1, std::string_view s2) const override;

 private:
  template <typename Compare>
  bool Search(int low, int& Index, Compare compare) const;

  std::int32_t FLocaleID = 0;
};

// True when both lists hold the same items in the same order (by the
// locale, ignoring case); a missing list equals only another missing one.
bool LocaleStringListsEqual(std::int32_t LocaleID, const TLocaleStringList* A,
                            const TLocaleStringList* B);

}  // namespace rovida
