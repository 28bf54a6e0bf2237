// Text clean-up through the Windows-1252 code page.
#include "fiscal/model/xmlkit/tag_text_filter.h"

#include <array>
#include <cstdint>

#include "fiscal/model/xmlkit/xml_entities.h"
#include "fiscal/model/xmlkit/xml_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Plain forms of the bytes 192..255.
constexpr std::string_view kSemAcento =
    "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
static_assert(kSemAcento.size() == 64);

char ToCp1252(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Code point of the UTF-8 sequence at s[i] and its length; a byte that
// starts no valid sequence is taken as a Windows-1252 byte of length 1.
std::size_t NextChar(std::string_view s, std::size_t i, char& out) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  }
  bool valid = len > 0 && i + len <= s.size();
  for (std::size_t k = 1; valid && k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    valid = (b & 0xC0) == 0x80;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (!valid || cp < min || cp > 0x10FFFF) {
    out = static_cast<char>(b0);
    return 1;
  }
  out = ToCp1252(cp);
  return len;
}

std::string ToSingleByte(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char c = 0;
    i += NextChar(text, i, c);
    out += c;
  }
  return out;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

}  // namespace

std::string FiltrarTextoXML(bool RetirarEspacos, std::string_view Texto, bool RetirarAcentos,
                            std::string_view QuebraLinha, bool TratarQuebras) {
  std::string text = ToSingleByte(Texto);
  if (RetirarAcentos) {
    for (char& c : text) {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 192) c = kSemAcento[b - 192];
      const auto plain = static_cast<unsigned char>(c);
      if (!(plain == 8 || plain == 10 || plain == 13 || (plain >= 32 && plain <= 126))) c = ' ';
    }
  }
  text = Cp1252ToUtf8(EscaparXML(text));
  if (RetirarEspacos) {
    while (text.find("  ") != std::string::npos) ReplaceAll(text, "  ", " ");
  }
  if (TratarQuebras && !platform::Aparar(text).empty()) {
    ReplaceAll(text, "\r\n", "\n");
    ReplaceAll(text, "\r", "\n");
    if (QuebraLinha != "\n") ReplaceAll(text, "\n", QuebraLinha);
  }
  return platform::Aparar(text);
}

}  // namespace fiscal
