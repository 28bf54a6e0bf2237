/*
 * Keeps a process-wide table that maps handles to live objects and objects back to handles. The
 * TSafeObject constructor registers the object and the destructor removes it, so lookups by handle
 * or address consult the table before touching the object. One mutex guards both maps, the counter
 * and the spare entries. It is released before a found object is returned, so callers must keep
 * that object alive while they use it.
 */
#include "engine/core/runtime/safe_object.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/engine_version.h"

namespace rovida {

namespace {

class THandleTable {
 public:
  THandleTable() {
    FSpareByHandle.reserve(kSpareEntries);
    FSpareByObject.reserve(kSpareEntries);
  }

  TSafeObject::THandle Add(TSafeObject* object) {
    std::lock_guard lock(FSection);
    // Skip 0 and any id still in use once the counter wraps.
    do {
      ++FNextHandle;
    } while (FNextHandle == 0 || FObjects.contains(FNextHandle));
    // Both maps change under the same lock, so that Find and Contains agree about an object.
    Insert(FObjects, FSpareByHandle, FNextHandle, object);
    Insert(FHandles, FSpareByObject, object, FNextHandle);
    return FNextHandle;
  }

  void Remove(TSafeObject::THandle handle) {
    std::lock_guard lock(FSection);
    auto it = FObjects.find(handle);
    if (it == FObjects.end()) return;
    // The object's entry goes first because its key is read through the iterator, which the second
    // extract invalidates.
    Keep(FSpareByObject, FHandles.extract(it->second));
    Keep(FSpareByHandle, FObjects.extract(it));
  }

  TSafeObject* Find(TSafeObject::THandle handle) const {
    std::lock_guard lock(FSection);
    auto it = FObjects.find(handle);
    return it == FObjects.end() ? nullptr : it->second;
  }

  bool Contains(const TSafeObject* object) const {
    std::lock_guard lock(FSection);
    return FHandles.contains(object);
  }

  std::size_t Count() const {
    std::lock_guard lock(FSection);
    return FObjects.size();
  }

 private:
  using TObjects = std::unordered_map<TSafeObject::THandle, TSafeObject*>;
  using THandles = std::unordered_map<const TSafeObject*, TSafeObject::THandle>;

  // The entries of removed objects are kept for the next ones: a statement
  // prepared for each look-up registers and removes three objects each
  // time, two entries each.
  static constexpr std::size_t kSpareEntries = 8;

  template <typename TMap, typename TKey, typename TValue>
  static void Insert(TMap& Map, std::vector<typename TMap::node_type>& Spares, TKey Key, TValue Value) {
    if (Spares.empty()) {
      Map.emplace(Key, Value);
      return;
    }
    // An extracted node lets its key be changed, so a spare can serve a new object without
    // allocating another entry.
    typename TMap::node_type entry = std::move(Spares.back());
    Spares.pop_back();
    entry.key() = Key;
    entry.mapped() = Value;
    Map.insert(std::move(entry));
  }

  // Within the room reserved up front: a removal never allocates.
  template <typename TNode>
  static void Keep(std::vector<TNode>& Spares, TNode Entry) noexcept {
    // A spare that does not fit is freed when Entry goes out of scope.
    if (Entry.empty() || Spares.size() >= Spares.capacity()) return;
    Spares.push_back(std::move(Entry));
  }

  mutable std::mutex FSection;
  TSafeObject::THandle FNextHandle = 0;
  TObjects FObjects;
  THandles FHandles;
  std::vector<TObjects::node_type> FSpareByHandle;
  std::vector<THandles::node_type> FSpareByObject;
};

// Never destroyed: objects held by other statics may unregister at exit.
union TTableHolder {
  THandleTable table;
  TTableHolder() : table() {}
  // The empty destructor leaves the union's table member undestroyed.
  ~TTableHolder() {}
};

THandleTable& Table() {
  static TTableHolder holder;
  return holder.table;
}

}  // namespace

TSafeObject::TSafeObject() : FSignature(kObjectSignature) {
  // The object can be found from here on, before the constructors of derived classes have run.
  FHandle = Table().Add(this);
}

TSafeObject::~TSafeObject() {
  // Removal comes before the signature is cleared, so a lookup that starts later no longer finds
  // this address.
  Table().Remove(FHandle);
  FSignature.clear();
}

bool TSafeObject::IsObject() const { return FSignature == kObjectSignature; }

bool TSafeObject::IsObject(const TSafeObject* Value) {
  // Only registered addresses are dereferenced.
  return Value != nullptr && Table().Contains(Value) && Value->IsObject();
}

bool TSafeObject::IsObject(THandle Value) { return FindObject(Value) != nullptr; }

TSafeObject* TSafeObject::FindObject(THandle Value) {
  if (Value == 0) return nullptr;
  TSafeObject* object = Table().Find(Value);
  return object != nullptr && object->IsObject() ? object : nullptr;
}

std::size_t TSafeObject::LiveObjectCount() { return Table().Count(); }

void TSafeObject::RaiseInvalidHandle(const std::string& RemoteName) {
  ErrorContext context;
  context.remote = RemoteName;
  RaiseError(ROVIDA_REMOTEINVREQUEST, context);
}

}  // namespace rovida
