// nfe danfce --pdf: the graphic DANFCe (80 mm roll or A4).
#include <cstdio>

#include "tools/nfe/commands.h"

namespace nfe_tool {

int ImprimirDanfcePdf(fiscal::TBalcNFeDocumentos&, int, char* const*) {
  std::fprintf(stderr, "nfe danfce --pdf: not built yet\n");
  return 1;
}

}  // namespace nfe_tool
