// The settings screens a driver (the scenario runner) opens by their form
// class name: "Tfrmconfigdados" over the workstation's data modules.
#pragma once

#include "app/core/forms/screens.h"

namespace app {

class TPrincipal;

void RegistrarTelasDeConfiguracao(TRegistroTelas& Registro, TPrincipal& Principal);

}  // namespace app
