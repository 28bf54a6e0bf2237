// The pickers of the payment: the plain payment-form picker
// (`Tfrmbuscaforma`, a shortcut letter chooses at once) and the
// instalment-plan picker (`Tfrmbuscapgto`, plans by days, with the box that
// waives the plan's interest).
#pragma once

#include <string>

#include "app/core/pickers/table_picker.h"

namespace app {

class Tdm;

inline constexpr const char* kFormBuscaForma = "Tfrmbuscaforma";
inline constexpr const char* kFormBuscaPgto = "Tfrmbuscapgto";

class TPickerFormaPagamento : public TPickerTabela {
 public:
  // `filtro` over `formas` (an event restriction), empty for none.
  explicit TPickerFormaPagamento(Tdm& Dados, std::string filtro = {});
  bool avista = false;
  // A character typed in the grid: the form of that shortcut (upper-cased)
  // is chosen; none: the row stays, a beep and the alert.
  bool Atalho(char Tecla);
  void Fechar() override;
};

class TPickerPlanos : public TPickerTabela {
 public:
  explicit TPickerPlanos(Tdm& Dados);
  bool consulta = false;
  // `cbjuros` "F2 - Desativar a taxa de juros para o parcelamento".
  bool cbjuros = false;
  void Fechar() override;
};

}  // namespace app
