/*
 * Converts text one code point at a time into single printer bytes. ProximoCaractere decodes and
 * advances the position, the page table is searched for a match, and SemAcento supplies the
 * fallback, so each code point yields exactly one byte.
 */
#include "platform/pos_code_pages.h"

#include <cstdint>

#include "platform/text_utils.h"

namespace platform {

namespace {

// The next code point of a UTF-8 text; an invalid byte is taken as the
// Windows-1252 character of that byte.
std::uint32_t ProximoCaractere(std::string_view texto, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(texto[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = -1;
  std::uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  }
  // The last continuation byte has to lie inside the text; a stray continuation byte leaves extra
  // at -1 and fails here too.
  bool valido = extra > 0 && i + static_cast<std::size_t>(extra) < texto.size();
  for (int k = 1; valido && k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(texto[i + k]);
    if ((b & 0xC0) != 0x80) valido = false;
    else cp = (cp << 6) | (b & 0x3F);
  }
  // Only the lead byte is consumed, so the bytes after it are decoded afresh. A lone 0xE9 before
  // "a" gives é and then "a".
  if (!valido) {
    ++i;
    const char16_t c = TabelaPaginaCodigo(1252)[b0 - 0x80];
    return c != 0 ? c : '?';
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

char SemAcento(std::uint32_t cp) {
  std::string utf8;
  AppendUtf8(utf8, cp);
  const std::string plano = RemoverAcentos(utf8);
  // Only a single ASCII character is accepted, which keeps the output at one byte.
  if (plano.size() == 1 && static_cast<unsigned char>(plano[0]) < 0x80) return plano[0];
  return '?';
}

}  // namespace

std::string CodificarPaginaCodigo(std::string_view texto, int pagina) {
  const char16_t* tabela = TabelaPaginaCodigo(pagina);
  std::string r;
  r.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::uint32_t cp = ProximoCaractere(texto, i);
    if (cp < 0x80) {
      r += static_cast<char>(cp);
      continue;
    }
    // The position in the table gives the byte: é is entry 2 of page 850, so it becomes 0x82.
    // Undefined entries hold 0 and can't match, as cp is at least 0x80 here.
    int byte = -1;
    if (tabela != nullptr)
      for (int b = 0; b < 128; ++b)
        if (tabela[b] == cp) {
          byte = 0x80 + b;
          break;
        }
    r += byte >= 0 ? static_cast<char>(byte) : SemAcento(cp);
  }
  return r;
}

// Page 0 has no table, so every character outside ASCII goes to the accent fallback.
std::string CodificarASCII(std::string_view texto) { return CodificarPaginaCodigo(texto, 0); }

}  // namespace platform
