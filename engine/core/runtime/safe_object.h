// TSafeObject: base of the objects that travel between client and server as
// handles (directories, cursors, BLOB buffers, statements, server sessions).
//
// A handle is a 32-bit id looked up in a process-wide table, never a raw
// address: a stale or foreign id is simply not found, so checking a handle
// never touches freed memory and works the same on 64-bit builds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/engine_error.h"

namespace rovida {

class TSafeObject {
 public:
  using THandle = std::uint32_t;

  TSafeObject();
  virtual ~TSafeObject();
  TSafeObject(const TSafeObject&) = delete;
  TSafeObject& operator=(const TSafeObject&) = delete;

  // True while the object lives and carries the object signature.
  virtual bool IsObject() const;

  // The id under which the object is registered; never 0, never reused
  // within the process while the counter has not wrapped.
  THandle Handle() const noexcept { return FHandle; }
  const std::string& Signature() const noexcept { return FSignature; }

  // False for nullptr and for any address that is not a live object.
  static bool IsObject(const TSafeObject* Value);
  // True when the id names a live object.
  static bool IsObject(THandle Value);
  // The live object of the id, or nullptr for 0, stale and unknown ids.
  static TSafeObject* FindObject(THandle Value);

  // The live object of the id as T, or nullptr when missing or of another kind.
  template <class T>
  static T* FindObjectAs(THandle Value) {
    return dynamic_cast<T*>(FindObject(Value));
  }

  // As FindObjectAs, but a missing object raises 11308
  // (ROVIDA_REMOTEINVREQUEST) with RemoteName as the server's name.
  template <class T>
  static T& CheckObject(THandle Value, const std::string& RemoteName = {}) {
    T* object = FindObjectAs<T>(Value);
    if (object == nullptr) RaiseInvalidHandle(RemoteName);
    return *object;
  }

  // Number of live registered objects (diagnostics and tests).
  static std::size_t LiveObjectCount();

 private:
  [[noreturn]] static void RaiseInvalidHandle(const std::string& RemoteName);

  std::string FSignature;
  THandle FHandle = 0;
};

}  // namespace rovida
