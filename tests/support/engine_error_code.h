// The engine error code an action raises, 0 when it raises none.
#pragma once

#include <cstdint>

#include "engine/core/base/engine_error.h"

namespace rovida::testing_support {

template <typename F>
std::uint16_t ErrorCodeOf(F&& f) {
  try {
    f();
  } catch (const EROVIDAEngineError& e) {
    return e.ErrorCode();
  }
  return 0;
}

}  // namespace rovida::testing_support
