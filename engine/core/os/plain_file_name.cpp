#include "engine/core/os/plain_file_name.h"

#include <string>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"

namespace rovida {

bool IsPlainFileName(std::string_view Name) {
  // The registry trims names, so judge the trimmed one.
  while (!Name.empty() && static_cast<unsigned char>(Name.front()) <= ' ') Name.remove_prefix(1);
  while (!Name.empty() && static_cast<unsigned char>(Name.back()) <= ' ') Name.remove_suffix(1);
  if (Name.empty() || Name == "." || Name == "..") return false;
  for (const char c : Name) {
    // Both delimiters count: a "\" is taken as "/" where names are fixed up.
    if (c == '/' || c == '\\' || c == ':') return false;
    if (static_cast<unsigned char>(c) < ' ') return false;
  }
  return true;
}

void CheckPlainFileName(std::string_view Name) {
  if (IsPlainFileName(Name)) return;
  ErrorContext context;
  context.table = std::string(Name);
  RaiseError(ROVIDA_OSEACCES, context);
}

}  // namespace rovida
