// A query of its own on one of the shop's databases, for the start-up
// steps: they read and write without disturbing the shared queries that
// screens keep open.
#pragma once

#include <string>

#include "app/core/services/sql_values.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"

namespace app {

class TConsulta {
 public:
  explicit TConsulta(const rovida::TROVIDADatabase& Banco);
  ~TConsulta();
  TConsulta(const TConsulta&) = delete;
  TConsulta& operator=(const TConsulta&) = delete;

  // Opens a select; the rows are read through q.
  rovida::TROVIDAQuery& Abrir(const TComandoSQL& Comando);
  // Runs a statement (or a script of several) that returns no rows.
  void Executar(const TComandoSQL& Comando);
  // The first column of the first row as text; empty when no row or null.
  std::string Texto(const TComandoSQL& Comando);
  // Whether the select returns at least one row.
  bool Existe(const TComandoSQL& Comando);

  rovida::TROVIDAQuery q;
};

}  // namespace app
