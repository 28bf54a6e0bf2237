#include "engine/core/runtime/safe_object.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/base/engine_version.h"

namespace rovida {

namespace {

class THandleTable {
 public:
  TSafeObject::THandle Add(TSafeObject* object) {
    std::lock_guard lock(FSection);
    // Skip 0 and any id still in use once the counter wraps.
    do {
      ++FNextHandle;
    } while (FNextHandle == 0 || FObjects.contains(FNextHandle));
    FObjects.emplace(FNextHandle, object);
    FHandles.emplace(object, FNextHandle);
    return FNextHandle;
  }

  void Remove(TSafeObject::THandle handle) {
    std::lock_guard lock(FSection);
    auto it = FObjects.find(handle);
    if (it == FObjects.end()) return;
    FHandles.erase(it->second);
    FObjects.erase(it);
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
  mutable std::mutex FSection;
  TSafeObject::THandle FNextHandle = 0;
  std::unordered_map<TSafeObject::THandle, TSafeObject*> FObjects;
  std::unordered_map<const TSafeObject*, TSafeObject::THandle> FHandles;
};

// Never destroyed: objects held by other statics may unregister at exit.
union TTableHolder {
  THandleTable table;
  TTableHolder() : table() {}
  ~TTableHolder() {}
};

THandleTable& Table() {
  static TTableHolder holder;
  return holder.table;
}

}  // namespace

TSafeObject::TSafeObject() : FSignature(kObjectSignature) {
  FHandle = Table().Add(this);
}

TSafeObject::~TSafeObject() {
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
