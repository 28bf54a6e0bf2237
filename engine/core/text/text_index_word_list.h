// The list that BuildWordList fills with index words. In the engine it is
// a TLocaleStringList (sorted, case-insensitive by the table's locale);
// each entry carries one integer object: an occurrence count or a position.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

class TTextIndexWordList {
 public:
  virtual ~TTextIndexWordList() = default;

  virtual void Clear() = 0;
  // Index of the entry that now holds the word; for a list that ignores
  // duplicates, the existing entry of a repeated word (its object kept).
  virtual std::int32_t AddObject(const std::string& Word, std::intptr_t Object) = 0;
  virtual std::intptr_t GetObject(std::int32_t Index) const = 0;
  virtual void PutObject(std::int32_t Index, std::intptr_t Object) = 0;
};

}  // namespace rovida
