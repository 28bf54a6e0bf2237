/*
 * Translates between IBGE state codes and abbreviations by scanning one fixed table, and checks
 * municipality codes against it. The validity test combines the state look-up, the list of
 * exceptions and the computed check digit.
 */
#include "platform/ibge_states.h"

#include <array>
#include <string>

namespace platform {

namespace {

struct Estado {
  int codigo;
  const char* sigla;
};

constexpr std::array<Estado, 27> kEstados{{
    {11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"},
    {21, "MA"}, {22, "PI"}, {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"},
    {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"}, {33, "RJ"}, {35, "SP"}, {41, "PR"},
    {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"}, {53, "DF"},
}};

}  // namespace

std::string SiglaDaUF(int codigo_uf) {
  for (const auto& e : kEstados)
    if (e.codigo == codigo_uf) return e.sigla;
  return {};
}

int CodigoDaUF(std::string_view sigla) {
  for (const auto& e : kEstados)
    if (sigla == e.sigla) return e.codigo;
  return 0;
}

// For "355030" the products are 3, 10, 5, 0, 3, 0; the 10 counts as 1, the sum is 12 and the digit
// is 10 - 2 = 8, as in 3550308.
int DigitoMunicipioIBGE(std::string_view seis_digitos) {
  if (seis_digitos.size() != 6) return -1;
  int soma = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const char c = seis_digitos[i];
    if (c < '0' || c > '9') return -1;
    int produto = (c - '0') * (i % 2 == 0 ? 1 : 2);
    if (produto > 9) produto = produto / 10 + produto % 10;
    soma += produto;
  }
  const int resto = soma % 10;
  return resto == 0 ? 0 : 10 - resto;
}

bool CodigoMunicipioIBGEValido(int codigo) {
  // This range guarantees seven digits, which the substr calls and texto[6] below rely on.
  if (codigo < 1000000 || codigo > 9999999) return false;
  const std::string texto = std::to_string(codigo);
  if (SiglaDaUF(std::stoi(texto.substr(0, 2))).empty()) return false;
  // A municipality whose code breaks the rule owns its first six digits.
  if (kMunicipiosForaDaRegraDoDigito.find("|" + texto.substr(0, 6)) != std::string_view::npos)
    return kMunicipiosForaDaRegraDoDigito.find("|" + texto + "|") != std::string_view::npos;
  return DigitoMunicipioIBGE(texto.substr(0, 6)) == texto[6] - '0';
}

}  // namespace platform
