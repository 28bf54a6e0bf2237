// The engine error code an action raises, 0 when it raises none. FieldName,
// when given, receives the name of the field the error names.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/engine_error.h"

namespace rovida::testing_support {

template <typename F>
std::uint16_t ErrorCodeOf(F&& f, std::string* FieldName = nullptr) {
  try {
    f();
  } catch (const EROVIDAEngineError& e) {
    if (FieldName != nullptr) *FieldName = e.ErrorFieldName();
    return e.ErrorCode();
  }
  return 0;
}

}  // namespace rovida::testing_support
