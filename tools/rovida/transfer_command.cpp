// rovida export, import: delimited text out of and into a table
#include <cstdio>

#include "tools/rovida/commands.h"

namespace rovida_tool {

int RunExport(TCommandArgs /*args*/) {
  std::fprintf(stderr, "rovida: not available yet\n");
  return 1;
}

int RunImport(TCommandArgs /*args*/) {
  std::fprintf(stderr, "rovida: not available yet\n");
  return 1;
}

}  // namespace rovida_tool
