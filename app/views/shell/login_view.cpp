/*
 * Shows the start-up dialogs and hands their answers back to the dialog service. The log-in form
 * is a thin view: keys and edited text go to TSenhaController, and Sync then copies its fields,
 * focus and closed state back to the widgets. The other two dialogs have no controller; they fill
 * their fields from the request, run modally and return the texts as named values.
 * RegisterStartupDialogs ties the three to their form names and has to run before they are asked
 * for.
 */
#include "app/views/shell/login_view.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/startup/default_data.h"
#include "app/core/startup/startup_dialogs_bridge.h"
#include "app/views/dialogs/qt_dialog_service.h"

namespace app::views {

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// Grey fields that turn white while focused.
const char* const kFieldStyle =
    "QLineEdit { background: #d4d0c8; border: 1px solid #808080; padding: 2px; font: bold 12pt 'Arial'; }"
    "QLineEdit:focus { background: white; }";

}  // namespace

// The controller is held by reference and must outlive the dialog.
Tfrmsenha::Tfrmsenha(TSenhaController& Controller, QWidget* Parent)
    : QDialog(Parent), edtuser(new QLineEdit), edtsenha(new QLineEdit), FController(Controller) {
  setWindowTitle("Segurança");
  setStyleSheet(kFieldStyle);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = new QLabel("Usuário");
  titulo->setAlignment(Qt::AlignCenter);
  titulo->setStyleSheet("background: navy; color: white; font: bold 14pt 'Arial'; padding: 4px;");
  layout->addWidget(titulo);
  layout->addWidget(new QLabel("Usuário"));
  layout->addWidget(edtuser);
  layout->addWidget(new QLabel("Senha"));
  edtsenha->setEchoMode(QLineEdit::Password);
  layout->addWidget(edtsenha);
  auto* btok = new QPushButton("ENTER - Ok");
  // Neither Enter nor the focus may go to the button: the event filter handles Enter, and a mouse
  // click leaves the cursor in its field.
  btok->setAutoDefault(false);
  btok->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(btok);
  setFixedSize(FController.Largura(), FController.Altura());
  // Filtering on the edits catches a key before the edit sees it and before QDialog applies its
  // own handling of Enter and Escape.
  edtuser->installEventFilter(this);
  edtsenha->installEventFilter(this);
  // textEdited fires for the user's edits but not for setText, so the Sync below cannot set off
  // another round. Sync is needed here because the controller's user name may differ from what was
  // typed.
  connect(edtuser, &QLineEdit::textEdited, this, [this](const QString& Text) {
    FController.SetUsuario(Text.toStdString());
    Sync();
  });
  // The password is just handed over; the fields and the focus are left as they are.
  connect(edtsenha, &QLineEdit::textEdited, this,
          [this](const QString& Text) { FController.SetSenha(Text.toStdString()); });
  connect(btok, &QPushButton::clicked, this, [this] {
    FController.btokClick();
    Sync();
  });
  edtuser->setFocus();
}

// Keys go to the controller; the view mirrors its fields and focus.
bool Tfrmsenha::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  // The mouse can move the focus without the controller knowing, so it is told the field before it
  // gets the key.
  FController.SetCampo(Watched == edtsenha ? TCampoSenha::Senha : TCampoSenha::Usuario);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: FController.Tecla(TTeclaSenha::Enter); break;
    case Qt::Key_Escape: FController.Tecla(TTeclaSenha::Esc); break;
    case Qt::Key_Up: FController.Tecla(TTeclaSenha::Cima); break;
    case Qt::Key_Down: FController.Tecla(TTeclaSenha::Baixo); break;
    case Qt::Key_QuoteDbl: return true;  // never part of the text
    // Ordinary keys go on to the edit and reach the controller through textEdited.
    default: return QDialog::eventFilter(Watched, Event);
  }
  Sync();
  // Reporting the key as handled keeps QDialog from closing on Escape by itself; whether the form
  // closes is decided in Sync from the controller.
  return true;
}

void Tfrmsenha::Sync() {
  // setText moves the cursor to the end, so the text is replaced only when it differs; otherwise
  // typing in the middle of a name would jump.
  if (edtuser->text() != Q(FController.Usuario())) edtuser->setText(Q(FController.Usuario()));
  if (edtsenha->text() != Q(FController.Senha())) edtsenha->setText(Q(FController.Senha()));
  // done ends the exec loop with the controller's verdict, and the return skips the focus change
  // on a form that is closing.
  if (FController.Fechado()) {
    done(FController.Autorizado() ? QDialog::Accepted : QDialog::Rejected);
    return;
  }
  (FController.Campo() == TCampoSenha::Senha ? edtsenha : edtuser)->setFocus();
}

namespace {

// The two passwords are returned as typed, without being compared here, and also after a cancel,
// so the caller has to look at Confirmed first.
TDialogAnswer ShowSenhaInicial(const TDialogRequest& Request, QWidget* Parent) {
  QDialog form(Parent);
  form.setWindowTitle("Segurança");
  form.setStyleSheet(kFieldStyle);
  auto* layout = new QVBoxLayout(&form);
  auto* titulo = new QLabel(Q(Request.Text(0)));
  titulo->setStyleSheet("font: bold 14pt 'Arial';");
  layout->addWidget(titulo);
  auto* campos = new QFormLayout;
  auto* senha = new QLineEdit;
  auto* confirmacao = new QLineEdit;
  senha->setEchoMode(QLineEdit::Password);
  confirmacao->setEchoMode(QLineEdit::Password);
  campos->addRow("Usuário", new QLabel(Q(Request.Value("usuario"))));
  campos->addRow("Senha", senha);
  campos->addRow("Confirme a senha", confirmacao);
  layout->addLayout(campos);
  layout->addWidget(new QLabel("ENTER - Ok    ESC - Voltar"));
  // Enter in the first field moves on to the confirmation, and Enter there accepts. qOverload
  // picks the setFocus without arguments.
  QObject::connect(senha, &QLineEdit::returnPressed, confirmacao, qOverload<>(&QWidget::setFocus));
  QObject::connect(confirmacao, &QLineEdit::returnPressed, &form, &QDialog::accept);
  senha->setFocus();
  const bool ok = form.exec() == QDialog::Accepted;
  return {.Confirmed = ok,
          .Values = {{"senha", senha->text().toStdString()}, {"confirmacao", confirmacao->text().toStdString()}}};
}

// Closed from its title bar the form lets start-up go on; ESC cancels.
class TLocalBancoForm : public QDialog {
 public:
  using QDialog::QDialog;
  // exec returns Rejected for the title bar and for ESC alike; this flag is what tells them apart.
  bool fechado = false;

 protected:
  void closeEvent(QCloseEvent* Event) override {
    // Set before the base class handles the event, as that is where the dialog gets rejected.
    fechado = true;
    QDialog::closeEvent(Event);
  }
};

TDialogAnswer ShowLocalBanco(const TDialogRequest& Request, QWidget* Parent) {
  TLocalBancoForm form(Parent);
  form.setWindowTitle("Localização do banco de dados");
  auto* layout = new QFormLayout(&form);
  auto* dados = new QLineEdit(Q(Request.Value("dados")));
  auto* local = new QCheckBox("Cliente/servidor");
  // "1" ticks the box and any other value leaves it clear; the answer uses the same form, "1" or
  // "0".
  local->setChecked(Request.Value("local") == "1");
  auto* host = new QLineEdit(Q(Request.Value("hostserver")));
  auto* banco = new QLineEdit(Q(Request.Value("banco")));
  auto* user = new QLineEdit(Q(Request.Value("user")));
  auto* pw = new QLineEdit(Q(Request.Value("pw")));
  pw->setEchoMode(QLineEdit::Password);
  layout->addRow("Pasta dos dados", dados);
  layout->addRow("", local);
  layout->addRow("Servidor", host);
  layout->addRow("Banco", banco);
  layout->addRow("Usuário", user);
  layout->addRow("Senha", pw);
  auto* salvar = new QPushButton("&Salvar");
  auto* cancelar = new QPushButton("ESC - Cancelar");
  layout->addRow(salvar, cancelar);
  // Says how the dialog ended: "cancelar" after the button or ESC, still empty after saving or
  // after closing from the title bar.
  std::string botao;
  QObject::connect(salvar, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancelar, &QPushButton::clicked, &form, [&] {
    botao = "cancelar";
    form.reject();
  });
  // The edits belong to the form on the stack, so their texts are copied into the answer before it
  // goes away.
  const bool ok = form.exec() == QDialog::Accepted;
  // ESC rejects the dialog without running the button's handler, so its answer is filled in here.
  if (!ok && !form.fechado) botao = "cancelar";
  return {.Confirmed = ok,
          .Values = {{"dados", dados->text().toStdString()},
                     {"local", local->isChecked() ? "1" : "0"},
                     {"hostserver", host->text().toStdString()},
                     {"banco", banco->text().toStdString()},
                     {"user", user->text().toStdString()},
                     {"pw", pw->text().toStdString()},
                     {"botao", botao}}};
}

}  // namespace

void RegisterStartupDialogs(TQtDialogService& Service) {
  Service.Register(kFormSenha, [](const TDialogRequest& Request, QWidget* Parent) {
    auto* controller = dynamic_cast<TSenhaController*>(Request.Model);
    // A request whose model is missing or of another type is answered as escaped, without showing
    // a form.
    if (controller == nullptr) return TDialogAnswer::Escape();
    Tfrmsenha form(*controller, Parent);
    form.exec();
    // The result of exec is not used; the controller alone says whether the log-in succeeded.
    return TDialogAnswer{.Confirmed = controller->Autorizado()};
  });
  Service.Register(kFormSenhaInicial, ShowSenhaInicial);
  Service.Register(kFormLocalBanco, ShowLocalBanco);
}

}  // namespace app::views
