/*
 * Lays out tax numbers, postal codes, telephones and dates, and cuts, pads and spreads UTF-8 text.
 * The number formatters first reduce the input to its figures and choose a mask by their count,
 * returning the input as written when no mask fits. Lengths are counted in code points through
 * InicioDeCaractere, so accented letters take one position and are not cut in half. Espacejar and
 * the Pad functions build on those counts.
 */
#include "fiscal/print/base/print_texts.h"

#include <cstdio>

#include "platform/text_utils.h"

namespace fiscal {

namespace {

// "*" of the mask stands for the next figure.
std::string Mascarar(std::string_view figuras, std::string_view mascara) {
  std::string r;
  std::size_t i = 0;
  for (char c : mascara) {
    // The figures must be at least as many as the "*" marks, since there is no bounds test;
    // callers choose the mask by figure count.
    if (c == '*') r += figuras[i++];
    else r += c;
  }
  return r;
}

// UTF-8 continuation bytes have the top bits 10; any other byte starts a character. "ã" is C3 A3
// and counts once, at C3.
bool InicioDeCaractere(unsigned char c) { return (c & 0xC0) != 0x80; }

}  // namespace

std::string FormatarCNPJouCPF(std::string_view numero) {
  const std::string d = platform::SomenteNumeros(numero);
  if (d.size() == 11) return Mascarar(d, "***.***.***-**");
  if (d.size() == 14) return Mascarar(d, "**.***.***/****-**");
  return std::string(numero);
}

std::string FormatarCEP(int cep) {
  // Negative codes count as 0. 1234567 becomes "01234567" and then "01234-567".
  const std::string d = platform::PreencherEsquerda(std::to_string(cep < 0 ? 0 : cep), 8);
  return d.substr(0, 5) + "-" + d.substr(5);
}

std::string FormatarFone(std::string_view fone) {
  const std::string d = platform::SomenteNumeros(fone);
  switch (d.size()) {
    case 8: return Mascarar(d, "****-****");
    case 9: return Mascarar(d, "*****-****");
    case 10: return Mascarar(d, "(**)****-****");
    // The leading 0 decides between two layouts of the same length: "08001234567" gives
    // "0800-123-4567".
    case 11: return d[0] == '0' ? Mascarar(d, "****-***-****") : Mascarar(d, "(**)*****-****");
    case 12: return Mascarar(d, "+**(**)****-****");
    case 13: return Mascarar(d, "+**(**)*****-****");
    default: return std::string(fone);
  }
}

std::string FormatarData(platform::TDateTime data) {
  if (data == 0) return {};
  const auto p = platform::DecodeDateTime(data);
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%02d/%02d/%04d", p.day, p.month, p.year);
  return buf;
}

std::string FormatarHora(platform::TDateTime data) {
  const auto p = platform::DecodeDateTime(data);
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d", p.hour, p.minute, p.second);
  return buf;
}

std::string FormatarDataHora(platform::TDateTime data) {
  // Zero is tested here as well because FormatarHora has no such test and would leave a time
  // standing without a date.
  if (data == 0) return {};
  return FormatarData(data) + " " + FormatarHora(data);
}

std::string TrocarQuebraDeLinha(std::string_view texto, std::string_view quebra,
                                std::string_view por) {
  if (quebra.empty()) return std::string(texto);
  const std::string alvo = platform::MaiusculasASCII(quebra);
  // Matches are sought in the upper-case copy and text is taken from the original, with one index
  // for both. That works because ASCII upper-casing keeps the byte count.
  const std::string maiusculo = platform::MaiusculasASCII(texto);
  std::string r;
  std::size_t i = 0;
  while (i < texto.size()) {
    if (maiusculo.compare(i, alvo.size(), alvo) == 0) {
      r += por;
      i += alvo.size();
    } else {
      r += texto[i++];
    }
  }
  return r;
}

std::string Substituir(std::string_view texto, std::string_view de, std::string_view para) {
  // An empty `de` would be found at every position without moving on, and the loop would not end.
  if (de.empty()) return std::string(texto);
  std::string r;
  std::size_t i = 0;
  while (true) {
    const auto p = texto.find(de, i);
    if (p == std::string_view::npos) break;
    r.append(texto.substr(i, p - i));
    r.append(para);
    // Continues after the match in the source text, so a `para` that contains `de` is not replaced
    // again.
    i = p + de.size();
  }
  r.append(texto.substr(i));
  return r;
}

std::string Trim(std::string_view texto) { return platform::Aparar(texto); }

std::size_t ContarCaracteres(std::string_view texto) {
  std::size_t n = 0;
  for (unsigned char c : texto)
    if (InicioDeCaractere(c)) ++n;
  return n;
}

std::string PrimeirosCaracteres(std::string_view texto, std::size_t n) {
  std::size_t contados = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (InicioDeCaractere(static_cast<unsigned char>(texto[i]))) {
      // The cut falls just before the first byte of the next character, so the last one kept is
      // whole. A text of n characters or fewer comes back complete.
      if (contados == n) return std::string(texto.substr(0, i));
      ++contados;
    }
  }
  return std::string(texto);
}

std::string RestoDosCaracteres(std::string_view texto, std::size_t n) {
  // The exact complement of PrimeirosCaracteres: the two results joined give the text again.
  return std::string(texto.substr(PrimeirosCaracteres(texto, n).size()));
}

std::string Espacejar(std::string_view texto, int n) {
  if (n < 0) n = 0;
  std::string t = Trim(PrimeirosCaracteres(texto, static_cast<std::size_t>(n)));
  std::size_t marcas = 0;
  for (char c : t)
    if (c == '|') ++marcas;
  const std::size_t l = ContarCaracteres(t);
  if (marcas == 0) return PadRight(t, n);
  // The marks themselves are replaced, so their places are added to the free ones. "a|b|c" at 10
  // has 10 - 5 + 2 = 7 blanks for two marks: 3 each and 1 left over, giving runs of 3 and 4.
  const long long brancos = static_cast<long long>(n) - static_cast<long long>(l) +
                            static_cast<long long>(marcas);
  const long long cada = brancos > 0 ? brancos / static_cast<long long>(marcas) : 0;
  const long long sobra = brancos > 0 ? brancos % static_cast<long long>(marcas) : 0;
  std::string r;
  std::size_t indice = 0;
  for (char c : t) {
    if (c != '|') {
      r += c;
      continue;
    }
    // The last `sobra` marks, counted from the end, get one blank more.
    const bool mais_um = static_cast<long long>(indice) >= static_cast<long long>(marcas) - sobra;
    r += std::string(static_cast<std::size_t>(cada + (mais_um ? 1 : 0)), ' ');
    ++indice;
  }
  return r;
}

std::string PadRight(std::string_view texto, int n) {
  if (n < 0) n = 0;
  const std::size_t alvo = static_cast<std::size_t>(n);
  const std::size_t l = ContarCaracteres(texto);
  if (l >= alvo) return PrimeirosCaracteres(texto, alvo);
  return std::string(texto) + std::string(alvo - l, ' ');
}

std::string PadLeft(std::string_view texto, int n) {
  if (n < 0) n = 0;
  const std::size_t alvo = static_cast<std::size_t>(n);
  const std::size_t l = ContarCaracteres(texto);
  // A text that is too long loses its end here too, although the padding goes on the left.
  if (l >= alvo) return PrimeirosCaracteres(texto, alvo);
  return std::string(alvo - l, ' ') + std::string(texto);
}

std::string NumerosDaChave(std::string_view id) { return platform::SomenteNumeros(id); }

}  // namespace fiscal
