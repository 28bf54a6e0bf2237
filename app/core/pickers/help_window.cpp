/*
 * Keeps the help window's notes in a file of the working folder, converting between RTF on disk
 * and plain text in `obs`. Showing the window loads the file, lets the dialog edit the text
 * through the model and then saves it.
 */
#include "app/core/pickers/help_window.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/pickers/rtf_text.h"
#include "app/core/base/app_errors.h"

namespace app {

TAjuda::TAjuda(std::string pasta_trabalho) : pasta_(std::move(pasta_trabalho)) {}

std::string TAjuda::Arquivo() const { return (std::filesystem::path(pasta_) / kArquivo).string(); }

void TAjuda::Carregar() {
  // Cleared before the file is opened, so a missing file means empty notes, not those of an
  // earlier load.
  obs.clear();
  std::ifstream entrada(Arquivo(), std::ios::binary);
  if (!entrada) return;
  const std::string rtf((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  obs = TextoDeRTF(rtf);
}

void TAjuda::Salvar() const {
  // Written beside and renamed, so that a failed write keeps the old notes.
  const std::string destino = Arquivo();
  const std::string novo = destino + ".novo";
  {
    std::ofstream saida(novo, std::ios::binary | std::ios::trunc);
    saida << RTFDeTexto(obs);
    // Flushing forces buffered text out, so a full disk shows up here, before the rename replaces
    // the old file.
    if (!saida.flush()) throw EInOutError("Não foi possível gravar o arquivo " + destino);
  }
  std::error_code erro;
  std::filesystem::rename(novo, destino, erro);
  if (erro) {
    std::filesystem::remove(novo, erro);
    throw EInOutError("Não foi possível gravar o arquivo " + destino);
  }
}

void TAjuda::Executar() {
  Carregar();
  TDialogRequest pedido;
  pedido.Form = kFormAjuda;
  pedido.Texts = {"Ajuda"};
  pedido.Model = this;
  Dialogs().Show(pedido);
  // The dialog's result is not looked at: the notes are written back however the window was
  // closed.
  Salvar();
}

}  // namespace app
