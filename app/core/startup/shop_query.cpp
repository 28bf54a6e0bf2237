#include "app/core/startup/shop_query.h"

namespace app {

TConsulta::TConsulta(const rovida::TROVIDADatabase& Banco) {
  q.SetSessionName(Banco.SessionName());
  q.SetDatabaseName(Banco.DatabaseName());
}

TConsulta::~TConsulta() {
  try {
    q.Close();
  } catch (...) {
  }
}

rovida::TROVIDAQuery& TConsulta::Abrir(const TComandoSQL& Comando) {
  PrepararComando(q, Comando);
  q.Open();
  return q;
}

void TConsulta::Executar(const TComandoSQL& Comando) {
  PrepararComando(q, Comando);
  q.ExecSQL();
  q.Close();
}

std::string TConsulta::Texto(const TComandoSQL& Comando) {
  Abrir(Comando);
  std::string texto;
  if (!q.Eof() && q.FieldCount() > 0 && !q.Fields(0).IsNull()) texto = q.Fields(0).AsString();
  q.Close();
  return texto;
}

bool TConsulta::Existe(const TComandoSQL& Comando) {
  Abrir(Comando);
  const bool existe = !q.Eof();
  q.Close();
  return existe;
}

}  // namespace app
