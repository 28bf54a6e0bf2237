// A one-shot HTTP server on 127.0.0.1 at a free port for tests: it answers
// each connection with the given response and records the request lines.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace balcora_test {

// Runs a small blocking server on its own thread, so a test can point a client at Url() and
// afterwards read what was asked through Pedidos(). Connections are served one after another, all
// with the same prepared answer, until the destructor stops the loop.
class LocalHttpServer {
 public:
  // `resposta`: the whole HTTP answer (status line, headers, body).
  explicit LocalHttpServer(std::string resposta) : resposta_(std::move(resposta)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname then tells which, for Url().
    endereco.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    porta_ = ntohs(endereco.sin_port);
    ::listen(fd_, 4);
    // The thread starts last, once the socket is listening and porta_ is known.
    thread_ = std::thread([this] { Servir(); });
  }

  ~LocalHttpServer() {
    // The flag is set before shutdown wakes the blocked accept, so the loop ends whichever of the
    // two it meets first.
    parar_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // The path is appended straight after the port, so it must begin with a slash.
  std::string Url(const std::string& caminho = "/") const {
    return "http://127.0.0.1:" + std::to_string(porta_) + caminho;
  }

  // "GET /path?query HTTP/1.1" of each request received.
  std::vector<std::string> Pedidos() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return pedidos_;
  }

  // Content-Length counts bytes, not characters: a body of "ç" in UTF-8 gives 2.
  static std::string Resposta(int codigo, const std::string& tipo, const std::string& corpo) {
    return "HTTP/1.1 " + std::to_string(codigo) + " X\r\nContent-Type: " + tipo +
           "\r\nContent-Length: " + std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" +
           corpo;
  }

 private:
  void Servir() {
    while (!parar_) {
      const int cliente = ::accept(fd_, nullptr, nullptr);
      if (cliente < 0) return;
      std::string pedido;
      char buf[4096];
      // Headers may arrive in several pieces; reading stops at the blank line, so a request body
      // is not waited for.
      while (pedido.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(cliente, buf, sizeof buf, 0);
        if (n <= 0) break;
        pedido.append(buf, static_cast<std::size_t>(n));
      }
      {
        // Recorded before the answer goes out, so a client that has its reply will find its
        // request in Pedidos().
        std::lock_guard<std::mutex> trava(mutex_);
        pedidos_.push_back(pedido.substr(0, pedido.find("\r\n")));
      }
      std::size_t enviado = 0;
      while (enviado < resposta_.size()) {
        const ssize_t n =
            ::send(cliente, resposta_.data() + enviado, resposta_.size() - enviado, MSG_NOSIGNAL);
        if (n <= 0) break;
        enviado += static_cast<std::size_t>(n);
      }
      ::close(cliente);
    }
  }

  std::string resposta_;
  int fd_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> pedidos_;
  std::thread thread_;
};

}  // namespace balcora_test
