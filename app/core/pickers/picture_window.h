// The picture window (`Tfrmimagem`, "Visualização de imagem"): the caller
// hands it a picture and a caption and shows it modally; the operator can
// switch the picture's transparency (the colour of its bottom-left pixel
// shows the window behind it) and closes it with ENTER or ESC.
#pragma once

#include <string>

#include "app/core/dialogs/dialog_service.h"

namespace app {

inline constexpr const char* kFormImagem = "Tfrmimagem";

class TVisualizaImagem : public TDialogModel {
 public:
  explicit TVisualizaImagem(std::string foto = {}, std::string titulo = "Visualização de imagem")
      : foto(std::move(foto)), titulo(std::move(titulo)) {}

  // The picture's bytes from a file (JPEG, PNG or BMP); false, and no
  // picture, when the file cannot be read.
  bool CarregaArquivo(const std::string& arquivo);
  // "Ativar transparência".
  void AlternaTransparencia() { transparencia = !transparencia; }
  // Shows the window; it keeps no answer.
  void Executar();

  std::string foto;  // the picture's bytes
  std::string titulo;
  bool transparencia = false;
};

}  // namespace app
