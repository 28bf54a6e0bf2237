#include "platform/dataset/database_error.h"

namespace platform {

namespace {

TExceptionHandler& ExceptionHandler() {
  static TExceptionHandler handler = nullptr;
  return handler;
}

}  // namespace

void SetApplicationExceptionHandler(TExceptionHandler Handler) noexcept { ExceptionHandler() = Handler; }

void ApplicationHandleException() noexcept {
  if (TExceptionHandler handler = ExceptionHandler()) {
    try {
      handler(std::current_exception());
    } catch (...) {
    }
  }
}

std::string FormatText(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
  std::string out;
  out.reserve(Pattern.size() + 32);
  auto next = Args.begin();
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    const char c = Pattern[i];
    if (c == '%' && i + 1 < Pattern.size()) {
      const char kind = Pattern[i + 1];
      if (kind == 's' || kind == 'd' || kind == 'u') {
        if (next != Args.end()) out.append(*next++);
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

void DatabaseError(const std::string& Message) { throw EDatabaseError(Message); }

void DatabaseErrorFmt(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
  throw EDatabaseError(FormatText(Pattern, Args));
}

}  // namespace platform
