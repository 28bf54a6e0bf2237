/*
 * Turns numbers into Brazilian display text and reads such text back. Display formatting funnels
 * through FormataNumeroBR, which rounds, groups and signs the value; the callers then fit the
 * result to a column. Text input first passes through TextoParaValor, so unreadable text is
 * formatted as zero. ValorParaSQL bypasses both and neither rounds nor groups.
 */
#include "app/core/base/number_formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/base/app_errors.h"
#include "app/core/base/text_shaping.h"
#include "platform/rounding.h"

namespace app {

namespace {

// Cuts from the left, so a text longer than n keeps its decimals and loses its leading characters.
std::string Ultimos(const std::string& texto, std::size_t n) {
  return texto.size() <= n ? texto : texto.substr(texto.size() - n);
}

}  // namespace

std::string FormataNumeroBR(double valor, int casas) {
  double arredondado = platform::RoundABNT(valor, casas);
  // Negative zero compares equal to 0, so this assignment drops its sign; -0.001 at two places
  // gives "0,00".
  if (arredondado == 0) arredondado = 0;  // no "-0,00"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", casas, std::fabs(arredondado));
  std::string texto = buffer;
  const auto ponto = texto.find('.');
  std::string inteiro = texto.substr(0, ponto);
  const std::string fracao = ponto == std::string::npos ? std::string() : texto.substr(ponto + 1);
  std::string agrupado;
  for (std::size_t i = 0; i < inteiro.size(); ++i) {
    // A point goes in wherever a multiple of three digits remains: "1234567" gets one before 2 and
    // one before 5, giving "1.234.567".
    if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiro[i];
  }
  // Added after grouping, since a sign counted as a digit would turn "-123" into "-.123".
  if (arredondado < 0) agrupado.insert(0, "-");
  return fracao.empty() ? agrupado : agrupado + "," + fracao;
}

// Ten blanks plus the shortest text, "0,00", make exactly 14 characters.
std::string FormataValor(double valor) { return Ultimos(Espacos(10) + FormataNumeroBR(valor, 2), 14); }

std::string FormataValor4Decimais(double valor) { return Ultimos(FormataNumeroBR(valor, 4), 14); }

std::string FormataValor5Decimais(double valor) { return Ultimos(FormataNumeroBR(valor, 5), 14); }

std::string FormataQtdeVariant(std::optional<double> valor) {
  if (!valor) return Espacos(9) + "0.000";
  return AlinhaDireita(FormataNumeroBR(*valor, 3), 14);
}

double TextoParaValor(std::string_view texto) {
  std::string limpo;
  // Thousands points are dropped here, so "1.234,56" becomes "1234,56" and is read as 1234.56.
  for (char c : texto)
    if ((c >= '0' && c <= '9') || c == '-' || c == ',') limpo += c;
  if (limpo.empty()) return 0;
  // Optional sign, digits, at most one decimal comma, at least one digit.
  std::size_t i = 0;
  std::string numero;
  if (limpo[0] == '-') {
    numero += '-';
    i = 1;
  }
  bool virgula = false;
  bool digito = false;
  for (; i < limpo.size(); ++i) {
    const char c = limpo[i];
    if (c == ',') {
      if (virgula) return 0;
      virgula = true;
      numero += '.';
    } else if (c == '-') {
      // A minus anywhere but first makes the whole text read 0, as a second comma does.
      return 0;
    } else {
      digito = true;
      numero += c;
    }
  }
  if (!digito) return 0;
  return std::strtod(numero.c_str(), nullptr);
}

std::string FormataTextoValor(std::string_view texto) { return FormataValor(TextoParaValor(texto)); }

// Always passes a value, so an empty text shows a zero with a comma, not the null form.
std::string FormataTextoQtde(std::string_view texto) { return FormataQtdeVariant(TextoParaValor(texto)); }

std::string FormataTextoValor5Decimais(std::string_view texto) {
  return FormataValor5Decimais(TextoParaValor(texto));
}

std::string ValorParaSQL(double valor) {
  // Negative zero, infinities and NaN all become a plain "0".
  if (valor == 0 || !std::isfinite(valor)) return "0";
  // Fixed notation of very small doubles needs over 300 characters.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::fixed);
  return std::string(buffer, r.ptr);
}

// An empty text passes, so callers needing a digit must check the length themselves.
bool ContemSoDigitos(std::string_view texto) {
  for (char c : texto)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ContemSoNumeros(std::string_view texto) {
  for (char c : texto)
    if (!((c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '.')) return false;
  return true;
}

bool NumeroPar(long long numero) { return numero % 2 == 0; }

bool TextoParaBool(std::string_view texto) {
  if (texto.size() != 4) return false;
  static constexpr char kTrue[] = "TRUE";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = texto[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != kTrue[i]) return false;
  }
  return true;
}

std::string DigitoEAN13(std::string_view codigo) {
  if (codigo.size() < 12 || !ContemSoDigitos(codigo.substr(0, 12)))
    throw EConvertError("'" + std::string(codigo) + "' não é um código EAN-13 válido");
  int soma = 0;
  for (std::size_t i = 0; i < 12; ++i) soma += (codigo[i] - '0') * (i % 2 == 0 ? 1 : 3);
  // For 123456789012 the weighted sum is 92, so the digit is 8; the outer remainder turns 10 into
  // 0.
  return std::to_string((10 - soma % 10) % 10);
}

}  // namespace app
