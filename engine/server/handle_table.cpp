/*
 * Hands out 32-bit numbers for objects and finds the objects again by number, kind and exact type.
 * Insert stores a holder in each entry, and dropping that holder is what frees or releases the
 * object. Removal follows the Parent links down first, so an owner is released after its
 * dependents. The table takes no lock, so callers must keep changes from overlapping other calls.
 */
#include "engine/server/handle_table.h"

#include <random>
#include <vector>

#include "engine/core/base/engine_error.h"

namespace rovida::server {

THandleTable::THandleTable() {
  // Start somewhere unpredictable, so that handles of different sessions
  // rarely coincide and a guessed handle is unlikely to name anything.
  std::random_device random;
  // Gives an odd start from 1 to 0x7fffffff. Insert increments before use, so a start of 1 makes 2
  // the first handle.
  FNext = (random() & 0x7fffffffu) | 1u;
}

THandleTable::~THandleTable() { Clear(); }

std::uint32_t THandleTable::Insert(THandleKind Kind, std::shared_ptr<void> Holder, void* Object,
                                   const std::type_info& Type, std::uint32_t Parent) {
  // After a wrap-around this skips 0, which means "no handle", and numbers still in use.
  do {
    ++FNext;
  } while (FNext == 0 || FEntries.count(FNext) != 0);
  // A parent that is not in the table counts as none, so the entry stands alone.
  if (Parent != 0 && FEntries.count(Parent) == 0) Parent = 0;
  FEntries.emplace(FNext, TEntry{Kind, &Type, Object, std::move(Holder), Parent});
  return FNext;
}

void* THandleTable::FindRaw(THandleKind Kind, std::uint32_t Handle, const std::type_info& Type) const {
  const auto it = FEntries.find(Handle);
  // The type must match exactly, since Get and Find cast the raw pointer back without a further
  // check.
  if (it == FEntries.end() || it->second.Kind != Kind || *it->second.Type != Type) return nullptr;
  return it->second.Object;
}

void* THandleTable::Lookup(THandleKind Kind, std::uint32_t Handle, const std::type_info& Type,
                           const std::string& Remote) const {
  void* object = FindRaw(Kind, Handle, Type);
  if (object == nullptr) {
    ErrorContext context;
    context.remote = Remote;
    RaiseError(ROVIDA_REMOTEINVREQUEST, context);
  }
  return object;
}

std::uint32_t THandleTable::HandleOf(const void* Object) const {
  for (const auto& [handle, entry] : FEntries)
    if (entry.Object == Object) return handle;
  return 0;
}

std::uint32_t THandleTable::HandleOf(THandleKind Kind, const void* Object) const {
  for (const auto& [handle, entry] : FEntries)
    if (entry.Kind == Kind && entry.Object == Object) return handle;
  return 0;
}

bool THandleTable::Remove(THandleKind Kind, std::uint32_t Handle) {
  auto it = FEntries.find(Handle);
  if (it == FEntries.end() || it->second.Kind != Kind) return false;
  // Dependents go first, newest first: the owner's release would free
  // their objects under them.
  std::vector<std::pair<THandleKind, std::uint32_t>> dependents;
  for (auto d = FEntries.rbegin(); d != FEntries.rend(); ++d)
    if (d->second.Parent == Handle) dependents.emplace_back(d->second.Kind, d->first);
  for (const auto& [kind, handle] : dependents) Remove(kind, handle);
  // Searched again because the dependents' releases may have removed this entry too, which still
  // counts as success.
  it = FEntries.find(Handle);
  if (it == FEntries.end()) return true;
  // Release outside the table: a release may remove dependent handles.
  std::shared_ptr<void> holder = std::move(it->second.Holder);
  FEntries.erase(it);
  holder.reset();
  return true;
}

void THandleTable::RemoveAll(THandleKind Kind) {
  std::vector<std::uint32_t> handles;
  for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
    if (it->second.Kind == Kind) handles.push_back(it->first);
  // A handle already gone as another's dependent just makes Remove return false.
  for (std::uint32_t h : handles) Remove(Kind, h);
}

void THandleTable::Clear() {
  // Statements and filters before cursors, cursors before databases.
  for (THandleKind kind : {THandleKind::hkFilter, THandleKind::hkBlob, THandleKind::hkStatement,
                           THandleKind::hkCursor, THandleKind::hkDatabase})
    RemoveAll(kind);
}

}  // namespace rovida::server
