#include "platform/devices/devices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace platform {

namespace {

[[noreturn]] void Recusar(const std::string& texto) { throw EPalavrasDispositivo(texto); }

// A value as written in the script: "TEXT" (with \" and \\) or bare.
std::string SemAspas(const std::string& valor) {
  if (valor.size() < 2 || valor.front() != '"' || valor.back() != '"') return valor;
  std::string texto;
  for (std::size_t i = 1; i + 1 < valor.size(); ++i) {
    if (valor[i] == '\\' && i + 2 < valor.size()) ++i;
    texto += valor[i];
  }
  return texto;
}

bool Identificador(const std::string& nome) {
  return !nome.empty() && (std::isalpha(static_cast<unsigned char>(nome[0])) || nome[0] == '_') &&
         std::all_of(nome.begin(), nome.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

bool Alfanumerico(const std::string& texto, std::size_t maximo) {
  return !texto.empty() && texto.size() <= maximo &&
         std::all_of(texto.begin(), texto.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool PareceNomeValor(const std::string& palavra) {
  const auto igual = palavra.find('=');
  return igual != std::string::npos && Identificador(palavra.substr(0, igual));
}

// name=value words; every name must be one of `permitidos` (empty: any
// identifier) and appear once.
std::map<std::string, std::string> Pares(const std::string& onde,
                                         const std::vector<std::string>& palavras,
                                         std::size_t inicio,
                                         const std::set<std::string>& permitidos) {
  std::map<std::string, std::string> pares;
  for (std::size_t i = inicio; i < palavras.size(); ++i) {
    const std::string& palavra = palavras[i];
    const auto igual = palavra.find('=');
    const std::string nome = palavra.substr(0, igual);
    if (igual == std::string::npos || !Identificador(nome)) {
      Recusar(onde + ": expected name=value, got \"" + palavra + "\"");
    }
    if (!permitidos.empty() && permitidos.count(nome) == 0) {
      std::string lista;
      for (const auto& p : permitidos) lista += (lista.empty() ? "" : ", ") + p;
      Recusar(onde + ": unknown argument \"" + nome + "\" (expected " + lista + ")");
    }
    if (pares.count(nome) != 0) Recusar(onde + ": \"" + nome + "\" given twice");
    std::string valor = palavra.substr(igual + 1);
    // A script reader that splits `reason="TWO WORDS"` into `reason=` and
    // the string gives the value as the next word.
    if (valor.empty() && i + 1 < palavras.size() && !PareceNomeValor(palavras[i + 1])) {
      valor = palavras[++i];
    }
    pares[nome] = SemAspas(valor);
  }
  return pares;
}

void SemArgumentos(const std::string& onde, const std::vector<std::string>& palavras,
                   std::size_t inicio) {
  if (palavras.size() > inicio) {
    Recusar(onde + ": takes no arguments, got \"" + palavras[inicio] + "\"");
  }
}

// A weight in kg: [-]digits[.digits], up to 99999.
double Peso(const std::string& texto) {
  std::size_t i = texto.empty() || texto[0] != '-' ? 0 : 1;
  const std::size_t inicio = i;
  while (i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i]))) ++i;
  bool valido = i > inicio;
  if (valido && i < texto.size() && texto[i] == '.') {
    const std::size_t fracao = ++i;
    while (i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i]))) ++i;
    valido = i > fracao;
  }
  if (!valido || i != texto.size() || i - inicio > 16) {
    Recusar("device scale: \"" + texto + "\" is not a weight in kg (as 1.250 or -1)");
  }
  const double peso = std::stod(texto);
  if (std::fabs(peso) > 99999.0) Recusar("device scale: weight " + texto + " is out of range");
  return peso;
}

int Inteiro(const std::string& onde, const std::string& texto, int minimo, int maximo) {
  if (texto.empty() || texto.size() > 6 ||
      !std::all_of(texto.begin(), texto.end(),
                   [](unsigned char c) { return std::isdigit(c) != 0; })) {
    Recusar(onde + ": \"" + texto + "\" is not a whole number");
  }
  const int n = std::stoi(texto);
  if (n < minimo || n > maximo) {
    Recusar(onde + ": " + texto + " is outside " + std::to_string(minimo) + ".." +
            std::to_string(maximo));
  }
  return n;
}

void NaoVazio(const std::string& onde, const std::string& nome, const std::string& valor) {
  if (valor.empty()) Recusar(onde + ": " + nome + " is empty");
}

}  // namespace

TDispositivos::TDispositivos(std::filesystem::path pasta, TOpcoesDispositivos opcoes)
    : pasta_(std::move(pasta)), opcoes_(std::move(opcoes)) {
  if (!opcoes_.Relogio) opcoes_.Relogio = [] { return std::chrono::system_clock::now(); };
  std::error_code erro;
  std::filesystem::create_directories(pasta_, erro);
  if (!std::filesystem::is_directory(pasta_)) {
    throw EDispositivoException("Não foi possível criar a pasta dos dispositivos " +
                                pasta_.string());
  }
  balanca_ = std::make_unique<TBalancaCheckoutSimulada>(pasta_ / "scale.log");
  tef_ = std::make_unique<TBalcTEFAPISimulada>(pasta_ / "tef.log", opcoes_.Relogio);
  pinpad_ = std::make_unique<TBalcAbecsPinPadSimulado>(pasta_, pasta_ / "pinpad.log");
}

TDispositivos::~TDispositivos() = default;

TAgentePagamentoSimulado& TDispositivos::Agente() {
  if (!agente_) {
    agente_ = std::make_unique<TAgentePagamentoSimulado>(pasta_ / "agent.log", opcoes_.Relogio,
                                                         opcoes_.PortaAgente);
  }
  return *agente_;
}

TProvedorPixSimulado& TDispositivos::Pix() {
  if (!pix_) {
    pix_ = std::make_unique<TProvedorPixSimulado>(pasta_, pasta_ / "pix.log", opcoes_.Relogio,
                                                  opcoes_.PortaPix);
  }
  return *pix_;
}

void TDispositivos::Executar(const std::vector<std::string>& palavras) {
  if (palavras.empty()) Recusar("device: name a device (scale, tef, pinpad, agent, pix)");
  const std::string& nome = palavras[0];
  const std::vector<std::string> argumentos(palavras.begin() + 1, palavras.end());
  if (nome == "scale") return Balanca(argumentos);
  if (nome == "tef") return Tef(argumentos);
  if (nome == "pinpad") return PinPad(argumentos);
  if (nome == "agent") return Agente(argumentos);
  if (nome == "pix") return Pix(argumentos);
  Recusar("device: unknown device \"" + nome + "\" (scale, tef, pinpad, agent, pix)");
}

void TDispositivos::Balanca(const std::vector<std::string>& argumentos) {
  if (argumentos.empty()) Recusar("device scale: give at least one weight in kg");
  std::vector<double> pesos;
  for (const auto& a : argumentos) pesos.push_back(Peso(a));
  balanca_->Programar(pesos);
}

void TDispositivos::Tef(const std::vector<std::string>& argumentos) {
  const std::string palavra = argumentos.empty() ? "" : argumentos[0];
  TRoteiroTEF roteiro;
  if (palavra == "approve") {
    auto pares = Pares("device tef approve", argumentos, 1, {"nsu", "flag", "acquirer", "auth"});
    if (pares.count("nsu")) {
      if (!Alfanumerico(pares["nsu"], 20)) {
        Recusar("device tef approve: nsu must be 1 to 20 letters or digits");
      }
      roteiro.NSU = pares["nsu"];
    }
    if (pares.count("flag")) {
      NaoVazio("device tef approve", "flag", pares["flag"]);
      roteiro.Bandeira = pares["flag"];
    }
    if (pares.count("acquirer")) {
      NaoVazio("device tef approve", "acquirer", pares["acquirer"]);
      roteiro.Rede = pares["acquirer"];
    }
    if (pares.count("auth")) {
      NaoVazio("device tef approve", "auth", pares["auth"]);
      roteiro.Autorizacao = pares["auth"];
    }
  } else if (palavra == "deny") {
    auto pares = Pares("device tef deny", argumentos, 1, {"reason"});
    roteiro.Desfecho = TRoteiroTEF::TDesfecho::Negar;
    if (pares.count("reason")) roteiro.Motivo = pares["reason"];
  } else if (palavra == "timeout") {
    SemArgumentos("device tef timeout", argumentos, 1);
    roteiro.Desfecho = TRoteiroTEF::TDesfecho::TempoEsgotado;
  } else {
    Recusar("device tef: expected approve, deny or timeout" +
            (palavra.empty() ? std::string() : ", got \"" + palavra + "\""));
  }
  tef_->Programar(roteiro);
}

void TDispositivos::PinPad(const std::vector<std::string>& argumentos) {
  const std::string palavra = argumentos.empty() ? "" : argumentos[0];
  if (palavra == "graphic") {
    if (argumentos.size() != 2) Recusar("device pinpad graphic: give the display size as WxH");
    const std::string& tamanho = argumentos[1];
    const auto x = tamanho.find('x');
    if (x == std::string::npos) Recusar("device pinpad graphic: \"" + tamanho + "\" is not WxH");
    const int colunas = Inteiro("device pinpad graphic", tamanho.substr(0, x), 1, 4096);
    const int linhas = Inteiro("device pinpad graphic", tamanho.substr(x + 1), 1, 4096);
    pinpad_->ProgramarGrafico(colunas, linhas);
  } else if (palavra == "text") {
    SemArgumentos("device pinpad text", argumentos, 1);
    pinpad_->ProgramarTexto();
  } else if (palavra == "absent") {
    SemArgumentos("device pinpad absent", argumentos, 1);
    pinpad_->ProgramarAusente();
  } else {
    Recusar("device pinpad: expected graphic WxH, text or absent" +
            (palavra.empty() ? std::string() : ", got \"" + palavra + "\""));
  }
}

void TDispositivos::Agente(const std::vector<std::string>& argumentos) {
  const std::string palavra = argumentos.empty() ? "" : argumentos[0];
  if (palavra == "approve") {
    TRoteiroAgente roteiro;
    roteiro.Membros = Pares("device agent approve", argumentos, 1, {});
    Agente().Programar(roteiro);
    Agente().Ligar();
  } else if (palavra == "deny") {
    auto pares = Pares("device agent deny", argumentos, 1, {"reason"});
    TRoteiroAgente roteiro;
    roteiro.Aprovar = false;
    if (pares.count("reason")) roteiro.Motivo = pares["reason"];
    Agente().Programar(roteiro);
    Agente().Ligar();
  } else if (palavra == "pending") {
    if (argumentos.size() != 2) Recusar("device agent pending: give the number of polls");
    const int n = Inteiro("device agent pending", argumentos[1], 0, 100000);
    Agente().ProgramarPendente(n);
    Agente().Ligar();
  } else if (palavra == "down") {
    SemArgumentos("device agent down", argumentos, 1);
    Agente().Desligar();
  } else {
    Recusar("device agent: expected approve, deny, pending N or down" +
            (palavra.empty() ? std::string() : ", got \"" + palavra + "\""));
  }
}

void TDispositivos::Pix(const std::vector<std::string>& argumentos) {
  const std::string palavra = argumentos.empty() ? "" : argumentos[0];
  if (palavra == "paid") {
    auto pares = Pares("device pix paid", argumentos, 1, {"e2e"});
    std::optional<std::string> e2e;
    if (pares.count("e2e")) {
      if (!Alfanumerico(pares["e2e"], 35)) {
        Recusar("device pix paid: e2e must be 1 to 35 letters or digits");
      }
      e2e = pares["e2e"];
    }
    if (!Pix().Pagar(e2e)) Recusar("device pix paid: a PIX " + *e2e + " was already received");
  } else if (palavra == "expired") {
    SemArgumentos("device pix expired", argumentos, 1);
    Pix().Expirar();
  } else if (palavra == "refund") {
    const std::string desfecho = argumentos.size() == 2 ? argumentos[1] : "";
    if (desfecho != "ok" && desfecho != "fail") Recusar("device pix refund: expected ok or fail");
    Pix().ProgramarDevolucao(desfecho == "ok");
  } else {
    Recusar("device pix: expected paid, expired, refund ok or refund fail" +
            (palavra.empty() ? std::string() : ", got \"" + palavra + "\""));
  }
}

}  // namespace platform
