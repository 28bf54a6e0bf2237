// Tfrmprinc, the main window: the frame of the sale screen (title, sale
// grid, entry line, customer and operator panels) over the start-up's
// logic, with the menus of the screens that exist.
#pragma once

#include <QMainWindow>

#include "app/core/startup/main_form.h"

class QLabel;
class QTableWidget;

namespace app::views {

class Tfrmprinc : public QMainWindow {
 public:
  Tfrmprinc(TPrincipal& Principal, QSize Screen, QWidget* Parent = nullptr);

  // Shows what the start-up's logic holds.
  void Atualizar();
  // Runs the activation checks soon, once however often it is asked
  // (showing, and each time the window becomes active again after another
  // window or a dialog closed); the program ends when they say so.
  void PedirAtivacao();
  // The screen's content between the title and the footer (the sale
  // screen's view); it replaces the empty frame.
  void DefinirConteudo(QWidget* Conteudo);
  QLabel* NFCe_Titulo;
  QTableWidget* dbgridprod;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  TPrincipal& FPrincipal;
  QLabel* lbtipo_de_venda;
  QLabel* status_cliente;
  QLabel* usuario_logado_nome;
  QLabel* lbvendedor;
  QLabel* aviso;
  QWidget* FMeio = nullptr;
  bool FFechado = false;
  bool FAtivacaoPendente = false;
};

}  // namespace app::views
