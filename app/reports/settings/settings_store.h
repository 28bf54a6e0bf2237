// Reading and writing the one-row settings tables (`sistema` and
// `confignf` of the shared database, `path` of the workstation) for the
// settings screen: a row is read as the display text of each column, and
// a save collects typed values per table that are then written by one
// UPDATE per table, every value a parameter. Secret columns are stored
// sealed and read opened.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/services/shop_secrets.h"
#include "app/core/services/sql_values.h"

namespace app {

class Tdm;

enum class TTabelaConfig { Sistema, Confignf, Path };

// The table's name in SQL.
const char* NomeTabela(TTabelaConfig Tabela);

// The columns kept sealed ("confignf.senha", "path.pix_proxy_senha", ...).
bool ColunaSecreta(TTabelaConfig Tabela, const std::string& Coluna);

// A column's display text: empty for null, "True"/"False" for a flag,
// numbers with a decimal comma and no trailing zeros.
using TLinhaConfig = std::map<std::string, std::string>;

// What one save writes, column by column, in the order given.
class TGravacaoConfig {
 public:
  void Definir(TTabelaConfig Tabela, const std::string& Coluna, TValorSQL Valor);
  bool Vazia() const noexcept { return FColunas.empty(); }
  // "update T set a=:p0,b=:p1" for the table; none when nothing is set.
  std::vector<TComandoSQL> Comandos(TTabelaConfig Tabela) const;
  bool Tem(TTabelaConfig Tabela) const;

 private:
  std::vector<std::pair<TTabelaConfig, std::pair<std::string, TValorSQL>>> FColunas;
};

class TArmazemConfig {
 public:
  TArmazemConfig(Tdm& Dados, std::string PastaTrabalho);

  // The columns of the table's row; every one is there (empty when the
  // table has no row). Secrets come opened (one sealed with another key
  // comes as it is stored).
  TLinhaConfig Ler(TTabelaConfig Tabela, const std::vector<std::string>& Colunas) const;
  std::string LerColuna(TTabelaConfig Tabela, const std::string& Coluna) const;

  // Writes the shared tables' columns in one transaction of the shared
  // database, then the workstation's. Secret values are sealed here.
  void Gravar(const TGravacaoConfig& Gravacao) const;
  // Writes only the workstation's columns of the save.
  void GravarLocal(const TGravacaoConfig& Gravacao) const;
  // Runs statements of the shared database in one transaction.
  void GravarBanco(const std::vector<TComandoSQL>& Comandos) const;

  const TSegredosLoja& Segredos() const noexcept { return FSegredos; }
  Tdm& Dados() const noexcept { return FDados; }

 private:
  std::vector<TComandoSQL> Selados(TTabelaConfig Tabela, const TGravacaoConfig& Gravacao) const;

  Tdm& FDados;
  TSegredosLoja FSegredos;
};

}  // namespace app
