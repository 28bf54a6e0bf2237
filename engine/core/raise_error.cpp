// Provisional: replaced by TDataEngine::RaiseError once the engine object
// keeps the last-error record.
#include "engine/core/engine_error.h"
#include "engine/core/error_message.h"

namespace rovida {

void RaiseError(std::uint16_t code, const ErrorContext& context) {
  throw EROVIDAEngineError(code, FormatErrorMessage(code, context), context);
}

}  // namespace rovida
