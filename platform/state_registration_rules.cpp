#include "platform/state_registration_rules.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/text_utils.h"

namespace platform {

namespace {

using Digitos = std::vector<int>;

Digitos ParaDigitos(std::string_view texto) {
  Digitos d;
  for (char c : texto) d.push_back(c - '0');
  return d;
}

// Sum of d[inicio + i] * pesos[i].
int Soma(const Digitos& d, std::initializer_list<int> pesos, std::size_t inicio = 0) {
  int soma = 0;
  for (int p : pesos) soma += d[inicio++] * p;
  return soma;
}

// Weights n+1, n, ..., 2 over the first n digits (the usual module 11 run).
int SomaDecrescente(const Digitos& d, std::size_t n) {
  int soma = 0;
  for (std::size_t i = 0; i < n; ++i) soma += d[i] * static_cast<int>(n + 1 - i);
  return soma;
}

// 11 - (s mod 11), with 0 for the remainders 0 and 1.
int Modulo11(int soma) {
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// 11 - (s mod 11), less 10 when that is 10 or 11 (PE before e-Fisco, RO).
int Modulo11MenosDez(int soma) {
  const int dv = 11 - soma % 11;
  return dv > 9 ? dv - 10 : dv;
}

// Value of the digits d[inicio .. inicio + n).
long Numero(const Digitos& d, std::size_t inicio, std::size_t n) {
  long v = 0;
  for (std::size_t i = inicio; i < inicio + n; ++i) v = v * 10 + d[i];
  return v;
}

bool ComecaCom(const Digitos& d, std::initializer_list<int> prefixos) {
  const long dois = Numero(d, 0, 2);
  for (int p : prefixos)
    if (dois == p) return true;
  return false;
}

// Nine digits whose last one is module 11 of the weights 9..2 (CE, ES, PB,
// PI, SC, SE and, with their prefixes, MA, MS, PA).
bool NoveDigitosModulo11(const Digitos& d) {
  return d.size() == 9 && Modulo11(SomaDecrescente(d, 8)) == d[8];
}

// Thirteen digits with two module 11 check digits over the weights
// 4,3,2,9..2 and 5,4,3,2,9..2 (AC, DF).
bool TrezeDigitosDoisDV(const Digitos& d) {
  return d.size() == 13 &&
         Modulo11(Soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[11] &&
         Modulo11(Soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

bool ValidaAC(const Digitos& d) { return TrezeDigitosDoisDV(d) && ComecaCom(d, {1}); }

bool ValidaDF(const Digitos& d) { return TrezeDigitosDoisDV(d) && ComecaCom(d, {7}); }

// 24 X NNNNN D, X the company type: 0 normal, 3 rural producer, 5
// substitute, 7 itinerant micro-company, 8 micro-company.
bool ValidaAL(const Digitos& d) {
  if (d.size() != 9 || !ComecaCom(d, {24})) return false;
  const int tipo = d[2];
  if (tipo != 0 && tipo != 3 && tipo != 5 && tipo != 7 && tipo != 8) return false;
  const int dv = SomaDecrescente(d, 8) * 10 % 11;
  return (dv == 10 ? 0 : dv) == d[8];
}

// 03 + 6 digits + check digit; a constant and the digit for a remainder of
// 0 depend on the number's range.
bool ValidaAP(const Digitos& d) {
  if (d.size() != 9 || !ComecaCom(d, {3})) return false;
  const long numero = Numero(d, 0, 8);
  int p = 0, dv_resto_zero = 0;
  if (numero <= 3017000) {
    p = 5;
  } else if (numero <= 3019022) {
    p = 9;
    dv_resto_zero = 1;
  }
  int dv = 11 - (p + SomaDecrescente(d, 8)) % 11;
  if (dv == 10) dv = 0;
  if (dv == 11) dv = dv_resto_zero;
  return dv == d[8];
}

bool ValidaAM(const Digitos& d) {
  if (d.size() != 9) return false;
  const int soma = SomaDecrescente(d, 8);
  const int dv = soma < 11 ? 11 - soma : Modulo11(soma);
  return dv == d[8];
}

// Eight or nine digits, two check digits, the second computed first. The
// first digit (second, for nine) picks module 10 or module 11.
bool ValidaBA(const Digitos& d) {
  if (d.size() != 8 && d.size() != 9) return false;
  const std::size_t base = d.size() - 2;
  const int escolha = d.size() == 8 ? d[0] : d[1];
  const bool mod10 = !(escolha == 6 || escolha == 7 || escolha == 9);
  auto digito = [mod10](int soma) { return mod10 ? (10 - soma % 10) % 10 : Modulo11(soma); };
  const int dv2 = digito(SomaDecrescente(d, base));
  if (dv2 != d[base + 1]) return false;
  Digitos com_dv2(d.begin(), d.begin() + static_cast<long>(base));
  com_dv2.push_back(dv2);
  return digito(SomaDecrescente(com_dv2, base + 1)) == d[base];
}

// 10, 11 or 15 (20 to 29 in the newer series) + 6 digits + check digit; a
// remainder of 1 gives 1 only within 10103105..10119997. 11094402 takes 0
// or 1.
bool ValidaGO(const Digitos& d) {
  if (d.size() != 9) return false;
  const long dois = Numero(d, 0, 2);
  if (dois != 10 && dois != 11 && dois != 15 && (dois < 20 || dois > 29)) return false;
  const long numero = Numero(d, 0, 8);
  if (numero == 11094402) return d[8] == 0 || d[8] == 1;
  const int r = SomaDecrescente(d, 8) % 11;
  int dv = 11 - r;
  if (r == 0) dv = 0;
  if (r == 1) dv = numero >= 10103105 && numero <= 10119997 ? 1 : 0;
  return dv == d[8];
}

bool ValidaMA(const Digitos& d) { return NoveDigitosModulo11(d) && ComecaCom(d, {12}); }

bool ValidaMS(const Digitos& d) { return NoveDigitosModulo11(d) && ComecaCom(d, {28, 50}); }

bool ValidaPA(const Digitos& d) {
  return NoveDigitosModulo11(d) && ComecaCom(d, {15, 75, 76, 77, 78, 79});
}

// Eleven digits; shorter registrations are the same number without its
// leading zeros.
bool ValidaMT(const Digitos& digitos) {
  if (digitos.size() < 9 || digitos.size() > 11) return false;
  Digitos d(11 - digitos.size(), 0);
  d.insert(d.end(), digitos.begin(), digitos.end());
  return Modulo11(Soma(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[10];
}

// Municipality (3), company (6), order (2), check digits (2). The first is
// module 10 over the digits with a 0 put after the municipality, each
// product by 1, 2, 1, 2... counting as the sum of its digits.
bool ValidaMG(const Digitos& d) {
  if (d.size() != 13) return false;
  Digitos com_zero(d.begin(), d.begin() + 3);
  com_zero.push_back(0);
  com_zero.insert(com_zero.end(), d.begin() + 3, d.begin() + 11);
  int soma = 0;
  for (std::size_t i = 0; i < com_zero.size(); ++i) {
    const int p = com_zero[i] * (i % 2 == 0 ? 1 : 2);
    soma += p / 10 + p % 10;
  }
  if ((10 - soma % 10) % 10 != d[11]) return false;
  return Modulo11(Soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

// e-Fisco: 7 digits and two module 11 check digits. The older CACEPE form:
// 13 digits and one check digit over the weights 5..1, 9..2.
bool ValidaPE(const Digitos& d) {
  if (d.size() == 9)
    return Modulo11(SomaDecrescente(d, 7)) == d[7] && Modulo11(SomaDecrescente(d, 8)) == d[8];
  return d.size() == 14 &&
         Modulo11MenosDez(Soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == d[13];
}

bool ValidaPR(const Digitos& d) {
  return d.size() == 10 && Modulo11(Soma(d, {3, 2, 7, 6, 5, 4, 3, 2})) == d[8] &&
         Modulo11(Soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == d[9];
}

bool ValidaRJ(const Digitos& d) {
  return d.size() == 8 && Modulo11(Soma(d, {2, 7, 6, 5, 4, 3, 2})) == d[7];
}

// 20 + 6 or 7 digits + check digit: (sum x 10) mod 11, 10 giving 0.
bool ValidaRN(const Digitos& d) {
  if ((d.size() != 9 && d.size() != 10) || !ComecaCom(d, {20})) return false;
  const int dv = SomaDecrescente(d, d.size() - 1) * 10 % 11;
  return (dv == 10 ? 0 : dv) == d.back();
}

bool ValidaRS(const Digitos& d) {
  return d.size() == 10 && Modulo11(Soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[9];
}

// Since August 2000: 13 digits and a check digit. Before: municipality (3),
// company (5) and a check digit over the company digits only.
bool ValidaRO(const Digitos& d) {
  if (d.size() == 14)
    return Modulo11MenosDez(Soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[13];
  return d.size() == 9 && Modulo11MenosDez(Soma(d, {6, 5, 4, 3, 2}, 3)) == d[8];
}

// 24 + 6 digits + check digit: the digits by 1..8, mod 9.
bool ValidaRR(const Digitos& d) {
  return d.size() == 9 && ComecaCom(d, {24}) &&
         Soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == d[8];
}

// Industry and trade: 12 digits, check digits in the 9th and 12th places.
// Rural producer: "P", 8 digits, check digit, 3 digits.
bool ValidaSP(std::string_view ie) {
  const bool rural = !ie.empty() && ie[0] == 'P';
  if (rural) ie.remove_prefix(1);
  if (ie.size() != 12 || !SoDigitos(ie)) return false;
  const auto d = ParaDigitos(ie);
  if (Soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 != d[8]) return false;
  return rural || Soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == d[11];
}

// Nine digits; the older form has two more, the company type (01, 02, 03
// or 99) in the 3rd and 4th places, left out of the check digit.
bool ValidaTO(const Digitos& d) {
  if (d.size() == 9) return NoveDigitosModulo11(d);
  if (d.size() != 11) return false;
  const long tipo = Numero(d, 2, 2);
  if (tipo != 1 && tipo != 2 && tipo != 3 && tipo != 99) return false;
  Digitos sem_tipo{d[0], d[1]};
  sem_tipo.insert(sem_tipo.end(), d.begin() + 4, d.end());
  return NoveDigitosModulo11(sem_tipo);
}

struct Regra {
  std::string_view uf;
  bool (*valida)(const Digitos&);
};

constexpr Regra kRegras[] = {
    {"AC", ValidaAC},           {"AL", ValidaAL},           {"AP", ValidaAP},
    {"AM", ValidaAM},           {"BA", ValidaBA},           {"CE", NoveDigitosModulo11},
    {"DF", ValidaDF},           {"ES", NoveDigitosModulo11}, {"GO", ValidaGO},
    {"MA", ValidaMA},           {"MT", ValidaMT},      {"MS", ValidaMS},
    {"MG", ValidaMG},           {"PA", ValidaPA},           {"PB", NoveDigitosModulo11},
    {"PR", ValidaPR},           {"PE", ValidaPE},           {"PI", NoveDigitosModulo11},
    {"RJ", ValidaRJ},           {"RN", ValidaRN},           {"RS", ValidaRS},
    {"RO", ValidaRO},           {"RR", ValidaRR},           {"SC", NoveDigitosModulo11},
    {"SE", NoveDigitosModulo11}, {"TO", ValidaTO},
};

}  // namespace

bool InscricaoEstadualConfere(std::string_view ie, std::string_view uf) {
  if (uf == "SP") return ValidaSP(ie);
  if (!SoDigitos(ie)) return false;
  for (const auto& r : kRegras)
    if (r.uf == uf) return r.valida(ParaDigitos(ie));
  return false;
}

}  // namespace platform
