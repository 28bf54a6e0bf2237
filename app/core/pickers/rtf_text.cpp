#include "app/core/pickers/rtf_text.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_utils.h"

namespace app {

namespace {

// The Windows code page's letters 0x80..0x9F that differ from Latin-1.
std::uint32_t DoCp1252(unsigned char b) {
  static const std::uint16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  return b >= 0x80 && b < 0xA0 ? k80[b - 0x80] : b;
}

// Groups whose content is not text.
bool DestinoSemTexto(const std::string& palavra) {
  static const char* const kDestinos[] = {"fonttbl", "colortbl", "stylesheet", "info",     "pict",
                                          "header",  "footer",   "listtable",  "listoverridetable",
                                          "rsidtbl", "generator", "latentstyles", "themedata", "datastore"};
  for (const char* d : kDestinos)
    if (palavra == d) return true;
  return false;
}

int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string TextoDeRTF(std::string_view rtf) {
  if (rtf.substr(0, 5) != "{\\rtf") return std::string(rtf);
  std::string saida;
  struct TGrupo {
    bool ignorar = false;
    int uc = 1;  // characters that stand in for each \uN
  };
  std::vector<TGrupo> pilha{{}};
  int pular = 0;  // stand-in characters still to skip after a \uN
  std::size_t i = 0;
  auto texto = [&](std::uint32_t c) {
    if (pular > 0) {
      --pular;
      return;
    }
    if (!pilha.back().ignorar) platform::AppendUtf8(saida, c);
  };
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '{') {
      pilha.push_back(pilha.back());
      ++i;
    } else if (c == '}') {
      if (pilha.size() > 1) pilha.pop_back();
      ++i;
    } else if (c == '\\') {
      ++i;
      if (i >= rtf.size()) break;
      const char d = rtf[i];
      if (d == '\\' || d == '{' || d == '}') {
        texto(static_cast<unsigned char>(d));
        ++i;
      } else if (d == '\'') {
        const int alto = i + 1 < rtf.size() ? ValorHex(rtf[i + 1]) : -1;
        const int baixo = i + 2 < rtf.size() ? ValorHex(rtf[i + 2]) : -1;
        if (alto >= 0 && baixo >= 0) {
          texto(DoCp1252(static_cast<unsigned char>(alto * 16 + baixo)));
          i += 3;
        } else {
          ++i;
        }
      } else if (d == '*') {
        pilha.back().ignorar = true;
        ++i;
      } else if (std::isalpha(static_cast<unsigned char>(d))) {
        std::string palavra;
        while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) palavra += rtf[i++];
        bool tem_numero = false;
        long numero = 0;
        bool negativo = false;
        if (i < rtf.size() && rtf[i] == '-') {
          negativo = true;
          ++i;
        }
        while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) {
          tem_numero = true;
          if (numero < 1000000) numero = numero * 10 + (rtf[i] - '0');
          ++i;
        }
        if (negativo) numero = -numero;
        if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiter belongs to the word
        if (DestinoSemTexto(palavra)) {
          pilha.back().ignorar = true;
        } else if (palavra == "par" || palavra == "line") {
          texto('\n');
        } else if (palavra == "tab") {
          texto('\t');
        } else if (palavra == "uc" && tem_numero) {
          pilha.back().uc = static_cast<int>(numero);
        } else if (palavra == "u" && tem_numero) {
          texto(static_cast<std::uint32_t>(numero < 0 ? numero + 65536 : numero));
          pular = pilha.back().uc;
        }
      } else {
        ++i;  // other control symbols (\~, \-, \_ ...)
      }
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else {
      texto(static_cast<unsigned char>(c));
      ++i;
    }
  }
  // The editor's last paragraph mark ends the text; it adds no empty line.
  if (!saida.empty() && saida.back() == '\n') saida.pop_back();
  return saida;
}

std::string RTFDeTexto(std::string_view texto) {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\uc1\\pard\\f0\\fs20 ";
  for (std::size_t i = 0; i < texto.size();) {
    const auto b = static_cast<unsigned char>(texto[i]);
    std::uint32_t c = b;
    int extra = 0;
    if (b >= 0xF0) c = b & 0x07, extra = 3;
    else if (b >= 0xE0) c = b & 0x0F, extra = 2;
    else if (b >= 0xC0) c = b & 0x1F, extra = 1;
    ++i;
    for (; extra > 0 && i < texto.size(); --extra, ++i) c = (c << 6) | (static_cast<unsigned char>(texto[i]) & 0x3F);
    if (c == '\r') continue;
    if (c == '\n') rtf += "\\par\r\n";
    else if (c == '\t') rtf += "\\tab ";
    else if (c == '\\' || c == '{' || c == '}') rtf += std::string("\\") + static_cast<char>(c);
    else if (c < 0x80) rtf += static_cast<char>(c);
    else if (c >= 0xA0 && c < 0x100) {
      static const char kHex[] = "0123456789abcdef";
      rtf += "\\'";
      rtf += kHex[c >> 4];
      rtf += kHex[c & 0xF];
    } else if (c < 0x10000) {
      // Outside Latin-1 (and the C1 controls, which the code page reads as other letters).
      rtf += "\\u" + std::to_string(c > 0x7FFF ? static_cast<long>(c) - 65536 : static_cast<long>(c)) + "?";
    } else {
      rtf += "?";
    }
  }
  rtf += "\\par\r\n}\r\n";
  return rtf;
}

}  // namespace app
