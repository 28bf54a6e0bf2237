#include "app/core/startup/main_form.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/base/certificate_routines.h"
#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/shop_setup.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/closing_backup.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/operation_log.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_codes.h"
#include "app/core/startup/shop_query.h"
#include "platform/date_time.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFallbackLookupHost = "127.0.0.1";
constexpr const char* kArquivoTrava = "balcora.lock";

bool PastaVazia(const std::string& Pasta) {
  std::error_code erro;
  return !fs::exists(Pasta, erro) || fs::is_empty(Pasta, erro);
}

// The counters only ever go up to the highest number in use.
struct TContadorReparado {
  const char* coluna;
  const char* select;
};
constexpr TContadorReparado kContadores[] = {
    {"CLIENTES_Seq_Codigo", "select max(codigo) codigo from cliente;"},
    {"PRODUTOS_Seq_Codigo_Barras", "select max(codigo) codigo from produtos;"},
    {"TURNO_Seq_Numero", "select max(numero) numero from pdv;"},
    {"CUPOM_Seq_Numero", "select max(numero) numero from cupom;"},
    {"COMPRA_Seq_Numero", "select max(numero) numero from compra;"},
    {"CP_Seq_Numero", "select max(numero) numero from cp;"},
    {"LOTE_FICHA_Seq_Numero", "select max(lote_nr) numero from ficha;"},
    {"PRE_Seq_Numero", "select max(numero) numero from pre;"},
};

}  // namespace

std::string TOpcoesPrograma::HostDoServidorDeArquivos() {
  const char* host = std::getenv("BALCORA_FILE_SERVER");
  return host != nullptr && *host != '\0' ? host : "arquivos.balcora.com.br";
}

int TipoDeMovimentoPadrao(const std::string& Texto) {
  if (Texto == "0" || Texto == "-1" || Texto.empty()) return 0;
  try {
    std::size_t usado = 0;
    const int tipo = std::stoi(Texto, &usado);
    return usado == Texto.size() ? tipo : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

TPrincipal::TPrincipal(TOpcoesPrograma Opcoes) : FOpcoes(std::move(Opcoes)) {
  if (FOpcoes.PastaTrabalho.empty()) FOpcoes.PastaTrabalho = fs::current_path().string();
}

TPrincipal::~TPrincipal() {
  DefinirControleAcesso(nullptr);
  FAcesso.reset();
  FDmbalc.reset();
  FDm.reset();
  if (FTrava >= 0) ::close(FTrava);
}

bool TPrincipal::CriarModulos() {
  const bool vazia = PastaVazia(FOpcoes.PastaTrabalho);
  std::error_code erro;
  fs::create_directories(FOpcoes.PastaTrabalho, erro);
  if (!VerificaInstancia()) return false;
  if (FOpcoes.NovaLoja && vazia) CreateShop(FOpcoes.PastaTrabalho, FOpcoes.Senhas, FOpcoes.PastaTrabalho);
  FDm = std::make_unique<Tdm>(TDataModuleOptions{
      .WorkingFolder = FOpcoes.PastaTrabalho, .Passwords = FOpcoes.Senhas, .Dialogs = &FDialogos});
  FDm->DataModuleCreate();
  // The upgrade scripts' outcomes are logged also when start-up ends here.
  if (!FDm->Report().ScriptOutcomes.empty()) {
    fs::create_directories(fs::path(FOpcoes.PastaTrabalho) / "tovra_log", erro);
    const TLogOperacoes log(FOpcoes.PastaTrabalho);
    for (const auto& linha : FDm->Report().ScriptOutcomes) log.Gravar_log(linha);
  }
  if (Terminado() || !FDm->Report().SharedDatabaseOpen) {
    Terminar();
    return false;
  }
  TDmbalcOpcoes opcoes = OpcoesDoTdm(*FDm);
  opcoes.PastaTrabalho = FOpcoes.PastaTrabalho;
  FDmbalc = std::make_unique<Tdmbalc>(std::move(opcoes));
  FDmbalc->DataModuleCreate();
  FDmbalc->DefinirOperador([this] { return login.Usuario_secundario_nome; });
  FAcesso = std::make_unique<TControleAcesso>(FDm->dbdados, login);
  DefinirControleAcesso(FAcesso.get());
  return true;
}

// One program per working folder: a second start finds the folder's lock
// held by the first.
bool TPrincipal::VerificaInstancia() {
  const std::string trava = (fs::path(FOpcoes.PastaTrabalho) / kArquivoTrava).string();
  FTrava = ::open(trava.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (FTrava >= 0 && ::flock(FTrava, LOCK_EX | LOCK_NB) == 0) return true;
  Bipe();
  Alerta("O aplicativo já está aberto. Não é possível abrir uma segunda instância do mesmo !", 0);
  Terminar();
  return false;
}

void TPrincipal::FormCreate() {
  preco_digitado = 0;
  sistema_executando = false;
  Numero_de_Romaneio.clear();
  Terminal_Tipo_de_Movimento = 0;
  entrou = false;
  limpar_campos = false;
  numero_da_ultima_venda = -1;
  Terminal_Vender_itens_do_KIT = false;
  host_quorvantis = FOpcoes.HostArquivos;
}

std::string TPrincipal::DoPath(const std::string& Coluna) {
  return TConsulta(FDm->dblocal).Texto({"select " + Coluna + " from path", {}});
}

std::string TPrincipal::DoConfignf(const std::string& Coluna) {
  return TConsulta(FDm->dbdados).Texto({"select " + Coluna + " from confignf", {}});
}

std::string TPrincipal::DoSistema(const std::string& Coluna) {
  return TConsulta(FDm->dbdados).Texto({"select " + Coluna + " from sistema", {}});
}

void TPrincipal::FormActivate() {
  if (Terminado() || !FDm || FAtivando) return;
  FAtivando = true;
  struct TFim {
    bool& ativando;
    ~TFim() { ativando = false; }
  } fim{FAtivando};
  ++Ativacoes;
  host_tovra_ws = HostDosServicos();
  TEF_Salvar_Dados = true;
  std::error_code erro;
  fs::create_directories(fs::path(FOpcoes.PastaTrabalho) / "TEF_TEMP", erro);
  // A8: the data folder must exist.
  if (!FDm->DatabaseFolderInUse().empty() && !fs::is_directory(FDm->DatabaseFolderInUse(), erro)) {
    Bipe();
    Alerta("A pasta do banco de dados no servidor não existe !", 0);
    Terminar();
    return;
  }
  Terminal_Tipo_de_Movimento = TipoDeMovimentoPadrao(DoPath("Tipo_de_Movimento_Padrao"));
  lbtipo_de_venda = Terminal_Tipo_de_Movimento == 0 ? "VENDA" : "MOVIMENTO " + std::to_string(Terminal_Tipo_de_Movimento);
  const std::string taxa = DoConfignf("tipo_taxa_servico");
  Terminal_Taxa_de_Servicos = (taxa.empty() ? 0 : static_cast<int>(TextoParaValor(taxa))) >= 2;
  if (!entrou) PrimeiraAtivacao();
  if (Terminado()) return;
  const std::string fiscal = DoPath("NFCE_Fiscal_NaoFiscal");
  Caption = std::string(fiscal == "0" || fiscal.empty() ? "NFCe " : "TERMINAL DE ATENDIMENTO ") + " v." +
            VersaoDoPrograma();
  emitir_nfe = false;
  Atualizar();
}

void TPrincipal::PrimeiraAtivacao() {
  Desativar_Juros_no_Parcelamento = false;
  status_cliente = "Cliente : " + Venda_cliente.cnpj + " - " + Venda_cliente.nome;
  entrou = true;
  DadosPadrao = Atualizar_Dados_Padrao(*FDm, FOpcoes.PastaTrabalho);
  if (FDmbalc) FDmbalc->DefinirOperador([this] { return login.Usuario_secundario_nome; });
  Atualizar();
  try {
    CamposEtiquetaAtualizados = Atualizar_Campos_Etiqueta(*FDm, FOpcoes.PastaTrabalho);
  } catch (const std::exception& e) {
    Gravar_log(std::string("ERRO AO ATUALIZAR OS CAMPOS DE ETIQUETA: ") + e.what());
  }
  // B10: the operator's log-in, when the workstation asks for one.
  const std::string modo = DoPath("NFCE_Modo_operacao");
  if (FOpcoes.LoginInicial && (modo.empty() || modo == "0") && FAcesso->PedirSenha()) {
    FAcesso->SolicitaAutorizacao(kAcessoEntrarNoSistema, true, login);
    usuario_logado_nome = "Operador: " + login.Usuario_principal_Nome;
    Terminal_Codigo_vendedor = login.Usuario_principal_codigo;
    lbvendedor = "Vendedor : " + std::to_string(Terminal_Codigo_vendedor) + " " + login.Usuario_principal_Nome;
    if (!login.Usuario_secundario_logado) {
      Bipe();
      Alerta("Usuário não autorizado a efetuar a operação !", 0);
      Terminar();
      return;
    }
  }
  // B11: the approximate-tax table's validity.
  const std::string vigencia = DoSistema("ibpt_vigencia");
  const auto fim = LerData(vigencia);
  if (!fim || std::floor(platform::Now()) >= *fim) {
    Bipe();
    if (Alerta("Vigência IBPT expirada. Deseja atualizar agora ?!", 1))
      Atualizar_Tabelas_IBPT_CEST(*FDm, FOpcoes.PastaTrabalho, FontesTabelas());
  }
  Dialogs().ProcessMessages();
  VerificaSequenciasECertificado();
  Abrir_Turno();
  Gravar_log("ENTRA NO SISTEMA");
  Consumidor();
  if (DoPath("CAMERA_Compressao").empty() && !DoPath("CAMERA_IP_Host").empty()) {
    TConsulta(FDm->dblocal).Executar({"update path set CAMERA_Compressao=60", {}});
  }
  // B17: a step that left the shared database inside a transaction.
  if (FDm->dbdados.InTransaction()) {
    FDm->dbdados.Commit(true);
    Bipe();
    Alerta("Houve um problema ao processar pendências. Por favor contacte o suporte informando esta mensagem !", 0);
  }
}

std::string TPrincipal::HostDosServicos() {
  // Over HTTPS like the tables' downloads: the host it names receives the
  // shop's look-ups, so an answer from anyone on the way is not taken.
  const fs::path lista = fs::path(FOpcoes.PastaTrabalho) / "temp" / "servicos.xml";
  std::error_code erro;
  fs::create_directories(lista.parent_path(), erro);
  const TBaixarArquivo baixar = BaixarOuHTTPS(FOpcoes.Baixar, FOpcoes.ArquivoCA);
  std::string host;
  try {
    if (baixar("https://" + host_quorvantis + "/servicos.xml", lista.string())) {
      std::ifstream entrada(lista, std::ios::binary);
      const std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
      const auto inicio = texto.find("<host>");
      const auto fim = inicio == std::string::npos ? inicio : texto.find("</host>", inicio);
      if (fim != std::string::npos) host = texto.substr(inicio + 6, fim - inicio - 6);
      const auto primeiro = host.find_first_not_of(" \t\r\n");
      host = primeiro == std::string::npos ? "" : host.substr(primeiro, host.find_last_not_of(" \t\r\n") - primeiro + 1);
    }
  } catch (const std::exception&) {
    host.clear();
  }
  fs::remove(lista, erro);
  // Only a plain host name or address is taken from the list.
  const bool valido = !host.empty() && host.size() <= 253 &&
                      host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:") ==
                          std::string::npos;
  return valido ? host : kFallbackLookupHost;
}

TFontesTabelas TPrincipal::FontesTabelas() {
  const std::string titulo = NFCe_Titulo;
  const bool vermelho = NFCe_TituloVermelho;
  return {.Host = host_quorvantis,
          .Baixar = FOpcoes.Baixar,
          .ArquivoCA = FOpcoes.ArquivoCA,
          .ImportarCEST = FOpcoes.ImportarCEST,
          // The title shows each step in red; the end restores it.
          .Progresso = [this, titulo, vermelho](const std::string& Passo, int, int) {
            NFCe_Titulo = Passo.empty() ? titulo : Passo;
            NFCe_TituloVermelho = Passo.empty() ? vermelho : true;
            Atualizar();
          }};
}

void TPrincipal::Consumidor() {
  TConsulta banco(FDm->dbdados);
  if (banco.Existe({"select codigo from cliente where codigo=1", {}})) return;
  EmTransacao(FDm->dbdados, [&] {
    banco.Executar({"insert into cliente (codigo,nome) values (1,'CONSUMIDOR')", {}});
  });
}

void TPrincipal::VerificaSequenciasECertificado() {
  if (!FHomologacaoMostrada) {
    FHomologacaoMostrada = true;
    if (DoConfignf("operacao") == "0") {
      NFCe_Titulo += " - Homologação";
      NFCe_TituloVermelho = true;
    }
  }
  try {
    AvisoCertificado();
  } catch (const std::exception&) {
  }
  RepararContadores();
  TConsulta banco(FDm->dbdados);
  EmTransacao(FDm->dbdados, [&] {
    banco.Executar({"update cliente set cliente=true where cliente is null and "
                    "(fornecedor is null or fornecedor<>true);",
                    {}});
  });
  ProdutoDiversosDaBalanca();
  LiberaMemoria();
  Atualizar();
}

// A certificate of the store (by serial number) that expires within 30
// days, or has expired, is announced. A certificate file carries its own
// date, read when the fiscal component loads it; nothing is said here.
void TPrincipal::AvisoCertificado() {
  if (!TextoParaBool(DoPath("CERTIFICADO_Alerta_Expirar"))) return;
  const std::string serie = DoConfignf("serie");
  if (serie.empty() || fs::exists(serie)) return;
  const platform::TDateTime validade = ValidadeCertificado(serie, DoConfignf("senha"));
  const double dias = validade - platform::Now();
  const std::string data = DataTexto(validade);
  if (dias > 0 && dias <= 30) {
    Bipe();
    Alerta("O certificado digital expira em " + std::to_string(static_cast<int>(std::floor(dias))) + " dias (" + data +
               ").",
           0);
  } else if (dias < 0 && validade > platform::EncodeDate(2013, 1, 1)) {
    Bipe();
    Alerta("O certificado digital está expirado (" + data + ").", 0);
  }
}

void TPrincipal::RepararContadores() {
  TConsulta banco(FDm->dbdados);
  for (const auto& c : kContadores) {
    const std::string maximo = banco.Texto({c.select, {}});
    const long long m = maximo.empty() ? 1 : std::llround(TextoParaValor(maximo));
    const std::string atual = DoSistema(c.coluna);
    if (!atual.empty() && m <= std::llround(TextoParaValor(atual))) continue;
    EmTransacao(FDm->dbdados, [&] {
      banco.Executar({std::string("update sistema set ") + c.coluna + "=" + std::to_string(m) + ";", {}});
    });
  }
}

void TPrincipal::ProdutoDiversosDaBalanca() {
  if (!DoConfignf("codigo_diversos_na_balanca").empty()) return;
  TContadores contadores(FDm->dbdados);
  const int n = contadores.ProximoCodigoBarras();
  const std::string barra = CodigoBarrasInterno(n, platform::Now());
  TConsulta banco(FDm->dbdados);
  EmTransacao(FDm->dbdados, [&] {
    banco.Executar({"insert into produtos(codigo,ref,descricao,un,barra,custo,venda,qtde) "
                    "values(:codigo,:ref,'PESAGEM DIVERSAS','UN',:barra,0,1,0)",
                    {{"codigo", std::int64_t{n}}, {"ref", "M_" + ZerosEsquerda(n, 6)}, {"barra", barra}}});
    banco.Executar({"update confignf set codigo_diversos_na_balanca=" + std::to_string(n) + ";", {}});
  });
}

void TPrincipal::Abrir_Turno() {
  const std::string fiscal = DoPath("NFCE_Fiscal_NaoFiscal");
  const std::string chave = NomeDoComputador() + "_" + (fiscal == "0" || fiscal.empty() ? "FS" : "NF");
  TConsulta banco(FDm->dbdados);
  auto& q = banco.Abrir({"select numero from pdv where nome_do_computador=:chave and "
                         "(turno_fechado is null or turno_fechado<>true)",
                         {{"chave", chave}}});
  int numero = 0;
  for (; !q.Eof(); q.Next()) numero = q.FieldByName("numero").AsInteger();
  q.Close();
  if (numero == 0) {
    TContadores contadores(FDm->dbdados);
    const double movimento = contadores.ProximoMovimento();
    numero = contadores.ProximoNumeroTurno();
    const platform::TDateTime agora = platform::Now();
    EmTransacao(FDm->dbdados, [&] {
      const auto p = platform::DecodeDateTime(agora);
      char data[16], hora[16];
      std::snprintf(data, sizeof data, "%04d-%02d-%02d", p.year, p.month, p.day);
      std::snprintf(hora, sizeof hora, "%02d:%02d:%02d", p.hour, p.minute, p.second);
      banco.Executar({"insert into pdv (numero,nome_do_computador,data_abertura,hora_abertura,codigo_func,movimento) "
                      "values(:numero,:chave,'" + std::string(data) + "','" + hora + "',:func,:movimento);",
                      {{"numero", std::int64_t{numero}},
                       {"chave", chave},
                       {"func", std::int64_t{login.Usuario_principal_codigo}},
                       {"movimento", movimento}}});
    });
    Bipe();
    Alerta("Um turno foi aberto para operação !", 0);
  }
  Terminal_numero_do_turno = numero;
}

void TPrincipal::FormClose() {
  if (!FDm) return;
  Gravar_log("ENCERRAMENTO DO PROGRAMA");
  if (TextoParaBool(DoPath("BACKUP_Automatico"))) {
    try {
      Dialogs().ShowNotice("Aviso", {"Fazendo BACKUP dos dados do sistema...", "Aguarde !!!"});
      // The shared database's session closes first: its files are copied
      // whole, with nothing of this program left to write.
      FDm->sessao.Close();
      if (FOpcoes.BackupAutomatico)
        FOpcoes.BackupAutomatico();
      else
        CopiaSegurancaDados(*FDm, platform::Now());
    } catch (const std::exception&) {
    }
    Dialogs().CloseNotice();
  }
}

}  // namespace app
