#include "app/views/sale/sale_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/sale/sale_screen.h"

namespace app::views {

namespace {

QString Q(const std::string& Texto) { return QString::fromStdString(Texto); }

void Estilo(QWidget& W, const app::TControle& C, int Tamanho, const char* Fundo = nullptr) {
  const int tamanho = C.FontSize > 0 ? C.FontSize : Tamanho;
  QString estilo = QString("font: bold %1pt 'Arial'; color: %2;")
                       .arg(tamanho)
                       .arg(Q(C.FontColor.empty() ? "navy" : C.FontColor));
  if (Fundo != nullptr) estilo += QString(" background: %1;").arg(Fundo);
  W.setStyleSheet(estilo);
}

// The key code of the controller for a Qt key; 0 for none.
int Tecla(int Qt) {
  switch (Qt) {
    case Qt::Key_Escape: return app::vk::Escape;
    case Qt::Key_Delete: return app::vk::Delete;
    case Qt::Key_Return:
    case Qt::Key_Enter: return app::vk::Return;
    case Qt::Key_Up: return app::vk::Up;
    case Qt::Key_Down: return app::vk::Down;
    case Qt::Key_Backspace: return app::vk::Back;
    default: break;
  }
  if (Qt >= Qt::Key_F1 && Qt <= Qt::Key_F12) return app::vk::F(Qt - Qt::Key_F1 + 1);
  return 0;
}

}  // namespace

TVistaVenda::TVistaVenda(app::Tfrmprinc& Tela, QWidget* Parent) : QWidget(Parent), FTela(Tela) {
  setObjectName("frmvenda");
  auto* layout = new QHBoxLayout(this);
  dbgridprod = new QTableWidget(0, 6);
  dbgridprod->setFocusPolicy(Qt::NoFocus);
  dbgridprod->verticalHeader()->hide();
  dbgridprod->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  dbgridprod->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(dbgridprod, 3);
  auto* entrada = new QVBoxLayout;
  status = new QLabel;
  lbqtde = new QLabel;
  lbsubtotal = new QLabel;
  aviso = new QLabel;
  aviso->setWordWrap(true);
  lbtotalqtde = new QLabel;
  edtref = new QLineEdit;
  edtqtde = new QLineEdit;
  edtsubtotal = new QLineEdit;
  edttotal = new QLineEdit;
  for (QLineEdit* e : {edtqtde, edtsubtotal, edttotal}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
  }
  entrada->addWidget(status);
  entrada->addWidget(edtref);
  entrada->addWidget(lbqtde);
  entrada->addWidget(edtqtde);
  entrada->addWidget(lbsubtotal);
  entrada->addWidget(edtsubtotal);
  entrada->addWidget(new QLabel("Total R$"));
  entrada->addWidget(edttotal);
  entrada->addWidget(new QLabel("Quantidade"));
  entrada->addWidget(lbtotalqtde);
  entrada->addWidget(aviso);
  entrada->addStretch();
  layout->addLayout(entrada, 2);
  edtref->installEventFilter(this);
  FTela.AoMudar = [this] { Atualizar(); };
  Atualizar();
}

void TVistaVenda::Atualizar() {
  const auto texto = [](QLineEdit* e, const app::TControle& c) {
    if (e->text() != Q(c.Text)) e->setText(Q(c.Text));
  };
  texto(edtref, FTela.edtref);
  texto(edtqtde, FTela.edtqtde);
  texto(edtsubtotal, FTela.edtsubtotal);
  texto(edttotal, FTela.edttotal);
  edtref->setEnabled(FTela.edtref.Enabled);
  Estilo(*edtref, FTela.edtref, 22, "white");
  Estilo(*edtqtde, FTela.edtqtde, 18, "white");
  Estilo(*edtsubtotal, FTela.edtsubtotal, 18, "white");
  Estilo(*edttotal, FTela.edttotal, 30, "#ffffe0");
  const std::pair<QLabel*, const app::TControle*> rotulos[] = {{status, &FTela.status},
                                                               {lbqtde, &FTela.lbqtde},
                                                               {lbsubtotal, &FTela.lbsubtotal},
                                                               {aviso, &FTela.aviso},
                                                               {lbtotalqtde, &FTela.lbtotalqtde}};
  for (const auto& [rotulo, controle] : rotulos) {
    rotulo->setText(Q(controle->Text));
    Estilo(*rotulo, *controle, rotulo == lbsubtotal ? 16 : 12);
  }
  const auto& grade = FTela.dbgridprod;
  QStringList titulos;
  for (const auto& c : grade.Columns) titulos << Q(c);
  dbgridprod->setHorizontalHeaderLabels(titulos);
  dbgridprod->setRowCount(static_cast<int>(grade.Rows.size()));
  for (std::size_t i = 0; i < grade.Rows.size(); ++i)
    for (std::size_t j = 0; j < grade.Rows[i].size() && j < 6; ++j) {
      auto* item = new QTableWidgetItem(Q(grade.Rows[i][j]));
      if (j != 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      dbgridprod->setItem(static_cast<int>(i), static_cast<int>(j), item);
    }
  if (grade.Row >= 0) dbgridprod->selectRow(grade.Row);
}

bool TVistaVenda::eventFilter(QObject* Objeto, QEvent* Evento) {
  if (Objeto != edtref || Evento->type() != QEvent::KeyPress)
    return QWidget::eventFilter(Objeto, Evento);
  auto* tecla = static_cast<QKeyEvent*>(Evento);
  FTela.SetFocus(FTela.edtref);
  FTela.edtref.Text = edtref->text().toStdString();
  const app::TShiftState estado{.Shift = (tecla->modifiers() & Qt::ShiftModifier) != 0,
                                .Ctrl = (tecla->modifiers() & Qt::ControlModifier) != 0,
                                .Alt = (tecla->modifiers() & Qt::AltModifier) != 0};
  if (const int codigo = Tecla(tecla->key()); codigo != 0) {
    FTela.KeyDown(codigo, estado);
  } else if (estado.Ctrl && tecla->key() >= Qt::Key_A && tecla->key() <= Qt::Key_Z) {
    FTela.KeyDown(tecla->key() - Qt::Key_A + 'A', estado);
  } else {
    for (const char32_t c : tecla->text().toStdU32String()) FTela.KeyPress(c);
  }
  Atualizar();
  return true;
}

}  // namespace app::views
