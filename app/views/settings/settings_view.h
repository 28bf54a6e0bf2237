// The Qt forms of the settings screen (Tfrmconfigdados) and of its
// transmission dialog (Tfrmconfignf): they draw the controllers' controls,
// tab by tab, and forward what the user does.
#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;

namespace app {
class Tfrmconfigdados;
class Tfrmconfignf;
class TControle;
}  // namespace app

namespace app::views {

class TWidgetsDoFormulario;

class TVistaConfiguracoes : public QWidget {
 public:
  explicit TVistaConfiguracoes(app::Tfrmconfigdados& Tela, QWidget* Parent = nullptr);
  void Atualizar();

 private:
  QTabWidget* Paginas(app::TControle& Pagina);
  QWidget* PaginaDaAba(const std::string& Pagina, const std::string& Caption);

  app::Tfrmconfigdados& FTela;
  TWidgetsDoFormulario* FWidgets;
  std::vector<std::pair<app::TControle*, QTabWidget*>> FPaginas;
};

class TVistaConfigNF : public QWidget {
 public:
  explicit TVistaConfigNF(app::Tfrmconfignf& Tela, QWidget* Parent = nullptr);
  void Atualizar();

 private:
  app::Tfrmconfignf& FTela;
  TWidgetsDoFormulario* FWidgets;
};

}  // namespace app::views
