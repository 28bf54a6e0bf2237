#include "app/core/pickers/picture_window.h"

#include <fstream>
#include <iterator>

namespace app {

bool TVisualizaImagem::CarregaArquivo(const std::string& arquivo) {
  foto.clear();
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return false;
  foto.assign(std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>());
  return !entrada.bad();
}

void TVisualizaImagem::Executar() {
  transparencia = false;
  TDialogRequest pedido;
  pedido.Form = kFormImagem;
  pedido.Texts = {titulo};
  pedido.Model = this;
  Dialogs().Show(pedido);
}

}  // namespace app
