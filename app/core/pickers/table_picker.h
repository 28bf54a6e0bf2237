// The pickers over a table of the data modules. The caller shows one
// modally and then reads the table's current row: confirming leaves the
// table on the chosen row, cancelling filters it on a condition no row
// meets, so that the caller finds no current row (an empty code).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/dialogs/dialog_service.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

class Tdm;

// A column of the grid: a field of the table, or a value worked out from
// the current row; numbers stand to the right.
struct TColunaPicker {
  TColunaPicker(std::string titulo, std::string campo, bool direita = false)
      : titulo(std::move(titulo)), campo(std::move(campo)), direita(direita) {}
  TColunaPicker(std::string titulo, std::function<std::string(rovida::TROVIDATable&)> calcular, bool direita)
      : titulo(std::move(titulo)), direita(direita), calcular(std::move(calcular)) {}
  std::string titulo;
  std::string campo;
  bool direita = false;
  std::function<std::string(rovida::TROVIDATable&)> calcular;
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
  // After the dialog closed either way.
  virtual void Fechar() {}

  // What the grid shows: the rows of the table as texts (and, when asked,
  // which rows are drawn grey), and the current row (-1 when none).
  // IrPara moves the table to a row of the grid.
  std::vector<std::vector<std::string>> Linhas(std::vector<bool>* cinzas = nullptr) const;
  int LinhaAtual() const;
  void IrPara(int linha);

  // Shows the picker through the dialog service and confirms or cancels
  // by its answer (a picked row moves there first); true when confirmed.
  bool Executar();

  // The files the grid's column layout is read from when the dialog opens
  // and saved to when it closes; none when empty.
  virtual std::string ArquivoGradeLeitura() const { return {}; }
  virtual std::string ArquivoGradeGravacao() const { return {}; }

 protected:
  void Refiltra(const std::string& filtro);
  // Whether the table's current row is drawn grey.
  virtual bool LinhaCinza() const { return false; }

  rovida::TROVIDATable& tabela_;
  TDefinicaoPicker definicao_;
  std::string filtro_;
};

// The checkout scale of the main form, which the product picker keeps
// switched off while it is open.
class TBalancaCheckout {
 public:
  virtual ~TBalancaCheckout() = default;
  virtual bool Ativa() const = 0;
  virtual void Liga(bool ligada) = 0;
};

// The product picker (`Tfrmbuscaprod`): the rows not deleted, the caller's
// extra filter, search as the operator types and three orders. Products
// switched off (`ativo` true) are drawn grey.
class TPickerProdutos : public TPickerTabela {
 public:
  // `filtrado`: the filter already on the table stays as the caller set it.
  TPickerProdutos(Tdm& dm, std::string filtroprod = {}, bool filtrado = false);

  // The checkout scale, when the program has one.
  TBalancaCheckout* balanca = nullptr;
  // The folder of the grid layout files (the current folder when empty).
  std::string pasta_grade;
  static constexpr const char* kGradeLeitura = "gridbuscaprodnfe.cnf";
  static constexpr const char* kGradeGravacao = "gridbuscaprodnfce.cnf";
  std::string ArquivoGradeLeitura() const override;
  std::string ArquivoGradeGravacao() const override;

  // Switches the scale off (remembering whether it was on) the first time.
  void Ativar() override;
  // The scale back on when it was; the working set trimmed.
  void Fechar() override;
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
  bool LinhaCinza() const override;

  std::string filtroprod_;
  bool filtrado_;
  int ordem_ = 0;
  std::string busca_;
  bool aberto_ = false;
  bool balanca_estava_ativa_ = false;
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

// The payment-form picker (`Tfrmbuscaformacomdesconto`): each form with
// the amount it leaves after its discount; a shortcut key chooses the form
// at once.
class TPickerFormas : public TPickerTabela {
 public:
  TPickerFormas(Tdm& dm, std::string filtro = {}, double valororiginal = 0);
  double ValorOriginal() const noexcept { return valororiginal_; }
  // The original amount less the form's `percentual_desconto_forma`.
  double ValorComDesconto() const;
  // The working set trimmed.
  void Fechar() override;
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

// `Buscar_Funcionario`: the chosen user's code, empty when cancelled.
std::string Buscar_Funcionario(Tdm& dm);

}  // namespace app
