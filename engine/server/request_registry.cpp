/*
 * Keeps handlers in a map by code; Find's pointer leads into that map, so registering the code
 * again changes its target.
 */
#include "engine/server/request_registry.h"

namespace rovida::server {

void TRequestRegistry::Register(std::uint16_t Code, TRequestHandler Handler) {
  FHandlers[Code] = std::move(Handler);
}

const TRequestHandler* TRequestRegistry::Find(std::uint16_t Code) const {
  const auto it = FHandlers.find(Code);
  return it == FHandlers.end() ? nullptr : &it->second;
}

}  // namespace rovida::server
