// The errors of the shop's own routines: a text that is not the number or
// date asked for, and a file that cannot be read or written.
#pragma once

#include <stdexcept>
#include <string>

namespace app {

class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace app
