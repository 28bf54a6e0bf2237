// Numbers under which the engine's callbacks find component objects: the
// engine hands a callback a 32-bit client value, never an address.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace rovida {

template <class T>
class TClientRegistry {
 public:
  // A number not in use, never 0.
  std::int32_t Add(T* Object) {
    std::lock_guard lock(FLock);
    do {
      ++FLast;
    } while (FLast == 0 || FClients.count(FLast) != 0);
    FClients.emplace(FLast, Object);
    return FLast;
  }
  void Remove(std::int32_t Number) noexcept {
    std::lock_guard lock(FLock);
    FClients.erase(Number);
  }
  T* Find(std::int32_t Number) {
    std::lock_guard lock(FLock);
    const auto it = FClients.find(Number);
    return it == FClients.end() ? nullptr : it->second;
  }

 private:
  std::mutex FLock;
  std::unordered_map<std::int32_t, T*> FClients;
  std::int32_t FLast = 0;
};

}  // namespace rovida
