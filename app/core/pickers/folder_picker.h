// The folder picker (`Tfrmbuscapasta`, "Seleção de pasta"): a tree of the
// computer's folders that opens at `pasta_selecionada` when the caller set
// one; the answer is the folder chosen, empty when cancelled. The program
// keeps one and reuses it, so the last folder chosen is where it opens
// next unless the caller says otherwise.
#pragma once

#include <string>
#include <vector>

#include "app/core/dialogs/dialog_service.h"

namespace app {

inline constexpr const char* kFormBuscaPasta = "Tfrmbuscapasta";

class TBuscaPasta : public TDialogModel {
 public:
  // `raiz`: the top of the tree ("/" by default).
  explicit TBuscaPasta(std::string raiz = "/");

  const std::string& Raiz() const noexcept { return raiz_; }
  // On activation: the tree opens at `pasta_selecionada` when it is an
  // existing folder under the root, otherwise at the root.
  void Ativar();
  // The folders the tree shows under a folder, sorted by name (hidden
  // ones, those starting with ".", left out unless the current folder is
  // inside one); empty when it cannot be read.
  std::vector<std::string> Subpastas(const std::string& pasta) const;
  // Whether the tree can open the folder (it holds a folder it shows).
  bool TemSubpastas(const std::string& pasta) const;
  // The folders from the root down to the current one, for the tree to
  // open.
  std::vector<std::string> Caminho() const;
  // The folder the operator stands on.
  void Seleciona(const std::string& pasta) { atual_ = pasta; }
  const std::string& Atual() const noexcept { return atual_; }
  void Confirmar() { pasta_selecionada = atual_; }
  void Cancelar() { pasta_selecionada.clear(); }

  // Shows the picker; the chosen folder, empty when cancelled.
  std::string Executar();

  std::string pasta_selecionada;

 private:
  std::string raiz_;
  std::string atual_;
};

}  // namespace app
