// Values handed to SQL statements as parameters, never pasted into the
// statement text: a statement names its values with markers (":codigo")
// and carries their values beside it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/dataset/field_types.h"
#include "platform/date_time.h"

namespace rovida {
class TROVIDAQuery;
}

namespace app {

// Null of a column type (the engine checks the type of every value).
struct TNuloSQL {
  platform::TFieldType tipo = platform::TFieldType::ftString;
};
struct TDataSQL {
  platform::TDateTime valor = 0;
};
struct TDataHoraSQL {
  platform::TDateTime valor = 0;
};

// Null, an integer, a number, a text, a flag, a date or a date-time.
using TValorSQL = std::variant<TNuloSQL, std::int64_t, double, std::string, bool, TDataSQL, TDataHoraSQL>;

struct TParametroSQL {
  std::string nome;
  TValorSQL valor;
};
using TParametrosSQL = std::vector<TParametroSQL>;

// A statement with its parameter values.
struct TComandoSQL {
  std::string sql;
  TParametrosSQL parametros;
};

// Sets the query's text and parameter values.
void PrepararComando(rovida::TROVIDAQuery& query, const TComandoSQL& comando);
// Sets only the parameter values, for a query kept prepared on its text.
void DefinirParametros(rovida::TROVIDAQuery& query, const TParametrosSQL& parametros);
// The value as the script file shows it (for whoever reads a failed one).
std::string TextoDoValor(const TValorSQL& valor);

}  // namespace app
