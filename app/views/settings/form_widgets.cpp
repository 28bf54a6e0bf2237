#include "app/views/settings/form_widgets.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/forms/form.h"
#include "app/core/forms/keys.h"

namespace app::views {

namespace {

QString TextoQ(const std::string& Texto) { return QString::fromStdString(Texto); }

// The key of the screen's keyboard for a Qt key, 0 for one it does not take.
int TeclaDaTela(int Tecla) {
  switch (Tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return app::vk::Return;
    case Qt::Key_Escape: return app::vk::Escape;
    case Qt::Key_Up: return app::vk::Up;
    case Qt::Key_Down: return app::vk::Down;
    default:
      if (Tecla >= Qt::Key_F1 && Tecla <= Qt::Key_F12) return app::vk::F(Tecla - Qt::Key_F1 + 1);
      return 0;
  }
}

}  // namespace

TWidgetsDoFormulario::TWidgetsDoFormulario(app::TFormulario& Tela, QObject* Parent)
    : QObject(Parent), FTela(Tela) {}

QWidget* TWidgetsDoFormulario::Widget(app::TControle& C, bool Mascarado) {
  if (auto achado = FWidgets.find(&C); achado != FWidgets.end()) return achado->second;
  using T = app::TTipoControle;
  QWidget* w = nullptr;
  app::TControle* c = &C;
  switch (C.Tipo) {
    case T::Edit:
    case T::MaskEdit: {
      auto* e = new QLineEdit;
      if (Mascarado) e->setEchoMode(QLineEdit::Password);
      e->installEventFilter(this);
      connect(e, &QLineEdit::textEdited, this, [this, c](const QString& texto) {
        // A paste: the text as pasted.
        if (!FAtualizando) FTela.DefinirValor(*c, texto.toStdString());
      });
      w = e;
      break;
    }
    case T::CheckBox: {
      auto* b = new QCheckBox(TextoQ(C.Text));
      connect(b, &QCheckBox::clicked, this, [this, c] { FTela.Click(*c); });
      w = b;
      break;
    }
    case T::ComboBox: {
      auto* b = new QComboBox;
      for (const auto& item : C.Items) b->addItem(TextoQ(item));
      connect(b, &QComboBox::activated, this,
              [this, c](int i) { FTela.DefinirValor(*c, c->Items[static_cast<std::size_t>(i)]); });
      w = b;
      break;
    }
    case T::RadioGroup: {
      auto* g = new QGroupBox;
      auto* l = new QVBoxLayout(g);
      auto* grupo = new QButtonGroup(g);
      for (std::size_t i = 0; i < C.Items.size(); ++i) {
        auto* r = new QRadioButton(TextoQ(C.Items[i]));
        grupo->addButton(r, static_cast<int>(i));
        l->addWidget(r);
      }
      connect(grupo, &QButtonGroup::idClicked, this,
              [this, c](int i) { FTela.DefinirValor(*c, std::to_string(i)); });
      w = g;
      break;
    }
    case T::Button: {
      auto* b = new QPushButton(TextoQ(C.Text));
      connect(b, &QPushButton::clicked, this, [this, c] { FTela.Click(*c); });
      w = b;
      break;
    }
    case T::Grid: {
      auto* g = new QTableWidget;
      g->setColumnCount(static_cast<int>(C.Columns.size()));
      QStringList titulos;
      for (const auto& t : C.Columns) titulos << TextoQ(t);
      g->setHorizontalHeaderLabels(titulos);
      g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
      g->horizontalHeader()->setStretchLastSection(true);
      g->setEditTriggers(QAbstractItemView::NoEditTriggers);
      g->setMinimumHeight(120);
      g->installEventFilter(this);
      w = g;
      break;
    }
    default: {
      auto* l = new QLabel(TextoQ(C.Text));
      l->setWordWrap(true);
      w = l;
      break;
    }
  }
  w->setObjectName(TextoQ(C.Nome));
  FWidgets[&C] = w;
  FControles[w] = &C;
  return w;
}

QWidget* TWidgetsDoFormulario::Pagina(
    const std::vector<std::pair<std::string, std::string>>& Controles,
    const std::vector<std::string>& Mascarados) {
  // One row per field: its caption, the field and the "..." beside it;
  // check boxes, buttons and texts take the whole row.
  struct TLinha {
    QString rotulo;
    QWidget* campo = nullptr;
    QWidget* botao = nullptr;
    bool inteira = false;
  };
  std::vector<TLinha> linhas;
  using T = app::TTipoControle;
  for (const auto& [nome, rotulo] : Controles) {
    app::TControle* c = FTela.Achar(nome);
    if (c == nullptr) continue;
    const bool mascarado =
        std::find(Mascarados.begin(), Mascarados.end(), nome) != Mascarados.end();
    QWidget* w = Widget(*c, mascarado);
    const bool busca = c->Tipo == T::Button && (c->Text == "..." || c->Text.empty());
    if (busca && !linhas.empty() && linhas.back().botao == nullptr && !linhas.back().inteira) {
      if (c->Text.empty()) static_cast<QPushButton*>(w)->setText("...");
      w->setMaximumWidth(32);
      linhas.back().botao = w;
      continue;
    }
    const bool com_rotulo =
        c->Tipo != T::CheckBox && c->Tipo != T::Button && c->Tipo != T::Label && c->Tipo != T::Grid;
    linhas.push_back({com_rotulo ? TextoQ(rotulo) : QString(), w, nullptr, !com_rotulo});
  }
  auto* pagina = new QWidget;
  auto* grade = new QGridLayout(pagina);
  grade->setHorizontalSpacing(6);
  grade->setVerticalSpacing(3);
  const bool duas = false;  // one column: a long tab scrolls
  const std::size_t metade = duas ? (linhas.size() + 1) / 2 : linhas.size();
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const int col = i < metade ? 0 : 4;
    const int lin = static_cast<int>(i < metade ? i : i - metade);
    const TLinha& l = linhas[i];
    if (l.inteira) {
      // Buttons keep their own width.
      const bool botao = qobject_cast<QPushButton*>(l.campo) != nullptr;
      grade->addWidget(l.campo, lin, col, 1, 3, botao ? Qt::AlignLeft : Qt::Alignment());
      continue;
    }
    if (!l.rotulo.isEmpty()) {
      auto* r = new QLabel(l.rotulo);
      r->setWordWrap(true);
      r->setMaximumWidth(210);
      grade->addWidget(r, lin, col);
    }
    grade->addWidget(l.campo, lin, col + 1);
    if (l.botao != nullptr) grade->addWidget(l.botao, lin, col + 2);
  }
  grade->setColumnStretch(1, 1);
  if (duas) {
    grade->setColumnMinimumWidth(3, 12);
    grade->setColumnStretch(5, 1);
  }
  grade->setRowStretch(static_cast<int>(metade) + 1, 1);
  return pagina;
}

void TWidgetsDoFormulario::Atualizar() {
  FAtualizando = true;
  using T = app::TTipoControle;
  for (auto& [c, w] : FWidgets) {
    w->setVisible(c->Visible);
    w->setEnabled(c->Enabled);
    switch (c->Tipo) {
      case T::Edit:
      case T::MaskEdit: {
        auto* e = static_cast<QLineEdit*>(w);
        if (e->text().toStdString() != c->Text) e->setText(TextoQ(c->Text));
        break;
      }
      case T::CheckBox: static_cast<QCheckBox*>(w)->setChecked(c->Checked); break;
      case T::ComboBox: static_cast<QComboBox*>(w)->setCurrentIndex(c->ItemIndex); break;
      case T::RadioGroup: {
        auto botoes = w->findChildren<QRadioButton*>();
        for (int i = 0; i < botoes.size(); ++i) botoes[i]->setChecked(i == c->ItemIndex);
        break;
      }
      case T::Grid: {
        auto* g = static_cast<QTableWidget*>(w);
        g->setRowCount(static_cast<int>(c->Rows.size()));
        for (std::size_t i = 0; i < c->Rows.size(); ++i)
          for (std::size_t j = 0; j < c->Rows[i].size(); ++j)
            g->setItem(static_cast<int>(i), static_cast<int>(j),
                       new QTableWidgetItem(TextoQ(c->Rows[i][j])));
        if (c->Row >= 0) g->selectRow(c->Row);
        break;
      }
      case T::Label:
      case T::Button: static_cast<QWidget*>(w)->setProperty("text", TextoQ(c->Text)); break;
      default: break;
    }
  }
  FAtualizando = false;
}

bool TWidgetsDoFormulario::eventFilter(QObject* Objeto, QEvent* Evento) {
  if (Evento->type() != QEvent::KeyPress) return QObject::eventFilter(Objeto, Evento);
  auto achado = FControles.find(Objeto);
  if (achado == FControles.end()) return false;
  auto* tecla = static_cast<QKeyEvent*>(Evento);
  if (tecla->matches(QKeySequence::Paste)) return false;
  FTela.SetFocus(*achado->second);
  if (const int k = TeclaDaTela(tecla->key())) {
    FTela.KeyDown(k);
    return true;
  }
  if (tecla->key() == Qt::Key_Backspace) {
    FTela.KeyPress(U'\b');
    return true;
  }
  const QString texto = tecla->text();
  if (texto.isEmpty() || !texto[0].isPrint()) return false;
  for (const char32_t c : texto.toStdU32String()) FTela.KeyPress(c);
  return true;
}

}  // namespace app::views
