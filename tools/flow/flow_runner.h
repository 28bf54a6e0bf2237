// The scenario runner: starts a workstation of a working folder as the
// program does (fixed clock and computer name), makes the sale screen the
// active screen and carries out a script's steps on the active screen.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/forms/screens.h"
#include "tools/flow/flow_devices.h"
#include "tools/flow/flow_dialogs.h"
#include "tools/flow/flow_script.h"

namespace platform {
class TConsultaCNPJRoteiro;
class TShellOpenRegistro;
}  // namespace platform

namespace app {
class TLigacoesClientesScope;
class TPrincipal;
class TVendaEmAndamento;
class Tfrmprinc;
class TEmissorNFCe;
class TPosEmissaoNFCe;
class TFinalizacaoVenda;
struct TServicosFinalizacao;
}  // namespace app

namespace flow {

struct TOpcoesRoteiro {
  std::string PastaTrabalho;
  std::string Relogio = {};  // "YYYY-MM-DD HH:MM:SS"; empty: the system's time, whole seconds
  std::string Estacao = "CAIXA01";
  std::string Dispositivos = {};  // empty: PastaTrabalho + "/devices"
  bool SemInicio = false;
};

// Exit codes.
inline constexpr int kSaidaOk = 0;
inline constexpr int kSaidaErro = 1;
inline constexpr int kSaidaPassoImpossivel = 2;

class TRoteiro : public app::TServicoTelas {
 public:
  TRoteiro(TOpcoesRoteiro Opcoes, std::ostream& Saida);
  ~TRoteiro() override;

  // Runs the steps and gives the exit code; everything goes to Saida.
  int Executar(const std::vector<TPasso>& Passos);

  void MostrarModal(app::TFormulario& Tela) override;

 private:
  void Iniciar();
  void Encerrar();
  // Runs steps until the screen closes (or the script ends).
  void RodarAte(const app::TFormulario* Tela);
  void Passo(const TPasso& P);
  app::TFormulario& Ativa(const TPasso& P);
  app::TControle& ControleUsavel(const TPasso& P, const std::string& Nome, bool Focar = false);

  void Login(const TPasso& P);
  void Abrir(const TPasso& P);
  void Digitar(const TPasso& P);
  void Tecla(const TPasso& P);
  void Esperar(const TPasso& P);
  void Dispositivo(const TPasso& P);

  TOpcoesRoteiro FOpcoes;
  std::ostream& FSaida;
  TDialogosDoRoteiro FDialogos;
  app::TRegistroTelas FRegistro;
  // The devices and the printers outlive the workstation's modules.
  std::unique_ptr<TDispositivosDoRoteiro> FDispositivos;
  std::unique_ptr<app::TDialogServiceScope> FEscopoDialogos;
  std::unique_ptr<app::TServicoTelasScope> FEscopoTelas;
  std::unique_ptr<platform::TConsultaCNPJRoteiro> FConsultaCNPJ;
  std::unique_ptr<platform::TShellOpenRegistro> FShell;
  std::unique_ptr<app::TLigacoesClientesScope> FLigacoesClientes;
  std::unique_ptr<app::TPrincipal> FPrincipal;
  std::unique_ptr<app::TVendaEmAndamento> FVenda;
  std::unique_ptr<app::Tfrmprinc> FTela;
  std::unique_ptr<app::TEmissorNFCe> FEmissorNFCe;
  std::unique_ptr<app::TPosEmissaoNFCe> FPosEmissao;
  std::unique_ptr<app::TServicosFinalizacao> FServicos;
  std::unique_ptr<app::TFinalizacaoVenda> FFinalizacao;
  std::vector<app::TFormulario*> FPilha;
  std::vector<std::unique_ptr<app::TFormulario>> FAbertas;
  const std::vector<TPasso>* FPassos = nullptr;
  std::size_t FProximo = 0;
  double FAgora = 0;
};

}  // namespace flow
