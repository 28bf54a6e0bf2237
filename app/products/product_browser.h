// The product browser `Tfrmprod` ("Cadastro de Produtos"): the products
// that are not deleted, found as the operator types (the start of a
// description, barcode or reference, else every word), in four orders; and
// what acts on the product under the cursor: the register (new, change,
// clone), soft deletion, deactivation, the production printer, pictures,
// add-ons, kits and packs, tax data, the movement history, the filter,
// the stock listing and the export of the grid. Its search state is the
// filter, index and position of the shared `tblprod`.
#pragma once

#include <string>
#include <vector>

#include "app/products/product_context.h"

namespace app {

class Tfrmprod : public TTelaProduto {
 public:
  explicit Tfrmprod(TProdutos& produtos);

  bool entrou = false;

  void FormActivate() override;
  void FecharPeloUsuario() override { Close(mrCancel); }

  // The search text changed; the ordering chosen (0 "F8 - Referência",
  // 1 "F9 - Descrição", 2 "F10 - Grupo", 3 "NCM").
  void edtbuscaChange();
  void Ordenar(int ordem);

  void btnovoClick();
  void btalterarClick();
  void btclonarClick();
  void btapagarClick();
  void btativarClick();
  void btassociarClick();
  void btkitClick();
  void btembalagemClick();
  void btdadostributariosClick();
  void btfiltragemClick();
  void bthistoricoClick();
  void btlistagemClick();
  void btexportarClick();
  void btetiquetasClick();
  void btcomplementosClick();
  void btnovaimagemClick();
  void btverimagemClick();
  void btapagarimagemClick();
  void btapagarcomplementoClick();
  void btalterarpromocaoClick();
  void btapagarpromocaoClick();

  // The grid shows the rows around the current product.
  void Mostrar();
  // The stock listing's two totals under the filter of `tblprod`.
  std::pair<double, double> TotaisEstoque();

  static constexpr int kLinhasVisiveis = 25;
  // Which rows of the grid are deactivated products (drawn grey).
  std::vector<bool> LinhasDesativadas;

 private:
  void Pesquisar(const std::string& texto);
  void MostrarDetalhes();
  // The controls of the lower page chosen.
  void MostrarPagina();
  void MostrarPromocoes();
  bool Desativado();
  TControle& C(const char* nome) { return (*this)[nome]; }
  std::vector<std::string> FImagens;
  std::vector<int> FPromocoes;
};

}  // namespace app
