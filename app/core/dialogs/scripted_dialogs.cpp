#include "app/core/dialogs/scripted_dialogs.h"

namespace app {

void TScriptedDialogs::Answer(const std::string& Form, TDialogAnswer Answer) {
  FAnswers[Form].push_back(std::move(Answer));
}

void TScriptedDialogs::On(const std::string& Form, THandler Handler) { FHandlers[Form] = std::move(Handler); }

TDialogAnswer TScriptedDialogs::Show(const TDialogRequest& Request) {
  FShown.push_back(Request);
  auto queued = FAnswers.find(Request.Form);
  if (queued != FAnswers.end() && !queued->second.empty()) {
    TDialogAnswer answer = std::move(queued->second.front());
    queued->second.pop_front();
    return answer;
  }
  auto handler = FHandlers.find(Request.Form);
  if (handler != FHandlers.end()) return handler->second(Request);
  if (Strict) throw EUnscriptedDialog(Request.Form);
  FUnscripted.push_back(Request.Form);
  return TDialogAnswer::Escape();
}

void TScriptedDialogs::ShowNotice(const std::string& Title, const std::vector<std::string>& Lines) {
  std::vector<std::string> notice{Title};
  notice.insert(notice.end(), Lines.begin(), Lines.end());
  FNotices.push_back(std::move(notice));
  FNoticeOpen = true;
}

std::vector<TDialogRequest> TScriptedDialogs::Shown(const std::string& Form) const {
  std::vector<TDialogRequest> shown;
  for (const auto& request : FShown)
    if (request.Form == Form) shown.push_back(request);
  return shown;
}

std::size_t TScriptedDialogs::Pending() const {
  std::size_t pending = 0;
  for (const auto& [form, answers] : FAnswers) pending += answers.size();
  return pending;
}

}  // namespace app
