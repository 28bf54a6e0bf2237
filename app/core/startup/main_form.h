// The logic of the main form (Tfrmprinc) from the program's start to the
// wait for the first item, and at its close: the data modules, the checks
// of every activation, and the first activation (default data, label
// fields, operator log-in, the approximate-tax offer, counter and
// certificate upkeep, the shift, "ENTRA NO SISTEMA", customer 1). The Qt
// main window shows its texts; tests drive it headless.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/base/app_records.h"
#include "app/core/data/data_module.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/default_data.h"
#include "app/core/startup/startup_dialogs_bridge.h"
#include "app/core/startup/tax_tables.h"

namespace app {

class Tdmbalc;

struct TOpcoesPrograma {
  std::string PastaTrabalho;  // the program's working folder (local database, settings, logs)
  // An empty working folder becomes a shop: its shared database in
  // PastaTrabalho + "/dados", the workstation pointed at it.
  bool NovaLoja = false;
  TTablePasswords Senhas = TablePasswordsFromEnvironment();
  // The maker's file server (BALCORA_FILE_SERVER; a deployment value).
  std::string HostArquivos = HostDoServidorDeArquivos();
  TBaixarArquivo Baixar{};                                 // HTTPS when empty
  std::string ArquivoCA = ArquivoCADoAmbiente();           // further authorities the HTTPS download trusts
  std::function<void(const std::string&)> ImportarCEST{};  // the product look-ups' CEST importer when empty
  std::function<void()> BackupAutomatico{};                // CopiaSegurancaDados when empty
  // The operator's log-in of the first activation, when the workstation
  // asks for one (a driver that logs in by its own step turns it off).
  bool LoginInicial = true;

  static std::string HostDoServidorDeArquivos();
};

class TPrincipal {
 public:
  explicit TPrincipal(TOpcoesPrograma Opcoes);
  ~TPrincipal();
  TPrincipal(const TPrincipal&) = delete;
  TPrincipal& operator=(const TPrincipal&) = delete;

  // The program's main block: the shop when asked for, the main data
  // module (storage start-up) and the automation module. False when the
  // program must end (start-up asked it, or another instance runs here).
  bool CriarModulos();
  void FormCreate();
  void FormActivate();
  void FormClose();
  void VerificaSequenciasECertificado();
  void Abrir_Turno();
  // Where the approximate-tax and CEST tables come from, their progress
  // shown in the title.
  TFontesTabelas FontesTabelas();

  // The program ends when control returns to the event loop.
  bool Terminado() const noexcept { return FTerminado || FDialogos.TerminarPedido(); }
  Tdm& Dados() { return *FDm; }
  bool TemDados() const noexcept { return FDm != nullptr; }
  TControleAcesso& Acesso() { return *FAcesso; }
  const TOpcoesPrograma& Opcoes() const noexcept { return FOpcoes; }

  // Fields of the main form the rest of the program reads.
  bool entrou = false;
  bool sistema_executando = false;
  double preco_digitado = 0;
  std::string Numero_de_Romaneio;
  int Terminal_Tipo_de_Movimento = 0;
  bool limpar_campos = false;
  int numero_da_ultima_venda = -1;
  bool Terminal_Vender_itens_do_KIT = false;
  bool Terminal_Taxa_de_Servicos = false;
  int Terminal_Codigo_vendedor = 0;
  int Terminal_numero_do_turno = 0;
  bool Desativar_Juros_no_Parcelamento = false;
  bool TEF_Salvar_Dados = true;
  bool TEF_Payer_Login = false;
  bool emitir_nfe = false;
  std::string host_tovra_ws;
  std::string host_quorvantis;
  TLogin login;
  TCadastro_cliente Venda_cliente;

  // Texts the main window shows.
  std::string Caption;
  std::string NFCe_Titulo = "PDV NFC-e - Vendas";
  bool NFCe_TituloVermelho = false;
  std::string usuario_logado_nome;
  std::string lbvendedor;
  std::string status_cliente;
  std::string lbtipo_de_venda;

  // What the first activation did (tests and support read it).
  TDadosPadraoRelatorio DadosPadrao;
  bool CamposEtiquetaAtualizados = false;
  // How many activations ran (every one repeats the checks).
  int Ativacoes = 0;
  // Called after each step that changes what the window shows.
  std::function<void()> AoAtualizarTela;

 private:
  void PrimeiraAtivacao();
  // A1: the look-up services' host named by the file server's services
  // list, or the fallback address when the list cannot be had.
  std::string HostDosServicos();
  void Terminar() { FTerminado = true; }
  void AvisoCertificado();
  void RepararContadores();
  void ProdutoDiversosDaBalanca();
  void Consumidor();
  bool VerificaInstancia();
  std::string DoPath(const std::string& Coluna);
  std::string DoConfignf(const std::string& Coluna);
  std::string DoSistema(const std::string& Coluna);
  void Atualizar() {
    if (AoAtualizarTela) AoAtualizarTela();
  }

  TOpcoesPrograma FOpcoes;
  TDialogosDeInicio FDialogos;
  std::unique_ptr<Tdm> FDm;
  std::unique_ptr<Tdmbalc> FDmbalc;
  std::unique_ptr<TControleAcesso> FAcesso;
  int FTrava = -1;  // the working folder's instance lock
  bool FTerminado = false;
  bool FHomologacaoMostrada = false;
  bool FAtivando = false;  // an activation whose dialogs reactivate the form does not start another
};

// The movement type of `path.Tipo_de_Movimento_Padrao`: 0 for "0", "-1",
// empty or not a number.
int TipoDeMovimentoPadrao(const std::string& Texto);

}  // namespace app
