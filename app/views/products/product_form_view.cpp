#include "app/views/products/product_form_view.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/forms/form.h"
#include "app/core/forms/keys.h"
#include "app/products/product_browser.h"
#include "app/products/product_dialogs.h"

namespace app::views {

namespace {

QString Q(const std::string& Texto) { return QString::fromStdString(Texto); }

// The caption without its accelerator mark.
QString Legenda(const std::string& Texto) {
  QString s = Q(Texto);
  s.replace("&&", "\x01");
  s.remove('&');
  s.replace("\x01", "&&");
  return s;
}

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
    default: break;
  }
  if (Qt >= Qt::Key_F1 && Qt <= Qt::Key_F12) return app::vk::F(Qt - Qt::Key_F1 + 1);
  return 0;
}

}  // namespace

TVistaTelaProduto::TVistaTelaProduto(app::TFormulario& Tela, QWidget* Parent)
    : QDialog(Parent), FTela(Tela) {
  setObjectName(Q(Tela.Classe));
  setWindowTitle(Q(Tela.Caption));
  Criar();
  FTela.AoMudar = [this] { Atualizar(); };
  FTela.AoFechar = [this] { done(FTela.ModalResult == app::mrOk ? Accepted : Rejected); };
  Atualizar();
}

TVistaTelaProduto::~TVistaTelaProduto() {
  FTela.AoMudar = nullptr;
  FTela.AoFechar = nullptr;
}

void TVistaTelaProduto::Criar() {
  auto* raiz = new QHBoxLayout(this);
  auto* corpo = new QVBoxLayout;
  auto* campos = new QFormLayout;
  auto* campos2 = new QFormLayout;
  auto* colunas = new QHBoxLayout;
  colunas->addLayout(campos);
  colunas->addLayout(campos2);
  auto* botoes = new QVBoxLayout;
  using T = app::TTipoControle;
  int n_campos = 0;
  int n_grades = 0;
  for (const auto& c : FTela.Controles()) {
    app::TControle* controle = c.get();
    QWidget* w = nullptr;
    const QString rotulo = Q(controle->Hint.empty() ? controle->Nome : controle->Hint);
    switch (controle->Tipo) {
      case T::Label: {
        auto* l = new QLabel;
        l->setWordWrap(true);
        if (controle->Nome == "lbtitulo") l->setStyleSheet("font: bold 13pt 'Arial'; color: navy;");
        corpo->addWidget(l);
        w = l;
        break;
      }
      case T::Edit:
      case T::MaskEdit: {
        auto* e = new QLineEdit;
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, controle](const QString& t) {
          if (FAtualizando) return;
          FTela.DefinirValor(*controle, t.toStdString());
        });
        (n_campos++ % 2 == 0 ? campos : campos2)->addRow(rotulo, e);
        w = e;
        break;
      }
      case T::CheckBox: {
        auto* b = new QCheckBox(Legenda(controle->Text));
        connect(b, &QCheckBox::clicked, this, [this, controle] { FTela.Click(*controle); });
        (n_campos++ % 2 == 0 ? campos : campos2)->addRow("", b);
        w = b;
        break;
      }
      case T::ComboBox: {
        auto* b = new QComboBox;
        for (const auto& i : controle->Items) b->addItem(Q(i));
        b->setMaximumWidth(420);
        connect(b, QOverload<int>::of(&QComboBox::activated), this,
                [this, controle](int i) { FTela.DefinirValor(*controle, std::to_string(i)); });
        (n_campos++ % 2 == 0 ? campos : campos2)->addRow(rotulo, b);
        w = b;
        break;
      }
      case T::RadioGroup: {
        auto* g = new QGroupBox(rotulo);
        auto* l = new QHBoxLayout(g);
        for (std::size_t i = 0; i < controle->Items.size(); ++i) {
          auto* r = new QRadioButton(Q(controle->Items[i]));
          connect(r, &QRadioButton::clicked, this,
                  [this, controle, i] { FTela.DefinirValor(*controle, std::to_string(i)); });
          l->addWidget(r);
        }
        corpo->addWidget(g);
        w = g;
        break;
      }
      case T::PageControl: {
        auto* t = new QTabBar;
        for (const auto& i : controle->Items) t->addTab(Q(i));
        connect(t, &QTabBar::tabBarClicked, this, [this, controle](int i) {
          if (i >= 0) FTela.DefinirValor(*controle, controle->Items[static_cast<std::size_t>(i)]);
        });
        corpo->addWidget(t);
        w = t;
        break;
      }
      case T::Grid: {
        auto* g = new QTableWidget(0, static_cast<int>(controle->Columns.size()));
        QStringList titulos;
        for (const auto& col : controle->Columns) titulos << Q(col);
        g->setHorizontalHeaderLabels(titulos);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->installEventFilter(this);
        connect(g, &QTableWidget::cellClicked, this, [this, controle](int linha, int) {
          controle->Row = linha;
          if (controle->OnChange) controle->OnChange();
          FTela.Click(*controle);
        });
        // The screen's first grid is its main list.
        corpo->addWidget(g, n_grades++ == 0 ? 3 : 1);
        w = g;
        break;
      }
      case T::Button:
      case T::MenuItem: {
        auto* b = new QPushButton(Legenda(controle->Text));
        if (!controle->Hint.empty()) b->setToolTip(Q(controle->Hint));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, controle] { FTela.Click(*controle); });
        botoes->addWidget(b);
        w = b;
        break;
      }
      case T::DatePicker:
      case T::TimePicker: {
        auto* e = new QLineEdit;
        (n_campos++ % 2 == 0 ? campos : campos2)->addRow(rotulo, e);
        w = e;
        break;
      }
    }
    if (w != nullptr) {
      w->setObjectName(Q(controle->Nome));
      FWidgets[controle] = w;
    }
  }
  corpo->insertLayout(std::min(1, corpo->count()), colunas);
  botoes->addStretch(1);
  raiz->addLayout(corpo, 1);
  raiz->addLayout(botoes);
}

void TVistaTelaProduto::Atualizar() {
  FAtualizando = true;
  using T = app::TTipoControle;
  for (auto& [controle, w] : FWidgets) {
    w->setEnabled(controle->Enabled);
    w->setVisible(controle->Visible);
    switch (controle->Tipo) {
      case T::Label:
        static_cast<QLabel*>(w)->setText(
            controle->Hint.empty() ? Q(controle->Text) : Q(controle->Hint + ": " + controle->Text));
        break;
      case T::Edit:
      case T::MaskEdit:
      case T::DatePicker:
      case T::TimePicker: {
        auto* e = static_cast<QLineEdit*>(w);
        if (e->text().toStdString() != controle->Text) e->setText(Q(controle->Text));
        break;
      }
      case T::CheckBox: static_cast<QCheckBox*>(w)->setChecked(controle->Checked); break;
      case T::ComboBox: static_cast<QComboBox*>(w)->setCurrentIndex(controle->ItemIndex); break;
      case T::RadioGroup: {
        const auto radios = w->findChildren<QRadioButton*>();
        for (int i = 0; i < radios.size(); ++i) radios[i]->setChecked(i == controle->ItemIndex);
        break;
      }
      case T::PageControl: static_cast<QTabBar*>(w)->setCurrentIndex(controle->ItemIndex); break;
      case T::Grid: {
        auto* g = static_cast<QTableWidget*>(w);
        g->setRowCount(static_cast<int>(controle->Rows.size()));
        for (int l = 0; l < g->rowCount(); ++l) {
          const auto& linha = controle->Rows[static_cast<std::size_t>(l)];
          for (int c = 0; c < g->columnCount() && c < static_cast<int>(linha.size()); ++c)
            g->setItem(l, c, new QTableWidgetItem(Q(linha[static_cast<std::size_t>(c)])));
        }
        // The browser's deactivated products are drawn grey.
        if (auto* browser = dynamic_cast<app::Tfrmprod*>(&FTela);
            browser != nullptr && controle->Nome == "dbgridprod")
          for (int l = 0;
               l < g->rowCount() && l < static_cast<int>(browser->LinhasDesativadas.size()); ++l)
            if (browser->LinhasDesativadas[static_cast<std::size_t>(l)])
              for (int c = 0; c < g->columnCount(); ++c)
                if (auto* item = g->item(l, c)) {
                  item->setBackground(QColor(0xD4, 0xD0, 0xC8));
                  item->setForeground(Qt::gray);
                }
        if (controle->Row >= 0) g->selectRow(controle->Row);
        g->resizeColumnsToContents();
        break;
      }
      case T::Button:
      case T::MenuItem: static_cast<QPushButton*>(w)->setText(Legenda(controle->Text)); break;
    }
  }
  // The capture screen's two pictures.
  if (auto* captura = dynamic_cast<app::Tfrmcaptura*>(&FTela)) {
    for (auto [nome, bytes] : {std::pair{"imgcamera", &captura->imagem_camera},
                               std::pair{"imgcapturada", &captura->imagem_capturada}}) {
      auto* rotulo = findChild<QLabel*>(nome);
      QPixmap foto;
      if (rotulo == nullptr || bytes->empty() ||
          !foto.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                             static_cast<uint>(bytes->size())))
        continue;
      rotulo->setPixmap(foto.scaled(240, 180, Qt::KeepAspectRatio));
    }
  }
  // The captions of hidden fields hide with them.
  for (auto* form : findChildren<QFormLayout*>())
    for (int i = 0; i < form->rowCount(); ++i)
      if (auto* campo = form->itemAt(i, QFormLayout::FieldRole))
        if (auto* rotulo = form->itemAt(i, QFormLayout::LabelRole))
          if (campo->widget() && rotulo->widget())
            rotulo->widget()->setVisible(campo->widget()->isVisibleTo(this));
  if (auto* foco = FTela.Focado())
    if (auto achado = FWidgets.find(foco); achado != FWidgets.end() && !achado->second->hasFocus())
      achado->second->setFocus();
  FAtualizando = false;
}

bool TVistaTelaProduto::eventFilter(QObject* Objeto, QEvent* Evento) {
  if (Evento->type() != QEvent::KeyPress) return QDialog::eventFilter(Objeto, Evento);
  app::TControle* controle = nullptr;
  for (auto& [c, w] : FWidgets)
    if (w == Objeto) controle = c;
  if (controle == nullptr) return QDialog::eventFilter(Objeto, Evento);
  auto* tecla = static_cast<QKeyEvent*>(Evento);
  FTela.SetFocus(*controle);
  if (auto* e = qobject_cast<QLineEdit*>(static_cast<QWidget*>(Objeto)))
    controle->Text = e->text().toStdString();
  const app::TShiftState estado{.Shift = (tecla->modifiers() & Qt::ShiftModifier) != 0,
                                .Ctrl = (tecla->modifiers() & Qt::ControlModifier) != 0,
                                .Alt = (tecla->modifiers() & Qt::AltModifier) != 0};
  if (const int codigo = Tecla(tecla->key()); codigo != 0)
    FTela.KeyDown(codigo, estado);
  else if (estado.Ctrl && tecla->key() >= Qt::Key_A && tecla->key() <= Qt::Key_Z)
    FTela.KeyDown(tecla->key() - Qt::Key_A + 'A', estado);
  else
    for (const char32_t c : tecla->text().toStdU32String()) FTela.KeyPress(c);
  Atualizar();
  return true;
}

std::string ParaJPEG(const std::string& Imagem, int Qualidade) {
  QImage foto;
  if (!foto.loadFromData(reinterpret_cast<const uchar*>(Imagem.data()),
                         static_cast<int>(Imagem.size())))
    return {};
  QByteArray bytes;
  QBuffer saida(&bytes);
  saida.open(QIODevice::WriteOnly);
  if (!foto.save(&saida, "JPEG", Qualidade)) return {};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void MostrarTelaProduto(app::TFormulario& Tela) {
  TVistaTelaProduto vista(Tela, QApplication::activeWindow());
  if (!Tela.Fechado()) vista.exec();
}

}  // namespace app::views
