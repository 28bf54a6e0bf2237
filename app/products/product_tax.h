// The tax data screen `Tfrmdadosprod` ("Dados complementares do
// produto"): the current product's rows of `prod6` (ICMS, PIS/COFINS,
// CFOP, retained ICMS-ST, benefit code, fuel code) and `prod9` (the tax
// reform's IS, IBS and CBS). It can write the ICMS and PIS/COFINS data to
// every product of `tblprod` at once (right 110), copy another product's
// tax data onto the screen, and fill the fuel code, the benefit code and
// the retained ICMS-ST from look-ups.
#pragma once

#include <string>
#include <vector>

#include "app/products/product_context.h"

namespace app {

class Tfrmdadosprod : public TTelaProduto {
 public:
  explicit Tfrmdadosprod(TProdutos& produtos);

  bool novo_reforma_tributaria = false;

  void FormActivate() override;
  void btsalvarClick();
  void btclonartribClick();
  void btanpClick();
  void btcbenefClick();
  void btstretidoClick();
  // A line of the benefit-code answer, or of the retained ICMS-ST answer.
  void AplicarCBenef(const std::string& linha);
  void AplicarSTRetido(const std::string& linha);

  // The `prod6` fields and their columns; the `prod9` ones.
  struct TCampo {
    const char* coluna;
    const char* rotulo;
    bool numero;
  };
  static const std::vector<TCampo>& Campos6();
  static const std::vector<TCampo>& Campos9();
  static std::string NomeDoCampo(const char* coluna);

 private:
  void Preencher6(int codigo);
  void GravarTributacaoProduto(int codigo);
  TParametrosSQL Valores6(int codigo);
  int FCodigo = 0;
};

}  // namespace app
