// Small conversions the build of an NFC-e shares between its files.
#pragma once

#include <string>

#include "platform/currency.h"
#include "platform/rounding.h"

namespace app {

inline platform::Currency MoedaNFCe(double valor) { return platform::Currency::from_double(valor); }
inline double RoundNFCe(double valor, int casas) { return platform::RoundABNT(valor, casas); }

// The characters 0 to 9 of a text, in order.
inline std::string ParteNumericaNFCe(const std::string& texto) {
  std::string digitos;
  for (char c : texto)
    if (c >= '0' && c <= '9') digitos += c;
  return digitos;
}

// A CST text read as an integer and written with two places ("1" gives
// "01"); a text that is no number is given back as it is, for the code
// conversion to refuse.
inline std::string CstDuasCasasNFCe(const std::string& texto) {
  if (texto.empty() || ParteNumericaNFCe(texto) != texto || texto.size() > 2) return texto;
  return texto.size() == 1 ? "0" + texto : texto;
}

}  // namespace app
