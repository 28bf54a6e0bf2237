/*
 * Builds a window from a screen's list of controls and keeps the two in step through a map from
 * control name to widget. The screen's logic holds the state: eventFilter hands it keys and focus
 * changes, the widgets' signals hand it clicks and tab changes, and Atualizar copies the result
 * back into the widgets. FAtualizando is set during that copy, so that signals it causes are not
 * taken for the operator's. The constructor hooks the window into the screen's callbacks and the
 * destructor unhooks it, so the screen must outlive the window. Column layouts are read after the
 * first draw and written on destruction.
 */
#include "app/views/finance/customer_views.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/pickers/table_picker.h"
#include "app/finance/customers/city_picker.h"
#include "app/finance/customers/customer_consultation.h"
#include "app/finance/customers/customer_list.h"
#include "app/finance/customers/screen_parts.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/picker_views.h"

namespace app::views {

namespace {

QString Q(const std::string& Texto) { return QString::fromStdString(Texto); }

// The key code of the logic for a Qt key; 0 for none.
int Tecla(int Qt) {
  switch (Qt) {
    case Qt::Key_Escape: return app::vk::Escape;
    case Qt::Key_Delete: return app::vk::Delete;
    case Qt::Key_Insert: return app::vk::Insert;
    case Qt::Key_Return:
    case Qt::Key_Enter: return app::vk::Return;
    case Qt::Key_Up: return app::vk::Up;
    case Qt::Key_Down: return app::vk::Down;
    case Qt::Key_Backspace: return app::vk::Back;
    case Qt::Key_Tab: return app::vk::Tab;
    default: break;
  }
  // Qt numbers F1 to F12 consecutively, so Key_F5 gives F(5).
  if (Qt >= Qt::Key_F1 && Qt <= Qt::Key_F12) return app::vk::F(Qt - Qt::Key_F1 + 1);
  return 0;
}

// Controls with these two names get a multi-line editor, although their type is the same as a
// plain field's.
bool Memo(const TControle& C) { return C.Nome == "edtobs" || C.Nome == "edtcorpo"; }

// Captions of the keyboard's "&" accelerators are drawn without the mark.
QString Caption(const std::string& Texto) {
  QString t = Q(Texto);
  return t.replace("&", "");
}

// A grid's layout file: one line per column in the order shown, its title,
// ";" and its width in pixels.
bool CarregaColunas(QTableWidget& Grade, const std::string& Arquivo) {
  QFile entrada(Q(Arquivo));
  if (!entrada.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  auto* cabecalho = Grade.horizontalHeader();
  int posicao = 0;
  while (!entrada.atEnd()) {
    const QString linha = QString::fromUtf8(entrada.readLine()).trimmed();
    // Splits at the last ";", so a title may contain one: "A;B;120" gives the title "A;B" and the
    // width 120.
    const int separador = linha.lastIndexOf(';');
    // Skips a line without a separator (-1) and one with an empty title (0).
    if (separador <= 0) continue;
    const QString titulo = linha.left(separador);
    bool ok = false;
    const int largura = linha.mid(separador + 1).toInt(&ok);
    for (int c = 0; c < Grade.columnCount(); ++c) {
      if (Grade.horizontalHeaderItem(c) == nullptr ||
          Grade.horizontalHeaderItem(c)->text() != titulo)
        continue;
      // The title is matched by logical index, but sections move by visual index, hence the
      // conversion. posicao counts matched titles, so a title the grid no longer has leaves no
      // gap; the min keeps a repeated title from aiming past the last column.
      cabecalho->moveSection(cabecalho->visualIndex(c), std::min(posicao, Grade.columnCount() - 1));
      // A width that is not a number or lies outside 1 to 1999 leaves the column as wide as it
      // was, while its place is still taken from the file.
      if (ok && largura > 0 && largura < 2000) Grade.setColumnWidth(c, largura);
      ++posicao;
      break;
    }
  }
  // One matched title is enough for the file to count; the grid then joins FColunasFixas and
  // Atualizar stops fitting its columns.
  return posicao > 0;
}

void SalvaColunas(const QTableWidget& Grade, const std::string& Arquivo) {
  // A layout that cannot be kept is no reason to stop the operator.
  QFile saida(Q(Arquivo));
  if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
  const auto* cabecalho = Grade.horizontalHeader();
  // Goes through the columns as shown, not in logical order, because CarregaColunas takes the
  // order of the lines as the order of the columns.
  for (int v = 0; v < Grade.columnCount(); ++v) {
    const int c = cabecalho->logicalIndex(v);
    const auto* item = Grade.horizontalHeaderItem(c);
    if (item == nullptr) continue;
    saida.write((item->text() + ";" + QString::number(Grade.columnWidth(c)) + "\n").toUtf8());
  }
}

}  // namespace

// Creates the widgets in the order of Tela.Controles(), which therefore decides the layout. Qt's
// parent ownership frees them with the window, so FWidgets holds plain pointers.
TVistaCadastro::TVistaCadastro(TTelaCadastro& Tela, QWidget* Pai) : QDialog(Pai), FTela(Tela) {
  setWindowTitle(Q(Tela.Caption));
  setObjectName(Q(Tela.Classe));
  setStyleSheet(
      "QDialog { background: #eef2f7; } QLabel#titulo { font: bold 13pt 'Arial'; color: white; "
      "background: navy; "
      "padding: 6px; } QLabel { font: 9pt 'Arial'; color: navy; } QLineEdit, QPlainTextEdit { "
      "font: bold 10pt "
      "'Arial'; } QPushButton { font: bold 9pt 'Arial'; padding: 4px 10px; }");
  auto* principal = new QVBoxLayout(this);
  auto* titulo = new QLabel(Q(Tela.Titulo), this);
  titulo->setObjectName("titulo");
  titulo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  principal->addWidget(titulo);
  auto* campos = new QGridLayout;
  auto* caixas = new QHBoxLayout;
  auto* grades = new QVBoxLayout;
  auto* botoes = new QHBoxLayout;
  principal->addLayout(campos);
  principal->addLayout(caixas);
  principal->addLayout(grades, 1);
  // Screens without grids keep their fields at the top.
  principal->addStretch(0);
  principal->addLayout(botoes);
  int linha = 0, coluna = 0;
  constexpr int kColunas = 3;
  for (const auto& c : Tela.Controles()) {
    TControle& controle = *c;
    QWidget* w = nullptr;
    switch (controle.Tipo) {
      case TTipoControle::Edit:
      case TTipoControle::MaskEdit: {
        if (Memo(controle)) {
          auto* memo = new QPlainTextEdit(this);
          memo->setFixedHeight(70);
          w = memo;
        } else {
          auto* e = new QLineEdit(this);
          w = e;
        }
        auto* caixa = new QWidget(this);
        caixa->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* l = new QVBoxLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(1);
        l->addWidget(new QLabel(Q(Tela.Legenda(controle.Nome)), caixa));
        l->addWidget(w);
        if (Memo(controle)) {
          // A memo fills a whole row, so a partly filled one is closed first. After two fields in
          // row 0, the memo goes to row 1 and the next field starts at row 2, column 0.
          if (coluna != 0) ++linha, coluna = 0;
          campos->addWidget(caixa, linha++, 0, 1, kColunas);
        } else {
          campos->addWidget(caixa, linha, coluna);
          // With three columns, the fourth field in a run lands in the first column of the next
          // row.
          if (++coluna == kColunas) coluna = 0, ++linha;
        }
        // Remembers the box around caption and field, so that Atualizar can hide both together.
        w->setProperty("caixa", QVariant::fromValue(static_cast<QObject*>(caixa)));
        break;
      }
      case TTipoControle::CheckBox: {
        auto* cb = new QCheckBox(Caption(controle.Text), this);
        // Capturing controle by reference binds to the screen's control, not to the loop's local
        // name, so it stays valid while the screen keeps that control.
        connect(cb, &QCheckBox::clicked, this, [this, &controle] {
          if (!FAtualizando) FTela.Click(controle);
        });
        caixas->addWidget(cb);
        w = cb;
        break;
      }
      case TTipoControle::Button: {
        // A button whose caption is only dots ("...") shows its hint.
        const bool pontos = controle.Text.find_first_not_of(". ") == std::string::npos;
        // An empty caption passes the dots test too, so such a button also shows its hint when it
        // has one.
        auto* b = new QPushButton(
            pontos && !controle.Hint.empty() ? Q(controle.Hint) : Caption(controle.Text), this);
        b->setToolTip(Q(controle.Hint));
        connect(b, &QPushButton::clicked, this, [this, &controle] { FTela.Click(controle); });
        botoes->addWidget(b);
        w = b;
        break;
      }
      case TTipoControle::Grid: {
        auto* g = new QTableWidget(this);
        g->setColumnCount(static_cast<int>(controle.Columns.size()));
        QStringList titulos;
        for (const auto& t : controle.Columns) titulos << Q(t);
        g->setHorizontalHeaderLabels(titulos);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->horizontalHeader()->setStretchLastSection(true);
        g->setMinimumHeight(controle.Nome == "dbgridforn" ? 220 : 90);
        // The row is stored before OnChange runs, so the handler already sees the new row; the
        // redraw comes last to show what the handler changed.
        connect(g, &QTableWidget::cellClicked, this, [this, &controle](int r, int) {
          if (FAtualizando) return;
          controle.Row = r;
          if (controle.OnChange) controle.OnChange();
          FTela.SetFocus(controle);
          Atualizar();
        });
        grades->addWidget(g, controle.Nome == "dbgridforn" ? 3 : 1);
        w = g;
        break;
      }
      case TTipoControle::PageControl:
      case TTipoControle::RadioGroup: {
        auto* abas = new QTabBar(this);
        for (const auto& t : controle.Items) abas->addTab(Q(t));
        // Connected after the tabs are added, because adding the first one makes it current and
        // would otherwise reach the logic. A page control sends the tab's text, a radio group its
        // index as text: its second choice sends "1". Qt reports -1 when no tab is current.
        connect(abas, &QTabBar::currentChanged, this, [this, &controle](int i) {
          if (FAtualizando || i < 0) return;
          FTela.DefinirValor(controle, controle.Tipo == TTipoControle::PageControl
                                           ? controle.Items[static_cast<std::size_t>(i)]
                                           : std::to_string(i));
        });
        grades->addWidget(abas);
        w = abas;
        break;
      }
      case TTipoControle::Label: {
        if (controle.Nome == "Imagem") {
          auto* imagem = new QLabel(this);
          imagem->setFixedSize(180, 60);
          imagem->setScaledContents(true);
          campos->addWidget(imagem, linha, coluna);
          if (++coluna == kColunas) coluna = 0, ++linha;
          w = imagem;
        } else {
          auto* l = new QLabel(Q(controle.Text), this);
          l->setStyleSheet(
              "font: bold 12pt 'Arial'; color: white; background: #3a6ea5; padding: 8px;");
          // Goes right under the title, above the fields; a later label is placed above an earlier
          // one.
          principal->insertWidget(1, l);
          w = l;
        }
        break;
      }
      default: break;
    }
    // Control types without a case above get no widget, and Atualizar passes over them because
    // they are not in FWidgets.
    if (w == nullptr) continue;
    // eventFilter finds the control again through this object name, so it has to equal the
    // control's name.
    w->setObjectName(Q(controle.Nome));
    w->installEventFilter(this);
    FWidgets[controle.Nome] = w;
  }
  FTela.AoMudar = [this] { Atualizar(); };
  // The first draw fills the grids and fits their columns to the contents. The layout files come
  // after it, or their widths would be overwritten.
  Atualizar();
  for (const auto& [nome, w] : FWidgets)
    if (auto* g = qobject_cast<QTableWidget*>(w);
        g != nullptr && !FTela.ArquivoGrade(nome).empty()) {
      g->horizontalHeader()->setSectionsMovable(true);
      FColunasGuardadas.insert(nome);
      if (CarregaColunas(*g, FTela.ArquivoGrade(nome))) FColunasFixas.insert(nome);
    }
  // Turns the logic's close into the end of exec(): mrOk gives Accepted, other results give
  // Rejected.
  FTela.AoFechar = [this] {
    done(FTela.ModalResult == mrOk ? QDialog::Accepted : QDialog::Rejected);
  };
  Atualizar();
}

// Runs while the child grids still exist, so their columns can be read. The callbacks capture this
// window and are cleared because the screen lives on after it.
TVistaCadastro::~TVistaCadastro() {
  for (const auto& nome : FColunasGuardadas)
    if (auto* g = qobject_cast<QTableWidget*>(FWidgets[nome]))
      SalvaColunas(*g, FTela.ArquivoGrade(nome));
  FTela.AoMudar = nullptr;
  FTela.AoFechar = nullptr;
}

// Copies each control that has a widget into that widget, then puts the Qt focus where the logic
// has it.
void TVistaCadastro::Atualizar() {
  FAtualizando = true;
  for (const auto& c : FTela.Controles()) {
    const auto achado = FWidgets.find(c->Nome);
    if (achado == FWidgets.end()) continue;
    QWidget* w = achado->second;
    const TControle& controle = *c;
    // Edit fields carry this property; for other widgets it is null and the widget itself is shown
    // or hidden.
    QObject* caixa = w->property("caixa").value<QObject*>();
    if (auto* cw = qobject_cast<QWidget*>(caixa))
      cw->setVisible(controle.Visible);
    else
      w->setVisible(controle.Visible);
    // Read-only fields stay legible: drawn read-only, not greyed out.
    w->setEnabled(controle.Enabled || qobject_cast<QLineEdit*>(w) != nullptr);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // Unchanged text is not set again, because setText would move the cursor to the end and drop
      // the selection.
      if (e->text() != Q(controle.Text)) e->setText(Q(controle.Text));
      e->setReadOnly(!controle.Enabled);
      e->setFocusPolicy(controle.Enabled ? Qt::StrongFocus : Qt::NoFocus);
      e->setStyleSheet(controle.Enabled ? QString()
                                        : QString("background: #e4e8ee; color: #202060;"));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      if (m->toPlainText() != Q(controle.Text)) m->setPlainText(Q(controle.Text));
    } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
      cb->setChecked(controle.Checked);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      // A caption of dots is skipped, which keeps the hint that the constructor put on the button.
      if (controle.Text.find_first_not_of(". ") != std::string::npos)
        b->setText(Caption(controle.Text));
    } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
      g->setRowCount(static_cast<int>(controle.Rows.size()));
      // Values beyond the grid's column count are left out. setItem gives the new item to the
      // grid, which deletes the one it replaces.
      for (int r = 0; r < static_cast<int>(controle.Rows.size()); ++r)
        for (int k = 0; k < g->columnCount() &&
                        k < static_cast<int>(controle.Rows[static_cast<std::size_t>(r)].size());
             ++k)
          g->setItem(r, k,
                     new QTableWidgetItem(Q(
                         controle.Rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)])));
      if (controle.Row >= 0) g->selectRow(controle.Row);
      if (FColunasFixas.count(controle.Nome) == 0) g->resizeColumnsToContents();
    } else if (auto* abas = qobject_cast<QTabBar*>(w)) {
      if (controle.ItemIndex >= 0) abas->setCurrentIndex(controle.ItemIndex);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (controle.Nome == "Imagem") {
        const std::string png = FTela.Imagem(controle.Nome);
        QPixmap imagem;
        // Empty or unreadable data leaves the pixmap null, and setting that clears the picture.
        imagem.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                            static_cast<uint>(png.size()), "PNG");
        l->setPixmap(imagem);
      } else {
        l->setText(Q(controle.Text));
      }
    }
  }
  if (TControle* foco = FTela.Focado()) {
    const auto achado = FWidgets.find(foco->Nome);
    if (achado != FWidgets.end() && !achado->second->hasFocus()) achado->second->setFocus();
  }
  FAtualizando = false;
}

// Sees keys before the widget does. A key that is forwarded is answered with true, so Qt does not
// also insert it: the logic changes the control's text and Atualizar shows the outcome.
bool TVistaCadastro::eventFilter(QObject* Objeto, QEvent* Evento) {
  auto* w = qobject_cast<QWidget*>(Objeto);
  if (w == nullptr) return QDialog::eventFilter(Objeto, Evento);
  TControle* controle = FTela.Achar(w->objectName().toStdString());
  if (controle == nullptr) return QDialog::eventFilter(Objeto, Evento);
  // Reports a focus change made by the operator, by mouse for instance. One made by Atualizar is
  // ignored, since it came from the logic. Returning false lets the widget take the focus as
  // usual.
  if (Evento->type() == QEvent::FocusIn && !FAtualizando && FTela.Focado() != controle &&
      controle->Focavel()) {
    FTela.SetFocus(*controle);
    return false;
  }
  if (Evento->type() != QEvent::KeyPress) return QDialog::eventFilter(Objeto, Evento);
  auto* tecla = static_cast<QKeyEvent*>(Evento);
  // The logic acts on its own focused control, so that is first brought into line with the widget
  // receiving the key.
  if (FTela.Focado() != controle) FTela.SetFocus(*controle);
  const int codigo = Tecla(tecla->key());
  TShiftState estado{.Shift = (tecla->modifiers() & Qt::ShiftModifier) != 0,
                     .Ctrl = (tecla->modifiers() & Qt::ControlModifier) != 0,
                     .Alt = (tecla->modifiers() & Qt::AltModifier) != 0};
  // Key codes go first because keys such as Return and Backspace also carry text and would
  // otherwise be taken for typing.
  if (codigo != 0) {
    FTela.KeyDown(codigo, estado);
  } else if (!tecla->text().isEmpty()) {
    // toUcs4 joins surrogate pairs, so a character outside the basic plane is one code point here,
    // not two halves.
    for (const uint c : tecla->text().toUcs4()) FTela.KeyPress(static_cast<TCaractere>(c));
  } else {
    // A key with neither code nor text, such as Shift alone, stays with Qt.
    return QDialog::eventFilter(Objeto, Evento);
  }
  Atualizar();
  return true;
}

void TVistaCadastro::reject() {
  // The window's close asks the logic (ESC is a key of the fields).
  FTela.FecharPeloUsuario();
  // The logic may refuse to close, and the window then stays open.
  if (!FTela.Fechado()) return;
  QDialog::reject();
}

// On return the screen has been closed in each case, so the caller can read its result. A form
// that is not a TTelaCadastro cannot be drawn here and is closed as cancelled.
void TServicoTelasQt::MostrarModal(TFormulario& Tela) {
  auto* cadastro = dynamic_cast<TTelaCadastro*>(&Tela);
  if (cadastro == nullptr) {
    Tela.Close(mrCancel);
    return;
  }
  TVistaCadastro vista(*cadastro, FPai);
  // A screen that closed while its view was being built is not shown: a done() made before exec()
  // would not end the later loop.
  if (!Tela.Fechado()) vista.exec();
  if (!Tela.Fechado()) Tela.Close(mrCancel);
}

void RegisterCustomerDialogs(TQtDialogService& Servico) {
  // The lists as pickers are their own screens (search, tabs, addresses).
  for (const char* form : {kFormBuscaCliente, kFormConsCli}) {
    // The list belongs to whoever made the request. Reabrir runs before the view is built, so the
    // first draw shows the reopened list. The answer says just Ok or ESC and carries no row; the
    // choice stays in the list object.
    Servico.Register(form, [](const TDialogRequest& pedido, QWidget* pai) {
      auto* lista = dynamic_cast<Tfrmbuscacli*>(pedido.Model);
      if (lista == nullptr) return TDialogAnswer::Escape();
      lista->Reabrir();
      TVistaCadastro vista(*lista, pai);
      vista.exec();
      return lista->ModalResult == mrOk ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
    });
  }
  for (const char* form : {kFormBuscaCidades}) {
    Servico.Register(form, [](const TDialogRequest& pedido, QWidget* pai) {
      auto* picker = dynamic_cast<TPickerTabela*>(pedido.Model);
      // A null model or one of another type is answered as ESC without opening a window.
      if (picker == nullptr) return TDialogAnswer::Escape();
      TTablePickerView tela(*picker, pedido, pai);
      tela.exec();
      return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
    });
  }
}

}  // namespace app::views
