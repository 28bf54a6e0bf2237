#include "platform/devices/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/devices/device_error.h"

namespace platform {

namespace {

constexpr std::size_t kLimiteCabecalhos = 64 * 1024;
constexpr std::size_t kLimiteCorpo = 1024 * 1024;
constexpr int kSilencioMaximoSegundos = 2;
// A client that trickles its request is dropped after this long.
constexpr auto kTempoMaximoPedido = std::chrono::seconds(5);

std::string Minusculas(std::string texto) {
  std::transform(texto.begin(), texto.end(), texto.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return texto;
}

std::string SemBrancos(const std::string& texto) {
  const auto inicio = texto.find_first_not_of(" \t");
  if (inicio == std::string::npos) return "";
  const auto fim = texto.find_last_not_of(" \t");
  return texto.substr(inicio, fim - inicio + 1);
}

const char* TextoStatus(int codigo) {
  switch (codigo) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 501: return "Not Implemented";
    default: return codigo >= 500 ? "Internal Server Error" : "Error";
  }
}

std::string Serializar(const TRespostaHttp& r) {
  std::string texto = "HTTP/1.1 " + std::to_string(r.Codigo) + " " + TextoStatus(r.Codigo) +
                      "\r\nContent-Type: " + r.TipoConteudo +
                      "\r\nContent-Length: " + std::to_string(r.Corpo.size()) +
                      "\r\nConnection: close\r\n";
  for (const auto& [nome, valor] : r.Cabecalhos) texto += nome + ": " + valor + "\r\n";
  return texto + "\r\n" + r.Corpo;
}

// Reads and writes one connection, plain or TLS.
class TConexao {
 public:
  TConexao(int socket, SSL* ssl) : socket_(socket), ssl_(ssl) {}
  long Ler(char* buffer, std::size_t tamanho) {
    if (ssl_ != nullptr) return SSL_read(ssl_, buffer, static_cast<int>(tamanho));
    return static_cast<long>(::recv(socket_, buffer, tamanho, 0));
  }
  void Escrever(const std::string& texto) {
    std::size_t enviado = 0;
    while (enviado < texto.size()) {
      const long n =
          ssl_ != nullptr
              ? SSL_write(ssl_, texto.data() + enviado, static_cast<int>(texto.size() - enviado))
              : static_cast<long>(
                    ::send(socket_, texto.data() + enviado, texto.size() - enviado, MSG_NOSIGNAL));
      if (n <= 0) return;
      enviado += static_cast<std::size_t>(n);
    }
  }

 private:
  int socket_;
  SSL* ssl_;
};

// Parses the request head; false when it is not a request.
bool LerCabecalho(const std::string& cabeca, TPedidoHttp& pedido) {
  const auto fim_linha = cabeca.find("\r\n");
  const std::string linha = cabeca.substr(0, fim_linha);
  const auto b1 = linha.find(' ');
  const auto b2 = b1 == std::string::npos ? std::string::npos : linha.find(' ', b1 + 1);
  if (b1 == std::string::npos || b2 == std::string::npos) return false;
  pedido.Metodo = linha.substr(0, b1);
  const std::string alvo = linha.substr(b1 + 1, b2 - b1 - 1);
  const std::string versao = linha.substr(b2 + 1);
  if (pedido.Metodo.empty() || alvo.empty() || alvo.front() != '/' ||
      versao.rfind("HTTP/1.", 0) != 0) {
    return false;
  }
  const auto interrogacao = alvo.find('?');
  pedido.Caminho = alvo.substr(0, interrogacao);
  if (interrogacao != std::string::npos) pedido.Consulta = alvo.substr(interrogacao + 1);
  std::size_t pos = fim_linha == std::string::npos ? cabeca.size() : fim_linha + 2;
  while (pos < cabeca.size()) {
    auto fim = cabeca.find("\r\n", pos);
    if (fim == std::string::npos) fim = cabeca.size();
    const std::string campo = cabeca.substr(pos, fim - pos);
    pos = fim + 2;
    if (campo.empty()) continue;
    const auto dois_pontos = campo.find(':');
    if (dois_pontos == std::string::npos || dois_pontos == 0) return false;
    pedido.Cabecalhos[Minusculas(SemBrancos(campo.substr(0, dois_pontos)))] =
        SemBrancos(campo.substr(dois_pontos + 1));
  }
  return true;
}

}  // namespace

std::string TPedidoHttp::Cabecalho(const std::string& nome_minusculo) const {
  const auto achado = Cabecalhos.find(nome_minusculo);
  return achado == Cabecalhos.end() ? std::string() : achado->second;
}

TRespostaHttp RespostaErroJson(int codigo, const std::string& texto) {
  TRespostaHttp r;
  r.Codigo = codigo;
  r.Corpo = nlohmann::json{{"error", texto}}.dump();
  return r;
}

struct TServidorHttpLocal::TContextoTLS {
  SSL_CTX* ctx = nullptr;
  ~TContextoTLS() {
    if (ctx != nullptr) SSL_CTX_free(ctx);
  }
};

TServidorHttpLocal::TServidorHttpLocal(int porta, TTratadorHttp tratador,
                                       const std::optional<TArquivosTLS>& tls)
    : tratador_(std::move(tratador)) {
  if (tls) {
    tls_ = std::make_unique<TContextoTLS>();
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    if (tls_->ctx == nullptr || SSL_CTX_set_min_proto_version(tls_->ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(tls_->ctx, tls->Certificado.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_->ctx, tls->Chave.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(tls_->ctx) != 1) {
      ERR_clear_error();
      throw EDispositivoException("Não foi possível carregar o certificado do servidor " +
                                  tls->Certificado);
    }
  }
  escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (escuta_ < 0) throw EDispositivoException("Não foi possível abrir um socket local");
  const int sim = 1;
  ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  endereco.sin_port = htons(static_cast<uint16_t>(porta));
  socklen_t tamanho = sizeof endereco;
  if (porta < 0 || porta > 65535 ||
      ::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
      ::listen(escuta_, 16) != 0 ||
      ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
    ::close(escuta_);
    throw EDispositivoException("A porta " + std::to_string(porta) +
                                " de 127.0.0.1 não está livre");
  }
  porta_ = ntohs(endereco.sin_port);
  thread_ = std::thread([this] { Servir(); });
}

TServidorHttpLocal::~TServidorHttpLocal() {
  parar_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(escuta_);
}

void TServidorHttpLocal::Servir() {
  while (!parar_) {
    pollfd espera{escuta_, POLLIN, 0};
    if (::poll(&espera, 1, 50) <= 0) continue;
    const int socket = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    timeval limite{kSilencioMaximoSegundos, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite);
    Atender(socket);
    ::close(socket);
  }
}

void TServidorHttpLocal::Atender(int socket) {
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, SSL_free);
  if (tls_) {
    ssl.reset(SSL_new(tls_->ctx));
    if (!ssl) return;
    SSL_set_fd(ssl.get(), socket);
    if (SSL_accept(ssl.get()) != 1) {
      ERR_clear_error();
      return;
    }
  }
  TConexao conexao(socket, ssl.get());
  const auto prazo = std::chrono::steady_clock::now() + kTempoMaximoPedido;
  std::string dados;
  char buffer[8192];
  std::size_t fim_cabeca = std::string::npos;
  while ((fim_cabeca = dados.find("\r\n\r\n")) == std::string::npos) {
    if (dados.size() > kLimiteCabecalhos) {
      conexao.Escrever(Serializar(RespostaErroJson(400, "request head too large")));
      return;
    }
    const long n = conexao.Ler(buffer, sizeof buffer);
    if (n <= 0 || std::chrono::steady_clock::now() > prazo) return;
    dados.append(buffer, static_cast<std::size_t>(n));
  }
  TPedidoHttp pedido;
  if (!LerCabecalho(dados.substr(0, fim_cabeca), pedido)) {
    conexao.Escrever(Serializar(RespostaErroJson(400, "malformed request")));
    return;
  }
  if (!pedido.Cabecalho("transfer-encoding").empty()) {
    conexao.Escrever(Serializar(RespostaErroJson(501, "transfer encodings are not supported")));
    return;
  }
  std::size_t tamanho = 0;
  const std::string comprimento = pedido.Cabecalho("content-length");
  if (!comprimento.empty()) {
    if (comprimento.size() > 9 ||
        !std::all_of(comprimento.begin(), comprimento.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
      conexao.Escrever(Serializar(RespostaErroJson(400, "bad Content-Length")));
      return;
    }
    tamanho = std::stoul(comprimento);
  }
  if (tamanho > kLimiteCorpo) {
    conexao.Escrever(Serializar(RespostaErroJson(413, "request body too large")));
    return;
  }
  pedido.Corpo = dados.substr(fim_cabeca + 4);
  while (pedido.Corpo.size() < tamanho) {
    const long n = conexao.Ler(buffer, sizeof buffer);
    if (n <= 0 || std::chrono::steady_clock::now() > prazo) return;
    pedido.Corpo.append(buffer, static_cast<std::size_t>(n));
  }
  pedido.Corpo.resize(tamanho);
  TRespostaHttp resposta;
  try {
    resposta = tratador_(pedido);
  } catch (const std::exception& e) {
    resposta = RespostaErroJson(500, e.what());
  }
  conexao.Escrever(Serializar(resposta));
  if (ssl) SSL_shutdown(ssl.get());
}

}  // namespace platform
