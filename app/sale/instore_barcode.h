// The in-store barcode of scale labels: a 13-digit label laid out by a
// mask ("2CCCC00TTTTTDV": C product code, P weight in grams, T total in
// cents, DV the check digit) split into its code, weight and total.
#pragma once

#include <string>

namespace app {

class TBalcInStore {
 public:
  std::string Codificacao = "2CCCC00TTTTTDV";

  // Splits the label by the mask. A mask shorter than 13 characters, or a
  // label too short for it, raises EBalcException "Codificação inválida!";
  // letters absent from the mask give 0.
  void Desmembrar(const std::string& Codigo);

  std::string Codigo;  // the product's code on the label
  double Peso = 0;     // kilograms
  double Total = 0;    // reais
};

}  // namespace app
