// The Qt views of the picture window, the help window and the folder
// picker. Keyboard first: ENTER confirms, ESC goes back.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace app {
class TAjuda;
class TBuscaPasta;
class TVisualizaImagem;
}

namespace app::views {

class TfrmimagemView : public QDialog {
 public:
  TfrmimagemView(TVisualizaImagem& modelo, QWidget* pai = nullptr);
  QLabel* foto = nullptr;
  QCheckBox* transparencia = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Mostra();
  TVisualizaImagem& modelo_;
};

class TfrmajudaView : public QDialog {
 public:
  TfrmajudaView(TAjuda& modelo, QWidget* pai = nullptr);
  QPlainTextEdit* obs = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void done(int resultado) override;

 private:
  TAjuda& modelo_;
};

class TfrmbuscapastaView : public QDialog {
 public:
  TfrmbuscapastaView(TBuscaPasta& modelo, QWidget* pai = nullptr);
  QTreeWidget* arvore = nullptr;
  bool confirmado = false;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QTreeWidgetItem* NovoItem(const QString& caminho, const QString& nome);
  void Expande(QTreeWidgetItem* item);
  void Confirma();
  TBuscaPasta& modelo_;
  QLineEdit* caminho_ = nullptr;
};

}  // namespace app::views
