/*
 * Shows the message dialogs, sends them keys and checks how they close, what answer they leave and
 * how large they are. Request builds the dialog request and Press delivers a key straight to the
 * form, so most tests need no event loop. The last two tests do run one: the payment message must
 * close by itself, and the plain message is answered by a timer queued beforehand. Pictures of the
 * forms are saved along the way.
 */
#include "app/views/dialogs/message_views.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "app/core/dialogs/message_dialogs.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "tests/app/views/view_pictures.h"

namespace {

using app::TDialogRequest;
using app::views::Tfrmalerta;

void Press(QWidget& Widget, int Key) {
  // sendEvent delivers at once and without regard to focus, so the caller can check the form on
  // its next line and the event can live on the stack.
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
  QApplication::sendEvent(&Widget, &press);
}

TDialogRequest Request(const char* Form, int Kind,
                       std::vector<std::string> Texts = {"Produto não cadastrado !"}) {
  return {.Form = Form, .Kind = Kind, .Texts = std::move(Texts)};
}

// One key sent to one kind of alert, with whether the form stays visible and the answer it must
// hold afterwards.
struct TKeyCase {
  int Kind;
  int Key;
  bool StaysOpen;
  int Escolha;
};

TEST(MessageViews, AlertaKeys) {
  test_support::TestApplication();
  // Kind 0 closes on either key with 0; kind 1 answers 1 on ENTER and 0 on Escape; kind 2 ignores
  // ENTER and leaves by Escape; a letter closes nothing.
  const TKeyCase cases[] = {
      {0, Qt::Key_Return, false, 0}, {0, Qt::Key_Escape, false, 0}, {1, Qt::Key_Return, false, 1},
      {1, Qt::Key_Enter, false, 1},  {1, Qt::Key_Escape, false, 0}, {2, Qt::Key_Return, true, 0},
      {2, Qt::Key_Escape, false, 0}, {1, Qt::Key_A, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " key " << c.Key);
    // Each case gets a new form, since a closed one keeps its answer.
    Tfrmalerta form(Request(app::kFormAlerta, c.Kind), 1366);
    form.show();
    Press(form, c.Key);
    EXPECT_EQ(form.isVisible(), c.StaysOpen);
    EXPECT_EQ(form.escolha, c.Escolha);
  }
}

TEST(MessageViews, AlertaLayoutFollowsTheScreenAndItsPictures) {
  test_support::TestApplication();
  Tfrmalerta wide(Request(app::kFormAlerta, 1, {"Produto sem preço ! Editar cadastro ?!", "* * *"}),
                  1366);
  EXPECT_EQ(wide.width(), 1247);
  EXPECT_EQ(wide.height(), 204);
  EXPECT_FALSE(test_support::SavePicture(wide, "Tfrmalerta_question").empty());
  // The screen width is the second argument: 1366 gives a form 1247 wide, 1280 gives 990.
  Tfrmalerta narrow(Request(app::kFormAlerta, 0, {"O servidor de arquivos não está ativo !"}),
                    1280);
  EXPECT_EQ(narrow.width(), 990);
  EXPECT_FALSE(test_support::SavePicture(narrow, "Tfrmalerta_narrow").empty());
}

TEST(MessageViews, Alerta2DetailsAndKeys) {
  test_support::TestApplication();
  TDialogRequest request = Request(app::kFormAlerta2, 2, {"A NFCe não foi transmitida !", "* * *"});
  request.Items = {"Rejeição: Duplicidade de NF-e", "Código 204"};
  app::views::Tfrmalerta2 form(request);
  form.show();
  Press(form, Qt::Key_Return);  // kind 2: ENTER closes as not confirmed
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.confirmar);
  EXPECT_EQ(form.size(), QSize(990, 647));
  EXPECT_FALSE(test_support::SavePicture(form, "Tfrmalerta2_details").empty());

  app::views::Tfrmalerta2 question(Request(app::kFormAlerta2, 1, {"Confirma ?", "* * *"}));
  question.show();
  Press(question, Qt::Key_Return);
  EXPECT_TRUE(question.confirmar);
}

TEST(MessageViews, AlertaTefGrowsPerLineAndClosesItself) {
  test_support::TestApplication();
  app::views::Tfrmalertatef one(Request(app::kFormAlertaTEF, 1, {"Pagamento Realizado"}));
  app::views::Tfrmalertatef three(
      Request(app::kFormAlertaTEF, 1, {"Pagamento\rRealizado\rcom sucesso"}));
  const int line = QFontMetrics(QFont("Arial Black", 18)).height();
  // Comparing two forms cancels out the margins: three lines against one leave two line heights,
  // give or take 2 pixels for rounding. A "\r" starts a new line.
  EXPECT_NEAR(three.LabelHeight() - one.LabelHeight(), 2 * line, 2);
  EXPECT_FALSE(test_support::SavePicture(three, "Tfrmalertatef").empty());

  TDialogRequest timed = Request(app::kFormAlertaTEF, 1, {"Pagamento Estornado com Sucesso"});
  timed.WaitMs = 300;
  app::views::Tfrmalertatef form(timed);
  // exec returns when the dialog closes, and no key is sent here, so the 300 ms of WaitMs must end
  // it.
  EXPECT_EQ(form.exec(), QDialog::Accepted);
}

TEST(MessageViews, PlainMessageShowsTheTextAndOk) {
  test_support::TestApplication();
  app::views::TQtDialogService service;
  app::views::RegisterMessageDialogs(service);
  std::string text, picture;
  // Show blocks until the box is answered, so the answer is queued first and runs inside the box's
  // own event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    text = box->text().toStdString();
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    picture = test_support::SavePicture(*box, "ShowMessage");
    box->accept();
  });
  const auto answer = service.Show(Request(app::kFormMensagem, 0, {"Impressora não encontrada"}));
  EXPECT_TRUE(answer.Confirmed);
  EXPECT_EQ(text, "Impressora não encontrada");
  EXPECT_FALSE(picture.empty());
}

}  // namespace
