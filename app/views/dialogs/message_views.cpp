/*
 * Shows the application's message requests as modal Qt dialogs and turns how each one closed into
 * a TDialogAnswer. RegisterMessageDialogs ties a form name to a function that builds the dialog on
 * the stack, runs exec and reads the result before the dialog is destroyed. In the two alert forms
 * the keys click the buttons, so keyboard and mouse end in the same code. The payment message can
 * also close itself by timer. Child widgets are created with a parent, which deletes them.
 */
#include "app/views/dialogs/message_views.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/core/dialogs/message_dialogs.h"
#include "app/views/dialogs/qt_dialog_service.h"

namespace app::views {

namespace {

// The cream background and the framed panel behind the lines.
const char* const kStyle =
    "QDialog { background: #fff8dc; }"
    "QLabel#painel { background: #fffdf0; border: 2px solid #404040; }"
    "QPlainTextEdit:disabled { color: black; background: white; }";

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

QLabel* Line(QWidget* Parent, const std::string& Text, int Size) {
  auto* label = new QLabel(Q(Text), Parent);
  label->setAlignment(Qt::AlignCenter);
  QFont font("Arial Black", Size);
  font.setBold(true);
  label->setFont(font);
  return label;
}

// All dialog buttons share the 200 by 45 size, which the fixed positions in the constructors count
// on.
QPushButton* Button(QWidget* Parent, const char* Caption) {
  auto* button = new QPushButton(Caption, Parent);
  QFont font("Arial", 20);
  font.setBold(true);
  button->setFont(font);
  // Keys are the form's: ENTER must never click a focused button.
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  button->resize(200, 45);
  return button;
}

bool IsEnter(const QKeyEvent* Event) { return Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter; }

// The parent's screen comes first, then the primary one. With neither, 1366 is returned, which
// selects the wide layout.
int ScreenWidth(QWidget* Parent) {
  QScreen* screen = Parent != nullptr && Parent->screen() != nullptr ? Parent->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 1366;
}

}  // namespace

Tfrmalerta::Tfrmalerta(const TDialogRequest& Request, int ScreenWidth, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), tipo(Request.Kind) {
  setWindowTitle("Atenção");
  setStyleSheet(kStyle);
  // Designed for 1366 pixels; narrower screens get the 990 layout.
  const bool narrow = ScreenWidth < 1366;
  // The narrow layout takes 263 off the widths and button positions. The cancel button moves from
  // 1031 to 768 and, being 200 wide, ends at 968 inside the 990 dialog.
  const int shrink = narrow ? 263 : 0;
  const int size = narrow ? 12 : 20;
  setFixedSize(narrow ? 990 : 1247, 204);
  auto* painel = new QLabel(this);
  painel->setObjectName("painel");
  painel->setGeometry(16, 12, 1215 - shrink, 124);
  // A request may carry fewer than two lines; each missing one is replaced by kLinhaVazia, so the
  // list is not indexed past its end.
  alerta1 = Line(this, Request.Texts.empty() ? kLinhaVazia : Request.Texts[0], size);
  alerta1->setGeometry(26, 24, 1195 - shrink, 46);
  alerta2 = Line(this, Request.Texts.size() < 2 ? kLinhaVazia : Request.Texts[1], size);
  alerta2->setGeometry(26, 78, 1195 - shrink, 46);
  btok = Button(this, "ENTER - OK");
  btok->move(812 - shrink, 148);
  btcancela = Button(this, "ESC - Voltar");
  btcancela->move(1031 - shrink, 148);
  // Kind 1 is the question with both buttons; the other kinds show only the cancel button.
  btok->setVisible(tipo == 1);
  connect(btok, &QPushButton::clicked, this, [this] { Ok(); });
  connect(btcancela, &QPushButton::clicked, this, [this] { Cancel(); });
}

void Tfrmalerta::Ok() {
  // Kinds from 2 up cannot be confirmed, even if this is reached.
  if (tipo >= 2) return;
  // The choice is set before accept, because the caller reads `escolha` once exec returns.
  escolha = 1;
  accept();
}

void Tfrmalerta::Cancel() {
  escolha = 0;
  reject();
}

// ENTER confirms a kind 1 question, closes a kind 0 notice through the cancel button and does
// nothing for other kinds; ESC cancels in each. Events are not passed on to QDialog, so its own
// ENTER and ESC handling does not run.
void Tfrmalerta::keyPressEvent(QKeyEvent* Event) {
  if (IsEnter(Event)) {
    if (tipo == 1) btok->click();
    else if (tipo == 0) btcancela->click();
  } else if (Event->key() == Qt::Key_Escape) {
    btcancela->click();
  }
}

Tfrmalerta2::Tfrmalerta2(const TDialogRequest& Request, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), tipo(Request.Kind) {
  setWindowTitle("Atenção");
  setStyleSheet(kStyle);
  setFixedSize(990, 647);
  auto* painel = new QLabel(this);
  painel->setObjectName("painel");
  painel->setGeometry(16, 10, 958, 112);
  alerta1 = Line(this, Request.Texts.empty() ? kLinhaVazia : Request.Texts[0], 20);
  alerta1->setGeometry(26, 18, 937, 46);
  alerta2 = Line(this, Request.Texts.size() < 2 ? kLinhaVazia : Request.Texts[1], 20);
  alerta2->setGeometry(26, 68, 937, 46);
  obs = new QPlainTextEdit(this);
  obs->setGeometry(19, 130, 952, 443);
  QFont font("MS Sans Serif", 16);
  font.setBold(true);
  obs->setFont(font);
  obs->setReadOnly(true);
  // Disabled as well as read-only, the memo takes no focus and leaves the keys to the dialog. The
  // `:disabled` rule in kStyle keeps its text black instead of greyed.
  obs->setEnabled(false);
  for (const auto& line : Request.Items) obs->appendPlainText(Q(line));
  btok = Button(this, "Enter - Ok");
  btok->move(555, 588);
  btcancela = Button(this, "ESC - Voltar");
  btcancela->move(771, 588);
  // With kind 0 the OK button is hidden and ENTER goes to the cancel button, so such a notice
  // closes with `confirmar` false by either key.
  btok->setVisible(tipo != 0);
  connect(btok, &QPushButton::clicked, this, [this] {
    // The flag is set before the dialog closes, since the registered function answers from it and
    // not from exec's result.
    confirmar = true;
    accept();
  });
  connect(btcancela, &QPushButton::clicked, this, [this] {
    confirmar = false;
    reject();
  });
}

void Tfrmalerta2::keyPressEvent(QKeyEvent* Event) {
  if (IsEnter(Event)) {
    if (tipo == 1) btok->click();
    else btcancela->click();
  } else if (Event->key() == Qt::Key_Escape) {
    btcancela->click();
  }
}

Tfrmalertatef::Tfrmalertatef(const TDialogRequest& Request, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), tipo(Request.Kind), timer(new QTimer(this)) {
  setWindowTitle("Atenção");
  setStyleSheet(kStyle);
  const std::string text = Request.Texts.empty() ? std::string() : Request.Texts[0];
  mensagem = Line(this, "", 18);
  // Payment clients break their lines with carriage returns.
  QString lines = Q(text);
  // The pair must be replaced first; turning each carriage return into a line feed beforehand
  // would make two breaks out of one CR LF.
  lines.replace("\r\n", "\n").replace('\r', '\n');
  mensagem->setText(lines);
  // One more line of height for each carriage return in the text.
  const int line = QFontMetrics(mensagem->font()).height();
  // Counted in the original text, since `lines` no longer holds carriage returns. With a font
  // height of 30 and two returns the label is 30 + 20 + 60 = 110 high.
  const int returns = static_cast<int>(std::count(text.begin(), text.end(), '\r'));
  mensagem->setGeometry(20, 20, 760, line + 20 + returns * line);
  btok = Button(this, "OK");
  // Button and dialog heights follow from the label. QRect's bottom is y + height - 1, so a label
  // 110 high at 20 ends at 129, the button starts at 149 and ends at 193, and the dialog is 213
  // high.
  btok->move(300, mensagem->geometry().bottom() + 20);
  setFixedSize(800, btok->geometry().bottom() + 20);
  connect(btok, &QPushButton::clicked, this, &QDialog::accept);
  restante_ms = Request.WaitMs;
  // A wait of zero or less starts no timer, and the message stays until it is answered.
  if (restante_ms > 0) {
    // Rounds up to whole seconds, so 2500 ms shows 3 and the caption does not show 0 while time
    // remains.
    btok->setText(QString("OK (%1)").arg((restante_ms + 999) / 1000));
    connect(timer, &QTimer::timeout, this, [this] { Tick(); });
    // A wait under one second fires once at its own length instead of being stretched to a full
    // second.
    timer->start(std::min(restante_ms, 1000));
  }
}

int Tfrmalertatef::LabelHeight() const { return mensagem->height(); }

void Tfrmalertatef::Tick() {
  // Subtracts the interval the timer was started with. From 2500 the rest goes 1500, 500, -500, so
  // the dialog closes at the third tick, after about 3 seconds.
  restante_ms -= timer->interval();
  if (restante_ms <= 0) {
    // Stopped before accept, so no further tick can arrive once the dialog has closed.
    timer->stop();
    accept();
    return;
  }
  btok->setText(QString("OK (%1)").arg((restante_ms + 999) / 1000));
}

void Tfrmalertatef::keyPressEvent(QKeyEvent* Event) {
  // ESC rejects, which reaches the caller as not confirmed; ENTER, the button and the end of the
  // countdown all accept.
  if (IsEnter(Event)) accept();
  else if (Event->key() == Qt::Key_Escape) reject();
}

void RegisterMessageDialogs(TQtDialogService& Service) {
  Service.Register(kFormAlerta, [](const TDialogRequest& Request, QWidget* Parent) {
    Tfrmalerta form(Request, ScreenWidth(Parent), Parent);
    form.exec();
    return TDialogAnswer{.Confirmed = form.escolha == 1};
  });
  Service.Register(kFormAlerta2, [](const TDialogRequest& Request, QWidget* Parent) {
    Tfrmalerta2 form(Request, Parent);
    form.exec();
    return TDialogAnswer{.Confirmed = form.confirmar};
  });
  Service.Register(kFormMensagem, [](const TDialogRequest& Request, QWidget* Parent) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QString::fromStdString(Request.Text(0)), QMessageBox::Ok, Parent);
    box.exec();
    // However the box is closed, the answer is Ok, because this message asks nothing.
    return TDialogAnswer::Ok();
  });
  Service.Register(kFormAlertaTEF, [](const TDialogRequest& Request, QWidget* Parent) {
    Tfrmalertatef form(Request, Parent);
    // Here exec's own result is the answer, as this form keeps no separate choice field.
    return TDialogAnswer{.Confirmed = form.exec() == QDialog::Accepted};
  });
}

}  // namespace app::views
