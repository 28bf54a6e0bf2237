// "Banco de dados" of the settings screen.
#pragma once

#include <string>
#include <vector>

#include "app/core/data/startup_dialogs.h"
#include "app/reports/settings/settings_tab.h"

namespace app {

class TAbaBancoDados : public TAbaConfig {
 public:
  explicit TAbaBancoDados(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override { btsalvaClick(); }
  // Saves and reconnects; settings that do not open keep `path` and the
  // connection as they were.
  void btsalvaClick();
  void btbuscabdClick();
  void btbkClick();
  void btmanutencaoClick();
  void btlimpagridClick();
  // The archives of a backup named F (F + "_dados.zip", ...), made.
  std::vector<std::string> Backup(const std::string& Arquivo);
  // Verifies and repairs every table of the data folder: the ones that failed.
  std::vector<std::string> Reparar();

 private:
  TDatabaseLocation Guardada() const;
  // The shared database reopened as `path` says (an error shown).
  void Reabrir();
};

// The network search of database hosts; answers Values["endereco"].
inline constexpr const char* kFormProcurarServidor = "Tfrmprocurarservidor";

}  // namespace app
