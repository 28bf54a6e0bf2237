// EBalcNFeException: the exception of the NF-e fiscal component and of the
// renderers linked to it.
#pragma once

#include <string>

#include "fiscal/model/codes/dfe_exception.h"

namespace fiscal {

class EBalcNFeException : public EBalcDFeException {
 public:
  explicit EBalcNFeException(const std::string& message) : EBalcDFeException(message) {}
};

}  // namespace fiscal
