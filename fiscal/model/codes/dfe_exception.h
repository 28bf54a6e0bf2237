// EBalcDFeException: the fiscal engine's exception, raised with a message
// that callers show or log.
#pragma once

#include <string>

#include "platform/balc_exception.h"

namespace fiscal {

class EBalcDFeException : public platform::EBalcException {
 public:
  explicit EBalcDFeException(const std::string& message) : platform::EBalcException(message) {}
};

}  // namespace fiscal
