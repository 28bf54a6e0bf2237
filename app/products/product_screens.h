// The product screens a driver (the scenario runner) opens by their form
// class name, over the workstation's main form.
#pragma once

#include "app/core/forms/screens.h"

namespace app {

class TPrincipal;

void RegistrarTelasDeProdutos(TRegistroTelas& Registro, TPrincipal& Principal);

}  // namespace app
