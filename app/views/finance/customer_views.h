// The Qt views of the customer screens: one window that draws a screen's
// controls (each field under its caption, the check boxes, the grids, the
// tabs and the buttons) and forwards keys, typing, clicks and edits to the
// screen's logic, which it draws again whenever the logic says it changed.
// The modal screen service of the program shows every screen in it; the
// customer pickers reach the table picker's view through the dialog
// service.
#pragma once

#include <QDialog>
#include <map>
#include <set>
#include <string>

#include "app/core/forms/screens.h"

class QWidget;

namespace app {
class TTelaCadastro;
}

namespace app::views {

class TQtDialogService;

class TVistaCadastro : public QDialog {
 public:
  explicit TVistaCadastro(TTelaCadastro& Tela, QWidget* Pai = nullptr);
  ~TVistaCadastro() override;
  // Draws what the logic holds.
  void Atualizar();

 protected:
  bool eventFilter(QObject* Objeto, QEvent* Evento) override;
  void reject() override;

 private:
  TTelaCadastro& FTela;
  std::map<std::string, QWidget*> FWidgets;
  // Grids whose column layout is kept in a file.
  std::set<std::string> FColunasGuardadas;
  std::set<std::string> FColunasFixas;  // those the file gave their widths
  bool FAtualizando = false;
};

// Shows each modal screen in its window until it closes.
class TServicoTelasQt : public TServicoTelas {
 public:
  explicit TServicoTelasQt(QWidget* Pai = nullptr) : FPai(Pai) {}
  void MostrarModal(TFormulario& Tela) override;

 private:
  QWidget* FPai;
};

// The customer list, the consultation and the municipality picker as
// table pickers of the dialog service.
void RegisterCustomerDialogs(TQtDialogService& Servico);

}  // namespace app::views
