// The screens a driver (the scenario runner) opens by their form class
// name, over the sale screen they belong to. Each screen built later adds
// itself here.
#pragma once

#include "app/core/forms/screens.h"

namespace app {

class Tfrmprinc;

void RegistrarTelasDaVenda(TRegistroTelas& Registro, Tfrmprinc& Principal);

}  // namespace app
