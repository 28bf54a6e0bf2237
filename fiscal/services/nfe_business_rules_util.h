// Small comparisons the business-rule files share.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "platform/currency.h"
#include "platform/text_utils.h"

namespace fiscal::regras {

// Money is equal within a tenth of a cent; "positive" is above it.
inline constexpr double kTolerancia = 0.001;
inline constexpr double kMinuto = 1.0 / (24 * 60);

inline bool Vazio(std::string_view texto) { return platform::Aparar(texto).empty(); }
inline std::string Digitos(std::string_view texto) {
  return platform::SomenteNumeros(platform::Aparar(texto));
}
inline bool Positivo(const platform::Currency& valor) { return valor.to_double() > kTolerancia; }
inline bool Difere(double a, double b, double tolerancia = kTolerancia) {
  return std::fabs(a - b) > tolerancia;
}
inline bool IgualSemCaixa(std::string_view a, std::string_view b) {
  return platform::MaiusculasASCII(a) == platform::MaiusculasASCII(b);
}
// The first two digits of a municipality code (its state).
inline int DoisDigitos(int codigo) {
  const std::string texto = std::to_string(codigo);
  return texto.size() >= 2 ? std::stoi(texto.substr(0, 2)) : -1;
}

}  // namespace fiscal::regras
