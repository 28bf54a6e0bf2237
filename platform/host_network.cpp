/*
 * Looks up host names and IPv4 addresses through the system resolver, gives this computer's name
 * and probes TCP ports. Failures come back as an empty string or false, not as exceptions. The one
 * piece of shared state is the fixed computer name, read and written under a mutex.
 */
#include "platform/host_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/fixed_clock.h"

namespace platform {

namespace {

// The IPv4 address of a name, numeric text included.
bool Resolver(const std::string& nome, sockaddr_in& saida) {
  // Asking for AF_INET alone is what makes the sockaddr_in copy below valid; the first address in
  // the list is the one used.
  addrinfo dica{};
  dica.ai_family = AF_INET;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  if (::getaddrinfo(nome.c_str(), nullptr, &dica, &lista) != 0 || lista == nullptr) return false;
  std::memcpy(&saida, lista->ai_addr, sizeof saida);
  ::freeaddrinfo(lista);
  return true;
}

// Owns one socket descriptor, so that each early return of the probe closes it. Copying is deleted
// because two owners would close the same descriptor twice. The descriptor is negative when the
// socket could not be created.
class TSocket {
 public:
  TSocket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~TSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string NomeDoEndereco(const std::string& ipv4) {
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  if (::inet_pton(AF_INET, ipv4.c_str(), &endereco.sin_addr) != 1) return {};
  char nome[NI_MAXHOST] = {};
  // NI_NAMEREQD makes an address without a name fail; otherwise its numeric text would come back
  // as if it were a name.
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&endereco), sizeof endereco, nome, sizeof nome, nullptr, 0,
                    NI_NAMEREQD) != 0)
    return {};
  return nome;
}

std::string PrimeiroIPv4(const std::string& nome) {
  sockaddr_in endereco{};
  if (!Resolver(nome, endereco)) return {};
  char texto[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &endereco.sin_addr, texto, sizeof texto) == nullptr) return {};
  return texto;
}

namespace {
std::mutex gNomeTrava;
std::optional<std::string> gNome;
}  // namespace

void FixarNomeComputador(std::optional<std::string> Nome) {
  std::lock_guard<std::mutex> trava(gNomeTrava);
  gNome = std::move(Nome);
}

std::string NomeDesteComputador() {
  {
    std::lock_guard<std::mutex> trava(gNomeTrava);
    if (gNome) return *gNome;
  }
  char nome[256] = {};
  // The last byte is held back and stays zero, so the text is terminated even if the name is cut.
  if (::gethostname(nome, sizeof nome - 1) != 0) return {};
  return nome;
}

bool ConexaoTCPAbre(const std::string& host, int porta, int timeout_ms) {
  if (porta <= 0 || porta > 65535) return false;
  sockaddr_in endereco{};
  if (!Resolver(host, endereco)) return false;
  endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
  TSocket s;
  if (s.fd() < 0) return false;
  // Non-blocking mode lets connect return at once with EINPROGRESS, which leaves the waiting to
  // poll and its time-out.
  const int flags = ::fcntl(s.fd(), F_GETFL, 0);
  if (flags < 0 || ::fcntl(s.fd(), F_SETFL, flags | O_NONBLOCK) != 0) return false;
  if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0) return true;
  if (errno != EINPROGRESS) return false;
  // A fixed deadline: a poll interrupted by a signal goes on with the time that remains, not with
  // the full time-out again.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (resta.count() <= 0) return false;
    pollfd p{s.fd(), POLLOUT, 0};
    const int r = ::poll(&p, 1, static_cast<int>(resta.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    // A writable socket only means that the attempt has ended; SO_ERROR tells a connection (0)
    // from a refusal.
    int erro = 0;
    socklen_t tamanho = sizeof erro;
    if (::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &erro, &tamanho) != 0) return false;
    return erro == 0;
  }
}

}  // namespace platform
