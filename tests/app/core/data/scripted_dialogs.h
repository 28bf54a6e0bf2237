// A stand-in for the windows of storage start-up: it answers the
// database-location dialog as scripted and keeps everything it was asked
// to show, in order, as lines of text.
#pragma once

#include <string>
#include <vector>

#include "app/core/data/startup_dialogs.h"

namespace app::testing_support {

class TScriptedDialogs : public TStartupDialogs {
 public:
  TLocationAnswer Answer = TLocationAnswer::Closed;
  TDatabaseLocation Typed;           // what "&Salvar" stores
  std::vector<TDatabaseLocation> Asked;  // the values the dialog opened with
  std::vector<std::string> Shown;
  int Terminations = 0;

  void CloseCompanionWindow(const std::string& Title) override { Shown.push_back("close " + Title); }
  void ShowNotice(const std::string& Aviso, const std::string& Avisar, const std::string& Avisar1) override {
    Shown.push_back("notice " + Aviso + " | " + Avisar + " | " + Avisar1);
  }
  void SetNoticeLine(const std::string& Avisar) override { Shown.push_back("line " + Avisar); }
  void CloseNotice() override { Shown.push_back("close notice"); }
  void ShowError(const std::string& Title, const std::string& Second,
                 const std::vector<std::string>& Lines) override {
    std::string text = "error " + Title + " | " + Second;
    for (const std::string& line : Lines) text += " | " + line;
    Shown.push_back(text);
  }
  TLocationAnswer AskDatabaseLocation(TDatabaseLocation& Values) override {
    Asked.push_back(Values);
    if (Answer == TLocationAnswer::Saved) Values = Typed;
    return Answer;
  }
  void Terminate() override { ++Terminations; }
};

}  // namespace app::testing_support
