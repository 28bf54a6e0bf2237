// A one-port HTTP server on 127.0.0.1 for the tests: it keeps every
// request (line, headers, body) and answers each with the status set.
// Started and stopped by the test; its waits are bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app::testing_support {

// Accepts connections on a background thread, one at a time, turns each into a request record and
// replies with a two-byte body. The constructor learns the port before it starts the thread, so
// the port needs no lock. The request list is shared under the mutex, while the status is atomic
// and may be changed between requests.
struct TPedidoHTTP {
  std::string linha;
  std::string cabecalhos;
  std::string corpo;
};

class THttpSink {
 public:
  THttpSink() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int um = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The zeroed sin_port lets the kernel choose a free port, and getsockname reads it back in
    // network byte order.
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Servir(); });
  }
  ~THttpSink() {
    parar_ = true;
    // Joined before the descriptor is closed, because the thread still polls it.
    thread_.join();
    ::close(fd_);
  }
  THttpSink(const THttpSink&) = delete;
  THttpSink& operator=(const THttpSink&) = delete;

  int Porta() const { return porta_; }
  std::atomic<int> Status{200};
  std::vector<TPedidoHTTP> Pedidos() {
    std::lock_guard<std::mutex> l(m_);
    return pedidos_;
  }

 private:
  void Servir() {
    while (!parar_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms timeout brings the loop back to the stop flag.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Atender(c);
      ::close(c);
    }
  }
  void Atender(int c) {
    std::string dados;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t fim = std::string::npos, tamanho = 0;
    while (std::chrono::steady_clock::now() < limite) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char b[4096];
      const auto n = ::recv(c, b, sizeof b, 0);
      if (n <= 0) break;
      dados.append(b, static_cast<std::size_t>(n));
      if (fim == std::string::npos && (fim = dados.find("\r\n\r\n")) != std::string::npos) {
        const auto i = Minusculas(dados.substr(0, fim)).find("content-length:");
        // 15 is the length of "content-length:". Lowercasing keeps offsets, so the index also fits
        // the original text, and stoul skips the space.
        if (i != std::string::npos) tamanho = std::stoul(dados.substr(i + 15));
      }
      // With headers ending at 60 and a length of 12, reading stops at 60 + 4 + 12 = 76 bytes.
      if (fim != std::string::npos && dados.size() >= fim + 4 + tamanho) break;
    }
    // Without the blank line after the headers nothing is recorded or answered.
    if (fim == std::string::npos) return;
    TPedidoHTTP pedido;
    const auto quebra = dados.find("\r\n");
    pedido.linha = dados.substr(0, quebra);
    pedido.cabecalhos = dados.substr(quebra + 2, fim - quebra - 2);
    pedido.corpo = dados.substr(fim + 4);
    {
      std::lock_guard<std::mutex> l(m_);
      // Stored before the reply, so a client that has its answer finds its request in Pedidos().
      pedidos_.push_back(pedido);
    }
    const std::string resposta = "HTTP/1.1 " + std::to_string(Status.load()) +
                                 " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(c, resposta.data(), resposta.size(), MSG_NOSIGNAL);
  }
  static std::string Minusculas(std::string t) {
    for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  }

  int fd_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  // Assigned in the constructor body, when the members declared below already exist.
  std::thread thread_;
  std::mutex m_;
  std::vector<TPedidoHTTP> pedidos_;
};

}  // namespace app::testing_support
