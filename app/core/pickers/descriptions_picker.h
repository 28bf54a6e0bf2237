// The additional descriptions of a product (`Tfrmdescricoes`,
// "Descrições adicionais do produto"): the caller's lines (and, with
// `tipo` 1, their barcodes) copied into an in-memory table the grid
// shows; the answer is the chosen line and its barcode, both empty when
// cancelled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/pickers/table_picker.h"

namespace app {

inline constexpr const char* kFormDescricoes = "Tfrmdescricoes";

namespace detail {
// Holds the in-memory table, made before the picker that works on it.
struct TTabelaDescricoes {
  TTabelaDescricoes();
  ~TTabelaDescricoes();
  TTabelaDescricoes(const TTabelaDescricoes&) = delete;
  TTabelaDescricoes& operator=(const TTabelaDescricoes&) = delete;
  std::unique_ptr<rovida::TROVIDATable> tabela;
};
}  // namespace detail

class TDescricoes : private detail::TTabelaDescricoes, public TPickerTabela {
 public:
  TDescricoes(const std::vector<std::string>& lista, const std::vector<std::string>& barras, int tipo);

  int Tipo() const noexcept { return tipo_; }
  void Ativar() override;
  // `linha` and `barra` from the current row.
  void Confirmar() override;
  void Cancelar() override;

  std::string linha;
  std::string barra;

 private:
  int tipo_;
};

}  // namespace app
