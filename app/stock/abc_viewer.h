// The ABC curve viewer (`Tfrmabc`, "Curva ABC do estoque"): the rows the
// reports screen left in the local work table `movabc`, in classification
// order, narrowed by class, brand prefix and product-line prefix, each row
// coloured by its class, and the grid exported to a spreadsheet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/forms/form.h"

namespace app {

class Tdm;
class TNavegacao;

// The font colour of a class: green A, blue B, maroon C, the grid's own
// (empty) otherwise.
std::string CorDaCurva(const std::string& Curva);

class Tfrmabc : public TFormulario {
 public:
  explicit Tfrmabc(Tdm& Dados);
  ~Tfrmabc() override;

  TControle& dbgridabc;
  TControle& edtclasse;
  TControle& edtlinha;
  TControle& rgcurva;

  void FormActivate();
  void btaplicarClick();
  void btbuscagrupoClick();
  void btcsvClick();
  // The filter the options make, as the table's filter text; empty for none.
  std::string Filtro() const;
  // The font colour of each row of the grid.
  const std::vector<std::string>& Cores() const noexcept { return FCores; }

 private:
  void Listar();
  Tdm& FDados;
  std::vector<std::string> FCores;
  std::unique_ptr<TNavegacao> FNavegacao;
};

}  // namespace app
