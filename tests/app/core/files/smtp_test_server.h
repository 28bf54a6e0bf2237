// A small SMTP server for the mail tests: it listens on 127.0.0.1 at a
// free port, takes one session (no TLS, any log-in accepted), keeps the
// envelope and the message, and stops when the session ends or after a
// few seconds without a word.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace app::testing_support {

class TSmtpTestServer {
 public:
  TSmtpTestServer() {
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
    ::listen(escuta_, 1);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    porta_ = ntohs(endereco.sin_port);
    thread_ = std::thread([this] { Atende(); });
  }
  ~TSmtpTestServer() {
    ::shutdown(escuta_, SHUT_RDWR);
    ::close(escuta_);
    if (thread_.joinable()) thread_.join();
  }

  int Porta() const { return porta_; }
  // After the session: the commands received and the message's bytes.
  void Espera() {
    if (thread_.joinable()) thread_.join();
  }
  std::vector<std::string> comandos;
  std::string mensagem;
  std::string credenciais;  // the PLAIN log-in, in base64

 private:
  void Atende() {
    pollfd espera{escuta_, POLLIN, 0};
    if (::poll(&espera, 1, 10000) <= 0) return;
    const int s = ::accept(escuta_, nullptr, nullptr);
    if (s < 0) return;
    timeval limite{5, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    auto envia = [&](const std::string& t) { (void)!::send(s, t.data(), t.size(), MSG_NOSIGNAL); };
    std::string entrada;
    auto linha = [&](std::string& saida) {
      for (;;) {
        if (const auto fim = entrada.find("\r\n"); fim != std::string::npos) {
          saida = entrada.substr(0, fim);
          entrada.erase(0, fim + 2);
          return true;
        }
        char bloco[4096];
        const auto n = ::recv(s, bloco, sizeof bloco, 0);
        if (n <= 0) return false;
        entrada.append(bloco, static_cast<std::size_t>(n));
      }
    };
    envia("220 teste ESMTP\r\n");
    std::string l;
    while (linha(l)) {
      comandos.push_back(l);
      const std::string verbo = l.substr(0, 4);
      if (verbo == "EHLO") {
        envia("250-teste\r\n250 AUTH PLAIN\r\n");
      } else if (verbo == "AUTH") {
        // "AUTH PLAIN" alone asks for the credentials on the next line.
        if (l == "AUTH PLAIN") {
          envia("334 \r\n");
          if (!linha(credenciais)) break;
        } else {
          credenciais = l.substr(l.rfind(' ') + 1);
        }
        envia("235 ok\r\n");
      } else if (verbo == "DATA") {
        envia("354 envie\r\n");
        std::string corpo;
        while (linha(l) && l != ".") corpo += l + "\r\n";
        mensagem = corpo;
        envia("250 aceito\r\n");
      } else if (verbo == "QUIT") {
        envia("221 tchau\r\n");
        break;
      } else {
        envia("250 ok\r\n");
      }
    }
    ::close(s);
  }

  int escuta_ = -1;
  int porta_ = 0;
  std::thread thread_;
};

}  // namespace app::testing_support
