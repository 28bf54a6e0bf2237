// The free RaiseError that engine code calls: it goes through the process's
// engine object so the error lands in its last-error record.
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"

namespace rovida {

void RaiseError(std::uint16_t code, const ErrorContext& context) {
  GetDataEngine().RaiseError(code, context);
}

}  // namespace rovida
