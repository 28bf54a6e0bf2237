/*
 * Fetches tables and queries from the data module by name and turns a null result into
 * EInOutError, so callers get a reference and need no null check of their own.
 */
#include "app/core/lookups/module_parts.h"

#include <string>

#include "app/core/base/app_errors.h"
#include "app/core/data/data_module.h"

namespace app {

rovida::TROVIDATable& Componente(Tdm& dm, const char* nome) {
  auto* tabela = dm.Table(nome);
  if (tabela == nullptr) throw EInOutError(std::string("Componente ") + nome + " inexistente");
  return *tabela;
}

rovida::TROVIDAQuery& ConsultaDoModulo(Tdm& dm, const char* nome) {
  auto* query = dm.Query(nome);
  if (query == nullptr) throw EInOutError(std::string("Consulta ") + nome + " inexistente");
  return *query;
}

}  // namespace app
