// EROVIDAAbort: the silent end of a record write that the engine's error
// hook asked to abort; callers catch it without reporting anything.
#pragma once

#include <exception>

namespace rovida {

class EROVIDAAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace rovida
