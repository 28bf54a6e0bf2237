// The in-store barcode of a scale label (`TBalcInStore`): the mask says
// where the label carries the product code (C), the weight in grams (P)
// and the total in cents (T); "2CCCC00TTTTTDV" is the seeded one.
#pragma once

#include <string>

namespace app {

struct TEtiquetaBalanca {
  std::string Codigo;  // the label's product code characters, empty when the mask has no C
  double Peso = 0;     // kilograms
  double Total = 0;    // reais
};

class TBalcInStore {
 public:
  std::string Codificacao = "2CCCC00TTTTTDV";
  // Splits a label by the mask; EConvertError "Codificação inválida!"
  // when the mask is shorter than 13 characters, and when a field of the
  // label is not digits.
  TEtiquetaBalanca Desmembrar(const std::string& Codigo) const;
};

}  // namespace app
