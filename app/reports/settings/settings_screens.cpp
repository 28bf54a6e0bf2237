#include "app/reports/settings/settings_screens.h"

#include "app/core/services/automation_module.h"
#include "app/core/startup/main_form.h"
#include "app/reports/settings/settings_screen.h"

namespace app {

void RegistrarTelasDeConfiguracao(TRegistroTelas& Registro, TPrincipal& Principal) {
  TPrincipal* principal = &Principal;
  Registro.Registrar(kFormConfigDados, [principal]() -> std::unique_ptr<TFormulario> {
    auto tela = std::make_unique<Tfrmconfigdados>(principal->Dados(), dmbalc,
                                                  principal->Opcoes().PastaTrabalho);
    tela->FormActivate();
    return tela;
  });
}

}  // namespace app
