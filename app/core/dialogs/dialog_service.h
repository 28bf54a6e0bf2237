// The one way every screen's logic shows a dialog and reads its answer.
// A controller fills a TDialogRequest (the form's name, what it shows and,
// for forms that work on data as the user types, the controller behind
// it) and the service in use answers: the Qt dialogs in the program, a
// scripted stand-in in tests (scripted_dialogs.h), and, when nothing is
// installed, a silent service that answers every dialog as ESC.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace app {

// The controller behind a form that does more than show texts (a picker
// that searches as the user types, the log-in dialog). The view and a
// test's script reach it through TDialogRequest::Model and dynamic_cast.
class TDialogModel {
 public:
  virtual ~TDialogModel() = default;
};

struct TDialogRequest {
  std::string Form{};                          // "Tfrmalerta", "Tfrmalerta2", "Tfrmsenha", ...
  int Kind = 0;                              // the form's `tipo`
  std::vector<std::string> Texts{};            // its lines in the form's order (caption, first line, ...)
  std::vector<std::string> Items{};            // detail lines or the rows to pick from
  std::map<std::string, std::string> Values{}; // initial values of named fields
  int WaitMs = 0;                            // self-closing forms: time before they close as confirmed
  TDialogModel* Model = nullptr;             // the controller behind it, when the form has one

  // The text at Index of Texts, empty when missing.
  std::string Text(std::size_t Index) const;
  // The named value, Default when missing.
  std::string Value(const std::string& Name, const std::string& Default = {}) const;
};

struct TDialogAnswer {
  bool Confirmed = false;                    // ENTER/OK; false for ESC or a form closed otherwise
  int Index = -1;                            // the row picked from Items; -1 for none
  std::map<std::string, std::string> Values{}; // what the user typed or chose, by field name

  static TDialogAnswer Ok() { return {.Confirmed = true}; }
  static TDialogAnswer Escape() { return {}; }
  static TDialogAnswer Picked(int Row) { return {.Confirmed = true, .Index = Row}; }
  std::string Value(const std::string& Name, const std::string& Default = {}) const;
};

class TDialogService {
 public:
  virtual ~TDialogService() = default;

  // Shows the form modally and returns how it closed.
  virtual TDialogAnswer Show(const TDialogRequest& Request) = 0;

  // The default system beep that callers sound before an error or a warning.
  virtual void Beep() {}

  // The notice window (`Tfrmaviso`): shown without waiting, its lines
  // changed while it shows, then closed.
  virtual void ShowNotice(const std::string& Title, const std::vector<std::string>& Lines) {
    (void)Title, (void)Lines;
  }
  virtual void CloseNotice() {}

  // Lets pending window messages run (progress shown during long work).
  virtual void ProcessMessages() {}
};

// The service in use: the one installed last, else the silent one.
TDialogService& Dialogs();

// Installs a service for its lifetime and puts the previous one back.
class TDialogServiceScope {
 public:
  explicit TDialogServiceScope(TDialogService& Service);
  ~TDialogServiceScope();
  TDialogServiceScope(const TDialogServiceScope&) = delete;
  TDialogServiceScope& operator=(const TDialogServiceScope&) = delete;

 private:
  TDialogService* FPrevious;
};

}  // namespace app
