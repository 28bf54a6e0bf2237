/*
 * Keeps an ordered, owning list of items and reports changes to it through two overridable hooks.
 * Insertions and deletions call Notify for the single item and then Changed, which reaches Update
 * while no update bracket is open. Brackets nest through a counter, and closing the outermost one
 * sends a single notice for the whole list.
 */
#include "platform/dataset/collection.h"

#include <algorithm>

#include "platform/dataset/database_error.h"

namespace platform {

int TCollectionItem::Index() const {
  if (FCollection == nullptr) return -1;
  const auto& items = FCollection->FItems;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == this) return static_cast<int>(i);
  return -1;
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::Assign(const TCollectionItem& Source) {
  throw EConvertError(FormatText(db_text::kAssignError, {Source.ClassName(), ClassName()}));
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection != nullptr) FCollection->Changed(AllItems ? nullptr : this);
}

TCollection::~TCollection() {
  // Items go without notices: the list is being torn down.
  FItems.clear();
}

TCollectionItem& TCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EConvertError(FormatText(db_text::kListIndexError, {std::to_string(Index)}));
  return *FItems[static_cast<std::size_t>(Index)];
}

void TCollection::EndUpdate() {
  // A surplus EndUpdate is ignored, so the counter cannot go negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed(nullptr);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // The bracket merges the notices of the single deletions into one; Notify still runs per item.
  BeginUpdate();
  try {
    while (!FItems.empty()) Delete(Count() - 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Delete(int Index) {
  TCollectionItem& item = GetItem(Index);
  // The hook runs while the item is still in the list, so its Index is valid there.
  Notify(item, TCollectionNotification::cnDeleting);
  auto it = FItems.begin() + Index;
  std::unique_ptr<TCollectionItem> gone = std::move(*it);
  FItems.erase(it);
  // Unlinked before it is destroyed, so a Changed call from the item's destructor no longer
  // reaches this list.
  gone->FCollection = nullptr;
  gone.reset();
  Changed(nullptr);
}

void TCollection::Assign(const TCollection& Source) {
  // Clearing the target would otherwise empty the source as well.
  if (&Source == this) return;
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < Source.Count(); ++i) AddItem().Assign(Source.GetItem(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Update(TCollectionItem* /*Item*/) {}

void TCollection::Notify(TCollectionItem& /*Item*/, TCollectionNotification /*Action*/) {}

TCollectionItem& TCollection::AddItem() { return InsertItem(Count()); }

TCollectionItem& TCollection::InsertItem(int Index) {
  std::unique_ptr<TCollectionItem> item = NewItem();
  item->FCollection = this;
  // Out-of-range positions are pulled in: with four items, -3 inserts at 0 and 10 at the end.
  const int at = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + at, std::move(item));
  TCollectionItem& added = *FItems[static_cast<std::size_t>(at)];
  Notify(added, TCollectionNotification::cnAdded);
  Changed(nullptr);
  return added;
}

void TCollection::Changed(TCollectionItem* Item) {
  if (FUpdateCount == 0) Update(Item);
}

}  // namespace platform
