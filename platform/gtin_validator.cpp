#include "platform/gtin_validator.h"

#include "platform/text_utils.h"

namespace platform {

namespace {

bool TamanhoGTIN(std::size_t n) { return n == 8 || n == 12 || n == 13 || n == 14; }

const char kMsgTamanho[] = "GTIN deve ter 8, 12, 13 ou 14 dígitos. (Apenas números)";

}  // namespace

int DigitoGTIN(std::string_view sem_digito) {
  if (!SoDigitos(sem_digito)) return -1;
  int soma = 0;
  int peso = 3;
  for (auto it = sem_digito.rbegin(); it != sem_digito.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 3 ? 1 : 3;
  }
  return (10 - soma % 10) % 10;
}

std::string ErroGTIN(std::string_view gtin) {
  const std::string texto = Aparar(gtin);
  if (texto.empty()) return "GTIN não informado";
  if (!SoDigitos(texto) || !TamanhoGTIN(texto.size())) return kMsgTamanho;
  const int digito = DigitoGTIN(std::string_view(texto).substr(0, texto.size() - 1));
  if (digito != texto.back() - '0') return "Dígito verificador do GTIN inválido";
  return {};
}

std::string ErroPrefixoGTIN(std::string_view gtin) {
  const std::string texto = Aparar(gtin);
  if (texto.empty()) return "GTIN não informado";
  if (!SoDigitos(texto) || !TamanhoGTIN(texto.size())) return kMsgTamanho;
  const char kMsg[] = "Prefixo do GTIN inválido";
  if (texto.size() == 8) {
    // GTIN-8 prefixes 0 and 2 are for restricted circulation.
    return texto[0] == '0' || texto[0] == '2' ? kMsg : "";
  }
  // The GS1 prefix is read from the 13-digit form: a GTIN-12 gains a
  // leading zero, a GTIN-14 loses its indicator digit.
  std::string treze = texto.size() == 12 ? "0" + texto
                      : texto.size() == 14 ? texto.substr(1)
                                           : texto;
  const int prefixo = std::stoi(treze.substr(0, 3));
  const bool recusado =
      (prefixo >= 20 && prefixo <= 29) ||    // restricted circulation
      (prefixo >= 40 && prefixo <= 59) ||    // restricted circulation, coupons
      (prefixo >= 140 && prefixo <= 199) ||  // unassigned
      (prefixo >= 200 && prefixo <= 299) ||  // restricted circulation (in-store)
      (prefixo >= 980);                      // refund receipts, coupons
  return recusado ? kMsg : "";
}

}  // namespace platform
