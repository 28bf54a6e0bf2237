// rovida verify, repair: checking and repairing a table
#include <cstdio>

#include "tools/rovida/commands.h"

namespace rovida_tool {

int RunVerify(TCommandArgs /*args*/) {
  std::fprintf(stderr, "rovida: not available yet\n");
  return 1;
}

int RunRepair(TCommandArgs /*args*/) {
  std::fprintf(stderr, "rovida: not available yet\n");
  return 1;
}

}  // namespace rovida_tool
