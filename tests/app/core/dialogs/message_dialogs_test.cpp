/*
 * Checks how the alert routines turn a dialog's answer into the boolean their callers get, and how
 * the scripted dialog service that stands in for real forms picks its answers. A
 * TDialogServiceScope installs a TScriptedDialogs for as long as the scope lives, so the routines
 * reach it without taking it as an argument. Answers are queued by form name before a call, and
 * the recorded requests are read after it.
 */
#include "app/core/dialogs/message_dialogs.h"

#include <gtest/gtest.h>

#include "app/core/dialogs/scripted_dialogs.h"

namespace {

using app::TDialogAnswer;

struct TCase {
  const char* Name;
  int Kind;
  bool Details;  // Alerta2 with detail lines
  bool Confirmed;
  bool Expected;
};

// What the routines return for each kind when the form closes confirmed or
// not: only a question confirms a Tfrmalerta; Tfrmalerta2 shows OK for
// every kind but 0.
TEST(MessageDialogs, ResultFollowsTheKind) {
  // The same kind can give different results on the two forms: kind 2 closed confirmed is false
  // from Alerta but true from Alerta2.
  const TCase cases[] = {
      {"message, closed", 0, false, false, false},       {"question, ok", 1, false, true, true},
      {"question, esc", 1, false, false, false},         {"kind 2 never confirms", 2, false, true, false},
      {"detail kind 0", 0, true, true, false},           {"detail kind 1 ok", 1, true, true, true},
      {"detail kind 2 ok clicked", 2, true, true, true}, {"detail kind 2 esc", 2, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    app::TScriptedDialogs dialogs;
    // Declared after dialogs, so the scope is destroyed first and the service never outlives the
    // object it points to.
    app::TDialogServiceScope scope(dialogs);
    const std::vector<std::string> obs{"rejeição 1", "rejeição 2"};
    const char* form = c.Details ? app::kFormAlerta2 : app::kFormAlerta;
    dialogs.Answer(form, {.Confirmed = c.Confirmed});
    bool result = c.Details ? app::Alerta2("A NFCe não foi transmitida !", "* * *", &obs, c.Kind)
                            : app::Alerta("Produto sem preço ! Editar cadastro ?!", c.Kind);
    EXPECT_EQ(result, c.Expected);
    // Stops the row here if nothing was shown, since the next lines index the first request.
    ASSERT_EQ(dialogs.Shown(form).size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Kind, c.Kind);
    if (c.Details) {
      EXPECT_EQ(dialogs.Shown()[0].Items, obs);
    }
  }
}

TEST(MessageDialogs, RequestsCarryTheLines) {
  app::TScriptedDialogs dialogs;
  app::TDialogServiceScope scope(dialogs);
  app::Alerta("Produto não encontrado !", 2);
  app::Alerta2("Linha um", "Linha dois", nullptr, 0);  // no details: the one-line dialog with both texts
  app::AlertaTEF("Pagamento Realizado", 1, 5000);
  ASSERT_EQ(dialogs.Shown().size(), 3u);
  // Alerta takes one text, and the request's second line is filled with the asterisks.
  EXPECT_EQ(dialogs.Shown()[0].Texts, (std::vector<std::string>{"Produto não encontrado !", "* * *"}));
  EXPECT_EQ(dialogs.Shown()[1].Form, app::kFormAlerta);
  EXPECT_EQ(dialogs.Shown()[1].Texts, (std::vector<std::string>{"Linha um", "Linha dois"}));
  EXPECT_EQ(dialogs.Shown()[2].Form, app::kFormAlertaTEF);
  EXPECT_EQ(dialogs.Shown()[2].WaitMs, 5000);
  EXPECT_EQ(dialogs.Unscripted().size(), 3u);  // answered as ESC
}

TEST(ScriptedDialogs, QueuedAnswersComeFirstThenTheHandler) {
  app::TScriptedDialogs dialogs;
  app::TDialogServiceScope scope(dialogs);
  // One answer is queued for two calls: the first takes it and returns true, the second falls
  // through to the handler and returns false.
  dialogs.Answer("Tfrmalerta", TDialogAnswer::Ok());
  int handled = 0;
  dialogs.On("Tfrmalerta", [&](const app::TDialogRequest&) {
    ++handled;
    return TDialogAnswer::Escape();
  });
  EXPECT_TRUE(app::Alerta("Pergunta ?", 1));
  EXPECT_FALSE(app::Alerta("Pergunta ?", 1));
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(dialogs.Pending(), 0u);
  // An answer given by a handler counts as scripted too.
  EXPECT_TRUE(dialogs.Unscripted().empty());
}

TEST(ScriptedDialogs, StrictRefusesWhatTheTestDidNotScript) {
  app::TScriptedDialogs dialogs;
  dialogs.Strict = true;
  app::TDialogServiceScope scope(dialogs);
  EXPECT_THROW(app::Alerta("?", 1), app::EUnscriptedDialog);
}

TEST(DialogService, WithoutServiceEveryDialogClosesAsEscAndScopesNest) {
  // No scope is alive yet. Kind 1 would return true if confirmed, so false shows the dialog closed
  // as ESC.
  EXPECT_FALSE(app::Alerta("Pergunta ?", 1));
  app::TScriptedDialogs outer;
  {
    app::TDialogServiceScope first(outer);
    app::TScriptedDialogs inner;
    {
      app::TDialogServiceScope second(inner);
      app::Bipe();
    }
    app::Bipe();
    EXPECT_EQ(inner.Beeps(), 1);
  }
  // The second beep came after the inner scope ended, so it reaches outer: leaving a scope puts
  // the previous service back.
  EXPECT_EQ(outer.Beeps(), 1);
}

}  // namespace
