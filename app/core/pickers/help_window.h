// The help window (`Tfrmajuda`, "Ajuda"): the operator's own help notes,
// kept in "ajuda.rtf" of the working folder. The window opens with the
// file's text (empty when there is none) and writes the text back when
// the operator leaves it.
#pragma once

#include <string>

#include "app/core/dialogs/dialog_service.h"

namespace app {

inline constexpr const char* kFormAjuda = "Tfrmajuda";

class TAjuda : public TDialogModel {
 public:
  explicit TAjuda(std::string pasta_trabalho);

  static constexpr const char* kArquivo = "ajuda.rtf";
  std::string Arquivo() const;

  // Reads the notes into `obs` (empty when the file is missing).
  void Carregar();
  // ESC or "ESC - Voltar": writes `obs` to the file; EInOutError when it
  // cannot be written.
  void Salvar() const;
  // Loads, shows the window, and saves when it closes.
  void Executar();

  std::string obs;

 private:
  std::string pasta_;
};

}  // namespace app
