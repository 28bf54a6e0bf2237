// The settings screens a driver (the scenario runner) opens by their form
// class name: "Tfrmconfigdados" over the workstation's data modules.
#pragma once

#include "app/core/forms/screens.h"
#include "app/reports/settings/settings_screen.h"

namespace app {

class TPrincipal;

// `Ligacoes` reach what the driver has (the pin pad's serial ports, ...).
// The utilities menu's "8 - Configurações e utilitários": with access 800
// the settings screen is shown modally, and afterwards the main form's
// caption follows the workstation's "Tipo de PDV" ("NFCe" or "VENDAS",
// then " v." and the version); without it, "Usuário não autorizado a
// efetuar a operação (800) !". The utilities menu calls it.
void AbrirTelaConfiguracoes(TPrincipal& Principal, TLigacoesConfig Ligacoes = {});

void RegistrarTelasDeConfiguracao(TRegistroTelas& Registro, TPrincipal& Principal,
                                  TLigacoesConfig Ligacoes = {});

}  // namespace app
