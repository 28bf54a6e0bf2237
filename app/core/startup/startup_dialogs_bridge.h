// The storage start-up's windows (notice, error box, database-location
// dialog) shown through the dialog service.
#pragma once

#include <string>

#include "app/core/data/startup_dialogs.h"

namespace app {

// Values of the database-location form: "dados", "local" ("1"/"0"),
// "hostserver", "banco", "user", "pw"; the answer's "botao" is "cancelar"
// for "ESC - Cancelar" (the form closed from its title bar is neither).
inline constexpr const char* kFormLocalBanco = "Tfrmlocalbanco";

class TDialogosDeInicio : public TStartupDialogs {
 public:
  void ShowNotice(const std::string& Aviso, const std::string& Avisar, const std::string& Avisar1) override;
  void SetNoticeLine(const std::string& Avisar) override;
  void CloseNotice() override;
  void ShowError(const std::string& Title, const std::string& Second, const std::vector<std::string>& Lines) override;
  TLocationAnswer AskDatabaseLocation(TDatabaseLocation& Values) override;
  void Terminate() override { FTerminar = true; }

  bool TerminarPedido() const noexcept { return FTerminar; }

 private:
  std::string FTitulo;
  std::string FLinha2;
  bool FTerminar = false;
};

}  // namespace app
