/*
 * Lays out tagged text in fixed columns for the receipt printer. Wrapping splits a text at its
 * line breaks, then at blanks, and packs the words greedily into lines; a word wider than a line
 * is cut. One tag scanner serves both the measuring and the cutting, so the two agree on what
 * takes no width. The functions share no state and can be called in any order.
 */
#include "fiscal/print/escpos/escpos_text.h"

#include "fiscal/print/base/print_texts.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Length of the tag of the printer language that starts at i (0 for none):
// "<" and a name of lower-case letters, "_" and an optional leading "/".
std::size_t TamanhoTag(std::string_view t, std::size_t i) {
  if (t[i] != '<') return 0;
  std::size_t j = i + 1;
  if (j < t.size() && t[j] == '/') ++j;
  const std::size_t inicio = j;
  while (j < t.size() && ((t[j] >= 'a' && t[j] <= 'z') || t[j] == '_' || (t[j] >= '0' && t[j] <= '9'))) ++j;
  // "<>", "</>" and a tag left open give 0, so they count and print as plain text. "<n>" gives 3
  // and "</ce>" gives 5.
  if (j == inicio || j >= t.size() || t[j] != '>') return 0;
  return j - i + 1;
}

std::vector<std::string> Dividir(std::string_view texto, char sep) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (true) {
    const auto p = texto.find(sep, inicio);
    // Empty pieces are kept: "a  b" with two blanks gives "a", "" and "b", which lets the wrapping
    // put both blanks back. An empty text gives one empty piece, so an empty paragraph still
    // becomes a line.
    if (p == std::string_view::npos) {
      r.emplace_back(texto.substr(inicio));
      return r;
    }
    r.emplace_back(texto.substr(inicio, p - inicio));
    inicio = p + 1;
  }
}

// A word cut into pieces of at most n printed characters.
std::vector<std::string> Cortar(const std::string& palavra, std::size_t n) {
  std::vector<std::string> r;
  std::string atual;
  std::size_t largura = 0;
  std::size_t i = 0;
  while (i < palavra.size()) {
    const std::size_t tag = TamanhoTag(palavra, i);
    if (tag > 0) {
      atual += palavra.substr(i, tag);
      i += tag;
      continue;
    }
    std::size_t bytes = 1;
    while (i + bytes < palavra.size() && (static_cast<unsigned char>(palavra[i + bytes]) & 0xC0) == 0x80) ++bytes;
    // The cut waits for the next character, so a tag right after the last one that fits stays in
    // the same piece. With n = 2, "<n>abcd</n>" becomes "<n>ab" and "cd</n>".
    if (largura == n) {
      r.push_back(atual);
      atual.clear();
      largura = 0;
    }
    atual += palavra.substr(i, bytes);
    ++largura;
    i += bytes;
  }
  r.push_back(atual);
  return r;
}

}  // namespace

std::size_t LarguraVisivel(std::string_view texto) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t tag = TamanhoTag(texto, i);
    if (tag > 0) {
      i += tag;
      continue;
    }
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) ++n;
    ++i;
  }
  return n;
}

std::vector<std::string> Linhas(std::string_view texto) {
  std::vector<std::string> r;
  std::string atual;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the line.
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') continue;
    if (texto[i] == '\n') {
      r.push_back(atual);
      atual.clear();
    } else {
      atual += texto[i];
    }
  }
  r.push_back(atual);
  return r;
}

std::string QuebrarLinhas(std::string_view texto, int n) {
  if (n < 1) n = 1;
  const auto limite = static_cast<std::size_t>(n);
  std::vector<std::string> saida;
  for (const std::string& paragrafo : Linhas(texto)) {
    std::string linha;
    // Tells a line not yet begun from one that began with an empty word; testing linha.empty()
    // instead would lose leading blanks.
    bool vazia = true;
    for (const std::string& palavra : Dividir(paragrafo, ' ')) {
      const std::size_t largura = LarguraVisivel(palavra);
      if (vazia) {
        linha = palavra;
        vazia = false;
      } else if (LarguraVisivel(linha) + 1 + largura <= limite) {
        linha += " " + palavra;
        continue;
      } else {
        saida.push_back(linha);
        linha = palavra;
      }
      // The last piece stays open so that following words can join it. With a limit of 5, "abcdef
      // gh" gives "abcde" and "f gh".
      if (LarguraVisivel(linha) > limite) {
        auto partes = Cortar(linha, limite);
        for (std::size_t k = 0; k + 1 < partes.size(); ++k) saida.push_back(partes[k]);
        linha = partes.back();
      }
    }
    saida.push_back(linha);
  }
  std::string r;
  for (std::size_t i = 0; i < saida.size(); ++i) {
    if (i > 0) r += "\r\n";
    r += saida[i];
  }
  return r;
}

std::string Centralizar(std::string_view texto, int n, char preenchimento) {
  const long long l = static_cast<long long>(ContarCaracteres(texto));
  const long long falta = n - l;
  // A text that already fills the width is returned whole, not cut.
  if (falta <= 0) return std::string(texto);
  const auto esquerda = static_cast<std::size_t>(falta / 2);
  const auto direita = static_cast<std::size_t>(falta - falta / 2);
  return std::string(esquerda, preenchimento) + std::string(texto) +
         std::string(direita, preenchimento);
}

std::string Zeros(long long valor, int n) {
  // The sign is not counted among the n figures: -7 with n = 3 gives "-007". A longer number keeps
  // all its figures.
  std::string s = std::to_string(valor < 0 ? -valor : valor);
  if (static_cast<int>(s.size()) < n) s.insert(0, static_cast<std::size_t>(n) - s.size(), '0');
  return valor < 0 ? "-" + s : s;
}

}  // namespace fiscal
