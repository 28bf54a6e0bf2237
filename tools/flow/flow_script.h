// A scenario script: one step a line, "#" starts a comment, words
// separated by blanks, strings in double quotes (\" and \\ inside).
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace flow {

struct TPasso {
  int Linha = 0;
  std::string Comando;
  std::vector<std::string> Argumentos;
};

// A line that cannot be read: its number and why.
struct TErroScript {
  int Linha = 0;
  std::string Motivo;
};

// The steps of the text; Erro is set (and the steps before it kept) when a
// line cannot be read.
std::vector<TPasso> LerScript(std::istream& Entrada, TErroScript& Erro);

}  // namespace flow
