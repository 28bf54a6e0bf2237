/*
 * Converts between UTF-8 bytes and a vector of code points, so that callers can index and cut by
 * character.
 */
#include "app/core/base/utf8_chars.h"

#include "platform/text_utils.h"

namespace app {

std::vector<std::uint32_t> Caracteres(std::string_view text) {
  std::vector<std::uint32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t cp = b;
    if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; }
    else if (b >= 0xE0 && b <= 0xEF) { extra = 2; cp = b & 0x0F; }
    else if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; }
    // All the continuation bytes must lie inside the text; a sequence cut off at the end is not
    // read past it.
    bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) valid = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    if (extra > 0 && valid) {
      out.push_back(cp);
      i += static_cast<std::size_t>(extra) + 1;
    } else {
      // Takes ASCII as well as stray bytes. Only one byte is consumed, so the bytes after a broken
      // lead are examined afresh.
      out.push_back(b);
      ++i;
    }
  }
  return out;
}

std::string TextoDeCaracteres(const std::vector<std::uint32_t>& chars, std::size_t inicio,
                              std::size_t quantos) {
  std::string out;
  // The npos test comes first because inicio + npos would wrap around.
  for (std::size_t i = inicio; i < chars.size() && (quantos == std::string::npos || i < inicio + quantos); ++i)
    platform::AppendUtf8(out, chars[i]);
  return out;
}

}  // namespace app
