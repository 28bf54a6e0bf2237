// EROVIDAEngineError: the engine's one exception type.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/error_codes.h"

namespace rovida {

// The names and numbers an error message may need; empty texts and zeros
// where a code does not use them.
struct ErrorContext {
  std::string remote;
  std::string user;
  std::string database;
  std::string table;
  std::string field;
  std::string index;
  std::string message;
  std::string procedure;
  std::string event;
  std::int32_t line = 0;
  std::int32_t column = 0;
};

class EROVIDAEngineError : public std::runtime_error {
 public:
  EROVIDAEngineError(std::uint16_t code, std::string text, ErrorContext context = {},
                     std::int32_t os_error = 0, std::int32_t socket_error = 0)
      : std::runtime_error(std::move(text)),
        code_(code),
        context_(std::move(context)),
        os_error_(os_error),
        socket_error_(socket_error) {}

  std::uint16_t ErrorCode() const noexcept { return code_; }
  const ErrorContext& Context() const noexcept { return context_; }
  std::int32_t OSErrorCode() const noexcept { return os_error_; }
  std::int32_t SocketErrorCode() const noexcept { return socket_error_; }

 private:
  std::uint16_t code_;
  ErrorContext context_;
  std::int32_t os_error_;
  std::int32_t socket_error_;
};

// Records the error in the engine's last-error record and throws it.
// Every failure in the engine goes through here.
[[noreturn]] void RaiseError(std::uint16_t code, const ErrorContext& context = {});

}  // namespace rovida
