// The four aggregates of one product that roll its stock back to the
// inventory date: its average unit price on its latest sale day before the
// date (kind 0), and its posted purchases (1), sales (2) and write-offs (3)
// dated strictly between the date and the next count (or today). The
// aggregates run on four threads, each with an engine session of its own,
// or one after another when the shop's database is served remotely or the
// caller asks so; both give the same results.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "app/core/data/table_passwords.h"
#include "platform/date_time.h"

namespace rovida {
class TROVIDADatabase;
}

namespace app {

class Tdm;

// Kind 0: the average of the unit prices, -1 without a sale; kinds 1-3: the
// sum of the quantities.
double AgregadoBlocoH(const rovida::TROVIDADatabase& Banco, int Tipo, int Codigo,
                      platform::TDateTime dtf, platform::TDateTime dti);

struct TAgregadosBlocoH {
  double valor_produto = 0;
  double qtde_compra = 0;
  double qtde_venda = 0;
  double qtde_perda = 0;
};

// Every product's aggregates at once over the same dates (grouped
// queries), by product code; a product missing from a map has none.
struct TAgregadosGeraisBlocoH {
  std::map<int, double> valor_produto, qtde_compra, qtde_venda, qtde_perda;
};
TAgregadosGeraisBlocoH AgregadosGeraisBlocoH(const rovida::TROVIDADatabase& Banco, int Tipo,
                                             platform::TDateTime dtf, platform::TDateTime dti);

class TTrabalhadoresBlocoH {
 public:
  // `Paralelo` false runs the kinds one after another on the shop's session.
  TTrabalhadoresBlocoH(Tdm& Dados, const TTablePasswords& Senhas, bool Paralelo);
  ~TTrabalhadoresBlocoH();
  TTrabalhadoresBlocoH(const TTrabalhadoresBlocoH&) = delete;
  TTrabalhadoresBlocoH& operator=(const TTrabalhadoresBlocoH&) = delete;

  bool Paralelo() const noexcept { return FParalelo; }
  // The four aggregates; a kind whose query fails adds nothing. Window
  // messages run while the threads work.
  TAgregadosBlocoH Calcular(int Codigo, platform::TDateTime dtf, platform::TDateTime dti);
  // The four grouped aggregates of every product, each kind on its worker.
  TAgregadosGeraisBlocoH CalcularTodos(platform::TDateTime dtf, platform::TDateTime dti);

 private:
  struct TSessaoTrabalho;
  Tdm& FDados;
  bool FParalelo;
  std::array<std::unique_ptr<TSessaoTrabalho>, 4> FSessoes;
};

}  // namespace app
