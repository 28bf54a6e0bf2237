// Money, quantity and boolean texts of screens and printouts, under the
// Brazilian settings (decimal comma, thousands point): 1.234,56. Values
// are rounded by ABNT NBR 5891 before they are formatted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Two places, "###,###,##0.00", right-aligned in exactly 14 characters.
std::string FormataValor(double valor);
// Four or five places; the last 14 characters, not padded.
std::string FormataValor4Decimais(double valor);
std::string FormataValor5Decimais(double valor);
// Three places, "##,###,##0.000", right-aligned in 14; a null value gives
// "         0.000" (with a point).
std::string FormataQtdeVariant(std::optional<double> valor);
// The digits, "-" and "," of the text read with the decimal comma; an
// empty text and a text that does not convert read 0. Never raises.
double TextoParaValor(std::string_view texto);
std::string FormataTextoValor(std::string_view texto);
std::string FormataTextoQtde(std::string_view texto);
std::string FormataTextoValor5Decimais(std::string_view texto);
// Plain decimal text with a point and no thousands separator.
std::string ValorParaSQL(double valor);
bool ContemSoDigitos(std::string_view texto);
// Digits, blanks, commas and points only.
bool ContemSoNumeros(std::string_view texto);
bool NumeroPar(long long numero);
// True exactly when the text in upper case is "TRUE".
bool TextoParaBool(std::string_view texto);

template <typename T>
T SeEntaoSenao(bool condicao, T seSim, T seNao) {
  return condicao ? seSim : seNao;
}

// The EAN-13 check digit of the first 12 characters, which must be digits
// (EConvertError otherwise).
std::string DigitoEAN13(std::string_view codigo);

// The value with `casas` places, thousands points and a decimal comma
// ("1.234,50"), after ABNT rounding; no padding.
std::string FormataNumeroBR(double valor, int casas);

}  // namespace app
