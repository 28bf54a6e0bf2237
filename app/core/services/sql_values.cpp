/*
 * Puts typed values into a query's parameters and, separately, renders them as text for a reader.
 * PrepararComando sets the statement and then its values, while DefinirParametros alone refills a
 * query whose text stays. Both conversions pick their branch from the type held in the variant,
 * and the last branch takes whatever the earlier ones do not name.
 */
#include "app/core/services/sql_values.h"

#include <cstdio>

#include "app/core/base/number_formats.h"
#include "engine/client/components/rovida_query.h"

namespace app {

void PrepararComando(rovida::TROVIDAQuery& query, const TComandoSQL& comando) {
  query.Close();
  // The text goes in before the values because these are looked up by its marker names.
  query.SetSQLText(comando.sql);
  DefinirParametros(query, comando.parametros);
}

void DefinirParametros(rovida::TROVIDAQuery& query, const TParametrosSQL& parametros) {
  for (const auto& p : parametros) {
    auto& parametro = query.ParamByName(p.nome);
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, TNuloSQL>) {
            // A null still carries its column type, set before the value is cleared.
            parametro.SetDataType(v.tipo);
            parametro.Clear();
          }
          else if constexpr (std::is_same_v<T, std::int64_t>) parametro.SetAsLargeInt(v);
          else if constexpr (std::is_same_v<T, double>) parametro.SetAsFloat(v);
          else if constexpr (std::is_same_v<T, std::string>) parametro.SetAsString(v);
          else if constexpr (std::is_same_v<T, bool>) parametro.SetAsBoolean(v);
          else if constexpr (std::is_same_v<T, TDataSQL>) parametro.SetAsDate(v.valor);
          else parametro.SetAsDateTime(v.valor);
        },
        p.valor);
  }
}

std::string TextoDoValor(const TValorSQL& valor) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, TNuloSQL>) return "NULL";
        else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(v);
        else if constexpr (std::is_same_v<T, double>) return ValorParaSQL(v);
        else if constexpr (std::is_same_v<T, std::string>) {
          std::string texto = "'";
          for (char c : v) {
            // Quotes are doubled and line breaks become blanks, so the value stays one literal on
            // one line: D'Avila gives 'D''Avila'.
            if (c == '\'') texto += '\'';
            texto += (c == '\r' || c == '\n') ? ' ' : c;
          }
          return texto + "'";
        } else if constexpr (std::is_same_v<T, bool>) return v ? "TRUE" : "FALSE";
        else {
          // Dates and date-times both end here, so a date also shows hours, minutes and seconds.
          const auto p = platform::DecodeDateTime(v.valor);
          char texto[40];
          std::snprintf(texto, sizeof texto, "'%04d-%02d-%02d %02d:%02d:%02d'", p.year, p.month, p.day, p.hour,
                        p.minute, p.second);
          return texto;
        }
      },
      valor);
}

}  // namespace app
