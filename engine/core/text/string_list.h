// TStringList: a list of texts, each with an attached object value, that
// can be kept sorted and searched; the base of the engine's locale lists.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rovida {

class EStringListError : public std::runtime_error {
 public:
  explicit EStringListError(const std::string& message) : std::runtime_error(message) {}
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
 public:
  using TStringListSortCompare = std::function<int(const TStringList&, int, int)>;

  TStringList() = default;
  virtual ~TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  const std::string& Strings(int index) const;
  std::intptr_t Objects(int index) const;
  void SetObject(int index, std::intptr_t object);

  // Appends, or on a sorted list inserts in order following Duplicates.
  int Add(std::string s) { return AddObject(std::move(s), 0); }
  int AddObject(std::string s, std::intptr_t object);
  void Insert(int index, std::string s, std::intptr_t object = 0);
  void Delete(int index);
  void Clear() noexcept { items_.clear(); }
  int IndexOf(std::string_view s) const;

  // Binary search of a sorted list: true when found; Index is the match or
  // where the text would be inserted.
  virtual bool Find(std::string_view S, int& Index) const;
  virtual void Sort();
  void CustomSort(const TStringListSortCompare& compare);

  bool Sorted() const noexcept { return sorted_; }
  void SetSorted(bool value);
  TDuplicates Duplicates = TDuplicates::dupIgnore;

 protected:
  // The comparison of the base list: case-insensitive by the user's locale.
  virtual int CompareStrings(std::string_view s1, std::string_view s2) const;

 private:
  struct Item {
    std::string text;
    std::intptr_t object = 0;
  };
  void CheckIndex(int index) const;

  std::vector<Item> items_;
  bool sorted_ = false;
};

}  // namespace rovida
