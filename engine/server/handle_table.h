// The handles a server session hands its client for the objects it opened
// (databases, cursors, statements, filters, BLOB buffers): 32-bit ids in
// a table of the session, never addresses. A handle is checked against
// the table, and against the kind of object the request expects, on every
// use: an unknown, freed or foreign handle, or one of another kind, is
// refused with 11308. A handle may depend on another (a cursor or a
// statement on its database): removing that one removes its dependents
// first, so that no handle outlives the object its owner freed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace rovida::server {

enum class THandleKind : std::uint8_t { hkDatabase, hkCursor, hkStatement, hkFilter, hkBlob };

class THandleTable {
 public:
  THandleTable();
  ~THandleTable();
  THandleTable(const THandleTable&) = delete;
  THandleTable& operator=(const THandleTable&) = delete;

  // An object the table owns: freed when its handle is removed.
  template <class T>
  std::uint32_t Add(THandleKind Kind, std::unique_ptr<T> Object) {
    T* raw = Object.get();
    return Insert(Kind, std::shared_ptr<void>(std::move(Object)), raw, typeid(T));
  }
  // An object owned elsewhere (the engine session keeps its directories):
  // Release runs when its handle is removed, after the handles that depend
  // on Parent's (0: none) are gone.
  template <class T>
  std::uint32_t Attach(THandleKind Kind, T& Object, std::function<void()> Release,
                       std::uint32_t Parent = 0) {
    auto holder = std::shared_ptr<void>(static_cast<void*>(&Object),
                                        [Release = std::move(Release)](void*) {
                                          if (Release) Release();
                                        });
    return Insert(Kind, std::move(holder), &Object, typeid(T), Parent);
  }

  // The live object of that kind and type, or 11308 naming Remote.
  template <class T>
  T& Get(THandleKind Kind, std::uint32_t Handle, const std::string& Remote = {}) const {
    return *static_cast<T*>(Lookup(Kind, Handle, typeid(T), Remote));
  }
  // The same, nullptr instead of the error.
  template <class T>
  T* Find(THandleKind Kind, std::uint32_t Handle) const {
    return static_cast<T*>(FindRaw(Kind, Handle, typeid(T)));
  }
  // The handle of a live object, 0 when the table does not hold it.
  std::uint32_t HandleOf(const void* Object) const;
  // The same, among the handles of one kind.
  std::uint32_t HandleOf(THandleKind Kind, const void* Object) const;

  // Releases the object, its dependents first; false when no such handle
  // of that kind exists.
  bool Remove(THandleKind Kind, std::uint32_t Handle);
  // Releases every object of the kind, or every object, newest first.
  void RemoveAll(THandleKind Kind);
  void Clear();
  std::size_t Count() const noexcept { return FEntries.size(); }

 private:
  struct TEntry {
    THandleKind Kind;
    const std::type_info* Type;
    void* Object;
    std::shared_ptr<void> Holder;
    std::uint32_t Parent = 0;
  };
  std::uint32_t Insert(THandleKind Kind, std::shared_ptr<void> Holder, void* Object,
                       const std::type_info& Type, std::uint32_t Parent = 0);
  void* FindRaw(THandleKind Kind, std::uint32_t Handle, const std::type_info& Type) const;
  void* Lookup(THandleKind Kind, std::uint32_t Handle, const std::type_info& Type, const std::string& Remote) const;

  std::map<std::uint32_t, TEntry> FEntries;
  std::uint32_t FNext;
};

}  // namespace rovida::server
