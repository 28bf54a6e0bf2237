/*
 * Builds the settings screen as nested tab widgets and the transmission dialog as one page of
 * fields. Paginas walks a page control's captions and calls itself for those that hold another
 * page control; the remaining captions go to PaginaDaAba, which finds the matching tab and draws
 * its fields or its register. A tab clicked by the user goes to the screen through DefinirValor,
 * and AoMudar brings changes back through Atualizar. FPaginas pairs page controls with their tab
 * widgets for that way back.
 */
#include "app/views/settings/settings_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/reports/settings/register_tab.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tab.h"
#include "app/reports/settings/transmission_dialog.h"
#include "app/views/settings/form_widgets.h"
#include "app/views/settings/register_views.h"

namespace app::views {

namespace {

QString QS(const std::string& Texto) { return QString::fromStdString(Texto); }

// The scroll area takes ownership of the content.
QWidget* Rolavel(QWidget* Conteudo) {
  auto* area = new QScrollArea;
  area->setWidget(Conteudo);
  // The content grows with the area, and scroll bars appear when its minimum size no longer fits.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

}  // namespace

TVistaConfiguracoes::TVistaConfiguracoes(app::Tfrmconfigdados& Tela, QWidget* Parent)
    : QWidget(Parent), FTela(Tela), FWidgets(new TWidgetsDoFormulario(Tela, this)) {
  setWindowTitle(QS(Tela.Caption));
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel("CONFIGURAÇÕES");
  QFont fonte = titulo->font();
  fonte.setPointSize(fonte.pointSize() + 6);
  fonte.setBold(true);
  titulo->setFont(fonte);
  titulo->setStyleSheet("color: navy");
  layout->addWidget(titulo);
  // Relies on FWidgets, which the initialiser list has already made, and fills FPaginas on the way
  // down.
  layout->addWidget(Paginas(Tela.pgc));
  resize(994, 706);
  // Hooked up after the pages are built, so a change cannot reach a half-built view.
  Tela.AoMudar = [this] { Atualizar(); };
  Atualizar();
}

QTabWidget* TVistaConfiguracoes::Paginas(app::TControle& Pagina) {
  auto* abas = new QTabWidget;
  abas->setObjectName(QS(Pagina.Nome));
  for (const std::string& caption : Pagina.Items) {
    QWidget* conteudo = nullptr;
    // Captions are compared as exact text, including the space that ends the TEF one. A caption
    // that differs in any character falls through to PaginaDaAba.
    if (caption == "Configurações gerais")
      conteudo = Paginas(FTela.pgcconfiggeral);
    else if (caption == "Tabelas auxiliares")
      conteudo = Paginas(FTela.pgctabelas);
    else if (caption == "Integrações - Câmera / TEF ")
      conteudo = Paginas(FTela.pgcintegracoes);
    else if (caption == "PIX") {
      // The two buttons sit below the inner tabs, so they stay in view whichever PIX tab is open.
      auto* pix = new QWidget;
      auto* l = new QVBoxLayout(pix);
      l->addWidget(Paginas(FTela.pgconfigspix));
      auto* botoes = new QHBoxLayout;
      botoes->addWidget(FWidgets->Widget(FTela["btnsalvaconfigspix"]));
      botoes->addWidget(FWidgets->Widget(FTela["btncancelaconfigspix"]));
      botoes->addStretch();
      l->addLayout(botoes);
      conteudo = pix;
    } else
      conteudo = PaginaDaAba(Pagina.Nome, caption);
    abas->addTab(conteudo, QS(caption));
  }
  app::TControle* controle = &Pagina;
  // Connected after the loop, so the currentChanged emitted by the first addTab does not reach the
  // screen.
  connect(abas, &QTabWidget::currentChanged, this, [this, controle](int i) {
    // One tab is added per item and in the same order, so the tab index also indexes Items. An
    // index equal to ItemIndex is already known to the screen and is not sent again.
    if (i >= 0 && i != controle->ItemIndex)
      FTela.DefinirValor(*controle, controle->Items[static_cast<std::size_t>(i)]);
  });
  FPaginas.push_back({&Pagina, abas});
  return abas;
}

QWidget* TVistaConfiguracoes::PaginaDaAba(const std::string& Pagina, const std::string& Caption) {
  for (const auto& aba : FTela.Abas()) {
    // Both names must match, as the page name tells apart tabs that share a caption.
    if (aba->Pagina != Pagina || aba->Caption != Caption) continue;
    if (auto* cadastro = dynamic_cast<app::TAbaCadastro*>(aba.get())) {
      QTabWidget* paginas = PaginasDoCadastro(*cadastro, FTela, *FWidgets);
      // The register's own page control is wired and recorded like those in Paginas, so Atualizar
      // can switch between its list and editor.
      app::TControle* controle = &FTela[cadastro->K.Paginas];
      connect(paginas, &QTabWidget::currentChanged, this, [this, controle](int i) {
        if (i >= 0 && i != controle->ItemIndex)
          FTela.DefinirValor(*controle, controle->Items[static_cast<std::size_t>(i)]);
      });
      FPaginas.push_back({controle, paginas});
      return paginas;
    }
    std::vector<std::pair<std::string, std::string>> controles;
    std::vector<std::string> mascarados;
    for (const auto& c : aba->Campos) {
      // The PIX page's two buttons stand under its tabs.
      if (c.Controle == "btnsalvaconfigspix" || c.Controle == "btncancelaconfigspix") continue;
      controles.push_back({c.Controle, c.Rotulo});
      if (c.Valor == app::TTipoValor::Segredo) mascarados.push_back(c.Controle);
    }
    return Rolavel(FWidgets->Pagina(controles, mascarados));
  }
  // A caption without a tab still gets an empty page; skipping it would shift later tabs against
  // Items.
  return new QLabel("");
}

void TVistaConfiguracoes::Atualizar() {
  FWidgets->Atualizar();
  // The order stages' colour shapes follow their panels.
  for (const auto& [painel, placa] : app::TAbaEtapas::PaineisDeCor())
    if (auto* forma = findChild<QLabel*>(QS(placa))) {
      QColor cor;
      forma->setMinimumSize(48, 18);
      // The palette's Window colour is painted only with auto-fill on. A text that paints no
      // colour makes the shape transparent.
      forma->setAutoFillBackground(true);
      QPalette paleta = forma->palette();
      paleta.setColor(QPalette::Window,
                      CorQt(FTela[painel].Text, cor) ? cor : QColor(Qt::transparent));
      forma->setPalette(paleta);
    }
  for (auto& [controle, abas] : FPaginas)
    if (controle->ItemIndex >= 0 && abas->currentIndex() != controle->ItemIndex) {
      // A negative ItemIndex leaves the tab alone. The blocker keeps a switch made by the screen
      // from being reported back as the user's.
      const QSignalBlocker bloqueio(abas);
      abas->setCurrentIndex(controle->ItemIndex);
    }
}

TVistaConfigNF::TVistaConfigNF(app::Tfrmconfignf& Tela, QWidget* Parent)
    : QWidget(Parent), FTela(Tela), FWidgets(new TWidgetsDoFormulario(Tela, this)) {
  setWindowTitle(QS(Tela.Caption));
  auto* layout = new QVBoxLayout(this);
  std::vector<std::pair<std::string, std::string>> controles;
  std::string rotulo;
  // With a label "A" followed by edits e1 and e2, the list becomes {e1, "A"}, {e2, ""}. Of two
  // labels in a row the later one wins. The two labels named below are drawn as controls of their
  // own.
  for (const auto& c : Tela.Controles()) {
    // Each caption stands beside the field after it.
    if (c->Tipo == app::TTipoControle::Label && c->Nome != "lbtitulo" && c->Nome != "lbtls_aviso") {
      rotulo = c->Text;
      continue;
    }
    controles.push_back({c->Nome, rotulo});
    rotulo.clear();
  }
  layout->addWidget(FWidgets->Pagina(controles));
  resize(640, 520);
  Tela.AoMudar = [this] { Atualizar(); };
  Atualizar();
}

void TVistaConfigNF::Atualizar() { FWidgets->Atualizar(); }

}  // namespace app::views
