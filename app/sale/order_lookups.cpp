/*
 * Runs single-value queries on `pre` through one helper, which binds the code and reads back
 * `numero` as text. The text look-ups pass that on, while the open-row look-up turns it into an
 * integer. Column names are joined into the SQL because a parameter can carry only a value.
 */
#include "app/sale/order_lookups.h"

#include <cmath>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/startup/shop_query.h"

namespace app {

namespace {

std::string Numero(Tdm& dm, const std::string& Sql, const std::string& Codigo,
                   std::int64_t Tipo = 0) {
  TConsulta consulta(dm.dbdados);
  TParametrosSQL parametros{{"codigo", Codigo}};
  // Bound only when nonzero, so SQL without `:tipo` gets no stray parameter.
  if (Tipo != 0) parametros.push_back({"tipo", Tipo});
  return consulta.Texto({Sql, parametros});
}

}  // namespace

std::string Localizar_Comanda_Aberta(Tdm& dm, const std::string& Codigo) {
  // `id1` is tried over the whole table first, so its match wins over another row's `id2`.
  for (const char* coluna : {"id1", "id2"}) {
    const std::string numero =
        Numero(dm,
               std::string("select numero from pre where tipo_movimento=2 and status=true and ") +
                   coluna + "=:codigo",
               Codigo);
    if (!numero.empty()) return numero;
  }
  return {};
}

std::string Localizar_Orcamento(Tdm& dm, const std::string& Codigo) {
  return Numero(dm, "select numero from pre where id1=:codigo", Codigo);
}

int Localizar_Pre_Aberta(Tdm& dm, int TipoMovimento, const std::string& Coluna,
                         const std::string& Codigo) {
  // Only the identifier columns of `pre` are ever named here.
  if (Coluna != "id1" && Coluna != "id2" && Coluna != "id_pre") return 0;
  const std::string numero =
      Numero(dm,
             "select numero from pre where tipo_movimento=:tipo and status=true and " + Coluna +
                 "=:codigo",
             Codigo, TipoMovimento);
  return numero.empty() ? 0 : static_cast<int>(std::lround(TextoParaValor(numero)));
}

}  // namespace app
