/*
 * Raises letters by code point, where lower and upper case lie 0x20 apart; the division sign 0xF7
 * is skipped because it would become the multiplication sign.
 */
#include "app/core/lookups/latin_text.h"

#include "app/core/base/utf8_chars.h"

namespace app {

std::string MaiusculasLatinas(std::string_view texto) {
  auto caracteres = Caracteres(texto);
  for (auto& c : caracteres) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 0x20;
  }
  return TextoDeCaracteres(caracteres);
}

}  // namespace app
