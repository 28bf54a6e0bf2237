// CPF and CNPJ (numeric) check digits and display masks.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Empty when the text is 11 digits with correct check digits and not one
// digit repeated; otherwise the message.
std::string ErroCPF(std::string_view cpf);

// Empty when the text is 14 digits with correct check digits and not one
// digit repeated; otherwise the message.
std::string ErroCNPJ(std::string_view cnpj);

// "000.000.000-00" and "00.000.000/0000-00" of the digits of the text;
// a text without the right number of digits is returned unchanged.
std::string FormatarCPF(std::string_view cpf);
std::string FormatarCNPJ(std::string_view cnpj);

}  // namespace platform
