#include "app/reports/settings/settings_screens.h"

#include "app/core/services/automation_module.h"
#include "app/core/startup/main_form.h"
#include "app/reports/settings/settings_screen.h"

namespace app {

void RegistrarTelasDeConfiguracao(TRegistroTelas& Registro, TPrincipal& Principal,
                                  TLigacoesConfig Ligacoes) {
  TPrincipal* principal = &Principal;
  Registro.Registrar(kFormConfigDados, [principal, Ligacoes]() -> std::unique_ptr<TFormulario> {
    auto tela = std::make_unique<Tfrmconfigdados>(principal->Dados(), dmbalc,
                                                  principal->Opcoes().PastaTrabalho, Ligacoes);
    tela->FormActivate();
    return tela;
  });
}

}  // namespace app
