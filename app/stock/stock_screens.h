// The stock screens beside the sale: the sale screen's count buttons and
// the write-off of its movement type 9, installed on the sale screen and
// the finish's services, and the screens a driver (the scenario runner)
// opens by their form class name.
#pragma once

#include <functional>

#include "app/core/forms/screens.h"
#include "app/sale/finish_services.h"

namespace app {

class Tfrmprinc;

// Adds `btinventario` and `btinventario_aditivo` to the sale screen and
// sets the write-off screen of the finish; the screen outlives them.
// `Mostrar` shows a modal screen (the modal screen service when empty).
void LigarEstoque(Tfrmprinc& Tela, TServicosFinalizacao& Servicos,
                  std::function<void(TFormulario&)> Mostrar = {});

void RegistrarTelasDeEstoque(TRegistroTelas& Registro, Tfrmprinc& Tela);

}  // namespace app
