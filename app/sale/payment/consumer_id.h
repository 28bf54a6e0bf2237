// `Tfrmcpfcupom` ("Identificação do consumidor - Nota Gaúcha"): the
// consumer's CPF or CNPJ printed on the fiscal receipt, kept on the sale's
// customer record as typed (punctuation included).
#pragma once

#include <string>

namespace app {

class TPrincipal;

inline constexpr const char* kFormCpfCupom = "Tfrmcpfcupom";

// No numerals, or a valid CPF (11) or CNPJ (14).
bool Documento_Consumidor_Valido(const std::string& Texto);

// Asks until the number is accepted (Esc: none) and stores it in the main
// form's `Venda_cliente.cnpj`; returns it.
std::string Identificar_Consumidor(TPrincipal& Principal, const std::string& CNPJ_CPF);

}  // namespace app
