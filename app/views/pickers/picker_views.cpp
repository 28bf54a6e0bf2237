/*
 * Shows the picker windows (tables, lists, an identifier, a date, a period) and turns their
 * outcome into dialog answers. RegisterPickerDialogs ties form names to functions that check the
 * request's model where one is needed, run a view or a Qt file dialog modally and read the result.
 * In the views with a model, the model holds the search text, current row or dates; the view
 * passes keys and clicks to it and redraws from it. Models are borrowed and must outlive their
 * view. The helpers for style, buttons and column layouts are shared with other picker windows.
 */
#include "app/views/pickers/picker_views.h"

#include <QCalendarWidget>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/files/grid_export.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/pickers/table_picker.h"
#include "app/views/dialogs/qt_dialog_service.h"

namespace app::views {

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

bool Enter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Carries over the year, month and day; a time of day is dropped.
QDate DataQt(platform::TDateTime d) {
  const auto p = platform::DecodeDateTime(d);
  return QDate(p.year, p.month, p.day);
}

platform::TDateTime DataApp(const QDate& d) { return platform::EncodeDate(d.year(), d.month(), d.day()); }

// The calendars speak the shop's language and start on Sunday.
void Calendario(QCalendarWidget* c) {
  c->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  c->setFirstDayOfWeek(Qt::Sunday);
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  c->setGridVisible(true);
  c->setMinimumSize(360, 240);
}

QLineEdit* CampoData(QWidget* pai) {
  auto* campo = new QLineEdit(pai);
  // Accepts digits between fixed slashes. The text goes to the model as it stands, complete or
  // not, and the model decides what becomes of it.
  campo->setInputMask("99/99/9999");
  QFont fonte("Arial", 14);
  fonte.setBold(true);
  campo->setFont(fonte);
  campo->setFixedWidth(140);
  return campo;
}

}  // namespace

void AplicaEstiloPicker(QDialog& dialogo) {
  // The background shape `fundo` over the whole dialog; edit fields white
  // while focused and grey otherwise.
  dialogo.setStyleSheet(
      "QDialog { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dce6f2, stop:1 #b8c9e0); }"
      "QLineEdit { background: #d4d0c8; border: 1px solid #808080; padding: 2px; }"
      "QLineEdit:focus { background: white; }"
      "QTableWidget, QListWidget { background: white; gridline-color: #c0c0c0; }"
      "QTableWidget::item:selected, QListWidget::item:selected { background: #0a246a; color: white; }"
      "QHeaderView::section { background: #d4d0c8; font-weight: bold; padding: 3px; border: 1px solid #a0a0a0; }"
      "QLabel#titulo { font: bold 16pt 'Arial'; color: #0a246a; }");
}

QPushButton* BotaoPicker(QWidget* pai, const char* texto) {
  auto* botao = new QPushButton(texto, pai);
  QFont fonte("Arial", 12);
  fonte.setBold(true);
  botao->setFont(fonte);
  // These two settings keep the keyboard with the grid or field: QDialog does not press the button
  // on Enter, and a click on it does not take the focus away.
  botao->setAutoDefault(false);
  botao->setFocusPolicy(Qt::NoFocus);
  botao->setMinimumSize(170, 36);
  return botao;
}

// The buttons come back unconnected, and the caller gives them their actions. With a_direita a
// stretch in front pushes the pair to the right; without it the two share the width.
TBotoesPicker BotoesPicker(QWidget* pai, QBoxLayout* layout, const char* volta, bool a_direita) {
  auto* botoes = new QHBoxLayout;
  if (a_direita) botoes->addStretch(1);
  TBotoesPicker criados{BotaoPicker(pai, "ENTER - Ok"), BotaoPicker(pai, volta)};
  botoes->addWidget(criados.ok);
  botoes->addWidget(criados.volta);
  layout->addLayout(botoes);
  return criados;
}

// The file holds Qt's own binary header state as written by SalvaLayoutGrade. A missing file and
// contents that Qt rejects both give false, and the caller then falls back on its default widths.
bool CarregaLayoutGrade(QHeaderView& cabecalho, const std::string& arquivo) {
  QFile entrada(Q(arquivo));
  return entrada.open(QIODevice::ReadOnly) && cabecalho.restoreState(entrada.readAll());
}

void SalvaLayoutGrade(const QHeaderView& cabecalho, const std::string& arquivo) {
  // A layout that cannot be kept is no reason to stop the operator.
  QFile saida(Q(arquivo));
  if (saida.open(QIODevice::WriteOnly | QIODevice::Truncate)) saida.write(cabecalho.saveState());
}

// Table pickers.

TTablePickerView::TTablePickerView(TPickerTabela& picker, const TDialogRequest& pedido, QWidget* pai)
    : QDialog(pai), picker_(picker) {
  const auto& def = picker.Definicao();
  setWindowTitle(Q(def.titulo));
  AplicaEstiloPicker(*this);
  // Narrow lists get a smaller window.
  if (def.colunas.size() > 4) resize(980, 560);
  else resize(760, 460);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel(Q(def.titulo), this);
  titulo->setObjectName("titulo");
  layout->addWidget(titulo);
  // The picker's concrete type decides the extras. Products and CFOP get a search line, products
  // also the three orders, and TPickerFormas the original value; for another picker the three
  // pointers are null and just the grid is shown.
  auto* produtos = dynamic_cast<TPickerProdutos*>(&picker);
  auto* cfop = dynamic_cast<TPickerCFOP*>(&picker);
  auto* formas = dynamic_cast<TPickerFormas*>(&picker);
  if (produtos != nullptr || cfop != nullptr) {
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel("Pesquisa:", this));
    edtbusca_ = new QLineEdit(this);
    // Read-only because typing reaches the picker through Tecla; the field merely echoes the
    // picker's Busca().
    edtbusca_->setReadOnly(true);
    edtbusca_->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(edtbusca_, 1);
    if (produtos != nullptr) {
      // The position in this list is the order's number. Tecla uses the same numbers for F8, F7
      // and F9, and MudaOrdem and Ordem work with them too, so the sequence cannot be changed here
      // alone.
      const char* nomes[] = {"F8 - Descrição", "F7 - Referência", "F9 - Grupo"};
      for (int i = 0; i < 3; ++i) {
        ordens_[i] = new QRadioButton(nomes[i], this);
        ordens_[i]->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(ordens_[i]);
        connect(ordens_[i], &QRadioButton::clicked, this, [this, produtos, i] {
          // The redraw comes last, so it shows the rows as they stand after both the new order and
          // Ativar.
          produtos->MudaOrdem(i);
          produtos->Ativar();
          Atualiza();
        });
      }
      // setChecked does not send clicked, so marking the current order does not activate the
      // picker again.
      ordens_[produtos->Ordem()]->setChecked(true);
    }
    layout->addLayout(linha);
  }
  if (formas != nullptr) {
    valor_ = new QLabel("Valor Original: " + Q(FormataNumeroBR(formas->ValorOriginal(), 2)), this);
    valor_->setObjectName("titulo");
    layout->addWidget(valor_);
  }
  grade_ = new QTableWidget(this);
  grade_->setColumnCount(static_cast<int>(def.colunas.size()));
  QStringList titulos;
  for (const auto& c : def.colunas) titulos << Q(c.titulo);
  grade_->setHorizontalHeaderLabels(titulos);
  grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade_->setSelectionMode(QAbstractItemView::SingleSelection);
  grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade_->verticalHeader()->setVisible(false);
  grade_->verticalHeader()->setDefaultSectionSize(26);
  grade_->horizontalHeader()->setSectionsMovable(true);
  grade_->setWordWrap(false);
  // The grid has the focus and would use letters for its own keyboard search; the filter lets
  // Tecla see them first.
  grade_->installEventFilter(this);
  layout->addWidget(grade_, 1);
  connect(grade_, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
    // Confirma passes no row along. The picker's current row is the outcome, so it has to be set
    // beforehand.
    picker_.IrPara(linha);
    Confirma();
  });
  connect(grade_, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
    // Ignores a move within the same row, a row the picker already has, and the -1 that Qt sends
    // when there is no current cell.
    if (linha >= 0 && linha != anterior && linha != picker_.LinhaAtual()) picker_.IrPara(linha);
  });
  // Kind changes nothing but the caption of the second button here.
  const auto [ok, volta] = BotoesPicker(this, layout, pedido.Kind == 1 ? "ESC - Cancelar" : "ESC - Voltar");
  connect(ok, &QPushButton::clicked, this, [this] { Confirma(); });
  connect(volta, &QPushButton::clicked, this, [this] { Cancela(); });
  // The rows have to be in place before the widths are chosen, because resizeColumnsToContents
  // measures them.
  Atualiza();
  // The operator's layout when there is one; otherwise the columns fit
  // what they show.
  const std::string leitura = picker_.ArquivoGradeLeitura();
  if (leitura.empty() || !CarregaLayoutGrade(*grade_->horizontalHeader(), leitura)) {
    grade_->resizeColumnsToContents();
    // The description takes the width left; without one, the last column.
    int larga = static_cast<int>(def.colunas.size()) - 1;
    // With four columns larga starts at 3, the last one, and a column titled "Descrição" replaces
    // it. With no columns it is -1, and the stretch below is skipped.
    for (int i = 0; i < static_cast<int>(def.colunas.size()); ++i)
      if (def.colunas[static_cast<std::size_t>(i)].titulo == "Descrição") larga = i;
    if (larga >= 0) grade_->horizontalHeader()->setSectionResizeMode(larga, QHeaderView::Stretch);
  }
  grade_->setFocus();
}

TTablePickerView::~TTablePickerView() {
  // The picker names the file to write separately from the one to read, so the two can differ. An
  // empty name means the layout is not kept.
  const std::string gravacao = picker_.ArquivoGradeGravacao();
  if (!gravacao.empty()) SalvaLayoutGrade(*grade_->horizontalHeader(), gravacao);
}

// Rebuilds the rows, the selection and the search text from the picker. Call it after changing the
// picker, or the window goes on showing the earlier state.
void TTablePickerView::Atualiza() {
  std::vector<bool> cinzas;
  const auto linhas = picker_.Linhas(&cinzas);
  const auto& colunas = picker_.Definicao().colunas;
  // Replacing rows and selecting one can change the current cell. With signals on,
  // currentCellChanged would pass that on to IrPara as if the operator had moved.
  grade_->blockSignals(true);
  grade_->setRowCount(static_cast<int>(linhas.size()));
  for (std::size_t i = 0; i < linhas.size(); ++i)
    for (std::size_t j = 0; j < linhas[i].size(); ++j) {
      auto* item = new QTableWidgetItem(Q(linhas[i][j]));
      if (j < colunas.size() && colunas[j].direita) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The grey flags go by row index; a row beyond the end of the list is drawn normally.
      if (i < cinzas.size() && cinzas[i]) {
        // Switched-off rows: grey on the inactive caption's colour.
        item->setForeground(QColor(0x80, 0x80, 0x80));
        item->setBackground(QColor(0xBF, 0xCD, 0xDB));
      }
      grade_->setItem(static_cast<int>(i), static_cast<int>(j), item);
    }
  const int atual = picker_.LinhaAtual();
  // A negative row means the picker has no current one, so none is selected here.
  if (atual >= 0) grade_->selectRow(atual);
  grade_->blockSignals(false);
  if (edtbusca_ != nullptr) {
    if (auto* p = dynamic_cast<TPickerProdutos*>(&picker_)) edtbusca_->setText(Q(p->Busca()));
    if (auto* c = dynamic_cast<TPickerCFOP*>(&picker_)) edtbusca_->setText(Q(c->Busca()));
  }
}

void TTablePickerView::Confirma() {
  // The functions that open this view read confirmado after exec(), not the dialog's result code,
  // so it is set before closing.
  confirmado = true;
  accept();
}

void TTablePickerView::Cancela() {
  confirmado = false;
  reject();
}

// Swallows the keys that Tecla used. Others go on to the grid: an arrow key moves its row, and
// currentCellChanged then tells the picker.
bool TTablePickerView::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == grade_ && evento->type() == QEvent::KeyPress && Tecla(static_cast<QKeyEvent*>(evento))) return true;
  return QDialog::eventFilter(objeto, evento);
}

// Receives keys when the focus is outside the grid, or when the grid leaves them unused.
void TTablePickerView::keyPressEvent(QKeyEvent* evento) {
  if (!Tecla(evento)) QDialog::keyPressEvent(evento);
}

// Returns whether the key was used, so that its callers know whether Qt should still have it.
// Commands are tested first; a printable character is then added to the search, or tried as a
// shortcut in a TPickerFormas.
bool TTablePickerView::Tecla(QKeyEvent* e) {
  if (Enter(e)) {
    Confirma();
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    Cancela();
    return true;
  }
  auto* produtos = dynamic_cast<TPickerProdutos*>(&picker_);
  auto* cfop = dynamic_cast<TPickerCFOP*>(&picker_);
  auto* formas = dynamic_cast<TPickerFormas*>(&picker_);
  // Gives the order number of the key, or -1 when it is not an order key. Pickers other than
  // products skip the test below, and the key, having no printable text, ends up unused.
  const int ordem = e->key() == Qt::Key_F8 ? 0 : e->key() == Qt::Key_F7 ? 1 : e->key() == Qt::Key_F9 ? 2 : -1;
  if (produtos != nullptr && ordem >= 0) {
    // Goes through the button, so that its mark changes and its handler runs just as with the
    // mouse.
    ordens_[ordem]->click();
    return true;
  }
  if (produtos != nullptr && e->key() == Qt::Key_F12) {
    produtos->Limpa();
    Atualiza();
    return true;
  }
  if (e->key() == Qt::Key_Backspace && (produtos != nullptr || cfop != nullptr)) {
    if (produtos != nullptr) produtos->Apaga();
    if (cfop != nullptr) cfop->Apaga();
    Atualiza();
    return true;
  }
  const QString texto = e->text();
  // Arrows and other keys without text, as well as control characters, are left to Qt.
  if (texto.size() != 1 || !texto[0].isPrint()) return false;
  // The pickers take a single Latin-1 byte, not UTF-8: "ã" arrives as the one byte 0xE3.
  const QByteArray latin = texto.toLatin1();
  const char c = latin.isEmpty() ? '\0' : latin[0];
  if (produtos != nullptr || cfop != nullptr) {
    if (produtos != nullptr) produtos->Digita(c);
    if (cfop != nullptr) cfop->Digita(c);
    Atualiza();
    return true;
  }
  if (formas != nullptr) {
    // A character that Atalho accepts confirms at once, without Enter; after any other the window
    // stays open and is redrawn.
    if (formas->Atalho(c)) Confirma();
    else Atualiza();
    return true;
  }
  return false;
}

// Lists.

TListPickerView::TListPickerView(const TDialogRequest& pedido, QWidget* pai) : QDialog(pai) {
  setWindowTitle(Q(pedido.Text(0)));
  AplicaEstiloPicker(*this);
  resize(1020, 480);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel(Q(pedido.Text(0)), this);
  titulo->setObjectName("titulo");
  layout->addWidget(titulo);
  lista_ = new QListWidget(this);
  QFont fonte("Arial", 11);
  lista_->setFont(fonte);
  for (const auto& item : pedido.Items) lista_->addItem(Q(item));
  // The starting row comes as text and must read as a number. Without one the first item is used,
  // or -1 for an empty list; a row outside the list is ignored, so 5 has no effect on a list of
  // three.
  const int selecionado = std::stoi(pedido.Value("selecionado", pedido.Items.empty() ? "-1" : "0"));
  if (selecionado >= 0 && selecionado < lista_->count()) lista_->setCurrentRow(selecionado);
  layout->addWidget(lista_, 1);
  const auto [ok, volta] = BotoesPicker(this, layout);
  // The answer is stored before closing because it is read after exec(). Items were added in the
  // request's order, so the row is also the index in pedido.Items.
  auto confirma = [this] {
    resposta = TDialogAnswer::Picked(lista_->currentRow());
    accept();
  };
  connect(ok, &QPushButton::clicked, this, confirma);
  connect(lista_, &QListWidget::itemDoubleClicked, this, confirma);
  connect(volta, &QPushButton::clicked, this, [this] {
    resposta = TDialogAnswer::Escape();
    reject();
  });
  lista_->setFocus();
}

// Enter and ESC give the same answers as the two buttons, which cannot take the focus themselves.
void TListPickerView::keyPressEvent(QKeyEvent* e) {
  if (Enter(e)) {
    resposta = TDialogAnswer::Picked(lista_->currentRow());
    accept();
  } else if (e->key() == Qt::Key_Escape) {
    resposta = TDialogAnswer::Escape();
    reject();
  } else {
    QDialog::keyPressEvent(e);
  }
}

// Identifier.

TfrmidView::TfrmidView(QWidget* pai) : QDialog(pai) {
  setWindowTitle("Identificação");
  AplicaEstiloPicker(*this);
  auto* layout = new QVBoxLayout(this);
  auto* rotulo = new QLabel("Identificador", this);
  rotulo->setObjectName("titulo");
  layout->addWidget(rotulo);
  edtid = new QLineEdit(this);
  QFont fonte("Arial", 18);
  fonte.setBold(true);
  edtid->setFont(fonte);
  edtid->setMinimumWidth(420);
  // textEdited is sent for the operator's edits and not for setText, so the handler does not call
  // itself. setText puts the cursor at the end, hence the restore: typing "b" between "A" and "C"
  // leaves the cursor after the "B".
  connect(edtid, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int cursor = edtid->cursorPosition();
    edtid->setText(t.toUpper());
    edtid->setCursorPosition(cursor);
  });
  layout->addWidget(edtid);
  edtid->setFocus();
}

void TfrmidView::keyPressEvent(QKeyEvent* e) {
  if (Enter(e)) {
    accept();
  } else if (e->key() == Qt::Key_Escape) {
    // Clears the text so that a cancelled window does not leave a half-typed identifier in the
    // public field.
    edtid->clear();
    reject();
  } else {
    QDialog::keyPressEvent(e);
  }
}

// One date.

TfrmselecionadataView::TfrmselecionadataView(TSelecionaData& modelo, QWidget* pai) : QDialog(pai), modelo_(modelo) {
  setWindowTitle("Seleção de data");
  AplicaEstiloPicker(*this);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel("Seleção de data", this);
  titulo->setObjectName("titulo");
  layout->addWidget(titulo);
  edtdata_ = CampoData(this);
  layout->addWidget(edtdata_, 0, Qt::AlignHCenter);
  calendario_ = new QCalendarWidget(this);
  Calendario(calendario_);
  layout->addWidget(calendario_);
  auto* rodape = new QLabel(Q(modelo.rodape), this);
  rodape->setAlignment(Qt::AlignCenter);
  layout->addWidget(rodape);
  const auto [ok, volta] = BotoesPicker(this, layout, "ESC - Voltar", false);
  // Ativar comes before the field and the calendar are filled, so they show the date it leaves in
  // the model.
  modelo_.Ativar();
  edtdata_->setText(Q(modelo_.edtdata));
  calendario_->setSelectedDate(DataQt(modelo_.calendario));
  // The model receives the day and the field shows the text it makes of it, so the date format is
  // decided in one place. Qt sends clicked for the mouse, not for setSelectedDate.
  connect(calendario_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
    modelo_.CliqueCalendario(DataApp(d));
    edtdata_->setText(Q(modelo_.edtdata));
  });
  connect(calendario_, &QCalendarWidget::activated, this, [this](const QDate&) { Confirma(); });
  connect(ok, &QPushButton::clicked, this, [this] { Confirma(); });
  connect(volta, &QPushButton::clicked, this, [this] {
    modelo_.Cancelar();
    reject();
  });
  edtdata_->setFocus();
}

// The typed text is handed over first, as it may not have reached the model yet. If Confirmar
// refuses it, the window stays open and the field shows what the model then holds.
void TfrmselecionadataView::Confirma() {
  modelo_.edtdata = edtdata_->text().toStdString();
  if (modelo_.Confirmar()) {
    confirmado = true;
    accept();
  } else {
    edtdata_->setText(Q(modelo_.edtdata));
  }
}

void TfrmselecionadataView::keyPressEvent(QKeyEvent* e) {
  if (Enter(e)) {
    Confirma();
  } else if (e->key() == Qt::Key_Escape) {
    // The model is told of the cancellation before the window closes, as with the second button.
    modelo_.Cancelar();
    reject();
  } else {
    QDialog::keyPressEvent(e);
  }
}

// A period.

TfrmselecaodatasView::TfrmselecaodatasView(TSelecaoDatas& modelo, QWidget* pai) : QDialog(pai), modelo_(modelo) {
  setWindowTitle("Seleção de datas");
  AplicaEstiloPicker(*this);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel("Seleção de datas", this);
  titulo->setObjectName("titulo");
  layout->addWidget(titulo);
  auto* campos = new QHBoxLayout;
  campos->addWidget(new QLabel("Início", this));
  edtdti_ = CampoData(this);
  campos->addWidget(edtdti_);
  campos->addWidget(new QLabel("Fim", this));
  edtdtf_ = CampoData(this);
  campos->addWidget(edtdtf_);
  campos->addStretch(1);
  layout->addLayout(campos);
  calendario_ = new QCalendarWidget(this);
  Calendario(calendario_);
  layout->addWidget(calendario_);
  const auto [ok, volta] = BotoesPicker(this, layout, "ESC - Voltar", false);
  // The model is activated before Mostra, which reads the two texts and the range from it.
  modelo_.Ativar();
  Mostra();
  // Two clicks choose a range: the first its start, the second its end.
  connect(calendario_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
    // proximo_e_fim_ tells which click is due. The first passes its day as both ends; the second
    // puts the two days in order, so the 20th followed by the 5th passes the 5th as start and the
    // 20th as end. A third click begins a new range.
    if (!proximo_e_fim_) modelo_.CliqueCalendario(DataApp(d), DataApp(d));
    else modelo_.CliqueCalendario(std::min(modelo_.inicio, DataApp(d)), std::max(modelo_.inicio, DataApp(d)));
    proximo_e_fim_ = !proximo_e_fim_;
    Mostra();
  });
  // Hands over both fields together and shows them again as SaiCampo left them, with the calendar
  // marked to match.
  auto sai = [this] {
    modelo_.edtdti = edtdti_->text().toStdString();
    modelo_.edtdtf = edtdtf_->text().toStdString();
    modelo_.SaiCampo();
    Mostra();
  };
  connect(edtdti_, &QLineEdit::editingFinished, this, sai);
  connect(edtdtf_, &QLineEdit::editingFinished, this, sai);
  connect(ok, &QPushButton::clicked, this, [this, sai] {
    // The Ok button takes no focus, so clicking it does not make the field being edited send
    // editingFinished. Its text has to be fetched here before the confirmation.
    sai();
    modelo_.Confirmar();
    confirmado = true;
    accept();
  });
  connect(volta, &QPushButton::clicked, this, [this] {
    modelo_.Cancelar();
    reject();
  });
  edtdti_->setFocus();
}

// Shows the model's period in the fields and on the calendar; it changes nothing in the model.
void TfrmselecaodatasView::Mostra() {
  edtdti_->setText(Q(modelo_.edtdti));
  edtdtf_->setText(Q(modelo_.edtdtf));
  QTextCharFormat marcado;
  marcado.setBackground(QColor("#a6caf0"));
  // A null date clears the formats of all days, so the previous range does not stay marked.
  calendario_->setDateTextFormat(QDate(), QTextCharFormat());
  // Marks both ends as well: the 5th to the 7th gives three days. A difference of 400 days or more
  // is not marked, which limits the loop for a very long period; an end before the start marks
  // nothing.
  for (auto d = modelo_.inicio; d <= modelo_.fim && modelo_.fim - modelo_.inicio < 400; d += 1)
    calendario_->setDateTextFormat(DataQt(d), marcado);
  calendario_->setSelectedDate(DataQt(modelo_.fim));
}

void TfrmselecaodatasView::keyPressEvent(QKeyEvent* e) {
  if (Enter(e)) {
    // ENTER moves to the next field; on the end date it confirms.
    if (edtdti_->hasFocus()) {
      edtdtf_->setFocus();
    } else {
      // The same steps as the Ok button, without the redraw, since the window is about to close.
      modelo_.edtdti = edtdti_->text().toStdString();
      modelo_.edtdtf = edtdtf_->text().toStdString();
      modelo_.SaiCampo();
      modelo_.Confirmar();
      confirmado = true;
      accept();
    }
  } else if (e->key() == Qt::Key_Escape) {
    modelo_.Cancelar();
    reject();
  } else {
    QDialog::keyPressEvent(e);
  }
}

// Defined in history_view.cpp and declared by hand, so the signature here has to follow the one
// there.
void RegisterHistoryScreen(TQtDialogService& servico);
void RegisterSmallWindows(TQtDialogService& servico);

// Show looks up a form by its exact name, so the names here must equal those the requests carry.
// The views live on the stack of each call, and what the caller needs has to be in the answer or
// in the model by the time it returns.
void RegisterPickerDialogs(TQtDialogService& servico) {
  for (const char* form : {"Tfrmbuscaprod", "Tfrmbuscacfop", "Tfrmbuscaformacomdesconto", "Tfrmbuscafunc", "Tfrmmodelos",
                           "Tfrmimpressoras", "Tfrmdescricoes"}) {
    servico.Register(form, [](const TDialogRequest& pedido, QWidget* pai) {
      auto* picker = dynamic_cast<TPickerTabela*>(pedido.Model);
      // The cast also gives null for a request without a model; both cases are answered as ESC.
      if (picker == nullptr) return TDialogAnswer::Escape();
      TTablePickerView tela(*picker, pedido, pai);
      tela.exec();
      return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
    });
  }
  for (const char* form : {"Tfrmbuscacsosn", "Tfrmbuscamodelos", "Tfrmselecionabd", "Tfrmbuscaimpressoras"}) {
    // These forms need no model: the items come in the request and the answer carries the picked
    // row.
    servico.Register(form, [](const TDialogRequest& pedido, QWidget* pai) {
      TListPickerView tela(pedido, pai);
      tela.exec();
      return tela.resposta;
    });
  }
  servico.Register("Tfrmid", [](const TDialogRequest&, QWidget* pai) {
    TfrmidView tela(pai);
    const bool ok = tela.exec() == QDialog::Accepted;
    TDialogAnswer resposta{.Confirmed = ok};
    // The key is present in the answer after a cancellation too, with an empty text.
    resposta.Values["edtid"] = ok ? tela.edtid->text().toStdString() : std::string();
    return resposta;
  });
  servico.Register("Tfrmselecionadata", [](const TDialogRequest& pedido, QWidget* pai) {
    auto* modelo = dynamic_cast<TSelecionaData*>(pedido.Model);
    if (modelo == nullptr) return TDialogAnswer::Escape();
    TfrmselecionadataView tela(*modelo, pai);
    tela.exec();
    // The view confirmed through the model already (a refused date stays open).
    return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
  });
  servico.Register("Tfrmselecaodatas", [](const TDialogRequest& pedido, QWidget* pai) {
    auto* modelo = dynamic_cast<TSelecaoDatas*>(pedido.Model);
    if (modelo == nullptr) return TDialogAnswer::Escape();
    TfrmselecaodatasView tela(*modelo, pai);
    tela.exec();
    return tela.confirmado ? TDialogAnswer::Ok() : TDialogAnswer::Escape();
  });
  servico.Register(kFormSalvarArquivo, [](const TDialogRequest& pedido, QWidget* pai) {
    QString filtro = Q(pedido.Value("filtro"));
    // "Description|*.EXT" -> "Description (*.EXT)".
    if (const auto barra = filtro.indexOf('|'); barra >= 0) filtro = filtro.left(barra) + " (" + filtro.mid(barra + 1) + ")";
    QString inicial = Q(pedido.Value("arquivo"));
    // Without a suggested name the dialog opens in the desktop folder.
    if (inicial.isEmpty()) inicial = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString nome = QFileDialog::getSaveFileName(pai, Q(pedido.Text(0)), inicial, filtro);
    // Qt returns an empty name when the operator cancels, so that alone decides Confirmed.
    TDialogAnswer resposta{.Confirmed = !nome.isEmpty()};
    resposta.Values["arquivo"] = nome.toStdString();
    return resposta;
  });
  servico.Register(kFormAbrirArquivo, [](const TDialogRequest& pedido, QWidget* pai) {
    TDialogAnswer resposta;
    // Kind 1 allows several files. Choosing a.txt and b.txt puts both paths in "arquivos", one per
    // line, and the first also in "arquivo", the key used for a single file.
    if (pedido.Kind == 1) {
      const QStringList nomes = QFileDialog::getOpenFileNames(pai);
      resposta.Confirmed = !nomes.isEmpty();
      resposta.Values["arquivos"] = nomes.join('\n').toStdString();
      resposta.Values["arquivo"] = nomes.isEmpty() ? std::string() : nomes.front().toStdString();
    } else {
      const QString nome = QFileDialog::getOpenFileName(pai);
      resposta.Confirmed = !nome.isEmpty();
      resposta.Values["arquivo"] = nome.toStdString();
    }
    return resposta;
  });
  servico.Register(kFormSelecionarImagem, [](const TDialogRequest& pedido, QWidget* pai) {
    QString filtro = Q(pedido.Value("filtro"));
    // Puts the filter in Qt's form: "Fotos|*.png" becomes "Fotos (*.png)". A filter without a bar
    // is passed on unchanged.
    if (const auto barra = filtro.indexOf('|'); barra >= 0) filtro = filtro.left(barra) + " (" + filtro.mid(barra + 1) + ")";
    const QString nome = QFileDialog::getOpenFileName(pai, QString(), Q(pedido.Value("arquivo")), filtro);
    TDialogAnswer resposta{.Confirmed = !nome.isEmpty()};
    resposta.Values["arquivo"] = nome.toStdString();
    return resposta;
  });
  servico.Register(kFormSelecionarPasta, [](const TDialogRequest& pedido, QWidget* pai) {
    const QString pasta = QFileDialog::getExistingDirectory(pai, QString(), Q(pedido.Value("pasta")));
    // An empty path means that no folder was chosen.
    TDialogAnswer resposta{.Confirmed = !pasta.isEmpty()};
    resposta.Values["pasta"] = pasta.toStdString();
    return resposta;
  });
  servico.Register("Tfrmhisttrib", [](const TDialogRequest& pedido, QWidget* pai) {
    auto* modelo = dynamic_cast<THistoricoTributos*>(pedido.Model);
    if (modelo == nullptr) return TDialogAnswer::Escape();
    // This picker exists just for the call, so the answer has to carry the row number itself. It
    // is declared before the view and thus destroyed after it, which the view's destructor needs
    // in order to ask for the layout file.
    TPickerTabela lista(modelo->Tabela(), THistoricoTributos::Definicao());
    TTablePickerView tela(lista, pedido, pai);
    tela.exec();
    return tela.confirmado ? TDialogAnswer::Picked(lista.LinhaAtual()) : TDialogAnswer::Escape();
  });
  RegisterHistoryScreen(servico);
  RegisterSmallWindows(servico);
}

}  // namespace app::views
