// The scripted TEF API component of tests and the scenario runner. Each
// operation (payment, cancellation, administrative) takes the next scripted
// outcome, or approval with the defaults when nothing is scripted: NSU
// counting from 000001, brand "VISA", network "REDE", authorisation
// "123456", receipts "VIA ESTABELECIMENTO NSU n" (shop, second copy) and
// "VIA CLIENTE NSU n" (customer, first copy). Every call is a line of its
// log.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/devices/device_clock.h"
#include "platform/devices/device_log.h"
#include "platform/devices/tef_api.h"

namespace platform {

struct TRoteiroTEF {
  enum class TDesfecho { Aprovar, Negar, TempoEsgotado };
  TDesfecho Desfecho = TDesfecho::Aprovar;
  std::optional<std::string> NSU;  // default: the next of the count
  std::string Bandeira = "VISA";
  std::optional<std::string> Rede;  // default "REDE" (a cancellation keeps its own)
  std::string Autorizacao = "123456";
  std::string Motivo = "TRANSACAO NEGADA";
};

inline constexpr const char* kTEFNaoInicializado = "O TEF não foi inicializado !";
inline constexpr const char* kTEFTempoEsgotado = "TEMPO DE ESPERA ESGOTADO";
inline constexpr const char* kTEFCanceladoOperador = "OPERACAO CANCELADA PELO OPERADOR";

class TBalcTEFAPISimulada : public TBalcTEFAPI {
 public:
  TBalcTEFAPISimulada(const std::filesystem::path& arquivo_log, TRelogioDispositivos relogio);

  void Programar(const TRoteiroTEF& roteiro);

  bool Inicializado() const override { return inicializado_; }
  void Inicializar() override;
  void DesInicializar() override;
  void LimparRespostasTEF() override;
  void DefinirParametroAdicional(int informacao, const std::string& valor) override;
  bool EfetuarPagamento(const std::string& identificador, std::int64_t valor_pagto,
                        TBalcTEFModalidadePagamento modalidade,
                        const std::set<TBalcTEFTipoCartao>& cartoes_aceitos,
                        TBalcTEFModalidadeFinanciamento financiamento, int parcelas,
                        const std::optional<std::string>& data_pre_datado,
                        const std::string& dados_adicionais) override;
  bool CancelarTransacao(const std::string& nsu, const std::string& codigo_autorizacao,
                         const std::string& data_hora, double valor,
                         const std::string& codigo_finalizacao, const std::string& rede) override;
  bool EfetuarAdministrativa(TBalcTEFOperacao operacao, const std::string& identificador) override;
  void FinalizarTransacao(TBalcTEFStatusTransacao status) override;
  void ResolverTransacaoPendente(TBalcTEFStatusTransacao status) override;
  const TBalcTEFResp& UltimaRespostaTEF() const override { return ultima_; }
  const std::vector<TBalcTEFResp>& RespostasTEF() const override { return respostas_; }

 private:
  struct TPedido {
    std::string header;
    std::string identificador;
    double valor = 0.0;
    TBalcTEFTipoCartao cartao = TBalcTEFTipoCartao::NaoDefinido;
    int parcelas = 0;
    std::string rede;
  };

  void Registrar(const std::string& operacao, const TArgumentosLog& argumentos);
  bool Operar(const TPedido& pedido);

  TDeviceLog log_;
  TRelogioDispositivos relogio_;
  std::deque<TRoteiroTEF> roteiros_;
  std::map<int, std::string> parametros_;
  bool inicializado_ = false;
  int proximo_nsu_ = 1;
  TBalcTEFResp ultima_;
  std::vector<TBalcTEFResp> respostas_;
};

}  // namespace platform
