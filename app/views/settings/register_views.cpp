/*
 * Builds the two-page widgets of the register tabs, the colour menus and the instalment plan
 * dialog from the controls of a screen. Pages come from a shared TWidgetsDoFormulario, while tab
 * widgets and menus are made here. Colour picks go to the screen as text through DefinirValor; the
 * instalment plan's tab index is written straight into its control. TVistaCadPgto redraws itself
 * when its screen calls AoMudar, so the screen's controls hold the state and the widgets follow
 * them.
 */
#include "app/views/settings/register_views.h"

#include <algorithm>

#include <QColorDialog>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/reports/settings/colour_text.h"
#include "app/reports/settings/payment_tabs.h"
#include "app/reports/settings/register_tab.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "app/views/settings/form_widgets.h"

namespace app::views {

namespace {

QString QS(const std::string& Texto) { return QString::fromStdString(Texto); }

// A colour value of the shop (00BBGGRR) as Qt paints it.
QColor DoValor(std::uint32_t Valor) {
  // Red is the low byte and blue the third: 0x0000FF80 gives red 128, green 255, blue 0. The top
  // byte is dropped, so marker values have to be sorted out before this call, as CorQt does.
  return QColor(static_cast<int>(Valor & 0xFF), static_cast<int>((Valor >> 8) & 0xFF),
                static_cast<int>((Valor >> 16) & 0xFF));
}

std::uint32_t ParaValor(const QColor& Cor) {
  // The inverse of DoValor: red 128, green 255, blue 0 gives 0x0000FF80. The top byte stays zero
  // and any alpha is lost, so a chosen colour is not mistaken for a system colour in CorQt.
  return static_cast<std::uint32_t>(Cor.red()) | static_cast<std::uint32_t>(Cor.green()) << 8 |
         static_cast<std::uint32_t>(Cor.blue()) << 16;
}

}  // namespace

// Cor is written only when the result is true; on false the caller keeps whatever it held.
bool CorQt(const std::string& Texto, QColor& Cor) {
  const auto valor = app::CorDoTexto(Texto);
  if (!valor || *valor == app::kSemCor) return false;
  // These exact values are tested before the top byte is, because 0xFF000005 also has that byte
  // set and would otherwise come out light grey.
  if (*valor == app::kCorPadrao || *valor == 0xFF000005) {  // automatic, the window
    Cor = QColor(Qt::white);
    return true;
  }
  if ((*valor & 0xFF000000u) != 0) {  // another system colour
    Cor = QColor(Qt::lightGray);
    return true;
  }
  Cor = DoValor(*valor);
  return true;
}

QWidget* PainelDeCor(app::TFormulario& Tela, app::TControle& Controle, QWidget* Parent) {
  auto* botao = new QToolButton(Parent);
  botao->setObjectName(QS(Controle.Nome) + "_cores");
  botao->setText("▼");
  botao->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(botao);
  app::TControle* c = &Controle;
  // Every menu action writes through this one lambda. It holds a reference to the screen and a
  // pointer to the control, so both must outlive the button.
  auto escolhe = [&Tela, c](const std::string& Texto) { Tela.DefinirValor(*c, Texto); };
  menu->addAction("Automatic", [escolhe] { escolhe(app::TextoDaCor(app::kCorPadrao)); });
  for (const auto& [nome, valor] : app::CoresPadrao()) {
    QPixmap amostra(14, 14);
    amostra.fill(DoValor(valor));
    // The action needs its own copy of the name, since it runs long after the loop has ended.
    const std::string texto = nome;
    // The menu shows the name without its first two characters but sets the full name. A name
    // shorter than two characters would make substr throw.
    menu->addAction(QIcon(amostra), QS(nome.substr(2)), [escolhe, texto] { escolhe(texto); });
  }
  menu->addAction("No Color", [escolhe] { escolhe(app::TextoDaCor(app::kSemCor)); });
  // The control's text is read at the click, not when the menu is built, so the dialog opens on
  // the present colour, or on white when the text paints none. A cancelled dialog returns an
  // invalid colour and the text stays as it was.
  menu->addAction("Other Colors...", [escolhe, c, botao] {
    QColor atual;
    if (!CorQt(c->Text, atual)) atual = Qt::white;
    const QColor cor = QColorDialog::getColor(atual, botao);
    if (cor.isValid()) escolhe(app::TextoDaCor(ParaValor(cor)));
  });
  botao->setMenu(menu);
  return botao;
}

QTabWidget* PaginasDoCadastro(app::TAbaCadastro& Aba, app::TFormulario& Tela,
                              TWidgetsDoFormulario& Widgets) {
  const auto& k = Aba.K;
  std::vector<std::pair<std::string, std::string>> lista, editor;
  std::vector<std::string> mascarados;
  for (const auto& campo : Aba.Campos) {
    // The page control is itself among the fields, but it is drawn as the QTabWidget below.
    if (campo.Controle == k.Paginas) continue;
    if (campo.Valor == app::TTipoValor::Segredo) mascarados.push_back(campo.Controle);
    // The list page takes the grid, the four buttons and the register's extras; a field not named
    // here falls to the editor page.
    const bool da_lista = campo.Controle == k.Grade || campo.Controle == k.Novo ||
                          campo.Controle == k.Altera || campo.Controle == k.Apaga ||
                          campo.Controle == k.Sair ||
                          std::find(k.ExtrasLista.begin(), k.ExtrasLista.end(), campo.Controle) !=
                              k.ExtrasLista.end();
    (da_lista ? lista : editor).push_back({campo.Controle, campo.Rotulo});
  }
  auto* paginas = new QTabWidget;
  paginas->setObjectName(QS(k.Paginas));
  paginas->addTab(Widgets.Pagina(lista), QS(k.Lista));
  // Equal captions mean a register with a single page, so no editor tab is added.
  if (k.Edicao != k.Lista) {
    QWidget* pagina = Widgets.Pagina(editor, mascarados);
    if (dynamic_cast<app::TAbaEtapas*>(&Aba) != nullptr) {
      // Each colour field gets its chooser, its shape beside it.
      auto* com_cores = new QWidget;
      auto* l = new QVBoxLayout(com_cores);
      l->addWidget(pagina);
      auto* cores = new QHBoxLayout;
      for (const auto& [painel, placa] : app::TAbaEtapas::PaineisDeCor()) {
        // A panel without a field entry is labelled with its control name instead of a caption.
        const app::TCampoConfig* campo = Aba.Campo(painel);
        cores->addWidget(new QLabel(QS(campo ? campo->Rotulo : painel)));
        cores->addWidget(PainelDeCor(Tela, Tela[painel]));
      }
      cores->addStretch();
      l->addLayout(cores);
      // The wrapper replaces the plain page, so the tab holds the fields with the row of choosers
      // below them.
      pagina = com_cores;
    }
    paginas->addTab(pagina, QS(k.Edicao));
  }
  return paginas;
}

}  // namespace app::views

namespace app::views {

TVistaCadPgto::TVistaCadPgto(app::Tfrmcadpgto& Tela, QWidget* Parent)
    : QWidget(Parent), FTela(Tela), FWidgets(new TWidgetsDoFormulario(Tela, this)) {
  setWindowTitle(QS(Tela.Caption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FWidgets->Pagina({{"edtdescricao", "Descrição"},
                                      {"edtparcelas", "Qtde de Parcelas"},
                                      {"edtjuro", "Encargos (Juros)%"}}));
  FPadrao = new QTabWidget;
  FPadrao->setObjectName("pgcpadrao");
  FPadrao->addTab(FWidgets->Pagina({{"edtperiodo", "Período de dias entre as parcelas"},
                                    {"edtpartida",
                                     "Quantos dias a partir da data de emissão do documento a "
                                     "primeira parcela vence"}}),
                  "Usar prazos");
  FPadrao->addTab(FWidgets->Pagina({{"cbformas", "Usar a forma de pagamento para as parcelas"},
                                    {"edtvencimento_dia", "Dia do mês para vencimento"},
                                    {"lbdia99", ""},
                                    {"rginicio", "Início do parcelamento"}}),
                  "Periódico mensal");
  auto* padrao = new QLabel("Padrão de parcelamento");
  layout->addWidget(padrao);
  layout->addWidget(FPadrao);
  layout->addWidget(FWidgets->Pagina({{"cbcom_entrada", ""}, {"btsalvam", ""}, {"btcancela", ""}}));
  // Connected after the tabs are added: the first addTab already emits currentChanged, which would
  // overwrite the screen's ItemIndex with 0 before it has been shown.
  connect(FPadrao, &QTabWidget::currentChanged, this,
          [this](int i) { FTela["pgcpadrao"].ItemIndex = i; });
  resize(560, 520);
  // Set once FWidgets and FPadrao exist, as Atualizar uses both. The callback captures this view,
  // so the screen must not call it after the view is gone.
  Tela.AoMudar = [this] { Atualizar(); };
  Atualizar();
}

void TVistaCadPgto::Atualizar() {
  FWidgets->Atualizar();
  // An ItemIndex of -1 shows the first tab; with signals blocked, that 0 is not written back to
  // the control.
  const QSignalBlocker bloqueio(FPadrao);
  FPadrao->setCurrentIndex(std::max(0, FTela["pgcpadrao"].ItemIndex));
}

}  // namespace app::views
