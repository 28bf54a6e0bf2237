// The pickers over a table of the data modules. The caller shows one
// modally and then reads the table's current row: confirming leaves the
// table on the chosen row, cancelling filters it on a condition no row
// meets, so that the caller finds no current row (an empty code).
#pragma once

#include <string>
#include <vector>

#include "app/core/dialogs/dialog_service.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

class Tdm;

struct TColunaPicker {
  std::string titulo;
  std::string campo;
};

// What one picker lists and how it cancels.
struct TDefinicaoPicker {
  std::string form;            // "Tfrmbuscaprod" ...
  std::string titulo;          // the caption
  std::vector<TColunaPicker> colunas;
  std::string filtro_cancelar;  // "codigo<0" ...
};

class TPickerTabela : public TDialogModel {
 public:
  TPickerTabela(rovida::TROVIDATable& tabela, TDefinicaoPicker definicao, std::string filtro = {});

  const TDefinicaoPicker& Definicao() const noexcept { return definicao_; }
  rovida::TROVIDATable& Tabela() const noexcept { return tabela_; }

  // The activation: closes the table, sets the picker's filter (or none)
  // and reopens it on its first row.
  virtual void Ativar();
  // Confirming leaves the table where it is.
  virtual void Confirmar() {}
  // Cancelling filters the table on no row.
  virtual void Cancelar();

  // What the grid shows: the rows of the table as texts, and the current
  // row (-1 when none). IrPara moves the table to a row of the grid.
  std::vector<std::vector<std::string>> Linhas() const;
  int LinhaAtual() const;
  void IrPara(int linha);

  // Shows the picker through the dialog service and confirms or cancels
  // by its answer (a picked row moves there first); true when confirmed.
  bool Executar();

 protected:
  void Refiltra(const std::string& filtro);

  rovida::TROVIDATable& tabela_;
  TDefinicaoPicker definicao_;
  std::string filtro_;
};

// The product picker (`Tfrmbuscaprod`): the rows not deleted, the caller's
// extra filter, search as the operator types and three orders.
class TPickerProdutos : public TPickerTabela {
 public:
  // `filtrado`: the filter already on the table stays as the caller set it.
  TPickerProdutos(Tdm& dm, std::string filtroprod = {}, bool filtrado = false);

  void Ativar() override;
  // 0 "F8 - Descrição", 1 "F7 - Referência", 2 "F9 - Grupo".
  void MudaOrdem(int ordem);
  int Ordem() const noexcept { return ordem_; }
  // A key typed in the grid (upper-cased, the double quote swallowed),
  // Backspace, and F12 which empties the search.
  void Digita(char tecla);
  void Apaga();
  void Limpa();
  const std::string& Busca() const noexcept { return busca_; }
  void DefineBusca(const std::string& texto);

 private:
  std::string filtroprod_;
  bool filtrado_;
  int ordem_ = 0;
  std::string busca_;
};

// The CFOP picker (`Tfrmbuscacfop`), with the same kind of search.
class TPickerCFOP : public TPickerTabela {
 public:
  TPickerCFOP(Tdm& dm, std::string filtro_origem = {});
  void Digita(char tecla);
  void Apaga();
  const std::string& Busca() const noexcept { return busca_; }
  void DefineBusca(const std::string& texto);

 private:
  std::string busca_;
};

// The payment-form picker (`Tfrmbuscaformacomdesconto`): a shortcut key
// chooses the form at once.
class TPickerFormas : public TPickerTabela {
 public:
  TPickerFormas(Tdm& dm, std::string filtro = {}, double valororiginal = 0);
  double ValorOriginal() const noexcept { return valororiginal_; }
  // True when a form has that shortcut (the table stands on it and the
  // picker confirms); otherwise the row stays, a beep and the alert.
  bool Atalho(char tecla);

 private:
  double valororiginal_;
};

// The other table pickers.
TPickerTabela PickerFuncionarios(Tdm& dm);  // `Tfrmbuscafunc`
TPickerTabela PickerModelosImpressora(Tdm& dm);  // `Tfrmmodelos` (local `iescpos`)
TPickerTabela PickerImpressoras(Tdm& dm);  // `Tfrmimpressoras`

// The pattern of the engine's full-text search for typed words: every
// blank becomes "* ", asterisks typed are dropped, the text is trimmed
// and ends in "*".
std::string PadraoBusca(const std::string& digitado);

// `Buscar_Funcionario`: the chosen user's code, empty when cancelled.
std::string Buscar_Funcionario(Tdm& dm);

}  // namespace app
