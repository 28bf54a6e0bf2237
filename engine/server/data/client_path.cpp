/*
 * Refuses client file names that could leave the database folder, and appends accepted ones to the
 * directory's path.
 */
#include "engine/server/data/client_path.h"

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/tables/data_directory.h"

namespace rovida {

namespace {

bool IsSeparator(char C) { return C == '/' || C == '\\'; }

bool Refused(const std::string& Name) {
  if (Name.empty() || IsSeparator(Name[0])) return true;
  // A drive letter ("C:...") names another folder tree as well.
  if (Name.size() >= 2 && Name[1] == ':') return true;
  // Checks each part between separators: "a/../b" is refused at its second part, while "a..b"
  // passes as one part. After a trailing separator the last part is empty, which is allowed.
  std::size_t start = 0;
  while (start <= Name.size()) {
    std::size_t end = start;
    while (end < Name.size() && !IsSeparator(Name[end])) ++end;
    if (Name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string ConfinedClientPath(const TDataDirectory& Directory, const std::string& Name) {
  if (Refused(Name)) {
    ErrorContext context;
    context.message = Name;
    GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST, context);
  }
  return Directory.Path() + Name;
}

}  // namespace rovida
