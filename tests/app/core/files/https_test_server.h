// A small HTTPS server for the download tests: it listens on 127.0.0.1 at
// a free port with the certificate it is given, answers GET requests from
// a table of paths (404 for the others), one connection at a time, until
// it is destroyed.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/core/files/tls_test_link.h"

namespace app::testing_support {

class THttpsTestServer {
 public:
  explicit THttpsTestServer(SSL_CTX* tls) : tls_(tls) {
    escuta_ = EscutaEmPortaLivre(4, porta_);
    thread_ = std::thread([this] { Atende(); });
  }
  ~THttpsTestServer() {
    parar_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(escuta_);
  }

  // "127.0.0.1:PORT", the host part of the addresses.
  std::string Host() const { return "127.0.0.1:" + std::to_string(porta_); }
  void Responde(const std::string& caminho, std::string corpo, int status = 200) {
    std::lock_guard trava(mutex_);
    respostas_[caminho] = {status, std::move(corpo)};
  }
  std::vector<std::string> Pedidos() const {
    std::lock_guard trava(mutex_);
    return pedidos_;
  }
  // The handshakes clients broke off, once `n` of them ended or two
  // seconds passed (the client gives up before the server sees it).
  int HandshakesRecusados(int n) const {
    for (int i = 0; i < 200 && recusados_ < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return recusados_;
  }

 private:
  void Atende() {
    while (!parar_) {
      pollfd espera{escuta_, POLLIN, 0};
      if (::poll(&espera, 1, 100) <= 0) continue;
      const int s = ::accept(escuta_, nullptr, nullptr);
      if (s < 0) continue;
      TConexaoTeste conexao(s);
      if (!conexao.IniciaTLS(tls_)) {
        ++recusados_;
        continue;
      }
      std::string linha, pedido;
      if (!conexao.Linha(pedido)) continue;
      while (conexao.Linha(linha) && !linha.empty()) {
      }
      const auto inicio = pedido.find(' ');
      const std::string caminho = pedido.substr(inicio + 1, pedido.find(' ', inicio + 1) - inicio - 1);
      std::pair<int, std::string> resposta{404, "nada aqui"};
      {
        std::lock_guard trava(mutex_);
        pedidos_.push_back(caminho);
        if (const auto r = respostas_.find(caminho); r != respostas_.end()) resposta = r->second;
      }
      conexao.Envia("HTTP/1.1 " + std::to_string(resposta.first) + (resposta.first == 200 ? " OK" : " Erro") +
                    "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(resposta.second.size()) +
                    "\r\nConnection: close\r\n\r\n" + resposta.second);
    }
  }

  SSL_CTX* tls_;
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<int> recusados_{0};
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> respostas_;
  std::vector<std::string> pedidos_;
  std::thread thread_;
};

}  // namespace app::testing_support
