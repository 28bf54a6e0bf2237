#include "app/reports/settings/settings_screens.h"

#include "app/core/base/system_routines.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/reports/settings/settings_screen.h"

namespace app {

namespace {

constexpr int kAcessoConfiguracoes = 800;

}  // namespace

void AbrirTelaConfiguracoes(TPrincipal& Principal, TLigacoesConfig Ligacoes) {
  if (!VerificaAcesso(kAcessoConfiguracoes)) {
    Bipe();
    Alerta(MensagemNaoAutorizado(kAcessoConfiguracoes), 0);
    return;
  }
  {
    Tfrmconfigdados tela(Principal.Dados(), dmbalc, Principal.Opcoes().PastaTrabalho,
                         std::move(Ligacoes));
    tela.FormActivate();
    MostrarModal(tela);
  }
  const std::string tipo = TArmazemConfig(Principal.Dados(), Principal.Opcoes().PastaTrabalho)
                               .LerColuna(TTabelaConfig::Path, "NFCE_Fiscal_NaoFiscal");
  Principal.Caption =
      std::string(tipo.empty() || tipo == "0" ? "NFCe" : "VENDAS") + " v." + VersaoDoPrograma();
  if (Principal.AoAtualizarTela) Principal.AoAtualizarTela();
}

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
