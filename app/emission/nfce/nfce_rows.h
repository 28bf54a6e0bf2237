// The rows the emission reads (the recorded sale, the product register,
// the one-row settings tables), each a copy of its columns by name, so
// the build never keeps a shared query open between its steps.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/services/sql_values.h"

namespace rovida {
class TROVIDADatabase;
class TROVIDAQuery;
}  // namespace rovida

namespace app {

class TLinhaNFCe {
 public:
  // The current row of an open query.
  static TLinhaNFCe Ler(const rovida::TROVIDAQuery& q);

  bool Existe(const std::string& coluna) const;
  bool Nulo(const std::string& coluna) const;
  // Trimmed text; empty for a null or missing column.
  std::string Texto(const std::string& coluna) const;
  // The number; 0 for a null or missing column or one that is no number.
  double Numero(const std::string& coluna) const;
  // The number as its column shows it, at two decimals.
  double Numero2(const std::string& coluna) const;
  int Inteiro(const std::string& coluna) const;
  // True only for a true flag (a null flag counts as false).
  bool Logico(const std::string& coluna) const;

 private:
  struct TValor {
    bool nulo = true;
    std::string texto;
    double numero = 0;
    bool numerico = false;
    bool logico = false;
  };
  std::map<std::string, TValor> colunas_;
  const TValor* Valor(const std::string& coluna) const;
};

// Every row of the select.
std::vector<TLinhaNFCe> LerLinhasNFCe(const rovida::TROVIDADatabase& banco,
                                      const TComandoSQL& comando);
// The first row of the select, none when it returns none.
std::optional<TLinhaNFCe> LerLinhaNFCe(const rovida::TROVIDADatabase& banco,
                                       const TComandoSQL& comando);
// A one-row settings table: its row, or a row of nulls when it is empty.
TLinhaNFCe LerTabelaUnica(const rovida::TROVIDADatabase& banco, const std::string& tabela);

}  // namespace app
