// The product movement history (`Tfrmhistprod`, "Histórico de
// movimentação do produto"): for the product `tblprod` stands on, every
// purchase, sale, stock count and loose write-off of a period, rebuilt in
// the workstation's work table `historico` each time the operator asks,
// listed by date and exportable to a spreadsheet.
#pragma once

#include <string>
#include <vector>

#include "app/core/dialogs/dialog_service.h"
#include "app/core/files/grid_export.h"
#include "platform/date_time.h"

namespace app {

class Tdm;
class TLogOperacoes;

class THistoricoProduto : public TDialogModel {
 public:
  // The operation log of the running program when `log` is null.
  THistoricoProduto(Tdm& dm, platform::TDateTime hoje, const TLogOperacoes* log = nullptr);

  // The grid's columns, in order.
  static const std::vector<TColunaGrade>& Colunas();

  // Rebuilds `historico` for the current product.
  void ProcessaHistoricoProduto(platform::TDateTime de, platform::TDateTime ate);

  // Shows the screen (`Tfrmhistprod`) modally through the dialog service.
  void Executar();

  // The screen's steps.
  void FormActivate();                   // today - 180 to today, filter cleared
  void btprocessarcupomgeralClick();     // "Processar" with the fields' dates
  void btbuscadatasvendasClick();        // the period dialog
  std::string btexportarClick();         // the spreadsheet export; the file written
  void SaiCampoData();                   // invalid dates replaced

  std::string edtdtivendas;
  std::string edtdtfvendas;

  // The product's description and reference, as the two read-only fields
  // show them.
  std::string Descricao() const;
  std::string Referencia() const;
  // The rows of the grid, display texts in the columns' order; whether a
  // row is a purchase (drawn in bold navy on sky blue).
  std::vector<std::vector<std::string>> Linhas() const;
  std::vector<bool> LinhasDeCompra() const;

  // The grid layout file of the screen.
  static constexpr const char* kArquivoGrade = "gridhistprod.cnf";

 private:
  Tdm& dm_;
  platform::TDateTime hoje_;
  const TLogOperacoes* log_;
};

}  // namespace app
