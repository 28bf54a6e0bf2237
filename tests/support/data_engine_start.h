// The process's data engine, started once for all the tests of a program:
// its locales loaded and its lock file taken. Include it only from tests
// that link the engine core.
#pragma once

#include <cstdint>

#include "engine/core/runtime/data_engine.h"

namespace test_support {

struct TEngineStart {
  // The locale list (with each locale's character map), loaded first as
  // the engine component does at start.
  bool Locales = true;
  // Buffers for this many bytes, half for data and half for indexes; 0
  // keeps the engine's own limits.
  std::int64_t CacheBytes = 0;
};

// The settings count only for the first call of the program: a started
// engine is answered as it is.
inline rovida::TDataEngine& StartedDataEngine(const TEngineStart& Start = {}) {
  rovida::TDataEngine& engine = rovida::GetDataEngine();
  if (engine.Initialized()) return engine;
  if (Start.CacheBytes > 0) {
    engine.SetMaxDataBufferSize(static_cast<std::int32_t>(Start.CacheBytes / 2));
    engine.SetMaxDataBufferCount(1 << 20);
    engine.SetMaxIndexBufferSize(static_cast<std::int32_t>(Start.CacheBytes / 2));
    engine.SetMaxIndexBufferCount(1 << 20);
  }
  if (Start.Locales) engine.PopulateLocales();
  engine.Initialize("rovida.lck");
  return engine;
}

}  // namespace test_support
