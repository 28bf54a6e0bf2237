#include "engine/core/runtime/data_server.h"

#include <mutex>

namespace rovida {

namespace {

std::mutex& FactorySection() {
  static std::mutex section;
  return section;
}

TDataServerFactory& Factory() {
  static TDataServerFactory factory;
  return factory;
}

}  // namespace

void SetDataServerFactory(TDataServerFactory Value) {
  std::lock_guard lock(FactorySection());
  Factory() = std::move(Value);
}

TDataServerFactory GetDataServerFactory() {
  std::lock_guard lock(FactorySection());
  return Factory();
}

}  // namespace rovida
