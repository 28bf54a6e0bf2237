// The main window over a started shop and the start-up's forms under the
// offscreen platform, their pictures saved for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/startup/default_data.h"
#include "app/core/startup/shop_query.h"
#include "app/core/startup/user_passwords.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/shell/login_view.h"
#include "app/views/shell/main_window.h"
#include "tests/app/views/view_pictures.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// Runs the main window, the login form and the first-password form against a real shop started in
// a temporary folder. The fixture starts that shop once for the whole suite, with scripted dialogs
// answering the start-up's questions, and the tests then build their own windows over the shared
// TPrincipal. What a test writes to the shop's database or folder is therefore visible to those
// after it. Press sends a key straight to a widget, and Until pumps events while a window change
// settles.
void Press(QWidget* Widget, int Key, const QString& Text = {}) {
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(Widget, &press);
}

class ShellViewsTest : public ::testing::Test {
 protected:
  // Starting a shop means creating its database and modules, so it is done once rather than for
  // each test. The order counts: the application comes before any widget, and the dialog scope is
  // in place before TPrincipal can ask anything.
  static void SetUpTestSuite() {
    test_support::TestApplication();
    Root = std::make_unique<test_support::TempFolder>();
    Dialogs = std::make_unique<TScriptedDialogs>();
    Scope = std::make_unique<TDialogServiceScope>(*Dialogs);
    // The answer has to be ready before the modules are created, since a new shop asks for the
    // first user's password. The login test later enters this same password.
    Dialogs->Answer(kFormSenhaInicial, {.Confirmed = true, .Values = {{"senha", "adm1n"}, {"confirmacao", "adm1n"}}});
    Principal = std::make_unique<TPrincipal>(
        TOpcoesPrograma{.PastaTrabalho = (*Root / "loja").string(),
                        .NovaLoja = true,
                        .Senhas = {},
                        .HostArquivos = "arquivos.example",
                        // No download reaches the network.
                        .Baixar = [](const std::string&, const std::string&) { return false; }});
    Principal->FormCreate();
    ASSERT_TRUE(Principal->CriarModulos());
    Principal->FormActivate();
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse order of creation: the program goes while its dialogs and folder
    // still exist, and the scope goes before the dialog object it refers to.
    Principal.reset();
    Scope.reset();
    Dialogs.reset();
    Root.reset();
  }
  static inline std::unique_ptr<test_support::TempFolder> Root;
  static inline std::unique_ptr<TScriptedDialogs> Dialogs;
  static inline std::unique_ptr<TDialogServiceScope> Scope;
  static inline std::unique_ptr<TPrincipal> Principal;
};

TEST_F(ShellViewsTest, MainWindowAfterTheFirstActivation) {
  // The shop's header picture in the working folder.
  QImage logo(480, 120, QImage::Format_RGB32);
  logo.fill(QColor("#c03030"));
  QPainter painter(&logo);
  painter.setPen(Qt::white);
  painter.setFont(QFont("DejaVu Sans", 48, QFont::Bold));
  painter.drawText(logo.rect(), Qt::AlignCenter, "LOJA");
  // Ends painting before the image is saved, so the painter no longer holds it.
  painter.end();
  const auto arquivo = std::filesystem::path(Principal->Opcoes().PastaTrabalho) / "logo_cabecalho.bmp";
  ASSERT_TRUE(logo.save(QString::fromStdString(arquivo.string()), "BMP"));
  views::Tfrmprinc window(*Principal, QSize(1366, 768));
  // The picture can go as soon as the window is built, because the label is created in the
  // constructor. Removing it keeps the header out of windows that later tests open on the same
  // folder.
  std::filesystem::remove(arquivo);
  EXPECT_NE(window.findChild<QLabel*>("imagem_cabecalho"), nullptr);
  window.show();
  window.Atualizar();
  ASSERT_FALSE(Principal->Terminado());
  // Only the start is compared, which leaves the version number free to change.
  EXPECT_TRUE(window.windowTitle().startsWith("NFCe  v.")) << window.windowTitle().toStdString();
  EXPECT_TRUE(window.NFCe_Titulo->text().startsWith("PDV NFC-e - Vendas"));
  EXPECT_FALSE(test_support::SavePicture(window, "Tfrmprinc").empty());
  window.close();
}

// Processes events until the condition holds (two seconds at most).
template <class F>
bool Until(F Condition) {
  QElapsedTimer clock;
  clock.start();
  while (!Condition() && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asks once more instead of looking at the clock, so a condition met during the last pass still
  // counts as success.
  return Condition();
}

TEST_F(ShellViewsTest, EveryActivationOfTheMainWindowRunsTheChecks) {
  views::Tfrmprinc window(*Principal, QSize(1366, 768));
  // Read before the window is shown, because showing it may already activate it and raise the
  // count.
  const int before = Principal->Ativacoes;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(Until([&] { return Principal->Ativacoes > before; }));
  // Another window in front, then the main window again (as after a modal
  // screen closes).
  QWidget other;
  other.show();
  other.activateWindow();
  // Waits until the main window has really lost the activation; otherwise activating it again
  // would change nothing and the count would stay as it is.
  ASSERT_TRUE(Until([&] { return !window.isActiveWindow(); }));
  // Taken afresh here, so that only the return to the main window can satisfy the last wait.
  const int again = Principal->Ativacoes;
  other.close();
  window.activateWindow();
  EXPECT_TRUE(Until([&] { return Principal->Ativacoes > again; }));
  EXPECT_FALSE(Principal->Terminado());
  window.hide();
}

TEST_F(ShellViewsTest, LoginDialogKeys) {
  TConsulta banco(Principal->Dados().dbdados);
  const std::string admin = banco.Texto({"select codigo from usuarios where usuario='ADMIN'", {}});
  // The code is joined into the next statement as text, so an empty result would make broken SQL.
  ASSERT_FALSE(admin.empty());
  banco.Executar({"insert into acesso values (" + admin + ",1)", {}});  // ADMIN may enter
  TLogin login;
  TSenhaController controller(Principal->Dados().dbdados, 1, login, false);
  views::Tfrmsenha form(controller);
  form.show();
  EXPECT_EQ(form.size(), QSize(253, 216));
  form.edtuser->setFocus();
  form.edtuser->setText("admin");
  // setText does not emit textEdited, which Qt keeps for edits by the user, so the signal is sent
  // by hand to run the form's handler.
  emit form.edtuser->textEdited("admin");
  EXPECT_EQ(form.edtuser->text(), "ADMIN");  // typed in upper case
  // Return in the user field does not log in yet; it moves the controller on to the password.
  Press(form.edtuser, Qt::Key_Return);
  EXPECT_EQ(controller.Campo(), TCampoSenha::Senha);
  form.edtsenha->setText("adm1n");
  emit form.edtsenha->textEdited("adm1n");
  EXPECT_FALSE(test_support::SavePicture(form, "Tfrmsenha").empty());
  Press(form.edtsenha, Qt::Key_QuoteDbl, "\"");  // swallowed
  Press(form.edtsenha, Qt::Key_Return);
  // Success also shows that the quote key left the password alone, since with the extra character
  // it would no longer match the one set at start-up.
  EXPECT_TRUE(controller.Autorizado());
  EXPECT_EQ(controller.login.Usuario_principal_Nome, "ADMINISTRADOR");
  // The form closes itself once the controller has accepted the login.
  EXPECT_FALSE(form.isVisible());

  // The last argument selects the touch layout, which opens at 1012 by 600 instead of 253 by 216.
  // Escape closes it without granting access, so callers have to look at Autorizado and not only
  // at Fechado.
  TSenhaController touch(Principal->Dados().dbdados, 1, login, true);
  views::Tfrmsenha big(touch);
  EXPECT_EQ(big.size(), QSize(1012, 600));
  big.show();
  Press(big.edtuser, Qt::Key_Escape);
  EXPECT_TRUE(touch.Fechado());
  EXPECT_FALSE(touch.Autorizado());
}

TEST_F(ShellViewsTest, StartupFormsThroughTheQtService) {
  // A separate service is used directly here, leaving the suite's scripted dialogs in place for
  // TPrincipal.
  views::TQtDialogService service;
  views::RegisterStartupDialogs(service);
  EXPECT_TRUE(service.Knows(kFormSenha));
  EXPECT_TRUE(service.Knows(kFormSenhaInicial));
  EXPECT_TRUE(service.Knows("Tfrmlocalbanco"));
  // The first user's password: typed and confirmed with ENTER.
  QTimer::singleShot(0, [] {
    // Runs inside the dialog's own event loop: Show below blocks until the form closes, so the
    // typing has to be queued beforehand and finds the form as the active modal widget.
    auto* form = QApplication::activeModalWidget();
    ASSERT_NE(form, nullptr);
    auto edits = form->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText("s3nha");
    edits[1]->setText("s3nha");
    test_support::SavePicture(*form, "Tfrmsenhainicial");
    // Return in the second field confirms the form, which ends the modal loop and lets Show
    // return.
    Press(edits[1], Qt::Key_Return);
  });
  const auto answer =
      service.Show({.Form = kFormSenhaInicial, .Texts = {"Senha do usuário ADMIN"}, .Values = {{"usuario", "ADMIN"}}});
  EXPECT_TRUE(answer.Confirmed);
  // Both entries come back under the same value names that the scripted answer uses in the suite's
  // set-up.
  EXPECT_EQ(answer.Value("senha"), "s3nha");
  EXPECT_EQ(answer.Value("confirmacao"), "s3nha");
}

}  // namespace
}  // namespace app
