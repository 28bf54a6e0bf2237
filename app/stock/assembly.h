// Assembly and dismantling (`Tfrmmanufatura`, "MANUFATURA / DESMONTE"):
// the items listed on the sale screen leave the stock and the chosen
// product enters it, or the reverse; packs move as their base product.
// Stock and the `manufatura`/`manufatura1` record in one transaction.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/forms/form.h"

namespace app {

class Tfrmprinc;
class TNavegacao;

class Tfrmmanufatura : public TFormulario {
 public:
  explicit Tfrmmanufatura(Tfrmprinc& Tela);
  ~Tfrmmanufatura() override;

  TControle& edtref;
  TControle& edtqtde;
  TControle& dbgridprod;
  std::string codigo_produto;

  void FormActivate();
  void edtrefEnter();
  void btbuscaprodClick();
  void btokClick();
  void btdesmontarClick();
  // Mode 0 assembles, 1 dismantles.
  void Lancar_Manufatura(int Modo);

 private:
  void Escolhido(bool Quantidade);
  void Executar(int Modo, const char* Pergunta);
  Tfrmprinc& FTela;
  std::unique_ptr<TNavegacao> FNavegacao;
};

// The sale screen's "Realizar a manufatura dos ítens selecionados".
void btmanufaturaClick(Tfrmprinc& Tela, const std::function<void(TFormulario&)>& Mostrar);

}  // namespace app
