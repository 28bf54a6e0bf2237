/*
 * Ties an open result on a shared query to the life of an object. Since the query is borrowed, a
 * second object on the same one closes the first's result, so their scopes must not overlap.
 */
#include "app/core/lookups/open_query.h"

#include "engine/client/components/rovida_query.h"

namespace app {

TConsultaAberta::TConsultaAberta(rovida::TROVIDAQuery& query, const TComandoSQL& comando) : query_(query) {
  query_.Close();
  PrepararComando(query_, comando);
  query_.Prepare();
  query_.Open();
}

TConsultaAberta::~TConsultaAberta() {
  // An exception leaving a destructor would end the program, so it is stopped here.
  try {
    query_.Close();
    query_.UnPrepare();
  } catch (...) {
    // Closing a read-only result has nothing left to lose.
  }
}

bool TConsultaAberta::Vazia() const { return query_.IsEmpty(); }

int TConsultaAberta::Linhas() const { return query_.RecordCount(); }

platform::TField* TConsultaAberta::Campo(const std::string& nome) const {
  // A column can exist without a row to read, hence this check first.
  if (query_.IsEmpty()) return nullptr;
  return query_.FindField(nome);
}

double TConsultaAberta::Numero(const std::string& nome) const {
  auto* campo = Campo(nome);
  return campo == nullptr || campo->IsNull() ? 0 : campo->AsFloat();
}

std::string TConsultaAberta::Texto(const std::string& nome) const {
  auto* campo = Campo(nome);
  return campo == nullptr || campo->IsNull() ? std::string() : campo->AsString();
}

}  // namespace app
