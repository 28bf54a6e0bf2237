// `Tfrmbuscacidades`, the municipality picker ("Pesquisa municípios") over
// `tblcidades`: the opener's filter, a search as the operator types (the
// first name that begins with the text, else a full-text filter), and ESC
// that leaves no current row.
#pragma once

#include <string>

#include "app/core/pickers/table_picker.h"

namespace app {

inline constexpr const char* kFormBuscaCidades = "Tfrmbuscacidades";

struct TCidadeEscolhida {
  std::string id, cidade, uf;
};

class TPickerCidades : public TPickerTabela {
 public:
  explicit TPickerCidades(Tdm& dm, std::string filtro = {});

  void Ativar() override;
  void Fechar() override;
  // Letters and the blank, upper-cased; Backspace.
  void Digita(char Tecla);
  void Apaga();
  void DefineBusca(const std::string& Texto);
  const std::string& Busca() const noexcept { return FBusca; }
  // The current row, empty when none.
  TCidadeEscolhida Escolhida() const;

 private:
  std::string FBusca;
};

}  // namespace app
