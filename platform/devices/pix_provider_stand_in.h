// The scripted PIX provider: the standard PIX API over HTTPS on 127.0.0.1
// with an authority made when it starts (its certificate is "pix-ca.pem"
// of the devices folder, the file the client trusts). Endpoints:
//   POST /oauth/token                    client credentials -> bearer token
//   PUT /cob/{txid}, POST /cob           immediate charge (txid TX00000001...)
//   GET /cob/{txid}                      the charge, with the paying PIX once paid
//   PATCH /cob/{txid}                    revision (removal by the receiver)
//   GET /pix/{e2eid}                     a received PIX with its refunds
//   PUT /pix/{e2eid}/devolucao/{id}      refund request
//   GET /pix/{e2eid}/devolucao/{id}      refund query
// Every endpoint but the token wants a token it issued. Errors are the
// API's problem records (type, title, status, detail). A charge stays
// active until the script pays or expires it; a refund is returned unless
// the script says it fails. Every request is a line of the log ("METHOD
// PATH BODY", client secrets masked).
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/devices/device_clock.h"
#include "platform/devices/device_log.h"
#include "platform/devices/local_http_server.h"

namespace platform {

class TProvedorPixSimulado {
 public:
  TProvedorPixSimulado(const std::filesystem::path& pasta, const std::filesystem::path& arquivo_log,
                       TRelogioDispositivos relogio, int porta = 0);
  ~TProvedorPixSimulado();

  // The latest charge, while active, is paid (by a PIX with that
  // end-to-end id, or the next of the count); with none active, the next
  // charge made is paid at its first query. False, and nothing done, when
  // a PIX with that id was already received.
  bool Pagar(const std::optional<std::string>& e2e);
  // Likewise, the charge expires: removed by the provider.
  void Expirar();
  // The outcome of the next refund request.
  void ProgramarDevolucao(bool devolvida);

  int Porta() const;
  std::string UrlBase() const;  // "https://127.0.0.1:PORT"
  const std::string& ArquivoCA() const { return arquivo_ca_; }

 private:
  struct TEstado;

  TRespostaHttp Tratar(const TPedidoHttp& pedido);

  std::unique_ptr<TEstado> estado_;
  TDeviceLog log_;
  std::string arquivo_ca_;
  std::unique_ptr<TServidorHttpLocal> servidor_;
};

}  // namespace platform
