// Checks of the codes that DF-e fields carry: states, municipalities,
// countries, service-list items, export registrations, drawback acts,
// RECOPI, NVE, SUFRAMA registrations and tax numbers. None of them raises.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_identification.h"

namespace fiscal {

bool ValidarCodigoUF(int codigo);
// Case-sensitive; "EX" names abroad.
bool ValidarUF(std::string_view sigla);
// "YYMM": four digits with the month 01 to 12.
bool ValidarAAMM(std::string_view texto);
bool ValidarMunicipio(int codigo);
// 1 when in the central bank's country list, 0 when outside it but with a
// correct check digit, -1 otherwise.
int ValidarCodigoPais(int codigo);
// Item x 100 + sub-item of the ISSQN service list (1.01 is 101).
bool ValidarListaServicos(int codigo);
bool ValidarNumeroRE(std::string_view texto);
bool ValidarDrawback(std::string_view texto);
bool ValidarRECOPI(std::string_view texto);
bool ValidarNVE(std::string_view texto);
bool ValidarISUF(std::string_view texto);
// Model of a referenced paper invoice: 1, or 1 and 2 from layout 4.00.
bool ValidarModeloNFRef(int modelo, TdocVersaoDF versao);

bool ValidarCNPJ(std::string_view cnpj);
bool ValidarCPF(std::string_view cpf);
// CNPJ when the digits number more than 11, else CPF.
bool ValidarCNPJouCPF(std::string_view documento);
bool ValidarIE(std::string_view ie, std::string_view uf);
bool ValidarGTIN(std::string_view gtin);
bool ValidarPrefixoGTIN(std::string_view gtin);

}  // namespace fiscal
