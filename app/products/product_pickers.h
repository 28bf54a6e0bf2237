// The pickers of the product screens: the product groups
// (`Tfrmbuscalinhas`), the production printers (`Tfrmimpressoras`), the
// products for kits and packs (`Tfrmbuscaprodutos`, over `tblprodutos`) and
// the ANP codes (`Tfrmbuscaanp`).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/core/pickers/table_picker.h"
#include "app/products/product_context.h"

namespace app {

// The chosen group, empty when left with ESC.
std::string SelecionaLinha(TProdutos& produtos);
// The chosen printer's code and name; none when cancelled.
std::optional<std::pair<int, std::string>> Selecionar_Impressora(TProdutos& produtos);

// `Tfrmbuscaprodutos` ("Pesquisa no cadastro de produtos"): confirming
// leaves the product current in `tblprodutos`, ESC filters it on no row.
class TPickerBuscaProdutos : public TPickerTabela {
 public:
  explicit TPickerBuscaProdutos(TProdutos& produtos);
  void Ativar() override;
  // 0 "F8 - Descrição", 1 "F7 - Referência", 2 "F9 - Marca / Fabricante".
  void MudaOrdem(int ordem);
  void DefineBusca(const std::string& texto);
  const std::string& Busca() const noexcept { return FBusca; }

 private:
  int FOrdem = 0;
  std::string FBusca;
};

// `Tfrmbuscaanp` ("Tabela ANP"): the chosen code, empty when cancelled.
class TPickerANP : public TPickerTabela {
 public:
  explicit TPickerANP(TProdutos& produtos);
  void Ativar() override;
  void DefineBusca(const std::string& texto);

 private:
  std::string FBusca;
};

// The product picker's answer: the code of the product current in
// `tblprodutos` after it closed, none after ESC.
std::optional<int> BuscarProduto(TProdutos& produtos);
std::string BuscarANP(TProdutos& produtos);

}  // namespace app
