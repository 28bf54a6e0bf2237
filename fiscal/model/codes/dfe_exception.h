// EBalcDFeException: the fiscal engine's exception, raised with a message
// that callers show or log; a certificate whose private key cannot be had
// and a send that timed out raise the two kinds below.
#pragma once

#include <string>

#include "platform/balc_exception.h"

namespace fiscal {

class EBalcDFeException : public platform::EBalcException {
 public:
  explicit EBalcDFeException(const std::string& message) : platform::EBalcException(message) {}
};

class EBalcDFeExceptionNoPrivateKey : public EBalcDFeException {
 public:
  using EBalcDFeException::EBalcDFeException;
};

class EBalcDFeExceptionTimeOut : public EBalcDFeException {
 public:
  using EBalcDFeException::EBalcDFeException;
};

}  // namespace fiscal
