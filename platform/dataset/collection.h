// TCollection: an ordered list of items owned by the list, with update
// brackets and a change notice. TOwnedCollection<T> is the typed face the
// framework's and the components' collections use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TCollection;

class TCollectionItem {
 public:
  TCollectionItem() = default;
  virtual ~TCollectionItem() = default;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const noexcept { return FCollection; }
  // Position in the collection, -1 without one.
  int Index() const;
  // What lists show: the item's class and position unless overridden.
  virtual std::string DisplayName() const;
  // Copies Source into this item; the base raises the assignment error.
  virtual void Assign(const TCollectionItem& Source);
  virtual const char* ClassName() const { return "TCollectionItem"; }

 protected:
  // Tells the collection that this item (or, with AllItems, the whole
  // list) changed.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection {
 public:
  TCollection() = default;
  virtual ~TCollection();
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  TCollectionItem& GetItem(int Index) const;

  void BeginUpdate() noexcept { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const noexcept { return FUpdateCount; }

  void Clear();
  void Delete(int Index);
  // Replaces the items by copies of Source's (each copied with Assign).
  virtual void Assign(const TCollection& Source);

 protected:
  // A new, empty item of the collection's item class.
  virtual std::unique_ptr<TCollectionItem> NewItem() = 0;
  // The list or Item (nullptr: the whole list) changed, outside updates.
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem& Item, TCollectionNotification Action);

  TCollectionItem& AddItem();
  TCollectionItem& InsertItem(int Index);
  // Called by the items' Changed.
  void Changed(TCollectionItem* Item);

 private:
  friend class TCollectionItem;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  int FUpdateCount = 0;
};

template <class T>
class TOwnedCollection : public TCollection {
 public:
  T& Add() { return static_cast<T&>(AddItem()); }
  T& Insert(int Index) { return static_cast<T&>(InsertItem(Index)); }
  T& Items(int Index) const { return static_cast<T&>(GetItem(Index)); }
  T& operator[](int Index) const { return Items(Index); }

 protected:
  std::unique_ptr<TCollectionItem> NewItem() override { return std::make_unique<T>(); }
};

// An update bracket that always closes.
class TCollectionUpdate {
 public:
  explicit TCollectionUpdate(TCollection& Collection) : FCollection(Collection) { FCollection.BeginUpdate(); }
  ~TCollectionUpdate() { FCollection.EndUpdate(); }
  TCollectionUpdate(const TCollectionUpdate&) = delete;
  TCollectionUpdate& operator=(const TCollectionUpdate&) = delete;

 private:
  TCollection& FCollection;
};

}  // namespace platform
