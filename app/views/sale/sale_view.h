// The Qt view of the sale screen: draws the controls of Tfrmprinc (entry
// line, labels, item grid) and forwards the code field's keys to it. The
// main window around it shows the title, the customer and the operator.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace app {
class Tfrmprinc;
}

namespace app::views {

class TVistaVenda : public QWidget {
 public:
  explicit TVistaVenda(app::Tfrmprinc& Tela, QWidget* Parent = nullptr);
  // Shows what the controller holds.
  void Atualizar();

 protected:
  bool eventFilter(QObject* Objeto, QEvent* Evento) override;

 private:
  app::Tfrmprinc& FTela;
  QLabel* status;
  QLabel* lbqtde;
  QLabel* lbsubtotal;
  QLabel* aviso;
  QLabel* lbtotalqtde;
  QLineEdit* edtref;
  QLineEdit* edtqtde;
  QLineEdit* edtsubtotal;
  QLineEdit* edttotal;
  QTableWidget* dbgridprod;
};

}  // namespace app::views
