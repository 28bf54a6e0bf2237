// What storage start-up shows and asks: the please-wait notice, the
// error box of a failed shared-database upgrade script, the
// database-location dialog and the end of the program. The windows are
// built elsewhere; this default shows nothing, answers the location
// dialog as closed from its title bar and keeps what it was asked, so
// start-up runs without a screen.
#pragma once

#include <string>
#include <vector>

namespace app {

// The columns of `path` the database-location dialog shows and saves.
struct TDatabaseLocation {
  std::string Dados;
  bool Local = false;  // client/server
  std::string HostServer;
  std::string Banco;
  std::string User;
  std::string Pw;
};

enum class TLocationAnswer {
  Saved,      // "&Salvar": store the values and end the program
  Cancelled,  // "ESC - Cancelar": end the program without saving
  Closed,     // closed from the title bar: start-up goes on without the shared database
};

class TStartupDialogs {
 public:
  virtual ~TStartupDialogs() = default;

  // Asks the window with exactly this title (a companion program) to close.
  virtual void CloseCompanionWindow(const std::string& Title) { (void)Title; }

  // The notice window: its title `Aviso` and its two lines `avisar` and
  // `avisar1`; a change of a line while it shows repaints it.
  virtual void ShowNotice(const std::string& Aviso, const std::string& Avisar, const std::string& Avisar1) {
    (void)Aviso, (void)Avisar, (void)Avisar1;
  }
  virtual void SetNoticeLine(const std::string& Avisar) { (void)Avisar; }
  virtual void CloseNotice() {}

  // The two-line message box: title, second line, then the message lines.
  virtual void ShowError(const std::string& Title, const std::string& Second,
                         const std::vector<std::string>& Lines) {
    (void)Title, (void)Second, (void)Lines;
  }

  // The database-location dialog over Values (filled from `path`); on
  // Saved, Values holds what the user typed.
  virtual TLocationAnswer AskDatabaseLocation(TDatabaseLocation& Values) {
    (void)Values;
    return TLocationAnswer::Closed;
  }

  // The program is asked to end once start-up returns.
  virtual void Terminate() {}
};

}  // namespace app
