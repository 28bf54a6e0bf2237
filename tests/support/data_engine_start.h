// The process's data engine, started once for all the tests of a program:
// its locales loaded and its lock file taken. Include it only from tests
// that link the engine core.
#pragma once

#include "engine/core/runtime/data_engine.h"

namespace test_support {

inline rovida::TDataEngine& StartedDataEngine() {
  rovida::TDataEngine& engine = rovida::GetDataEngine();
  if (!engine.Initialized()) {
    engine.PopulateLocales();
    engine.Initialize("rovida.lck");
  }
  return engine;
}

}  // namespace test_support
