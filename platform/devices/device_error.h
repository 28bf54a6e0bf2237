// EDispositivoException: a device that is not there, does not answer or
// refuses what it was asked, and a bad word of the device script.
#pragma once

#include <string>

#include "platform/balc_exception.h"

namespace platform {

class EDispositivoException : public EBalcException {
 public:
  explicit EDispositivoException(const std::string& message) : EBalcException(message) {}
};

}  // namespace platform
