#include "tools/flow/flow_runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/core/base/utf8_chars.h"
#include "app/core/forms/timers.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/access_codes.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/login_dialog.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce_after/after_nfce_link.h"
#include "app/emission/nfce_after/nfce_pending.h"
#include "app/finance/customers/card_report.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_screens.h"
#include "app/products/product_screens.h"
#include "app/reports/settings/settings_screens.h"
#include "app/sale/cash/cash_link.h"
#include "app/sale/customer_picker.h"
#include "app/sale/finish_services.h"
#include "app/sale/payment/payment_link.h"
#include "app/sale/record/nfce_link.h"
#include "app/sale/record/receipts_link.h"
#include "app/sale/record/sale_finish.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "app/sale/sale_screens.h"
#include "app/stock/stock_screens.h"
#include "platform/balc_consulta_cnpj.h"
#include "platform/fixed_clock.h"
#include "platform/report/qt_report_engine.h"
#include "platform/shell_open.h"
#include "platform/spool/spool_sink.h"
#include "tools/flow/flow_devices.h"
#include "tools/flow/flow_errors.h"

namespace flow {

namespace fs = std::filesystem;

namespace {

constexpr double kSegundosPorDia = 86400.0;

// "YYYY-MM-DD HH:MM:SS"; nullopt when it is not one.
std::optional<double> LerRelogio(const std::string& Texto) {
  int a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  char resto = 0;
  if (Texto.size() != 19 ||
      std::sscanf(Texto.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &a, &m, &d, &h, &mi, &s, &resto) != 6)
    return std::nullopt;
  if (a < 1900 || m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
    return std::nullopt;
  const double data = platform::EncodeDateTime(a, m, d, h, mi, s, 0);
  const auto partes = platform::DecodeDateTime(data);
  if (partes.day != d || partes.month != m) return std::nullopt;
  return data;
}

void Argumentos(const TPasso& P, std::size_t Minimo, std::size_t Maximo, const char* Uso) {
  if (P.Argumentos.size() < Minimo || P.Argumentos.size() > Maximo)
    throw EPassoImpossivel(P.Linha, std::string("usage: ") + Uso);
}

}  // namespace

TRoteiro::TRoteiro(TOpcoesRoteiro Opcoes, std::ostream& Saida)
    : FOpcoes(std::move(Opcoes)),
      FSaida(Saida),
      FDialogos(Saida),
      FConsultaCNPJ(std::make_unique<platform::TConsultaCNPJRoteiro>()),
      FShell(std::make_unique<platform::TShellOpenRegistro>()) {}

TRoteiro::~TRoteiro() {
  FFinalizacao.reset();
  FServicos.reset();
  FEmissorNFCe.reset();
  app::DefinirEscolhaCliente(nullptr);
  FLigacoesClientes.reset();
  FTela.reset();
  FVenda.reset();
  FPrincipal.reset();
  platform::FixarRelogio(std::nullopt);
  platform::FixarNomeComputador(std::nullopt);
}

void TRoteiro::Iniciar() {
  if (FOpcoes.Relogio.empty()) {
    FAgora = std::floor(platform::Now() * kSegundosPorDia) / kSegundosPorDia;
  } else {
    const auto relogio = LerRelogio(FOpcoes.Relogio);
    if (!relogio)
      throw EPassoImpossivel(0, "--clock takes \"YYYY-MM-DD HH:MM:SS\": " + FOpcoes.Relogio);
    FAgora = *relogio;
  }
  platform::FixarRelogio(FAgora);
  platform::FixarNomeComputador(FOpcoes.Estacao);
  std::error_code erro;
  if (!fs::is_directory(FOpcoes.PastaTrabalho, erro))
    throw EPassoImpossivel(0, "no working folder " + FOpcoes.PastaTrabalho);
  const std::string pasta = fs::absolute(FOpcoes.PastaTrabalho).string();
  FDispositivos = std::make_unique<TDispositivosDoRoteiro>(
      FOpcoes.Dispositivos.empty() ? (fs::path(pasta) / "devices").string()
                                   : fs::absolute(FOpcoes.Dispositivos).string());
  // The program works in its working folder.
  fs::current_path(pasta);
  FEscopoDialogos = std::make_unique<app::TDialogServiceScope>(FDialogos);
  FEscopoTelas = std::make_unique<app::TServicoTelasScope>(*this);
  app::TOpcoesPrograma opcoes{.PastaTrabalho = pasta};
  // Nothing of a run reaches another host: no download is made.
  opcoes.Baixar = [](const std::string&, const std::string&) { return false; };
  opcoes.HostArquivos = "127.0.0.1";
  opcoes.LoginInicial = false;
  FPrincipal = std::make_unique<app::TPrincipal>(std::move(opcoes));
  FPrincipal->FormCreate();
  if (!FPrincipal->CriarModulos())
    throw std::runtime_error("the workstation of " + pasta + " did not start");
  if (!FOpcoes.SemInicio) FPrincipal->FormActivate();
  if (FPrincipal->Terminado())
    throw std::runtime_error("the workstation of " + pasta + " ended its start-up");
  FVenda = std::make_unique<app::TVendaEmAndamento>(*FPrincipal);
  FTela = std::make_unique<app::Tfrmprinc>(*FPrincipal, *FVenda);
  // The operator's Esc confirmed: the program's shutdown.
  FTela->Ligacoes.Encerrar = [this] { FPrincipal->FormClose(); };
  // Finishing, recording and reversing sales; the services of the
  // subsystems not built yet keep their defaults.
  FServicos = std::make_unique<app::TServicosFinalizacao>();
  // The NFC-e of a recorded sale: built, signed and sent to the authority
  // of the working folder's services table.
  FEmissorNFCe =
      std::make_unique<app::TEmissorNFCe>(FPrincipal->Dados(), *app::dmbalc, *FPrincipal);
  app::LigarEmissaoNFCe(FServicos->Emissao, *FEmissorNFCe);
  // The payment screen of the finish is the active screen while shown.
  app::LigarTelaPagamento(FServicos->Pagamento, *FTela);
  // The change screen and the drawer's withdrawals and supplies.
  // The receipt of receipt form 1 is a PDF job of the devices folder.
  app::TLigacoesSangria sangria;
  sangria.Imprimir_Relatorio = [](const app::TComprovanteSangria& Comprovante, bool) {
    auto motor = platform::report::CriarMotorRelatoriosQt();
    platform::Spooler().Enviar({.Impressora = "Comprovante",
                                .Documento = Comprovante.titulo,
                                .Tipo = platform::TTipoDadosSpool::PDF,
                                .Dados = app::PDFSangria(*motor, Comprovante)});
  };
  app::LigarTelasCaixa(FServicos->Telas, *FTela, std::move(sangria));
  // What follows the issue; the start-up's sweep of pending notes runs
  // before the script's first step.
  FPosEmissao = app::LigarPosEmissao(FServicos->Emissao, *FEmissorNFCe, *FPrincipal, *FVenda);
  if (!FOpcoes.SemInicio) app::Processar_Pendencias_Inicio(FPrincipal->Dados(), *FPosEmissao);
  // Receipts, slips and production tickets, spooled to the devices folder.
  app::LigarRecibosVenda(FServicos->Emissao, FPrincipal->login);
  FFinalizacao = std::make_unique<app::TFinalizacaoVenda>(*FTela, *FServicos);
  FFinalizacao->Ligar();
  // Stock write-offs of movement type 9 and the counts' buttons.
  app::LigarEstoque(*FTela, *FServicos);
  RegistrarTelasDaVenda(FRegistro, *FTela);
  app::RegistrarTelasDeEstoque(FRegistro, *FTela);
  RegistrarTelasDeProdutos(FRegistro, *FPrincipal);
  // "Detectar PIN PAD" walks the ports of the pin-pad stand-in.
  app::TLigacoesConfig configuracoes;
  platform::TBalcAbecsPinPad* pinpad = &FDispositivos->Dispositivos().PinPad();
  configuracoes.PortasSeriais = [pinpad] { return pinpad->SerialPorts(); };
  configuracoes.TestarPinPad = [pinpad](const std::string& Porta) {
    struct TDesliga {
      platform::TBalcAbecsPinPad* p;
      ~TDesliga() {
        try {
          p->SetEnabled(false);
        } catch (...) {
        }
      }
    } desliga{pinpad};
    pinpad->SetEnabled(false);
    pinpad->Port = Porta;
    pinpad->SetEnabled(true);
    pinpad->GetPinPadCapabilities();
    return pinpad->Port == Porta;
  };
  app::RegistrarTelasDeConfiguracao(FRegistro, *FPrincipal, std::move(configuracoes));
  RegistrarTelasDeClientes(FRegistro, FPrincipal->Dados());
  // The runner reaches no outside service and opens no browser.
  app::TLigacoesClientes ligacoes;
  ligacoes.ConsultaCNPJ = FConsultaCNPJ.get();
  ligacoes.Shell = FShell.get();
  // The store-credit cards are a PDF job of the devices folder.
  ligacoes.Imprimir_Cartao_Convenio = [](const app::TCartoesConvenio& Cartoes) {
    auto motor = platform::report::CriarMotorRelatoriosQt();
    platform::Spooler().Enviar({.Impressora = "Cartao Convenio",
                                .Documento = "Cartão CONVÊNIO",
                                .Tipo = platform::TTipoDadosSpool::PDF,
                                .Dados = app::PDFCartaoConvenio(*motor, Cartoes)});
  };
  FLigacoesClientes = std::make_unique<app::TLigacoesClientesScope>(std::move(ligacoes));
  app::DefinirEscolhaCliente(app::EscolherCliente);
  FPilha.push_back(FTela.get());
}

int TRoteiro::Executar(const std::vector<TPasso>& Passos) {
  FPassos = &Passos;
  FProximo = 0;
  int linha = 0;
  try {
    Iniciar();
    RodarAte(nullptr);
    linha = Passos.empty() ? 0 : Passos.back().Linha;
    Encerrar();
  } catch (const EPassoImpossivel& e) {
    FSaida << "line " << e.Linha << ": " << e.what() << "\n";
    return kSaidaPassoImpossivel;
  } catch (const std::exception& e) {
    const int n = FProximo > 0 && FProximo <= Passos.size() ? Passos[FProximo - 1].Linha : linha;
    FSaida << "line " << n << ": error: " << e.what() << "\n";
    return kSaidaErro;
  }
  FSaida << "flow ended\n";
  return kSaidaOk;
}

void TRoteiro::Encerrar() {
  // Screens left open close as by Esc; one that stays, and the main form,
  // close without asking.
  while (!FPilha.empty()) {
    app::TFormulario* tela = FPilha.back();
    if (tela == FTela.get()) {
      FPilha.pop_back();
      if (!tela->Fechado()) {
        tela->Close(app::mrCancel);
        FPrincipal->FormClose();
      }
      continue;
    }
    if (!tela->Fechado()) tela->FecharPeloUsuario();
    if (!tela->Fechado()) tela->Close(app::mrCancel);
    // Its modal show pops it.
    return;
  }
}

void TRoteiro::MostrarModal(app::TFormulario& Tela) {
  FPilha.push_back(&Tela);
  struct TSai {
    std::vector<app::TFormulario*>& pilha;
    ~TSai() { pilha.pop_back(); }
  } sai{FPilha};
  RodarAte(&Tela);
  if (!Tela.Fechado()) {
    Tela.FecharPeloUsuario();
    if (!Tela.Fechado()) Tela.Close(app::mrCancel);
  }
}

void TRoteiro::RodarAte(const app::TFormulario* Tela) {
  while (FProximo < FPassos->size()) {
    if (Tela != nullptr && Tela->Fechado()) return;
    const TPasso& p = (*FPassos)[FProximo++];
    Passo(p);
  }
}

app::TFormulario& TRoteiro::Ativa(const TPasso& P) {
  if (FPilha.empty() || FPilha.back()->Fechado())
    throw EPassoImpossivel(P.Linha, "no screen is open");
  return *FPilha.back();
}

app::TControle& TRoteiro::ControleUsavel(const TPasso& P, const std::string& Nome, bool Focar) {
  app::TFormulario& tela = Ativa(P);
  app::TControle* c = tela.Achar(Nome);
  if (c == nullptr) throw EPassoImpossivel(P.Linha, "no control " + Nome + " on " + tela.Classe);
  if (!c->Visible) throw EPassoImpossivel(P.Linha, "control " + Nome + " is not visible");
  if (!c->Enabled) throw EPassoImpossivel(P.Linha, "control " + Nome + " is not enabled");
  if (Focar && !c->Focavel())
    throw EPassoImpossivel(P.Linha, "control " + Nome + " cannot take the focus");
  return *c;
}

void TRoteiro::Passo(const TPasso& P) {
  const std::string& c = P.Comando;
  if (c == "login") return Login(P);
  if (c == "open") return Abrir(P);
  if (c == "type") return Digitar(P);
  if (c == "key") return Tecla(P);
  if (c == "focus") {
    Argumentos(P, 1, 1, "focus CONTROL");
    app::TControle& controle = ControleUsavel(P, P.Argumentos[0], true);
    Ativa(P).SetFocus(controle);
    return;
  }
  if (c == "set") {
    Argumentos(P, 2, 2, "set CONTROL \"VALUE\"");
    app::TControle& controle = ControleUsavel(P, P.Argumentos[0]);
    const std::string motivo = Ativa(P).DefinirValor(controle, P.Argumentos[1]);
    if (!motivo.empty()) throw EPassoImpossivel(P.Linha, P.Argumentos[0] + ": " + motivo);
    return;
  }
  if (c == "click") {
    Argumentos(P, 1, 1, "click CONTROL");
    app::TControle& controle = ControleUsavel(P, P.Argumentos[0]);
    using T = app::TTipoControle;
    if (controle.Tipo != T::Button && controle.Tipo != T::MenuItem && controle.Tipo != T::Grid &&
        controle.Tipo != T::CheckBox)
      throw EPassoImpossivel(P.Linha, "control " + controle.Nome + " cannot be clicked");
    app::TFormulario& tela = Ativa(P);
    if (controle.Tipo == T::Grid) tela.SetFocus(controle);
    tela.Click(controle);
    return;
  }
  if (c == "answer") {
    if (P.Argumentos.size() < 2)
      throw EPassoImpossivel(P.Linha, "usage: answer FORM REPLY [\"TEXT\"...]");
    TResposta resposta{P.Linha, P.Argumentos[1], {P.Argumentos.begin() + 2, P.Argumentos.end()}};
    std::string motivo;
    if (!FDialogos.Enfileirar(P.Argumentos[0], std::move(resposta), motivo))
      throw EPassoImpossivel(P.Linha, motivo);
    return;
  }
  if (c == "device") return Dispositivo(P);
  if (c == "wait") return Esperar(P);
  if (c == "close") {
    Argumentos(P, 0, 0, "close");
    Ativa(P).FecharPeloUsuario();
    return;
  }
  throw EPassoImpossivel(P.Linha, "unknown step " + c);
}

void TRoteiro::Login(const TPasso& P) {
  Argumentos(P, 2, 2, "login USER PASSWORD");
  Ativa(P);
  app::TPrincipal& principal = *FPrincipal;
  std::string motivo;
  FDialogos.Enfileirar(app::kFormSenha, {P.Linha, "ok", {P.Argumentos[0], P.Argumentos[1]}},
                       motivo);
  principal.Acesso().SolicitaAutorizacao(app::kAcessoEntrarNoSistema, true, principal.login);
  if (principal.login.Usuario_secundario_logado) {
    principal.usuario_logado_nome = "Operador: " + principal.login.Usuario_principal_Nome;
    principal.Terminal_Codigo_vendedor = principal.login.Usuario_principal_codigo;
    principal.lbvendedor = "Vendedor : " + std::to_string(principal.Terminal_Codigo_vendedor) +
                           " " + principal.login.Usuario_principal_Nome;
  }
  FTela->Mostrar();
}

void TRoteiro::Abrir(const TPasso& P) {
  Argumentos(P, 1, 1, "open FORM");
  Ativa(P);
  const std::string& nome = P.Argumentos[0];
  if (nome == FTela->Classe) throw EPassoImpossivel(P.Linha, nome + " is already open");
  auto tela = FRegistro.Criar(nome);
  if (!tela) throw EPassoImpossivel(P.Linha, "unknown form " + nome);
  app::TFormulario& aberta = *tela;
  FAbertas.push_back(std::move(tela));
  app::MostrarModal(aberta);
}

void TRoteiro::Digitar(const TPasso& P) {
  Argumentos(P, 1, 1, "type \"TEXT\"");
  app::TFormulario& tela = Ativa(P);
  for (const std::uint32_t caractere : app::Caracteres(P.Argumentos[0])) {
    app::TControle* foco = Ativa(P).Focado();
    if (&Ativa(P) != &tela) throw EPassoImpossivel(P.Linha, "the screen changed while typing");
    if (foco == nullptr)
      throw EPassoImpossivel(P.Linha, "no control of " + tela.Classe + " has the focus");
    ControleUsavel(P, foco->Nome);
    tela.KeyPress(static_cast<app::TCaractere>(caractere));
  }
}

void TRoteiro::Tecla(const TPasso& P) {
  if (P.Argumentos.empty()) throw EPassoImpossivel(P.Linha, "usage: key NAME [shift] [ctrl] [alt]");
  const auto tecla = app::TeclaPorNome(P.Argumentos[0]);
  if (!tecla) throw EPassoImpossivel(P.Linha, "unknown key " + P.Argumentos[0]);
  app::TShiftState estado;
  for (std::size_t i = 1; i < P.Argumentos.size(); ++i) {
    const std::string& m = P.Argumentos[i];
    if (m == "shift")
      estado.Shift = true;
    else if (m == "ctrl")
      estado.Ctrl = true;
    else if (m == "alt")
      estado.Alt = true;
    else
      throw EPassoImpossivel(P.Linha, "unknown modifier " + m + " (shift, ctrl or alt)");
  }
  app::TFormulario& tela = Ativa(P);
  app::TControle* foco = tela.Focado();
  if (foco == nullptr)
    throw EPassoImpossivel(P.Linha, "no control of " + tela.Classe + " has the focus");
  ControleUsavel(P, foco->Nome);
  tela.KeyDown(*tecla, estado);
}

void TRoteiro::Esperar(const TPasso& P) {
  Argumentos(P, 1, 1, "wait SECONDS");
  double segundos = 0;
  try {
    std::size_t usado = 0;
    segundos = std::stod(P.Argumentos[0], &usado);
    if (usado != P.Argumentos[0].size() || !(segundos >= 0) || segundos > 86400.0 * 366)
      throw std::invalid_argument("");
  } catch (const std::exception&) {
    throw EPassoImpossivel(P.Linha, "wait takes a number of seconds: " + P.Argumentos[0]);
  }
  // Whole milliseconds, as the clock counts them.
  const double ate = FAgora + std::round(segundos * 1000.0) / (kSegundosPorDia * 1000.0);
  app::AvancarRelogio(ate, [this](double Momento) {
    FAgora = Momento;
    platform::FixarRelogio(Momento);
  });
}

void TRoteiro::Dispositivo(const TPasso& P) {
  if (P.Argumentos.empty()) throw EPassoImpossivel(P.Linha, "usage: device NAME ARGS");
  std::string motivo;
  if (!FDispositivos->Passo(P.Argumentos[0], {P.Argumentos.begin() + 1, P.Argumentos.end()},
                            motivo))
    throw EPassoImpossivel(P.Linha, motivo);
}

}  // namespace flow
