// rovida backup, restore: backups of a folder's tables
#include <cstdio>

#include "tools/rovida/commands.h"

namespace rovida_tool {

int RunBackup(TCommandArgs /*args*/) {
  std::fprintf(stderr, "rovida: not available yet\n");
  return 1;
}

int RunRestore(TCommandArgs /*args*/) {
  std::fprintf(stderr, "rovida: not available yet\n");
  return 1;
}

}  // namespace rovida_tool
