// Number and text-encoding helpers of the exchange formats. Everything here
// is independent of the C locale: the program may run under any.
#include "fiscal/formats/exchange_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/text_utils.h"

namespace fiscal::exchange {

std::string TextoNumero(double value, char separador) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) return "0";  // also for -0
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string text(buf, res.ptr);
  for (char& c : text) {
    if (c == '.') c = separador;
  }
  return text;
}

std::optional<double> LerNumero(std::string_view text) {
  std::string s = platform::Aparar(text);
  if (s.empty()) return std::nullopt;
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  // Keep only the last separator.
  std::size_t last = s.rfind('.');
  if (last != std::string::npos) {
    std::string kept;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '.' || i == last) kept += s[i];
    }
    s = std::move(kept);
  }
  const char* begin = s.data();
  if (!s.empty() && s[0] == '+') ++begin;
  double value = 0;
  const auto res = std::from_chars(begin, s.data() + s.size(), value);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> LerInteiro(std::string_view text, bool& fora_do_limite) {
  fora_do_limite = false;
  std::string s = platform::Aparar(text);
  bool negativo = false;
  std::size_t pos = 0;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
    negativo = s[pos] == '-';
    ++pos;
  }
  int base = 10;
  if (s.size() - pos > 2 && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= s.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto res = std::from_chars(s.data() + pos, s.data() + s.size(), magnitude, base);
  if (res.ptr != s.data() + s.size()) return std::nullopt;
  if (res.ec == std::errc::result_out_of_range) {
    fora_do_limite = true;
    return std::nullopt;
  }
  if (res.ec != std::errc()) return std::nullopt;
  const std::uint64_t limite =
      negativo ? std::uint64_t{1} << 31 : std::uint64_t{std::numeric_limits<int>::max()};
  if (magnitude > limite) {
    fora_do_limite = true;
    return std::nullopt;
  }
  const long long v =
      negativo ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return static_cast<int>(v);
}

std::optional<long long> ParaFixo(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double scaled = value * 10000.0;
  // Keeps well inside the 64-bit range of the model's amounts.
  if (std::fabs(scaled) >= 9.0e18) return std::nullopt;
  return static_cast<long long>(std::nearbyint(scaled));
}

namespace {

// The length of the well-formed UTF-8 sequence at `i` (1 for ASCII); 0 when
// the bytes there are none (a stray byte, an overlong form, a surrogate, a
// value past U+10FFFF or a sequence cut short).
std::size_t SequenciaUtf8(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  int extra = 0;
  std::uint32_t cp = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + extra >= text.size()) return 0;
  for (int k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
      (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    return 0;
  }
  return static_cast<std::size_t>(extra) + 1;
}

}  // namespace

void ExigirIE(const std::string& ie, std::string_view campo) {
  if (ie.empty() || ie == "ISENTO") return;
  const bool digitos = ie.find_first_of("0123456789") != std::string::npos;
  if (digitos && ie.find_first_not_of("0123456789.-/ ") == std::string::npos) return;
  throw EBalcDFeException("Valor string inválido para " + std::string(campo) + ": " + ie);
}

bool Utf8Valido(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenciaUtf8(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string TextoUtf8(std::string texto) {
  std::optional<std::size_t> invalido;
  bool multibyte = false;
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t n = SequenciaUtf8(texto, i);
    if (n == 0) {
      if (!invalido) invalido = i;
      ++i;
      continue;
    }
    multibyte = multibyte || n > 1;
    i += n;
  }
  if (!invalido) return texto;
  // Not one UTF-8 character: a file of an older program, in Windows-1252.
  if (!multibyte) return Cp1252ParaUtf8(texto);
  // UTF-8 with a stray byte: decoding the whole text again would garble
  // every accent it holds.
  const std::string_view antes = std::string_view(texto).substr(0, *invalido);
  const std::size_t linha =
      1 + static_cast<std::size_t>(std::count(antes.begin(), antes.end(), '\n'));
  const std::size_t quebra = antes.rfind('\n');
  const std::size_t coluna = *invalido - (quebra == std::string_view::npos ? 0 : quebra + 1) + 1;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(texto[*invalido]));
  throw EBalcDFeException("Texto com byte inválido em UTF-8 (" + std::string(byte) + ") na linha " +
                          std::to_string(linha) + ", coluna " + std::to_string(coluna));
}

std::string Cp1252ParaUtf8(std::string_view text) {
  // 0x80 to 0x9F of Windows-1252; 0 marks the five unassigned codes.
  static constexpr std::uint16_t k80[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    std::uint32_t cp = c;
    if (c >= 0x80 && c < 0xA0 && k80[c - 0x80] != 0) cp = k80[c - 0x80];
    platform::AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace fiscal::exchange
