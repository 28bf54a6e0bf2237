/*
 * Pads, cuts, centres and converts text for columns counted in characters. The routines that
 * measure text turn it into code points with Caracteres, do their arithmetic on that vector and
 * encode the result again with TextoDeCaracteres, so an accented letter takes one column although
 * it takes two bytes. Widths below zero count as zero. Nothing is kept between calls except the
 * constant tables of RemoveAcentos.
 */
#include "app/core/base/text_shaping.h"

#include <algorithm>
#include <vector>

#include "app/core/base/app_errors.h"
#include "app/core/base/utf8_chars.h"
#include "platform/text_utils.h"

namespace app {

namespace {

bool EhBranco(std::uint32_t c) { return c <= ' '; }

std::vector<std::uint32_t> Aparado(std::string_view texto) {
  auto c = Caracteres(texto);
  auto inicio = std::find_if_not(c.begin(), c.end(), EhBranco);
  auto fim = std::find_if_not(c.rbegin(), c.rend(), EhBranco).base();
  // In a text of blanks only, the two searches pass each other, and building a vector from that
  // reversed range would be undefined.
  if (inicio >= fim) return {};
  return {inicio, fim};
}

// Upper case of ASCII and of the Latin-1 letters.
std::uint32_t Maiuscula(std::uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Latin-1 small letters also lie 32 above their capitals; 0xF7 is the division sign, and 0xFF is
  // left alone because its capital is outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

}  // namespace

std::string RepeteCaractere(char32_t caractere, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) platform::AppendUtf8(out, caractere);
  return out;
}

std::string Espacos(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

std::string CopiaDireita(std::string_view texto, int n) {
  const auto c = Caracteres(texto);
  const std::size_t k = static_cast<std::size_t>(std::max(n, 0));
  if (c.size() <= k) return std::string(texto);
  return TextoDeCaracteres(c, c.size() - k);
}

std::string AlinhaEsquerda(std::string_view texto, int n) {
  auto c = Caracteres(texto);
  c.resize(static_cast<std::size_t>(std::max(n, 0)), ' ');
  return TextoDeCaracteres(c);
}

std::string AlinhaDireita(std::string_view texto, int n) {
  std::vector<std::uint32_t> c(static_cast<std::size_t>(std::max(n, 0)), ' ');
  const auto t = Aparado(texto);
  c.insert(c.end(), t.begin(), t.end());
  // With n = 5 and "ab" the vector holds 5 + 2 = 7 characters; starting at 7 - 5 = 2 leaves three
  // blanks and "ab".
  return TextoDeCaracteres(c, c.size() - static_cast<std::size_t>(std::max(n, 0)));
}

std::string Centraliza(std::string_view texto, int n) {
  const std::size_t k = static_cast<std::size_t>(std::max(n, 0));
  std::vector<std::uint32_t> t(k, ' ');
  const auto meio = Caracteres(texto);
  // A text that fills the width, or all of it but one column, is kept
  // whole (the position below would drop its last character).
  if (meio.size() == k) return std::string(texto);
  if (k > 0 && meio.size() == k - 1) return " " + std::string(texto);
  t.insert(t.end(), meio.begin(), meio.end());
  t.insert(t.end(), k, ' ');
  // Position (from 1) trunc(length / 2) - trunc(n / 2).
  const long long posicao = static_cast<long long>(t.size() / 2) - static_cast<long long>(k / 2);
  // For "ab" in 5 columns the padded length is 12, the position 6 - 2 = 4 and the start 3, giving
  // two blanks, "ab" and one blank. The position drops below 1 only for a single character in zero
  // columns.
  const std::size_t inicio = posicao < 1 ? 0 : static_cast<std::size_t>(posicao - 1);
  return TextoDeCaracteres(t, inicio, k);
}

std::string ZerosEsquerda(long long numero, int n) {
  const std::string texto = std::string(static_cast<std::size_t>(std::max(n, 0)), '0') + std::to_string(numero);
  // For 123 and n = 5, "00000123" is cut from index 3 to "00123".
  return texto.substr(texto.size() - static_cast<std::size_t>(std::max(n, 0)));
}

std::string RemoveAcentos(std::string_view texto) {
  // The letters here and in sem pair up by position, so both must change together.
  static const auto com = Caracteres("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
  static const std::string sem = "aaeouaoaeioucuAAEOUAOAEIOUCU";
  static const auto branco = Caracteres("%+'\"´`");
  std::vector<std::uint32_t> out;
  for (std::uint32_t c : Caracteres(texto)) {
    const auto a = std::find(com.begin(), com.end(), c);
    if (a != com.end()) c = static_cast<unsigned char>(sem[static_cast<std::size_t>(a - com.begin())]);
    else if (std::find(branco.begin(), branco.end(), c) != branco.end()) c = ' ';
    out.push_back(Maiuscula(c));
  }
  return TextoDeCaracteres(out);
}

std::string HexParaTexto(std::string_view hex) {
  auto valor = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int alto = valor(hex[i]);
    const int baixo = valor(hex[i + 1]);
    if (alto < 0 || baixo < 0)
      throw EConvertError("'" + std::string(hex.substr(i, 2)) + "' não é um valor hexadecimal válido");
    // The pair is a code point, not a raw byte: "E7" gives 14 * 16 + 7 = 231, which is written as
    // the two UTF-8 bytes of "ç".
    platform::AppendUtf8(out, static_cast<std::uint32_t>(alto * 16 + baixo));
  }
  return out;
}

}  // namespace app
