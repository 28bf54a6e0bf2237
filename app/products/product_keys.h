// The keys of the product screens' fields: upper case, digits only,
// numbers with the decimal comma, and Enter/Up/Down moving through a
// screen's fields in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/forms/form.h"

namespace app {

enum class TTeclasCampo {
  Texto,    // upper case; Enter, Esc and the double quote swallowed
  Digitos,  // digits and backspace
  Numero,   // digits, ",", "-" and backspace; "." made ","
  Livre,    // every character
};

void TeclasDoCampo(TControle& campo, TTeclasCampo tipo);

// Enter and Down move to the next field of the list, Up to the previous
// one; Esc runs `esc`. A field's own Enter handler (set in `enter`) runs
// instead of moving on.
class TNavegacao {
 public:
  TNavegacao(TFormulario& tela, std::vector<std::string> ordem)
      : FTela(tela), FOrdem(std::move(ordem)) {}
  void Ligar(std::function<void()> esc, std::function<bool(int, TShiftState)> atalho = {});
  void Proximo(const std::string& nome, bool voltar = false);
  std::function<void(const std::string& campo)> AoEnter;

 private:
  TFormulario& FTela;
  std::vector<std::string> FOrdem;
};

}  // namespace app
