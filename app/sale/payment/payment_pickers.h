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

// The shortcut letters and the cancel work as in the picker of discounted
// values, without its value column.
class TPickerFormaPagamento : public TPickerFormas {
 public:
  // `filtro` over `formas` (an event restriction), empty for none.
  explicit TPickerFormaPagamento(Tdm& Dados, std::string filtro = {});
  bool avista = false;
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
