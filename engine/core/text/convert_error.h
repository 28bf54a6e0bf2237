// EConvertError: a text that does not read as the value asked for.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rovida {

class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Throws "'<text>' <what>", e.g. "'x' is not a valid date".
[[noreturn]] inline void RaiseConvertError(std::string_view text, std::string_view what) {
  throw EConvertError("'" + std::string(text) + "' " + std::string(what));
}

}  // namespace rovida
