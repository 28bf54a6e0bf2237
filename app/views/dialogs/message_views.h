// Qt views of the message dialogs: Tfrmalerta (one or two lines),
// Tfrmalerta2 (two lines and a memo of detail lines) and Tfrmalertatef
// (a payment message that can close itself).
#pragma once

#include <memory>

#include <QDialog>

#include "app/core/dialogs/dialog_service.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace app::views {

class TQtDialogService;

// Registers the three forms with the service.
void RegisterMessageDialogs(TQtDialogService& Service);

// Tfrmalerta. ScreenWidth picks the layout (below 1366 the narrow one).
class Tfrmalerta : public QDialog {
 public:
  Tfrmalerta(const TDialogRequest& Request, int ScreenWidth, QWidget* Parent = nullptr);
  int tipo = 0;
  int escolha = 0;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void Ok();
  void Cancel();
  QLabel* alerta1;
  QLabel* alerta2;
  QPushButton* btok;
  QPushButton* btcancela;
};

// Tfrmalerta2.
class Tfrmalerta2 : public QDialog {
 public:
  Tfrmalerta2(const TDialogRequest& Request, QWidget* Parent = nullptr);
  int tipo = 0;
  bool confirmar = false;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  QLabel* alerta1;
  QLabel* alerta2;
  QPlainTextEdit* obs;
  QPushButton* btok;
  QPushButton* btcancela;
};

// Tfrmalertatef: with a waiting time the OK button counts down "OK (%d)"
// and the dialog closes as confirmed when it reaches the end.
class Tfrmalertatef : public QDialog {
 public:
  Tfrmalertatef(const TDialogRequest& Request, QWidget* Parent = nullptr);
  int tipo = 0;
  int LabelHeight() const;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void Tick();
  QLabel* mensagem;
  QPushButton* btok;
  QTimer* timer;
  int restante_ms = 0;
};

}  // namespace app::views
