/*
 * Writes a number through a format mask. Secoes splits the mask at ";", LerSecao counts the
 * figures and literal text of one section, Arredondar produces the rounded figures as text, and
 * Compor joins the two. FormatarFloat rounds with the first section before it chooses one, because
 * whether a value counts as zero depends on the decimals shown. From Arredondar on, the work is
 * done on decimal text, not on binary fractions.
 */
#include "fiscal/print/base/number_format.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace fiscal {

namespace {

// One mask section, decoded. "#,##0.00" gives one minimum integer figure, two minimum and two
// maximum decimals, and grouping; "0.0#" gives one minimum and two maximum decimals.
struct TSecao {
  std::string prefixo;
  std::string sufixo;
  int inteiros_minimos = 0;  // "0" before the decimal point
  int decimais_minimos = 0;  // "0" after it
  int decimais_maximos = 0;  // "0" and "#" after it
  bool agrupar = false;
};

// Literal text of a mask part: quotes delimit literal runs and are dropped.
std::string Literal(std::string_view texto) {
  std::string r;
  char aspas = 0;
  for (char c : texto) {
    if (aspas != 0) {
      if (c == aspas) aspas = 0;
      else r += c;
    } else if (c == '"' || c == '\'') {
      aspas = c;
    } else {
      r += c;
    }
  }
  return r;
}

// Splits at ";" outside quotes. The last piece is added even when empty, so the result has at
// least one section and secoes[0] can be read without a test.
std::vector<std::string_view> Secoes(std::string_view mascara) {
  std::vector<std::string_view> r;
  std::size_t inicio = 0;
  char aspas = 0;
  for (std::size_t i = 0; i < mascara.size(); ++i) {
    const char c = mascara[i];
    if (aspas != 0) {
      if (c == aspas) aspas = 0;
    } else if (c == '"' || c == '\'') {
      aspas = c;
    } else if (c == ';') {
      r.push_back(mascara.substr(inicio, i - inicio));
      inicio = i + 1;
    }
  }
  r.push_back(mascara.substr(inicio));
  return r;
}

TSecao LerSecao(std::string_view mascara) {
  TSecao s;
  // The figures run from the first "0" or "#" (with the "," and "." right
  // before it) to the last one; quoted text is never a figure.
  std::size_t primeiro = std::string_view::npos, ultimo = 0;
  char aspas = 0;
  for (std::size_t i = 0; i < mascara.size(); ++i) {
    const char c = mascara[i];
    if (aspas != 0) {
      if (c == aspas) aspas = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      aspas = c;
    } else if (c == '0' || c == '#') {
      if (primeiro == std::string_view::npos) primeiro = i;
      ultimo = i;
    }
  }
  // A section without figures is all literal text: a zero section of "-" prints just "-", since
  // Compor drops a lone 0 when no integer figure is required.
  if (primeiro == std::string_view::npos) {
    s.prefixo = Literal(mascara);
    return s;
  }
  while (primeiro > 0 && (mascara[primeiro - 1] == ',' || mascara[primeiro - 1] == '.')) --primeiro;
  s.prefixo = Literal(mascara.substr(0, primeiro));
  s.sufixo = Literal(mascara.substr(ultimo + 1));
  bool depois_ponto = false;
  for (std::size_t i = primeiro; i <= ultimo; ++i) {
    const char c = mascara[i];
    if (c == '.') {
      depois_ponto = true;
    } else if (c == ',') {
      // Where the comma stands among the integer figures does not matter; it only switches
      // grouping on. After the point it has no effect.
      if (!depois_ponto) s.agrupar = true;
    } else if (c == '0') {
      if (depois_ponto) {
        ++s.decimais_minimos;
        ++s.decimais_maximos;
      } else {
        ++s.inteiros_minimos;
      }
    } else if (c == '#') {
      if (depois_ponto) ++s.decimais_maximos;
    }
  }
  return s;
}

// The absolute value's figures rounded half away from zero to `casas`
// places, from its shortest exact decimal text (so 1.005 counts as 1.005,
// not as its binary neighbour).
void Arredondar(double valor, int casas, std::string& inteiro, std::string& fracao) {
  // Fixed notation needs up to 309 figures for the largest double and fewer than 350 characters
  // for the smallest ones, so the buffer is long enough.
  char buf[512];
  const auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(valor), std::chars_format::fixed);
  std::string texto(buf, res.ptr);
  const auto ponto = texto.find('.');
  inteiro = ponto == std::string::npos ? texto : texto.substr(0, ponto);
  fracao = ponto == std::string::npos ? std::string() : texto.substr(ponto + 1);
  if (static_cast<int>(fracao.size()) > casas) {
    const bool sobe = fracao[casas] >= '5';
    fracao.resize(casas);
    if (sobe) {
      // The carry runs over both parts as one number: 9.995 at two places is cut to "999", turns
      // into "000", gains a leading 1 and splits into "10" and "00".
      std::string digitos = inteiro + fracao;
      int i = static_cast<int>(digitos.size()) - 1;
      while (i >= 0 && digitos[i] == '9') digitos[i--] = '0';
      if (i < 0) digitos.insert(digitos.begin(), '1');
      else ++digitos[i];
      inteiro = digitos.substr(0, digitos.size() - casas);
      fracao = digitos.substr(digitos.size() - casas);
    }
  }
  fracao.resize(casas, '0');
  // Leading zeros go but one "0" stays; TudoZero and Compor rely on a zero integer part being
  // exactly "0".
  const auto nao_zero = inteiro.find_first_not_of('0');
  inteiro = nao_zero == std::string::npos ? "0" : inteiro.substr(nao_zero);
}

bool TudoZero(const std::string& inteiro, const std::string& fracao) {
  return inteiro == "0" && fracao.find_first_not_of('0') == std::string::npos;
}

std::string Compor(const TSecao& s, const std::string& inteiro_bruto, std::string fracao) {
  std::string inteiro = inteiro_bruto;
  // With no "0" before the point, a zero integer part is left out: 0.5 with "#.00" gives ",50".
  if (inteiro == "0" && s.inteiros_minimos == 0) inteiro.clear();
  if (static_cast<int>(inteiro.size()) < s.inteiros_minimos)
    inteiro.insert(0, s.inteiros_minimos - inteiro.size(), '0');
  // Grouping follows the zero padding, so padded zeros are grouped too. A point goes in where a
  // multiple of three figures remains: 1234567 gets them before the 2 and the 5.
  if (s.agrupar && inteiro.size() > 3) {
    std::string agrupado;
    const std::size_t n = inteiro.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) agrupado += '.';
      agrupado += inteiro[i];
    }
    inteiro = agrupado;
  }
  // Drops trailing zeros only down to the required decimals: 1.5 with "0.0#" gives "1,5", not
  // "1,50".
  while (static_cast<int>(fracao.size()) > s.decimais_minimos && !fracao.empty() &&
         fracao.back() == '0')
    fracao.pop_back();
  std::string r = s.prefixo + inteiro;
  if (!fracao.empty()) r += "," + fracao;
  return r + s.sufixo;
}

}  // namespace

std::string FormatarFloat(double valor, std::string_view mascara) {
  if (std::isnan(valor) || std::isinf(valor)) return {};
  const auto secoes = Secoes(mascara);
  TSecao s = LerSecao(secoes[0]);
  std::string inteiro, fracao;
  Arredondar(valor, s.decimais_maximos, inteiro, fracao);
  // Tested on the rounded figures, so -0.001 at two decimals counts as zero and gets no minus
  // sign.
  const bool zero = TudoZero(inteiro, fracao);
  const bool negativo = valor < 0 && !zero;
  if (zero && secoes.size() >= 3) {
    s = LerSecao(secoes[2]);
    Arredondar(0, s.decimais_maximos, inteiro, fracao);
    return Compor(s, inteiro, fracao);
  }
  if (negativo && secoes.size() >= 2) {
    // The negative section supplies its own sign, and its own decimals call for rounding again: -5
    // with "0.00;(0.00)" gives "(5,00)".
    s = LerSecao(secoes[1]);
    Arredondar(valor, s.decimais_maximos, inteiro, fracao);
    return Compor(s, inteiro, fracao);
  }
  // The automatic minus comes before the literal prefix: -5 with "R$ 0.00" gives "-R$ 5,00".
  return (negativo ? "-" : "") + Compor(s, inteiro, fracao);
}

std::string FormatarValor(double valor) { return FormatarFloat(valor, ",0.00"); }

std::string MascaraDecimais(int casas) {
  // This mask has no comma, so whole numbers are not grouped: 1234 stays "1234".
  if (casas < 1) return "0";
  return ",0." + std::string(static_cast<std::size_t>(casas), '0');
}

}  // namespace fiscal
