// The settings screens a driver (the scenario runner) opens by their form
// class name: "Tfrmconfigdados" over the workstation's data modules.
#pragma once

#include "app/core/forms/screens.h"
#include "app/reports/settings/settings_screen.h"

namespace app {

class TPrincipal;

// `Ligacoes` reach what the driver has (the pin pad's serial ports, ...).
void RegistrarTelasDeConfiguracao(TRegistroTelas& Registro, TPrincipal& Principal,
                                  TLigacoesConfig Ligacoes = {});

}  // namespace app
