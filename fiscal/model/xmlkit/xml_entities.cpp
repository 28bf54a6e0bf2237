// Escaping and decoding of XML text.
#include "fiscal/model/xmlkit/xml_entities.h"

#include <charconv>
#include <cstdint>

#include "platform/text_utils.h"

namespace fiscal {

namespace {

// The entity at the start of `text` ("&...;"): its replacement and its
// length, or 0 when it is no complete escape.
std::size_t DecodeEntity(std::string_view text, std::string& out) {
  const std::size_t semi = text.find(';');
  if (semi == std::string_view::npos || semi > 12) return 0;
  const std::string_view name = text.substr(1, semi - 1);
  static constexpr struct {
    std::string_view name;
    char value;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& n : kNamed) {
    if (name == n.name) {
      out += n.value;
      return semi + 1;
    }
  }
  if (name.size() < 2 || name[0] != '#') return 0;
  int base = 10;
  std::string_view digits = name.substr(1);
  if (digits[0] == 'x' || digits[0] == 'X') {
    base = 16;
    digits.remove_prefix(1);
  }
  std::uint32_t cp = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || cp == 0 ||
      cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  platform::AppendUtf8(out, cp);
  return semi + 1;
}

}  // namespace

std::string EscaparXML(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  for (const char c : texto) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string DecodificarXML(std::string_view texto) {
  constexpr std::string_view kCDataStart = "<![CDATA[";
  constexpr std::string_view kCDataEnd = "]]>";
  std::string out;
  out.reserve(texto.size());
  std::size_t i = 0;
  while (i < texto.size()) {
    if (texto.substr(i, kCDataStart.size()) == kCDataStart) {
      const std::size_t end = texto.find(kCDataEnd, i + kCDataStart.size());
      const std::size_t stop = end == std::string_view::npos ? texto.size() : end + kCDataEnd.size();
      out.append(texto.substr(i, stop - i));
      i = stop;
      continue;
    }
    if (texto[i] == '&') {
      const std::size_t used = DecodeEntity(texto.substr(i), out);
      if (used > 0) {
        i += used;
        continue;
      }
    }
    out += texto[i++];
  }
  return out;
}

}  // namespace fiscal
