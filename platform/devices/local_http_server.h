// TServidorHttpLocal: the small HTTP/1.1 server of the stand-in services,
// on 127.0.0.1 only, plain or over TLS. One thread serves one connection
// at a time, one request per connection (the answer closes it). Requests
// are untrusted: a malformed one, a header block over 64 KiB, a body over
// 1 MiB or a connection silent for 2 seconds gets a JSON error or is
// dropped, and a handler's exception becomes a 500 with a JSON error.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <functional>

namespace platform {

struct TPedidoHttp {
  std::string Metodo;
  std::string Caminho;                            // without the query
  std::string Consulta;                           // after '?', as received
  std::map<std::string, std::string> Cabecalhos;  // names in lower case
  std::string Corpo;

  std::string Cabecalho(const std::string& nome_minusculo) const;
};

struct TRespostaHttp {
  int Codigo = 200;
  std::string TipoConteudo = "application/json";
  std::string Corpo;
  std::vector<std::pair<std::string, std::string>> Cabecalhos;
};

// A JSON answer {"error": texto} with that status.
TRespostaHttp RespostaErroJson(int codigo, const std::string& texto);

using TTratadorHttp = std::function<TRespostaHttp(const TPedidoHttp&)>;

struct TArquivosTLS {
  std::string Certificado;  // PEM chain: the server's, then its issuer
  std::string Chave;        // PEM private key
};

class TServidorHttpLocal {
 public:
  // `porta` 0: a free port. Raises EDispositivoException when the port
  // cannot be taken or the certificate files do not load.
  TServidorHttpLocal(int porta, TTratadorHttp tratador,
                     const std::optional<TArquivosTLS>& tls = std::nullopt);
  ~TServidorHttpLocal();
  TServidorHttpLocal(const TServidorHttpLocal&) = delete;
  TServidorHttpLocal& operator=(const TServidorHttpLocal&) = delete;

  int Porta() const { return porta_; }

 private:
  struct TContextoTLS;

  void Servir();
  void Atender(int socket);

  TTratadorHttp tratador_;
  std::unique_ptr<TContextoTLS> tls_;
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::thread thread_;
};

}  // namespace platform
