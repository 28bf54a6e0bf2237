#include "app/sale/scale_label.h"

#include "app/core/base/app_errors.h"

namespace app {

namespace {

// The label's characters under the run of that letter of the mask (from
// its first occurrence, as many as the mask has); empty when none.
std::string Campo(const std::string& Mascara, const std::string& Codigo, char Letra) {
  const auto inicio = Mascara.find(Letra);
  if (inicio == std::string::npos) return {};
  std::size_t quantos = 0;
  for (char c : Mascara) quantos += c == Letra ? 1 : 0;
  if (inicio + quantos > Codigo.size()) throw EConvertError("Codificação inválida!");
  const std::string campo = Codigo.substr(inicio, quantos);
  if (campo.find_first_not_of("0123456789") != std::string::npos)
    throw EConvertError("Codificação inválida!");
  return campo;
}

double Numero(const std::string& Digitos) { return Digitos.empty() ? 0.0 : std::stod(Digitos); }

}  // namespace

TEtiquetaBalanca TBalcInStore::Desmembrar(const std::string& Codigo) const {
  if (Codificacao.size() < 13) throw EConvertError("Codificação inválida!");
  TEtiquetaBalanca etiqueta;
  etiqueta.Codigo = Campo(Codificacao, Codigo, 'C');
  etiqueta.Peso = Numero(Campo(Codificacao, Codigo, 'P')) / 1000.0;
  etiqueta.Total = Numero(Campo(Codificacao, Codigo, 'T')) / 100.0;
  return etiqueta;
}

}  // namespace app
