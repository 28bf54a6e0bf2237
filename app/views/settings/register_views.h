// The registers of the auxiliary tables drawn as their two pages (the list
// and the editor), the colour panels of the order stages and the
// instalment plan dialog.
#pragma once

#include <QTabWidget>
#include <QWidget>

namespace app {
class TAbaCadastro;
class Tfrmcadpgto;
class TControle;
class TFormulario;
}  // namespace app

namespace app::views {

class TWidgetsDoFormulario;

// The register's page control with its list and editor pages.
QTabWidget* PaginasDoCadastro(app::TAbaCadastro& Aba, app::TFormulario& Tela,
                              TWidgetsDoFormulario& Widgets);

// A colour chooser of the shop's colour texts: the standard colours,
// "Automatic", "No Color" and "Other Colors..."; it sets the control's
// text as a user would.
QWidget* PainelDeCor(app::TFormulario& Tela, app::TControle& Controle, QWidget* Parent = nullptr);
// The colour a colour text paints (none for "No Color" and unreadable ones).
bool CorQt(const std::string& Texto, QColor& Cor);

class TVistaCadPgto : public QWidget {
 public:
  explicit TVistaCadPgto(app::Tfrmcadpgto& Tela, QWidget* Parent = nullptr);
  void Atualizar();

 private:
  app::Tfrmcadpgto& FTela;
  TWidgetsDoFormulario* FWidgets;
  QTabWidget* FPadrao;
};

}  // namespace app::views
