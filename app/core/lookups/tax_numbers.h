// Tax numbers, typed values and payment means as the sale screen and the
// registers show and check them.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_payment.h"

namespace app {

// An empty document passes; otherwise its digits are checked as a CPF
// (11) or a CNPJ (14). Any other length, and any failure of the check,
// is false.
bool ValidaCPFCNPJ(const std::string& documento);
// 00.000.000/0000-00 and 000.000.000-00.
std::string FormataCNPJ(const std::string& documento);
std::string FormataCPF(const std::string& documento);
// The state registration with the mask of the state.
std::string FormataIE(const std::string& ie, const std::string& uf);
// "Dinheiro", "Cheque", "Cartão de Crédito" ...
std::string DescricaoFormaPagamentoNFe(fiscal::TdocFormaPagamento forma);

std::string ExtraiDigitos(std::string_view texto);
// Digits, commas and points only (true for an empty text).
bool ContemSoValor(std::string_view texto);
// With `duas_casas` (the workstation's "two decimal places" setting) a
// value typed without a comma is read as hundredths: 5 -> 0,05,
// 12 -> 0,12, 1234 -> 12,34. Other values come back unchanged.
std::string AjustaCasasDecimais(const std::string& valor, bool duas_casas);

}  // namespace app
