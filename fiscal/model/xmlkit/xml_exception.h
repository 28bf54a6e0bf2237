// EBalcXmlException: raised by the XML document model for refused names,
// namespaces and list items and for libxml2's parse and save failures.
#pragma once

#include <stdexcept>
#include <string>

namespace fiscal {

class EBalcXmlException : public std::runtime_error {
 public:
  explicit EBalcXmlException(const std::string& message) : std::runtime_error(message) {}
};

// A text that does not convert to the value its reader asks for (integer,
// number, date, time).
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace fiscal
