// TBalcObjectList: a list that owns its objects. Clearing the list,
// deleting an item or destroying the list frees the objects; indexes are
// 0-based and checked.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/balc_exception.h"

namespace platform {

// Index outside 0..Count-1.
class EListError : public EBalcException {
 public:
  explicit EListError(int index)
      : EBalcException("List index out of bounds (" + std::to_string(index) + ")") {}
};

template <class T>
class TBalcObjectList {
 public:
  TBalcObjectList() = default;
  TBalcObjectList(const TBalcObjectList&) = delete;
  TBalcObjectList& operator=(const TBalcObjectList&) = delete;
  TBalcObjectList(TBalcObjectList&&) noexcept = default;
  TBalcObjectList& operator=(TBalcObjectList&&) noexcept = default;
  ~TBalcObjectList() = default;

  // Creates an item with its constructor, appends it and returns it.
  T& New() {
    items_.push_back(std::make_unique<T>());
    return *items_.back();
  }
  T& Add() { return New(); }

  // Creates an item at `index` (0..Count); the items from there move up.
  T& Insert(int index) {
    if (index < 0 || index > Count()) throw EListError(index);
    auto it = items_.insert(items_.begin() + index, std::make_unique<T>());
    return **it;
  }

  T& Items(int index) { return *items_[Checked(index)]; }
  const T& Items(int index) const { return *items_[Checked(index)]; }
  T& operator[](int index) { return Items(index); }
  const T& operator[](int index) const { return Items(index); }

  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

  // Frees the item at `index`; the items after it move down.
  void Delete(int index) { items_.erase(items_.begin() + Checked(index)); }

 private:
  std::size_t Checked(int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    return static_cast<std::size_t>(index);
  }

  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace platform
