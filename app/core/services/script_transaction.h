// The multi-statement write of a business operation: its statements are
// written, as they are composed, to a script file in the working folder's
// "temp" (named by a kind prefix and a time stamp to the millisecond) and
// then run in order inside one transaction on the shared database. When a
// statement fails the whole script is rolled back, the failure is written
// to the operation log and raised to the caller, and the script file stays
// in "temp" (it is never run again). An operation that composed nothing
// writes no file and starts no transaction.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/services/operation_log.h"
#include "app/core/services/sql_values.h"

namespace rovida {
class TROVIDADatabase;
}

namespace app {

class TScriptTransacao {
 public:
  // `prefixo` is the kind of operation ("pre_", "comanda_", "nfce_",
  // "perda_" ...).
  TScriptTransacao(rovida::TROVIDADatabase& banco, const TLogOperacoes& log, std::string prefixo);
  // A script whose file has that exact name (a file of that name left from
  // before is deleted first); `manter_arquivo` keeps it after the commit too.
  TScriptTransacao(rovida::TROVIDADatabase& banco, const TLogOperacoes& log, std::string nome,
                   bool manter_arquivo);

  // The script's file name, computed once.
  const std::string& NomeScript() const noexcept { return nome_; }
  std::string CaminhoScript() const;
  const std::vector<TComandoSQL>& Comandos() const noexcept { return comandos_; }
  bool Vazio() const noexcept { return comandos_.empty(); }

  // Runs after a successful commit (screens re-read their tables).
  void AoConcluir(std::function<void()> acao) { ao_concluir_.push_back(std::move(acao)); }

  // Adds a statement (its values as parameters) and writes it to the file.
  void Adicionar(std::string sql, TParametrosSQL parametros = {});

  // Runs the script in one transaction; on success commits (flushing to
  // disk) and deletes the file. Runs nothing when nothing was added.
  // Raises the engine's error after the rollback and the log line.
  void Executar();

 private:
  rovida::TROVIDADatabase& banco_;
  const TLogOperacoes& log_;
  std::string nome_;
  std::vector<TComandoSQL> comandos_;
  std::vector<std::function<void()>> ao_concluir_;
  bool executado_ = false;
  bool manter_arquivo_ = false;
};

// A single-statement write between StartTransaction and Commit of the
// database (rolled back when it fails).
void ExecutarEmTransacao(rovida::TROVIDADatabase& banco, const TComandoSQL& comando);

// Runs `trabalho` inside a transaction of the database, committing with
// a flush when it returns and rolling back when it raises (the error goes
// on to the caller).
template <typename F>
void EmTransacao(rovida::TROVIDADatabase& banco, F&& trabalho);

// "yyyymmddhhmmsszzz" of a moment.
std::string CarimboDeTempo(platform::TDateTime quando);

}  // namespace app

#include "app/core/services/script_transaction_inl.h"
