/*
 * Raises engine errors through a replaceable handler, throwing the exception itself when none is
 * installed or the handler returns.
 */
#include "engine/core/base/engine_error.h"

#include <atomic>

#include "engine/core/base/error_message.h"

namespace rovida {

namespace {

std::atomic<TRaiseErrorHandler> g_raise_error_handler{nullptr};

}  // namespace

void SetRaiseErrorHandler(TRaiseErrorHandler handler) noexcept { g_raise_error_handler = handler; }

void RaiseError(std::uint16_t code, const ErrorContext& context) {
  // Loaded once, so the pointer tested is the one called.
  if (const TRaiseErrorHandler handler = g_raise_error_handler.load()) handler(code, context);
  throw EROVIDAEngineError(code, FormatErrorMessage(code, context, 0), context);
}

}  // namespace rovida
