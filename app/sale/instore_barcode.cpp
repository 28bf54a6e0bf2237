/*
 * Splits a scale label into product code, weight and total by matching its characters, position by
 * position, with the letters of a mask. Under the default mask "2123400012345" gives code "1234"
 * and total 12.34, and weight 0 because the mask has no P.
 */
#include "app/sale/instore_barcode.h"

#include "platform/balc_exception.h"

namespace app {

namespace {

constexpr std::size_t kTamanhoMinimo = 13;

// The label's digits under the mask's run of that letter, read as a whole
// number; 0 when the mask has no such letter.
long long Campo(const std::string& mascara, const std::string& codigo, char letra) {
  const auto inicio = mascara.find(letra);
  if (inicio == std::string::npos) return 0;
  std::size_t quantos = 0;
  // Counts the letter over the whole mask but reads from its first position, so each letter must
  // form one unbroken run.
  for (char c : mascara) quantos += c == letra ? 1 : 0;
  if (inicio + quantos > codigo.size()) throw platform::EBalcException("Codificação inválida!");
  long long valor = 0;
  for (std::size_t i = inicio; i < inicio + quantos; ++i) {
    const char c = codigo[i];
    if (c < '0' || c > '9') throw platform::EBalcException("Codificação inválida!");
    valor = valor * 10 + (c - '0');
  }
  return valor;
}

std::string Texto(const std::string& mascara, const std::string& codigo, char letra) {
  const auto inicio = mascara.find(letra);
  if (inicio == std::string::npos) return "0";
  std::size_t quantos = 0;
  for (char c : mascara) quantos += c == letra ? 1 : 0;
  if (inicio + quantos > codigo.size()) throw platform::EBalcException("Codificação inválida!");
  // Kept as text, so a code's leading zeros survive: "0012" stays "0012".
  return codigo.substr(inicio, quantos);
}

}  // namespace

void TBalcInStore::Desmembrar(const std::string& Codigo) {
  if (Codificacao.size() < kTamanhoMinimo) throw platform::EBalcException("Codificação inválida!");
  // The parameter hides the member of the same name, hence the explicit this.
  this->Codigo = Texto(Codificacao, Codigo, 'C');
  Peso = static_cast<double>(Campo(Codificacao, Codigo, 'P')) / 1000;
  Total = static_cast<double>(Campo(Codificacao, Codigo, 'T')) / 100;
}

}  // namespace app
