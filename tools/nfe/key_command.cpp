// nfe key: the module-11 check digit of a 44-digit access key.
#include <cstdio>
#include <string_view>

#include "fiscal/model/codes/access_key.h"
#include "tools/nfe/commands.h"

namespace nfe_tool {

int RunKey(TCommandArgs args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: nfe key KEY\n");
    return 2;
  }
  const std::string_view key = args[0];
  // Length and digits are settled first, so that substr and key[43] below are within the text.
  bool digits = key.size() == 44;
  for (char c : key) digits = digits && c >= '0' && c <= '9';
  if (!digits) {
    std::printf("Chave deve ter 44 digitos\n");
    return 1;
  }
  int digito = -1;
  // The digit is computed from the first 43 characters and compared with the last: a key ending in
  // '7' passes only if the result is 7.
  if (!fiscal::CalcularDigitoChave(digito, key.substr(0, 43)) || digito != key[43] - '0') {
    std::printf("Digito verificador invalido\n");
    return 1;
  }
  std::printf("OK\n");
  return 0;
}

}  // namespace nfe_tool
