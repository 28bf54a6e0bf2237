// rovida optimize: rewriting a table without its free space
#include <cstdio>

#include "tools/rovida/commands.h"

namespace rovida_tool {

int RunOptimize(TCommandArgs /*args*/) {
  std::fprintf(stderr, "rovida: not available yet\n");
  return 1;
}

}  // namespace rovida_tool
