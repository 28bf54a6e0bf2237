/*
 * Shows a product's movements for a period, with purchases highlighted, and starts their export.
 * The model holds the dates as text and the rows; the window copies its date fields into the
 * model, runs the model's action and then shows what the model holds. Atualiza rebuilds the grid
 * from the model after Processar and once on opening. The model is borrowed and must outlive the
 * window, while the grid's column layout is read on opening and saved on destruction.
 */
#include "app/views/pickers/history_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/history/product_history.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/pickers/picker_views.h"

namespace app::views {

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

QLineEdit* CampoData(QWidget* pai) {
  auto* campo = new QLineEdit(pai);
  // The mask takes digits and keeps the slashes in place, so the text of an empty field is "//",
  // not an empty string.
  campo->setInputMask("99/99/9999");
  campo->setFixedWidth(120);
  return campo;
}

bool Enter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

Tfrmhistprod::Tfrmhistprod(THistoricoProduto& tela, std::string arquivo_grade, QWidget* pai)
    : QDialog(pai), tela_(tela), arquivo_grade_(std::move(arquivo_grade)) {
  setWindowTitle("Histórico de movimentação do produto");
  AplicaEstiloPicker(*this);
  resize(1280, 640);
  auto* layout = new QVBoxLayout(this);
  auto* cabecalho = new QLabel("Histórico do produto", this);
  cabecalho->setObjectName("titulo");
  layout->addWidget(cabecalho);

  auto* produto = new QHBoxLayout;
  auto* descricao = new QLineEdit(Q(tela_.Descricao()), this);
  descricao->setReadOnly(true);
  // Without focus, the product fields are passed over by Tab and by focusPreviousChild, which the
  // Up key uses.
  descricao->setFocusPolicy(Qt::NoFocus);
  auto* referencia = new QLineEdit(Q(tela_.Referencia()), this);
  referencia->setReadOnly(true);
  referencia->setFocusPolicy(Qt::NoFocus);
  referencia->setFixedWidth(180);
  produto->addWidget(descricao, 1);
  produto->addWidget(referencia);
  layout->addLayout(produto);

  auto* periodo = new QHBoxLayout;
  periodo->addWidget(new QLabel("Início", this));
  edtdtivendas_ = CampoData(this);
  periodo->addWidget(edtdtivendas_);
  periodo->addWidget(new QLabel("Fim", this));
  edtdtfvendas_ = CampoData(this);
  periodo->addWidget(edtdtfvendas_);
  auto* btbuscadatas = BotaoPicker(this, "...");
  btbuscadatas->setMinimumSize(40, 30);
  periodo->addWidget(btbuscadatas);
  auto* btprocessar = BotaoPicker(this, "Processar");
  periodo->addWidget(btprocessar);
  periodo->addStretch(1);
  auto* btexportar = BotaoPicker(this, "F2 - Exportar CSV ( Excel )");
  btexportar->setMinimumWidth(260);
  periodo->addWidget(btexportar);
  auto* btvolta = BotaoPicker(this, "ESC - Voltar");
  periodo->addWidget(btvolta);
  layout->addLayout(periodo);

  DBGridhist = new QTableWidget(this);
  const auto& colunas = THistoricoProduto::Colunas();
  DBGridhist->setColumnCount(static_cast<int>(colunas.size()));
  QStringList titulos;
  for (const auto& c : colunas) titulos << Q(c.titulo);
  DBGridhist->setHorizontalHeaderLabels(titulos);
  DBGridhist->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridhist->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridhist->verticalHeader()->setVisible(false);
  DBGridhist->horizontalHeader()->setSectionsMovable(true);
  DBGridhist->installEventFilter(this);
  layout->addWidget(DBGridhist, 1);

  // FormCreate: the operator's column widths and order.
  if (!CarregaLayoutGrade(*DBGridhist->horizontalHeader(), arquivo_grade_)) {
    // Default widths in pixels, used when no saved layout could be restored. The loop reads one
    // entry per column in the order of Colunas(), so a column added there needs an entry here.
    const int larguras[] = {85, 75, 95, 85, 100, 160, 80, 80, 140, 200, 80, 150, 120};
    for (int i = 0; i < static_cast<int>(colunas.size()); ++i) DBGridhist->setColumnWidth(i, larguras[i]);
  }

  // FormActivate.
  tela_.FormActivate();
  edtdtivendas_->setText(Q(tela_.edtdtivendas));
  edtdtfvendas_->setText(Q(tela_.edtdtfvendas));
  // Sends both dates when either field is left and shows both as SaiCampoData left them, so a
  // change it makes to the other date is seen too. setText does not send editingFinished, so this
  // does not call itself again.
  auto sai = [this] {
    tela_.edtdtivendas = edtdtivendas_->text().toStdString();
    tela_.edtdtfvendas = edtdtfvendas_->text().toStdString();
    tela_.SaiCampoData();
    edtdtivendas_->setText(Q(tela_.edtdtivendas));
    edtdtfvendas_->setText(Q(tela_.edtdtfvendas));
  };
  connect(edtdtivendas_, &QLineEdit::editingFinished, this, sai);
  connect(edtdtfvendas_, &QLineEdit::editingFinished, this, sai);
  connect(btprocessar, &QPushButton::clicked, this, [this] { Processar(); });
  connect(btbuscadatas, &QPushButton::clicked, this, [this] {
    tela_.btbuscadatasvendasClick();
    edtdtivendas_->setText(Q(tela_.edtdtivendas));
    edtdtfvendas_->setText(Q(tela_.edtdtfvendas));
  });
  connect(btexportar, &QPushButton::clicked, this, [this] { tela_.btexportarClick(); });
  connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
  // Draws the rows the model holds at this point; opening the window does not go through
  // Processar.
  Atualiza();
  edtdtivendas_->setFocus();
}

Tfrmhistprod::~Tfrmhistprod() {
  // FormClose: keeps the grid layout for the next time.
  SalvaLayoutGrade(*DBGridhist->horizontalHeader(), arquivo_grade_);
}

// Copies the fields itself instead of relying on editingFinished: Qt does not send that signal
// while a masked date is incomplete, and the model would keep the earlier text.
void Tfrmhistprod::Processar() {
  tela_.edtdtivendas = edtdtivendas_->text().toStdString();
  tela_.edtdtfvendas = edtdtfvendas_->text().toStdString();
  tela_.btprocessarcupomgeralClick();
  Atualiza();
}

void Tfrmhistprod::Atualiza() {
  // The rows and their purchase flags are two lists matched by index; a row without a flag is
  // drawn as an ordinary one.
  const auto linhas = tela_.Linhas();
  const auto compras = tela_.LinhasDeCompra();
  DBGridhist->setRowCount(static_cast<int>(linhas.size()));
  QFont negrito = DBGridhist->font();
  negrito.setBold(true);
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const bool compra = static_cast<std::size_t>(i) < compras.size() && compras[static_cast<std::size_t>(i)];
    for (int j = 0; j < static_cast<int>(linhas[static_cast<std::size_t>(i)].size()); ++j) {
      auto* item = new QTableWidgetItem(Q(linhas[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
      // Counting from 0, the third to the eighth column are right-aligned.
      if (j >= 2 && j <= 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (compra) {
        // Purchases in bold navy on sky blue.
        item->setFont(negrito);
        item->setForeground(QColor(0x00, 0x00, 0x80));
        item->setBackground(QColor(0xA6, 0xCA, 0xF0));
      }
      DBGridhist->setItem(i, j, item);
    }
  }
}

// The focused grid receives keys before the dialog, so F2 and ESC are taken from it here;
// keyPressEvent does the same for the rest of the window.
bool Tfrmhistprod::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == DBGridhist && evento->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(evento);
    if (e->key() == Qt::Key_F2) {
      tela_.btexportarClick();
      return true;
    }
    if (e->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// Enter is not passed on to QDialog, whose own handling would look for a default button to press.
void Tfrmhistprod::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
  } else if (Enter(e)) {
    // ENTER in the start date moves on; in the end date it processes.
    if (edtdtivendas_->hasFocus()) edtdtfvendas_->setFocus();
    else if (edtdtfvendas_->hasFocus()) Processar();
  } else if (e->key() == Qt::Key_Up) {
    // Up goes back to the previous widget that takes the focus, the counterpart of Enter moving
    // forward.
    focusPreviousChild();
  } else if (e->key() == Qt::Key_F2) {
    tela_.btexportarClick();
  } else {
    QDialog::keyPressEvent(e);
  }
}

// The answer is ESC even after normal use, because this screen offers nothing to choose. A model
// that is not a THistoricoProduto gets the same answer without a window.
void RegisterHistoryScreen(TQtDialogService& servico) {
  servico.Register("Tfrmhistprod", [](const TDialogRequest& pedido, QWidget* pai) {
    auto* tela = dynamic_cast<THistoricoProduto*>(pedido.Model);
    if (tela == nullptr) return TDialogAnswer::Escape();
    Tfrmhistprod form(*tela, THistoricoProduto::kArquivoGrade, pai);
    form.exec();
    return TDialogAnswer::Escape();
  });
}

}  // namespace app::views
