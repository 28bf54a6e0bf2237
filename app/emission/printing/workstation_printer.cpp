/*
 * Gives the printing code its access to the workstation: the global data modules, the settings row
 * and the custom escape sets. The module accessors check the global pointers on each call and
 * raise instead of returning null, and the database and component are reached through them.
 * Settings come back as text, so numeric ones pass through the integer parser, which answers bad
 * input with a default.
 */
#include "app/emission/printing/workstation_printer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/shop_query.h"
#include "platform/balc_exception.h"

namespace app {

Tdm& DadosDaImpressao() {
  if (dm == nullptr) throw platform::EBalcException("O módulo de dados não foi criado");
  return *dm;
}

Tdmbalc& AutomacaoDaImpressao() {
  if (dmbalc == nullptr) throw platform::EBalcException("O módulo de automação não foi criado");
  return *dmbalc;
}

platform::TBalcPosPrinter& ComponenteImpressora() {
  return AutomacaoDaImpressao().impressora_esc_pos;
}

// The name is joined into the SQL text because a column name cannot be a bound parameter.
std::string ValorPath(const std::string& coluna) {
  // The column names are the layer's own, never outside text.
  return TConsulta(DadosDaImpressao().dblocal).Texto({"select " + coluna + " from path", {}});
}

int InteiroOuPadrao(const std::string& texto, int padrao) {
  std::size_t i = 0;
  while (i < texto.size() && texto[i] == ' ') ++i;
  const std::string numero = texto.substr(i);
  if (numero.empty()) return padrao;
  errno = 0;
  char* fim = nullptr;
  const long valor = std::strtol(numero.c_str(), &fim, 10);
  // The whole text must be the number: " 12" gives 12, while "12a", "12 " and values beyond int
  // give the default. errno is cleared first because strtol sets it on overflow but does not reset
  // it.
  if (errno != 0 || fim == numero.c_str() || *fim != '\0' || valor < INT_MIN || valor > INT_MAX)
    return padrao;
  // strtol also takes leading blanks and a "+", which are fine.
  return static_cast<int>(valor);
}

std::optional<TEscapesCustom> EscapesCustom(const std::string& codigo) {
  // INT_MIN marks "not a number", so an empty or non-numeric code returns without a query, and 0
  // stays usable as a code.
  constexpr int kNenhum = INT_MIN;
  const int numero = InteiroOuPadrao(codigo, kNenhum);
  if (numero == kNenhum) return std::nullopt;
  TConsulta consulta(DadosDaImpressao().dblocal);
  auto& q = consulta.Abrir({"select * from iescpos where codigo = :codigo",
                            {{"codigo", static_cast<std::int64_t>(numero)}}});
  if (q.Eof()) return std::nullopt;
  auto texto = [&](const char* campo) {
    const auto& f = q.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
  };
  auto inteiro = [&](const char* campo) -> std::optional<int> {
    const auto& f = q.FieldByName(campo);
    if (f.IsNull()) return std::nullopt;
    return f.AsInteger();
  };
  TEscapesCustom e;
  e.inicializar = texto("inicializar");
  e.gaveta = texto("gaveta");
  e.guilhotina = texto("guilhotina");
  e.barras = texto("barras");
  e.ativa_negrito = texto("ativa_negrito");
  e.desativa_negrito = texto("desativa_negrito");
  e.ativa_comprimido = texto("ativa_comprimido");
  e.desativa_comprimido = texto("desativa_comprimido");
  e.ativa_expandido = texto("ativa_expandido");
  e.desativa_expandido = texto("desativa_expandido");
  e.largura = inteiro("largura");
  e.avanco = inteiro("avanco");
  return e;
}

}  // namespace app
