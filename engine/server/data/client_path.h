// Files a client names (backups, imports, exports, temporary folders) stay
// inside the published database folder: the name must be relative and
// must not climb out with "..".
#pragma once

#include <string>

namespace rovida {

class TDataDirectory;

// The full path of Name inside the directory's folder; a name that is
// absolute or holds a ".." part raises 11308.
std::string ConfinedClientPath(const TDataDirectory& Directory, const std::string& Name);

}  // namespace rovida
