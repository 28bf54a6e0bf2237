// Message text of an engine error, filled from the names of its context.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/engine_error.h"

namespace rovida {

// Longest message text handed out; longer texts are cut.
inline constexpr std::size_t kMaxErrorMessage = 254;

// The message of the code with its placeholders filled in order, cut at
// 254 characters. Unknown codes and 0 give "An unknown error occurred".
std::string FormatErrorMessage(std::uint16_t code, const ErrorContext& context,
                               std::int32_t os_error = 0);

// The constant name of the code ("ROVIDA_KEYVIOL"), empty when it has none.
std::string TranslateErrorConstant(std::uint16_t code);

}  // namespace rovida
