// EBalcException: the exception of the fiscal engine and its utilities,
// carrying a message for the operator.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class EBalcException : public std::runtime_error {
 public:
  explicit EBalcException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
