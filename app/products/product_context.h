// What every product screen works with: the main form (its data module,
// its operators and `preco_digitado`), the services of the product
// screens, the product look-ups, and the shared product components with
// the small readers of their current row.
#pragma once

#include <optional>
#include <string>

#include "app/core/forms/form.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/services/sql_values.h"
#include "app/products/product_services.h"
#include "platform/date_time.h"

namespace rovida {
class TROVIDATable;
class TROVIDADatabase;
}  // namespace rovida
namespace platform {
class TDataSet;
}

namespace app {

class TPrincipal;
class Tdm;

class TProdutos {
 public:
  TProdutos(TPrincipal& principal, TServicosProdutos servicos);
  TProdutos(const TProdutos&) = delete;
  TProdutos& operator=(const TProdutos&) = delete;

  TPrincipal& principal;
  Tdm& dm;
  TServicosProdutos servicos;
  TBuscasProduto buscas;

  rovida::TROVIDATable& tabela(const char* nome);
  rovida::TROVIDATable& tblprod() { return tabela("tblprod"); }
  rovida::TROVIDATable& tblprodutos() { return tabela("tblprodutos"); }

  // One statement, or a few, inside one transaction of the shared database.
  void Gravar(const std::vector<TComandoSQL>& comandos);
  // The first column of the first row; empty when none or null.
  std::string Texto(const TComandoSQL& comando);
  bool Existe(const TComandoSQL& comando);
  // A column of the workstation's `path` row or the company's settings.
  bool FlagPath(const std::string& coluna);
  std::string TextoPath(const std::string& coluna);
  std::string TextoConfignf(const std::string& coluna);

  // The code of the product `tblprod` stands on; none without one.
  std::optional<int> CodigoAtual();
  // Reopens `tblprod` keeping its filter and index, on the product of that
  // code; true when found.
  bool ReabrirEm(int codigo);

  // Asks the right; "Usuário não autorizado ..." is the caller's.
  bool VerificaAcesso(int codigo);
};

// The CEST picker (`Tfrmbuscacest`) over the rows of `tblcest` an NCM
// matched; ESC leaves no row, so the NCM gets no CEST.
void EscolherCEST(rovida::TROVIDATable& tblcest);

// The statement with only the values its markers name (a statement built
// from a shared list of values leaves some out).
TComandoSQL SoMarcados(TComandoSQL comando);

// A field of a dataset's current row: its text ("" for null), its number
// (0 for null), its flag (false for null).
std::string TextoCampo(platform::TDataSet& dados, const char* campo);
double NumeroCampo(platform::TDataSet& dados, const char* campo);
int InteiroCampo(platform::TDataSet& dados, const char* campo);
bool FlagCampo(platform::TDataSet& dados, const char* campo);

// Money with two decimals and quantities with three, without the blanks
// the formatters align with.
std::string Dinheiro(double valor);
std::string Quantidade(double valor);
std::string Aparar(const std::string& texto);

// A product screen: its activation runs as it is shown.
class TTelaProduto : public TFormulario {
 public:
  TTelaProduto(TProdutos& produtos, std::string classe, std::string caption)
      : TFormulario(std::move(classe), std::move(caption)), P(produtos) {}
  virtual void FormActivate() {}

 protected:
  TControle& Edit(const char* nome, const std::string& texto = {});
  TControle& Botao(const char* nome, const std::string& caption);
  TControle& Rotulo(const char* nome, const std::string& texto = {});
  TControle& Marca(const char* nome, const std::string& caption);
  TControle& Lista(const char* nome, const std::vector<std::string>& itens);
  TControle& Grade(const char* nome, const std::vector<std::string>& colunas);

  TProdutos& P;
};

// Activates the screen and shows it modally.
TModalResult Exibir(TTelaProduto& tela);

}  // namespace app
