#include "platform/state_registration_validator.h"

#include <initializer_list>
#include <vector>

#include "platform/ibge_states.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

// Digits of the text as numbers.
std::vector<int> Digitos(std::string_view texto) {
  std::vector<int> d;
  for (char c : texto) d.push_back(c - '0');
  return d;
}

// Sum of d[i] * pesos[i] for the first pesos.size() digits.
int SomaPonderada(const std::vector<int>& d, std::initializer_list<int> pesos) {
  int soma = 0;
  std::size_t i = 0;
  for (int p : pesos) soma += d[i++] * p;
  return soma;
}

// Weights n+1, n, ..., 2 for n digits (the usual module 11 run).
int SomaDecrescente(const std::vector<int>& d, std::size_t n) {
  int soma = 0;
  for (std::size_t i = 0; i < n; ++i) soma += d[i] * static_cast<int>(n + 1 - i);
  return soma;
}

// 11 - (s mod 11), with 0 for remainders 0 and 1.
int Modulo11(int soma) {
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

bool ValidaSP(const std::string& ie) {
  if (!ie.empty() && ie[0] == 'P') {
    const std::string resto = ie.substr(1);
    if (resto.size() != 12 || !SoDigitos(resto)) return false;
    const auto d = Digitos(resto);
    return SomaPonderada(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == d[8];
  }
  if (ie.size() != 12 || !SoDigitos(ie)) return false;
  const auto d = Digitos(ie);
  return SomaPonderada(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == d[8] &&
         SomaPonderada(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == d[11];
}

bool ValidaMG(const std::vector<int>& d) {
  if (d.size() != 13) return false;
  // First digit: a 0 is put after the municipality code and the digits of
  // the products by 1, 2, 1, 2... are added.
  std::vector<int> com_zero(d.begin(), d.begin() + 3);
  com_zero.push_back(0);
  com_zero.insert(com_zero.end(), d.begin() + 3, d.begin() + 11);
  int soma = 0;
  for (std::size_t i = 0; i < com_zero.size(); ++i) {
    const int p = com_zero[i] * (i % 2 == 0 ? 1 : 2);
    soma += p / 10 + p % 10;
  }
  const int dv1 = (10 - soma % 10) % 10;
  if (dv1 != d[11]) return false;
  return Modulo11(SomaPonderada(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

bool ValidaBA(const std::vector<int>& d) {
  if (d.size() != 8 && d.size() != 9) return false;
  const std::size_t base = d.size() - 2;  // digits before the two check digits
  const int escolha = d.size() == 8 ? d[0] : d[1];
  const bool mod10 = !(escolha == 6 || escolha == 7 || escolha == 9);
  auto digito = [mod10](int soma) {
    if (mod10) return (10 - soma % 10) % 10;
    return Modulo11(soma);
  };
  // The second check digit is computed first, over the base digits.
  const int dv2 = digito(SomaDecrescente(d, base));
  if (dv2 != d[base + 1]) return false;
  std::vector<int> com_dv2(d.begin(), d.begin() + static_cast<long>(base));
  com_dv2.push_back(dv2);
  return digito(SomaDecrescente(com_dv2, base + 1)) == d[base];
}

bool ValidaDF(const std::vector<int>& d) {
  if (d.size() != 13 || d[0] != 0 || d[1] != 7) return false;
  return Modulo11(SomaPonderada(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[11] &&
         Modulo11(SomaPonderada(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

bool ValidaPorRegra(const std::string& ie, const std::string& uf, bool& conhecida) {
  conhecida = true;
  if (uf == "SP") return ValidaSP(ie);
  if (!SoDigitos(ie)) return false;
  const auto d = Digitos(ie);
  if (uf == "MG") return ValidaMG(d);
  if (uf == "BA") return ValidaBA(d);
  if (uf == "DF") return ValidaDF(d);
  if (uf == "RJ") return d.size() == 8 && Modulo11(SomaPonderada(d, {2, 7, 6, 5, 4, 3, 2})) == d[7];
  if (uf == "PR")
    return d.size() == 10 && Modulo11(SomaPonderada(d, {3, 2, 7, 6, 5, 4, 3, 2})) == d[8] &&
           Modulo11(SomaPonderada(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == d[9];
  if (uf == "RS")
    return d.size() == 10 && Modulo11(SomaPonderada(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[9];
  if (uf == "SC" || uf == "ES" || uf == "CE" || uf == "PB" || uf == "PI" || uf == "SE")
    return d.size() == 9 && Modulo11(SomaDecrescente(d, 8)) == d[8];
  conhecida = false;
  return d.size() >= 2 && d.size() <= 14;
}

}  // namespace

bool RegraIEConhecida(std::string_view uf) {
  static constexpr std::string_view kConhecidas[] = {"BA", "CE", "DF", "ES", "MG", "PB", "PI",
                                                     "PR", "RJ", "RS", "SC", "SE", "SP"};
  for (auto s : kConhecidas)
    if (uf == s) return true;
  return false;
}

std::string ErroInscricaoEstadual(std::string_view ie, std::string_view uf) {
  const std::string texto = MaiusculasASCII(Aparar(ie));
  if (texto.empty()) return "Inscrição Estadual não informada";
  if (texto == "ISENTO") return {};
  const std::string estado = MaiusculasASCII(Aparar(uf));
  if (CodigoDaUF(estado) == 0) return "UF inválida: " + estado;
  bool conhecida = false;
  if (!ValidaPorRegra(texto, estado, conhecida))
    return "Inscrição Estadual inválida para " + estado;
  return {};
}

}  // namespace platform
