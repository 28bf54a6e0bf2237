// The Qt widgets of a screen's controls, made from the controls and kept
// in step with them: each widget draws its control and forwards what the
// user does (keys typed into an edit go through the screen's keyboard, so
// its key filters and handlers run; a paste is taken as it is).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QWidget>

class QGridLayout;

namespace app {
class TFormulario;
class TControle;
}  // namespace app

namespace app::views {

class TWidgetsDoFormulario : public QObject {
 public:
  explicit TWidgetsDoFormulario(app::TFormulario& Tela, QObject* Parent = nullptr);

  // A widget for the control (made once), with its caption beside it when
  // it has one; Mascarado shows the text as dots.
  QWidget* Widget(app::TControle& Controle, bool Mascarado = false);
  // Lays the controls out in a grid of two columns of caption and field.
  QWidget* Pagina(const std::vector<std::pair<std::string, std::string>>& Controles,
                  const std::vector<std::string>& Mascarados = {});
  // Shows what the controls hold.
  void Atualizar();

 protected:
  bool eventFilter(QObject* Objeto, QEvent* Evento) override;

 private:
  app::TFormulario& FTela;
  std::map<app::TControle*, QWidget*> FWidgets;
  std::map<QObject*, app::TControle*> FControles;
  bool FAtualizando = false;
};

}  // namespace app::views
