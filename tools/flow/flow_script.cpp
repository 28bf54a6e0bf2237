#include "tools/flow/flow_script.h"

namespace flow {

namespace {

// Reads the string that opens at Linha[i] ('"') into Palavra, a backslash
// before a quote or a backslash standing for that character; i ends past
// its closing quote. False when the string does not close.
bool LerTextoEntreAspas(const std::string& Linha, std::size_t& i, std::string& Palavra) {
  ++i;
  while (i < Linha.size()) {
    const char d = Linha[i];
    if (d == '\\' && i + 1 < Linha.size() && (Linha[i + 1] == '"' || Linha[i + 1] == '\\')) {
      Palavra += Linha[i + 1];
      i += 2;
      continue;
    }
    ++i;
    if (d == '"') return true;
    Palavra += d;
  }
  return false;
}

// The words of a line; false with the reason for an unterminated string.
// A word is a run of characters up to a blank; a string in double quotes
// inside it (a whole word, or the value of name="TEXT") may hold blanks.
bool Palavras(const std::string& Linha, std::vector<std::string>& Saida, std::string& Motivo) {
  std::size_t i = 0;
  while (i < Linha.size()) {
    const char c = Linha[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string palavra;
    while (i < Linha.size() && Linha[i] != ' ' && Linha[i] != '\t' && Linha[i] != '\r') {
      if (Linha[i] == '"') {
        if (!LerTextoEntreAspas(Linha, i, palavra)) {
          Motivo = "unterminated string";
          return false;
        }
      } else {
        palavra += Linha[i++];
      }
    }
    Saida.push_back(std::move(palavra));
  }
  return true;
}

}  // namespace

std::vector<TPasso> LerScript(std::istream& Entrada, TErroScript& Erro) {
  std::vector<TPasso> passos;
  std::string linha;
  for (int numero = 1; std::getline(Entrada, linha); ++numero) {
    std::vector<std::string> palavras;
    std::string motivo;
    if (!Palavras(linha, palavras, motivo)) {
      Erro = {numero, motivo};
      return passos;
    }
    if (palavras.empty()) continue;
    TPasso passo{numero, palavras.front(), {palavras.begin() + 1, palavras.end()}};
    passos.push_back(std::move(passo));
  }
  return passos;
}

}  // namespace flow
