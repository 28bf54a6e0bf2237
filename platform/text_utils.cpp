#include "platform/text_utils.h"

#include <cmath>
#include <cstdio>

#include "platform/rounding.h"

namespace platform {

namespace {

// Plain forms of the Latin-1 letters 0xC0..0xFF; 0 keeps the character.
constexpr char kPlainLatin1[64] = {
    'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',  // C0
    'D', 'N', 'O', 'O', 'O', 'O', 'O', 0,   'O', 'U', 'U', 'U', 'U', 'Y', 0,   0,    // D0
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // E0
    'o', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y',  // F0
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string SomenteNumeros(std::string_view text) {
  std::string out;
  for (char c : text)
    if (IsDigit(c)) out += c;
  return out;
}

std::string SomenteLetrasENumeros(std::string_view text) {
  std::string out;
  for (char c : text)
    if (IsDigit(c) || IsAsciiLetter(c)) out += c;
  return out;
}

bool SoDigitos(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

std::string RemoverAcentos(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // UTF-8 two-byte form of U+00C0..U+00FF.
    if ((b == 0xC3) && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF) {
        const unsigned code = 0xC0u + (next - 0x80u);
        const char plain = kPlainLatin1[code - 0xC0u];
        if (plain != 0) {
          out += plain;
        } else {
          out += text.substr(i, 2);
        }
        ++i;
        continue;
      }
    }
    // A lone Latin-1 byte (text not in UTF-8).
    if (b >= 0xC0 && !(b < 0xF8 && i + 1 < text.size() &&
                       (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)) {
      const char plain = kPlainLatin1[b - 0xC0u];
      out += plain != 0 ? plain : text[i];
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string PreencherEsquerda(std::string_view text, std::size_t width, char fill) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), fill) + std::string(text);
}

std::string Aparar(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

std::string MaiusculasASCII(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string MinusculasASCII(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string FormatarNumero(double value, int decimals, char decimal_char) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  double rounded = RoundABNT(value, decimals);
  if (rounded == 0.0) rounded = 0.0;  // no "-0.00"
  const int n = std::snprintf(nullptr, 0, "%.*f", decimals, rounded);
  if (n <= 0) return "0";
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%.*f", decimals, rounded);
  out.resize(static_cast<std::size_t>(n));
  if (decimal_char != '.') {
    for (char& c : out)
      if (c == '.') c = decimal_char;
  }
  return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::vector<std::string> DividirLinhas(std::string_view texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    auto fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    std::string_view linha = texto.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    linhas.emplace_back(linha);
    inicio = fim + 1;
  }
  return linhas;
}

std::string Hexadecimal(std::string_view bytes, bool minusculas) {
  const char* digitos = minusculas ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    out += digitos[static_cast<unsigned char>(c) >> 4];
    out += digitos[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

}  // namespace platform
