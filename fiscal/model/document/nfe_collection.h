// TNFeCollection: the owning list under every repeating group of the NF-e
// model. Copying it (or Assign) clears the target and makes one new item per
// source item, so a copy never shares an item with its source.
#pragma once

#include "platform/balc_object_list.h"

namespace fiscal {

template <class Item>
class TNFeCollection : public platform::TBalcObjectList<Item> {
 public:
  TNFeCollection() = default;
  TNFeCollection(const TNFeCollection& Source) { Assign(Source); }
  TNFeCollection& operator=(const TNFeCollection& Source) {
    Assign(Source);
    return *this;
  }
  TNFeCollection(TNFeCollection&&) noexcept = default;
  TNFeCollection& operator=(TNFeCollection&&) noexcept = default;
  ~TNFeCollection() = default;

  void Assign(const TNFeCollection& Source) {
    if (this == &Source) return;
    this->Clear();
    for (int i = 0; i < Source.Count(); ++i) this->New().Assign(Source.Items(i));
  }
};

}  // namespace fiscal
