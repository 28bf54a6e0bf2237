// The 44-digit access key of an electronic fiscal document: composition,
// module-11 check digit, random numeric code, verification, formatting and
// the extractors that take a key apart.
#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace fiscal {

// Builds the key: cUF (2), issue "YYMM", CNPJ or CPF padded to 14, model
// (2), series (3), number (9), emission type (1), then the code with 8
// digits, or the site digit and the code with 7 digits when `site_digit` is
// not -1, and the check digit. A code of 0 is replaced by a random one;
// -1 and codes below it count as 0.
std::string GerarChaveAcesso(int cuf, platform::TDateTime issue, std::string_view cnpj_cpf,
                             int serie, int numero, int tp_emis, int codigo, int modelo = 55,
                             int site_digit = -1);

// A random code of `length` digits (1 to 9) that ValidarCodigoNumerico
// accepts for the document number.
int GerarCodigoNumerico(int numero, int length);

// False when the code equals the document number or, for 7 and 8 digits,
// one of the twenty forbidden codes of that length.
bool ValidarCodigoNumerico(int codigo, int numero, int length);

// Module-11 digit of the 43 digits of the text (non-digits ignored);
// false when there are not exactly 43 digits.
bool CalcularDigitoChave(int& digito, std::string_view text);

// True for 44 digits with the right check digit, a known state, a valid
// year-month and a valid CNPJ or CPF issuer. Never raises.
bool ValidarChave(std::string_view text);

// The digits in groups of four separated by one blank.
std::string FormatarChaveAcesso(std::string_view text);

// A document number as "000.000.123".
std::string FormatarNumeroDocumentoFiscal(std::string_view text);

std::string ExtrairModeloChaveAcesso(std::string_view key);
int ExtrairUFChaveAcesso(std::string_view key);
int ExtrairSerieChaveAcesso(std::string_view key);
int ExtrairCodigoChaveAcesso(std::string_view key);
int ExtrairTipoEmissaoChaveAcesso(std::string_view key);
int ExtrairDigitoChaveAcesso(std::string_view key);
std::string ExtrairCNPJCPFChaveAcesso(std::string_view key);

}  // namespace fiscal
