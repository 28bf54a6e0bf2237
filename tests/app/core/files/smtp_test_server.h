// A small SMTP server for the mail tests: it listens on 127.0.0.1 at a
// free port, takes one session (any log-in accepted unless told to refuse
// it), keeps the envelope and the message, and stops when the session ends
// or after a few seconds without a word. With a TLS context it speaks
// STARTTLS or TLS from the first byte.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/app/core/files/tls_test_link.h"

namespace app::testing_support {

enum class TSmtpSeguranca { Nenhuma, StartTls, TlsImplicito };

class TSmtpTestServer {
 public:
  explicit TSmtpTestServer(TSmtpSeguranca seguranca = TSmtpSeguranca::Nenhuma, SSL_CTX* tls = nullptr,
                           bool recusa_login = false)
      : seguranca_(seguranca), tls_(tls), recusa_login_(recusa_login) {
    escuta_ = EscutaEmPortaLivre(1, porta_);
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
  std::vector<std::string> comandos_em_claro;  // those received before TLS
  std::string mensagem;
  std::string credenciais;  // the PLAIN log-in, in base64
  bool tls_recusado = false;  // the client broke off the handshake
  bool em_tls = false;        // the message came over TLS

 private:
  void Atende() {
    pollfd espera{escuta_, POLLIN, 0};
    if (::poll(&espera, 1, 10000) <= 0) return;
    const int s = ::accept(escuta_, nullptr, nullptr);
    if (s < 0) return;
    TConexaoTeste conexao(s);
    if (seguranca_ == TSmtpSeguranca::TlsImplicito && !conexao.IniciaTLS(tls_)) {
      tls_recusado = true;
      return;
    }
    conexao.Envia("220 teste ESMTP\r\n");
    std::string l;
    while (conexao.Linha(l)) {
      comandos.push_back(l);
      if (!conexao.EmTLS()) comandos_em_claro.push_back(l);
      const std::string verbo = l.substr(0, 4);
      if (verbo == "EHLO") {
        const bool oferece = seguranca_ == TSmtpSeguranca::StartTls && !conexao.EmTLS();
        conexao.Envia(std::string("250-teste\r\n") + (oferece ? "250-STARTTLS\r\n" : "") + "250 AUTH PLAIN\r\n");
      } else if (l == "STARTTLS" && seguranca_ == TSmtpSeguranca::StartTls) {
        conexao.Envia("220 pronto\r\n");
        if (!conexao.IniciaTLS(tls_)) {
          tls_recusado = true;
          return;
        }
      } else if (verbo == "AUTH") {
        // "AUTH PLAIN" alone asks for the credentials on the next line.
        if (l == "AUTH PLAIN") {
          conexao.Envia("334 \r\n");
          if (!conexao.Linha(credenciais)) break;
        } else {
          credenciais = l.substr(l.rfind(' ') + 1);
        }
        conexao.Envia(recusa_login_ ? "535 5.7.8 credenciais invalidas\r\n" : "235 ok\r\n");
      } else if (verbo == "DATA") {
        conexao.Envia("354 envie\r\n");
        std::string corpo;
        while (conexao.Linha(l) && l != ".") corpo += l + "\r\n";
        mensagem = corpo;
        em_tls = conexao.EmTLS();
        conexao.Envia("250 aceito\r\n");
      } else if (verbo == "QUIT") {
        conexao.Envia("221 tchau\r\n");
        break;
      } else {
        conexao.Envia("250 ok\r\n");
      }
    }
  }

  TSmtpSeguranca seguranca_;
  SSL_CTX* tls_;
  bool recusa_login_;
  int escuta_ = -1;
  int porta_ = 0;
  std::thread thread_;
};

}  // namespace app::testing_support
