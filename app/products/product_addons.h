// The add-on link editor `Tfrmcomplprod` ("Editor de complementos"): the
// add-ons of the catalogue `complementos` linked to the current product of
// `tblprod` through `prod3`, one link per add-on.
#pragma once

#include <vector>

#include "app/products/product_context.h"

namespace app {

class Tfrmcomplprod : public TTelaProduto {
 public:
  explicit Tfrmcomplprod(TProdutos& produtos);

  void FormActivate() override;
  void btadicionarClick();
  void btexcluirClick();

 private:
  void Listar();
  int FProduto = 0;
  std::vector<int> FCatalogo;
  std::vector<int> FVinculos;
};

}  // namespace app
