// The scripted local payment agent: JSON over HTTP on 127.0.0.1, at the
// port it is given (0: a free one, kept when it comes back after `down`).
// POST /Client/login answers the e-mail it was sent; POST /Client/request
// takes a payment ("payment") or a cancellation ("cancellment") and makes
// it the current transaction; GET /Client/response answers the current
// transaction: "PENDING" for as many polls as scripted, then its outcome
// ("APPROVED" or "CANCELLED", or "REJECTED" with the reason). Each request
// takes the next scripted outcome, approval with the defaults when none
// is scripted. Every request is a line of the log ("METHOD PATH BODY",
// the log-in password masked).
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/devices/device_clock.h"
#include "platform/devices/device_log.h"
#include "platform/devices/local_http_server.h"

namespace platform {

inline constexpr int kPortaAgentePagamento = 6060;

struct TRoteiroAgente {
  bool Aprovar = true;
  // Answer members that replace the defaults (name -> text; "value" is
  // sent as a number when it is one, "null" as JSON null).
  std::map<std::string, std::string> Membros;
  std::string Motivo = "TRANSACAO NEGADA";
};

class TAgentePagamentoSimulado {
 public:
  TAgentePagamentoSimulado(const std::filesystem::path& arquivo_log, TRelogioDispositivos relogio,
                           int porta = 0);
  ~TAgentePagamentoSimulado();

  void Programar(const TRoteiroAgente& roteiro);
  // The next request answers "PENDING" to that many polls first.
  void ProgramarPendente(int consultas);
  // The agent stops answering (connections are refused) until Ligar.
  void Desligar();
  void Ligar();
  bool Ligado() const;
  int Porta() const;

 private:
  struct TTransacao;

  TRespostaHttp Tratar(const TPedidoHttp& pedido);
  TRespostaHttp Login(const TPedidoHttp& pedido);
  TRespostaHttp Requisicao(const TPedidoHttp& pedido);
  TRespostaHttp Consulta();

  mutable std::mutex mutex_;
  TDeviceLog log_;
  TRelogioDispositivos relogio_;
  int porta_;
  std::unique_ptr<TServidorHttpLocal> servidor_;
  std::deque<TRoteiroAgente> roteiros_;
  int pendentes_proximo_ = 0;
  int proximo_nsu_ = 1;
  std::unique_ptr<TTransacao> atual_;
  std::map<std::string, std::string> valores_aprovados_;  // idPayer -> value
};

}  // namespace platform
