/*
 * Draws the main window around the sale screen and keeps its labels in step with TPrincipal. The
 * constructor builds the title, a placeholder sale area, the footer and the menu, and Atualizar
 * later fills in the texts, either when the logic calls AoAtualizarTela or after an activation.
 * DefinirConteudo swaps the placeholder for the real content. Activation checks go through
 * PedirAtivacao, which runs them from the event loop, and closing the window runs the logic's
 * FormClose.
 */
#include "app/views/shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "app/core/dialogs/message_dialogs.h"
#include "app/core/startup/tax_tables.h"

namespace app::views {

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// The label is made without a parent; the layout it is added to gives it one.
QLabel* Label(const QString& Text, const QString& Style) {
  auto* label = new QLabel(Text);
  label->setStyleSheet(Style);
  return label;
}

}  // namespace

Tfrmprinc::Tfrmprinc(TPrincipal& Principal, QSize Screen, QWidget* Parent)
    : QMainWindow(Parent), FPrincipal(Principal) {
  setObjectName("frmprinc");
  // The selectors go by object name, so the background colours the window and this panel without
  // spreading to the widgets inside.
  setStyleSheet("QMainWindow#frmprinc, QWidget#fundo { background: #e8eef7; }");
  auto* fundo = new QWidget;
  fundo->setObjectName("fundo");
  auto* layout = new QVBoxLayout(fundo);
  // Designed for 1366 x 768: the title font shrinks on narrower screens.
  const int titulo = Screen.width() < 1366 ? 24 : 34;
  // Atualizar recolours the title by replacing the text "color: navy" in this style, so that piece
  // must keep its exact spelling.
  NFCe_Titulo = Label("", QString("font: bold %1pt 'Arial'; color: navy; background: white; "
                                  "border: 2px solid #404080; padding: 4px;")
                              .arg(titulo));
  NFCe_Titulo->setAlignment(Qt::AlignCenter);
  // The shop's header picture, stretched beside the title, when the
  // working folder holds one.
  auto* cabecalho = new QHBoxLayout;
  const QString logo = Q((std::filesystem::path(FPrincipal.Opcoes().PastaTrabalho) / "logo_cabecalho.bmp").string());
  if (QFileInfo::exists(logo)) {
    auto* imagem_cabecalho = new QLabel;
    imagem_cabecalho->setObjectName("imagem_cabecalho");
    imagem_cabecalho->setPixmap(QPixmap(logo));
    imagem_cabecalho->setScaledContents(true);
    // The height comes from the title's size hint, so the picture lines up with the title beside
    // it.
    imagem_cabecalho->setFixedSize(240, NFCe_Titulo->sizeHint().height());
    cabecalho->addWidget(imagem_cabecalho);
  }
  cabecalho->addWidget(NFCe_Titulo, 1);
  layout->addLayout(cabecalho);
  lbtipo_de_venda = Label("", "font: bold 16pt 'Arial'; color: white; background: #404080; padding: 4px;");
  lbtipo_de_venda->setAlignment(Qt::AlignCenter);
  layout->addWidget(lbtipo_de_venda);

  // This frame stands in until DefinirConteudo replaces it. Its edits are local to the constructor
  // and cannot be reached later; only the grid is kept in a member.
  FMeio = new QWidget;
  auto* meio = new QHBoxLayout(FMeio);
  meio->setContentsMargins(0, 0, 0, 0);
  dbgridprod = new QTableWidget(0, 6);
  dbgridprod->setHorizontalHeaderLabels({"Item", "Código", "Descrição", "Qtde.", "Unitário", "Total"});
  // Column 2, the description, takes the spare width.
  dbgridprod->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  dbgridprod->verticalHeader()->hide();
  meio->addWidget(dbgridprod, 3);
  auto* entrada = new QVBoxLayout;
  const QString rotulo = "font: bold 12pt 'Arial'; color: #202040;";
  const QString campo = "font: bold 20pt 'Arial'; background: white;";
  auto* status = Label("* * *", "font: bold 14pt 'Arial'; color: #a00000;");
  entrada->addWidget(status);
  entrada->addWidget(Label("Código / Referência", rotulo));
  auto* edtref = new QLineEdit;
  edtref->setStyleSheet(campo);
  entrada->addWidget(edtref);
  entrada->addWidget(Label("Qtde.", rotulo));
  auto* edtqtde = new QLineEdit("1");
  edtqtde->setStyleSheet(campo);
  entrada->addWidget(edtqtde);
  entrada->addWidget(Label("Sub-total", rotulo));
  auto* edtsubtotal = new QLineEdit("0,00");
  edtsubtotal->setReadOnly(true);
  edtsubtotal->setStyleSheet(campo);
  entrada->addWidget(edtsubtotal);
  entrada->addWidget(Label("Total da venda", rotulo));
  auto* edttotal = new QLineEdit("0,00");
  edttotal->setReadOnly(true);
  edttotal->setStyleSheet("font: bold 28pt 'Arial'; background: #ffffe0; color: navy;");
  entrada->addWidget(edttotal);
  entrada->addStretch();
  meio->addLayout(entrada, 1);
  layout->addWidget(FMeio, 1);

  status_cliente = Label("", "font: bold 12pt 'Arial'; background: white; padding: 3px;");
  layout->addWidget(status_cliente);
  auto* rodape = new QFrame;
  rodape->setStyleSheet("background: #404080;");
  auto* linha = new QHBoxLayout(rodape);
  const QString branco = "font: bold 11pt 'Arial'; color: white;";
  usuario_logado_nome = Label("", branco);
  aviso = Label("", branco);
  lbvendedor = Label("", branco);
  linha->addWidget(usuario_logado_nome);
  linha->addWidget(aviso, 1);
  linha->addWidget(lbvendedor);
  layout->addWidget(rodape);
  setCentralWidget(fundo);
  edtref->setFocus();

  auto* sistema = menuBar()->addMenu("&Sistema");
  // The window is refreshed afterwards, as the update may have changed what the logic holds.
  sistema->addAction("Atualizar tabela IBPT / CEST", [this] {
    Atualizar_Tabelas_IBPT_CEST(FPrincipal.Dados(), FPrincipal.Opcoes().PastaTrabalho, FPrincipal.FontesTabelas());
    Atualizar();
  });
  sistema->addSeparator();
  // Leaving by the menu calls close, so it passes through closeEvent like the title bar.
  sistema->addAction("Sair", QKeySequence("Alt+F4"), this, &QWidget::close);
  resize(Screen);
  // The labels stay blank until the first Atualizar, which the constructor does not call. The
  // callback captures this window and must not run after it is gone.
  FPrincipal.AoAtualizarTela = [this] { Atualizar(); };
}

void Tfrmprinc::Atualizar() {
  setWindowTitle(Q(FPrincipal.Caption.empty() ? std::string("Balcora") : FPrincipal.Caption));
  NFCe_Titulo->setText(Q(FPrincipal.NFCe_Titulo));
  // Swaps one colour text for the other inside the style: with the flag set, "color: navy" becomes
  // "color: red", and without it the reverse. If the style already has the wanted colour nothing
  // is found, so repeated calls do no harm.
  NFCe_Titulo->setStyleSheet(NFCe_Titulo->styleSheet().replace(FPrincipal.NFCe_TituloVermelho ? "color: navy" : "color: red",
                                                               FPrincipal.NFCe_TituloVermelho ? "color: red" : "color: navy"));
  lbtipo_de_venda->setText(Q(FPrincipal.lbtipo_de_venda));
  status_cliente->setText(Q(FPrincipal.status_cliente));
  usuario_logado_nome->setText(Q(FPrincipal.usuario_logado_nome));
  lbvendedor->setText(Q(FPrincipal.lbvendedor));
  // A shift number of zero or less shows nothing; 2 shows "Turno 2".
  aviso->setText(FPrincipal.Terminal_numero_do_turno > 0
                     ? QString("Turno %1").arg(FPrincipal.Terminal_numero_do_turno)
                     : QString());
}

void Tfrmprinc::DefinirConteudo(QWidget* Conteudo) {
  // The cast holds because the constructor gives the central widget a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(centralWidget()->layout());
  // The new widget takes the old one's place in the layout, but the old one is not deleted by
  // this. Conteudo must not be the current content, which is destroyed below.
  layout->replaceWidget(FMeio, Conteudo);
  // Out of sight at once; it goes when control returns to the event loop.
  FMeio->hide();
  FMeio->deleteLater();
  FMeio = Conteudo;
  // The grid belonged to the first frame and goes with it, so users of this public pointer must
  // expect null from here on.
  dbgridprod = nullptr;
  Conteudo->setFocus();
}

void Tfrmprinc::PedirAtivacao() {
  if (FAtivacaoPendente) return;
  FAtivacaoPendente = true;
  // A zero timer waits for the event loop, so the checks and their dialogs do not run inside the
  // event handler that asked for them.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the checks run: a request made while they show a dialog is then queued
    // instead of dropped.
    FAtivacaoPendente = false;
    try {
      FPrincipal.FormActivate();
    } catch (const std::exception& e) {
      // An exception must not escape into Qt's event loop, so it is shown as an alert; the refresh
      // and the exit test below still run.
      Bipe();
      Alerta(e.what(), 0);
    }
    Atualizar();
    // Ends the event loop with exit code 1.
    if (FPrincipal.Terminado()) QApplication::exit(1);
  });
}

void Tfrmprinc::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  // ActivationChange arrives on losing the focus as well as on gaining it, hence the
  // isActiveWindow test.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow()) PedirAtivacao();
}

void Tfrmprinc::closeEvent(QCloseEvent* Event) {
  // FormClose runs at most once, and not at all when the logic has already ended. The flag is set
  // first, so a close arriving during FormClose does not start it again.
  if (!FFechado && !FPrincipal.Terminado()) {
    FFechado = true;
    FPrincipal.FormClose();
  }
  Event->accept();
}

}  // namespace app::views
