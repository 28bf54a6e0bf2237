#include "platform/devices/tef_api.h"

#include <cstdio>

#include "platform/devices/device_error.h"

namespace platform {

std::string TBalcTEFResp::LeInformacao(int informacao) const {
  const auto achado = Informacoes.find(informacao);
  return achado == Informacoes.end() ? std::string() : achado->second;
}

int TBalcTEFAPI::AcharTransacao(const std::string& rede, const std::string& nsu,
                                const std::string& finalizacao) const {
  const auto& respostas = RespostasTEF();
  for (std::size_t i = 0; i < respostas.size(); ++i) {
    const TBalcTEFResp& r = respostas[i];
    if (r.Rede == rede && r.NSU == nsu && r.Finalizacao == finalizacao) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TTEF_PAYGO_Resp RespostaPayGo(const TBalcTEFResp& resposta) {
  TTEF_PAYGO_Resp r;
  r.idPaygo = resposta.NSU;
  r.transactionDateTime = resposta.DataHoraTransacaoLocal;
  char valor[64];
  std::snprintf(valor, sizeof valor, "%.2f", resposta.ValorTotal);
  r.value = valor;
  r.acquirer = resposta.Rede;
  r.paymentType = resposta.LeInformacao(PWINFO_PRODUCTNAME);
  r.flag = resposta.CodigoBandeiraPadrao;
  r.authorizerId = resposta.CodigoAutorizacaoTransacao;
  r.documentNumber = resposta.LeInformacao(PWINFO_FISCALREF);
  r.statusTransaction = resposta.Sucesso && resposta.TransacaoAprovada ? "APPROVED" : "REJECTED";
  if (r.statusTransaction != "APPROVED") r.rejectionInfo = resposta.TextoEspecialOperador;
  r.reducedShopPaymentReceipt = resposta.ImagemComprovante2aVia;
  r.reducedCustomerPaymentReceipt = resposta.ImagemComprovante1aVia;
  return r;
}

void TBalcTEFAPIIndisponivel::Inicializar() { throw EDispositivoException(kTEFIndisponivel); }

bool TBalcTEFAPIIndisponivel::EfetuarPagamento(const std::string&, std::int64_t,
                                               TBalcTEFModalidadePagamento,
                                               const std::set<TBalcTEFTipoCartao>&,
                                               TBalcTEFModalidadeFinanciamento, int,
                                               const std::optional<std::string>&,
                                               const std::string&) {
  throw EDispositivoException(kTEFIndisponivel);
}

bool TBalcTEFAPIIndisponivel::CancelarTransacao(const std::string&, const std::string&,
                                                const std::string&, double, const std::string&,
                                                const std::string&) {
  throw EDispositivoException(kTEFIndisponivel);
}

bool TBalcTEFAPIIndisponivel::EfetuarAdministrativa(TBalcTEFOperacao, const std::string&) {
  throw EDispositivoException(kTEFIndisponivel);
}

}  // namespace platform
