// The TLS side of the file services' test servers: a server context over a
// certificate the test's own authority (or a stranger) issued, and one
// accepted connection that reads lines and writes in the clear, and in
// TLS once it is switched (STARTTLS, or from the first byte).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/mock_authority/test_pki.h"

namespace app::testing_support {

// A listening socket on 127.0.0.1 at a free port; `porta` receives it.
inline int EscutaEmPortaLivre(int fila, int& porta) {
  const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof endereco;
  if (::bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(escuta, fila) != 0 ||
      ::getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
    throw std::runtime_error("test server: cannot listen on 127.0.0.1");
  porta = ntohs(endereco.sin_port);
  return escuta;
}

class TTlsContexto {
 public:
  explicit TTlsContexto(const balcora_test::TServerCertificateFiles& arquivos)
      : ctx_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
    // A client that gives up mid-answer must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX_set_min_proto_version(ctx_.get(), TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx_.get(), arquivos.certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_.get(), arquivos.key.c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("test server: TLS set-up failed");
  }
  SSL_CTX* Get() const { return ctx_.get(); }

 private:
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx_;
};

class TConexaoTeste {
 public:
  explicit TConexaoTeste(int socket) : socket_(socket) {
    timeval limite{5, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite);
  }
  ~TConexaoTeste() {
    if (ssl_) SSL_shutdown(ssl_.get());
    ssl_.reset();
    ERR_clear_error();
    ::close(socket_);
  }
  TConexaoTeste(const TConexaoTeste&) = delete;
  TConexaoTeste& operator=(const TConexaoTeste&) = delete;

  // False when the client broke off the handshake (it did not trust us).
  bool IniciaTLS(SSL_CTX* ctx) {
    ssl_.reset(SSL_new(ctx));
    SSL_set_fd(ssl_.get(), socket_);
    if (SSL_accept(ssl_.get()) == 1) return true;
    ssl_.reset();
    ERR_clear_error();
    return false;
  }
  bool EmTLS() const { return ssl_ != nullptr; }

  void Envia(const std::string& texto) {
    if (ssl_)
      SSL_write(ssl_.get(), texto.data(), static_cast<int>(texto.size()));
    else
      (void)!::send(socket_, texto.data(), texto.size(), MSG_NOSIGNAL);
  }
  // One line without its CR LF; false when the peer is gone.
  bool Linha(std::string& saida) {
    for (;;) {
      if (const auto fim = entrada_.find("\r\n"); fim != std::string::npos) {
        saida = entrada_.substr(0, fim);
        entrada_.erase(0, fim + 2);
        return true;
      }
      if (!Recebe()) return false;
    }
  }
  // Everything received so far plus what arrives until `n` bytes are there.
  bool Bytes(std::size_t n, std::string& saida) {
    while (entrada_.size() < n)
      if (!Recebe()) return false;
    saida = entrada_.substr(0, n);
    entrada_.erase(0, n);
    return true;
  }

 private:
  bool Recebe() {
    char bloco[4096];
    const long n = ssl_ ? SSL_read(ssl_.get(), bloco, sizeof bloco) : ::recv(socket_, bloco, sizeof bloco, 0);
    if (n <= 0) return false;
    entrada_.append(bloco, static_cast<std::size_t>(n));
    return true;
  }

  int socket_;
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl_{nullptr, SSL_free};
  std::string entrada_;
};

}  // namespace app::testing_support
