// The Qt views of the pickers and small dialogs: a grid over a table
// picker (with the search field of the product and CFOP pickers and the
// order selector of the product picker), a list of fixed lines, the
// identifier field, and the date and period dialogs. Keyboard first:
// ENTER confirms, ESC goes back, the forms' function keys.
#pragma once

#include <QDialog>

#include "app/core/dialogs/dialog_service.h"

class QBoxLayout;
class QCalendarWidget;
class QHeaderView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace app {
class TPickerTabela;
class TSelecionaData;
class TSelecaoDatas;
}

namespace app::views {

class TQtDialogService;

// The look every small dialog shares.
void AplicaEstiloPicker(QDialog& dialogo);
QPushButton* BotaoPicker(QWidget* pai, const char* texto);
// The row "ENTER - Ok" and the way back ("ESC - Voltar" or the text
// given) at the foot of a dialog, to the right unless `a_direita` is false.
struct TBotoesPicker {
  QPushButton* ok;
  QPushButton* volta;
};
TBotoesPicker BotoesPicker(QWidget* pai, QBoxLayout* layout, const char* volta = "ESC - Voltar", bool a_direita = true);

// A grid's column widths and order as the operator left them: read from a
// file (false when there is none or it holds no layout) and saved to one.
bool CarregaLayoutGrade(QHeaderView& cabecalho, const std::string& arquivo);
void SalvaLayoutGrade(const QHeaderView& cabecalho, const std::string& arquivo);

class TTablePickerView : public QDialog {
 public:
  TTablePickerView(TPickerTabela& picker, const TDialogRequest& pedido, QWidget* pai = nullptr);
  // Saves the grid's layout when the picker keeps one.
  ~TTablePickerView() override;
  // Reloads the grid from the picker.
  void Atualiza();
  bool confirmado = false;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool Tecla(QKeyEvent* evento);
  void Confirma();
  void Cancela();

  TPickerTabela& picker_;
  QTableWidget* grade_ = nullptr;
  QLineEdit* edtbusca_ = nullptr;
  QRadioButton* ordens_[3] = {};
  QLabel* valor_ = nullptr;
};

class TListPickerView : public QDialog {
 public:
  TListPickerView(const TDialogRequest& pedido, QWidget* pai = nullptr);
  TDialogAnswer resposta;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  QListWidget* lista_ = nullptr;
};

class TfrmidView : public QDialog {
 public:
  explicit TfrmidView(QWidget* pai = nullptr);
  QLineEdit* edtid = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
};

class TfrmselecionadataView : public QDialog {
 public:
  TfrmselecionadataView(TSelecionaData& modelo, QWidget* pai = nullptr);
  bool confirmado = false;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  void Confirma();
  TSelecionaData& modelo_;
  QLineEdit* edtdata_ = nullptr;
  QCalendarWidget* calendario_ = nullptr;
};

class TfrmselecaodatasView : public QDialog {
 public:
  TfrmselecaodatasView(TSelecaoDatas& modelo, QWidget* pai = nullptr);
  bool confirmado = false;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  void Mostra();
  TSelecaoDatas& modelo_;
  QLineEdit* edtdti_ = nullptr;
  QLineEdit* edtdtf_ = nullptr;
  QCalendarWidget* calendario_ = nullptr;
  bool proximo_e_fim_ = false;
};

// Registers every picker and small dialog, the save dialog of the exports
// and the product movement history screen.
void RegisterPickerDialogs(TQtDialogService& servico);

}  // namespace app::views
