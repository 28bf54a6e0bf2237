// The Qt view of a product screen: it draws the screen's controls (edits
// with their captions, lists, check boxes, grids, pages and the command
// buttons), and forwards typing, keys and clicks to the screen's logic.
#pragma once

#include <map>
#include <string>

#include <QDialog>

class QWidget;

namespace app {
class TFormulario;
class TControle;
}  // namespace app

namespace app::views {

class TVistaTelaProduto : public QDialog {
 public:
  explicit TVistaTelaProduto(app::TFormulario& Tela, QWidget* Parent = nullptr);
  ~TVistaTelaProduto() override;
  // Shows what the logic holds.
  void Atualizar();

 protected:
  bool eventFilter(QObject* Objeto, QEvent* Evento) override;

 private:
  void Criar();
  app::TFormulario& FTela;
  std::map<app::TControle*, QWidget*> FWidgets;
  bool FAtualizando = false;
};

// A picture (BMP, PNG, GIF or JPEG bytes) as a JPEG of that quality, for
// the capture screen's "foto.jpg"; empty when it cannot be read.
std::string ParaJPEG(const std::string& Imagem, int Qualidade);

// Shows a product screen modally in its view (the program's screen
// service for the product screens).
void MostrarTelaProduto(app::TFormulario& Tela);

}  // namespace app::views
