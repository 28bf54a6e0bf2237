// The dialog service of tests: it answers each form as the test scripted,
// in order, and keeps every request it was given.
//
//   app::TScriptedDialogs dialogs;
//   app::TDialogServiceScope scope(dialogs);
//   dialogs.Answer("Tfrmalerta", app::TDialogAnswer::Ok());          // the next Tfrmalerta is confirmed
//   dialogs.On("Tfrmsenha", [](const app::TDialogRequest& r) {       // a script that works the form's controller
//     auto& senha = app::ModelOf<app::TSenhaController>(r);
//     ...
//     return app::TDialogAnswer::Ok();
//   });
//   ... run the controller ...
//   EXPECT_EQ(dialogs.Shown().size(), 1u);
//
// Scripted answers are used first-in first-out per form; a handler set with
// On answers every request of its form that has no queued answer left. A
// request with neither is answered as ESC and listed in Unscripted() (or
// raises EUnscriptedDialog when Strict is set).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/dialogs/dialog_service.h"

namespace app {

class EUnscriptedDialog : public std::logic_error {
 public:
  explicit EUnscriptedDialog(const std::string& Form) : std::logic_error("dialog not scripted: " + Form) {}
};

// The controller of a request, as the type the form works on; throws
// std::logic_error when the request carries none of that type.
template <typename T>
T& ModelOf(const TDialogRequest& Request) {
  auto* model = dynamic_cast<T*>(Request.Model);
  if (model == nullptr) throw std::logic_error("dialog " + Request.Form + " carries no such controller");
  return *model;
}

class TScriptedDialogs : public TDialogService {
 public:
  using THandler = std::function<TDialogAnswer(const TDialogRequest&)>;

  bool Strict = false;

  void Answer(const std::string& Form, TDialogAnswer Answer);
  void On(const std::string& Form, THandler Handler);

  TDialogAnswer Show(const TDialogRequest& Request) override;
  void Beep() override { ++FBeeps; }
  void ShowNotice(const std::string& Title, const std::vector<std::string>& Lines) override;
  void CloseNotice() override { FNoticeOpen = false; }

  // Every request, in order (Model pointers are only valid while shown).
  const std::vector<TDialogRequest>& Shown() const noexcept { return FShown; }
  // The requests of one form, in order.
  std::vector<TDialogRequest> Shown(const std::string& Form) const;
  const std::vector<std::string>& Unscripted() const noexcept { return FUnscripted; }
  // Answers still queued, per form (a test checks it used its script).
  std::size_t Pending() const;
  int Beeps() const noexcept { return FBeeps; }
  const std::vector<std::vector<std::string>>& Notices() const noexcept { return FNotices; }
  bool NoticeOpen() const noexcept { return FNoticeOpen; }

 private:
  std::map<std::string, std::deque<TDialogAnswer>> FAnswers;
  std::map<std::string, THandler> FHandlers;
  std::vector<TDialogRequest> FShown;
  std::vector<std::string> FUnscripted;
  std::vector<std::vector<std::string>> FNotices;
  int FBeeps = 0;
  bool FNoticeOpen = false;
};

}  // namespace app
