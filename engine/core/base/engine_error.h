// EROVIDAEngineError: the engine's one exception type.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/base/error_codes.h"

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

// Its what() is "ROVIDA Engine Error # <code> <text>"; the plain text is
// ErrorText().
class EROVIDAEngineError : public std::runtime_error {
 public:
  EROVIDAEngineError(std::uint16_t code, std::string text, ErrorContext context = {},
                     std::int32_t os_error = 0, std::int32_t socket_error = 0)
      : std::runtime_error("ROVIDA Engine Error # " + std::to_string(code) + " " + text),
        code_(code),
        text_(std::move(text)),
        context_(std::move(context)),
        os_error_(os_error),
        socket_error_(socket_error) {}

  std::uint16_t ErrorCode() const noexcept { return code_; }
  const std::string& ErrorText() const noexcept { return text_; }
  const ErrorContext& Context() const noexcept { return context_; }
  std::int32_t OSErrorCode() const noexcept { return os_error_; }
  std::int32_t SocketErrorCode() const noexcept { return socket_error_; }

  const std::string& ErrorRemoteName() const noexcept { return context_.remote; }
  const std::string& ErrorUserName() const noexcept { return context_.user; }
  const std::string& ErrorDatabaseName() const noexcept { return context_.database; }
  const std::string& ErrorTableName() const noexcept { return context_.table; }
  const std::string& ErrorFieldName() const noexcept { return context_.field; }
  const std::string& ErrorIndexName() const noexcept { return context_.index; }
  const std::string& ErrorMessage() const noexcept { return context_.message; }
  const std::string& ErrorProcedureName() const noexcept { return context_.procedure; }
  const std::string& ErrorEventName() const noexcept { return context_.event; }
  std::int32_t ErrorLine() const noexcept { return context_.line; }
  std::int32_t ErrorColumn() const noexcept { return context_.column; }

 private:
  std::uint16_t code_;
  std::string text_;
  ErrorContext context_;
  std::int32_t os_error_;
  std::int32_t socket_error_;
};

// Records the error in the engine's last-error record and throws it.
// Every failure in the engine goes through here.
[[noreturn]] void RaiseError(std::uint16_t code, const ErrorContext& context = {});

// Where RaiseError sends an error. The engine object installs its own at
// start-up, which keeps the last-error record; a program without the engine
// object gets the error thrown as it is. A handler never returns.
using TRaiseErrorHandler = void (*)(std::uint16_t code, const ErrorContext& context);
void SetRaiseErrorHandler(TRaiseErrorHandler handler) noexcept;

}  // namespace rovida
