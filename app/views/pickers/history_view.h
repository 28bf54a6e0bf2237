// The product movement history screen (`Tfrmhistprod`).
#pragma once

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace app {
class THistoricoProduto;
}

namespace app::views {

class Tfrmhistprod : public QDialog {
 public:
  // The grid layout is read from and saved to `arquivo_grade`.
  Tfrmhistprod(THistoricoProduto& tela, std::string arquivo_grade, QWidget* pai = nullptr);
  ~Tfrmhistprod() override;
  void Atualiza();
  // "Processar" with the dates of the fields.
  void Processar();
  QTableWidget* DBGridhist = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  THistoricoProduto& tela_;
  std::string arquivo_grade_;
  QLineEdit* edtdtivendas_ = nullptr;
  QLineEdit* edtdtfvendas_ = nullptr;
};

}  // namespace app::views
