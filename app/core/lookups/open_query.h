// A SELECT run on one of the data module's queries for as long as a scope
// lasts: the statement carries its values as parameters, and the query is
// closed and unprepared again when the scope ends, whatever happens.
#pragma once

#include <string>

#include "app/core/services/sql_values.h"

namespace platform {
class TField;
}
namespace rovida {
class TROVIDAQuery;
}

namespace app {

class TConsultaAberta {
 public:
  TConsultaAberta(rovida::TROVIDAQuery& query, const TComandoSQL& comando);
  ~TConsultaAberta();
  TConsultaAberta(const TConsultaAberta&) = delete;
  TConsultaAberta& operator=(const TConsultaAberta&) = delete;

  rovida::TROVIDAQuery& Query() const noexcept { return query_; }
  bool Vazia() const;
  int Linhas() const;
  // The column of the current row; none when the result is empty or the
  // column is not in it.
  platform::TField* Campo(const std::string& nome) const;
  // The column as a number or a text; 0 or empty when null or absent.
  double Numero(const std::string& nome) const;
  std::string Texto(const std::string& nome) const;

 private:
  rovida::TROVIDAQuery& query_;
};

}  // namespace app
