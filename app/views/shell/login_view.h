// Qt views of the start-up's forms: the log-in dialog (Tfrmsenha), the
// first user's password (Tfrmsenhainicial) and the database location
// (Tfrmlocalbanco).
#pragma once

#include <QDialog>

#include "app/core/startup/login_dialog.h"

class QLineEdit;
class QLabel;

namespace app::views {

class TQtDialogService;

void RegisterStartupDialogs(TQtDialogService& Service);

class Tfrmsenha : public QDialog {
 public:
  Tfrmsenha(TSenhaController& Controller, QWidget* Parent = nullptr);
  QLineEdit* edtuser;
  QLineEdit* edtsenha;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Sync();
  TSenhaController& FController;
};

}  // namespace app::views
