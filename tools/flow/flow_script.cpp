#include "tools/flow/flow_script.h"

namespace flow {

namespace {

// The words of a line; false with the reason for an unterminated string.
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
    if (c == '"') {
      ++i;
      bool fechada = false;
      while (i < Linha.size()) {
        const char d = Linha[i];
        if (d == '\\' && i + 1 < Linha.size() && (Linha[i + 1] == '"' || Linha[i + 1] == '\\')) {
          palavra += Linha[i + 1];
          i += 2;
          continue;
        }
        ++i;
        if (d == '"') {
          fechada = true;
          break;
        }
        palavra += d;
      }
      if (!fechada) {
        Motivo = "unterminated string";
        return false;
      }
    } else {
      while (i < Linha.size() && Linha[i] != ' ' && Linha[i] != '\t' && Linha[i] != '\r')
        palavra += Linha[i++];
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
