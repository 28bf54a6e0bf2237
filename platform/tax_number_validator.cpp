#include "platform/tax_number_validator.h"

#include "platform/text_utils.h"

namespace platform {

namespace {

bool TodosIguais(std::string_view d) {
  return d.find_first_not_of(d.front()) == std::string_view::npos;
}

// 11 - (s mod 11), with 0 for remainders 0 and 1.
int DigitoModulo11(std::string_view digitos, int peso_maximo) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == peso_maximo ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

bool DigitosConferem(std::string_view d, int peso_maximo) {
  const std::size_t n = d.size();
  return DigitoModulo11(d.substr(0, n - 2), peso_maximo) == d[n - 2] - '0' &&
         DigitoModulo11(d.substr(0, n - 1), peso_maximo) == d[n - 1] - '0';
}

}  // namespace

std::string ErroCPF(std::string_view cpf) {
  const std::string d = Aparar(cpf);
  if (d.empty()) return "CPF não informado";
  if (d.size() != 11 || !SoDigitos(d)) return "CPF deve ter 11 dígitos. (Apenas números)";
  // CPF digits run weights 2..11 with no wrap.
  if (TodosIguais(d) || !DigitosConferem(d, 11)) return "CPF inválido";
  return {};
}

std::string ErroCNPJ(std::string_view cnpj) {
  const std::string d = Aparar(cnpj);
  if (d.empty()) return "CNPJ não informado";
  if (d.size() != 14 || !SoDigitos(d)) return "CNPJ deve ter 14 dígitos. (Apenas números)";
  if (TodosIguais(d) || !DigitosConferem(d, 9)) return "CNPJ inválido";
  return {};
}

std::string FormatarCPF(std::string_view cpf) {
  const std::string d = SomenteNumeros(cpf);
  if (d.size() != 11) return std::string(cpf);
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

std::string FormatarCNPJ(std::string_view cnpj) {
  const std::string d = SomenteNumeros(cnpj);
  if (d.size() != 14) return std::string(cnpj);
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) +
         "-" + d.substr(12, 2);
}

}  // namespace platform
