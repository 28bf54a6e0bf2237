/*
 * Each method works on one of the web services held by the fiscal component and copies its answer
 * into a plain struct. The answers stay in those service objects between calls, which is why
 * UltimaConsulta and UltimaInutilizacao can read them without sending anything, even after
 * Consultar or Inutilizar has raised.
 */
#include "app/emission/nfce_after/authority_channel.h"

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/webservices/nfe_consulta.h"
#include "fiscal/services/webservices/nfe_env_evento.h"
#include "fiscal/services/webservices/nfe_inutilizacao.h"
#include "fiscal/services/webservices/web_services.h"

namespace app {

void TCanalComponenteAutoridade::LimparConsulta(fiscal::TBalcNFe& nfce) {
  nfce.WebServices().Consulta().Clear();
}

TRespostaConsultaNFCe TCanalComponenteAutoridade::Consultar(fiscal::TBalcNFe& nfce) {
  nfce.Consultar({}, false);
  return UltimaConsulta(nfce);
}

TRespostaConsultaNFCe TCanalComponenteAutoridade::UltimaConsulta(fiscal::TBalcNFe& nfce) {
  auto& c = nfce.WebServices().Consulta();
  return {c.cStat(), c.XMotivo(), c.protNFe().chNFe, c.protNFe().nProt};
}

TRespostaEventoNFCe TCanalComponenteAutoridade::EnviarEvento(fiscal::TBalcNFe& nfce,
                                                             std::int64_t lote) {
  nfce.EnviarEvento(lote);
  auto& envio = nfce.WebServices().EnvEvento();
  const auto& retorno = envio.EventoRetorno();
  // Without an event entry only the batch's own status exists, so that is returned with an empty
  // XML. Otherwise the event's status is used, because a batch can be processed while the event
  // inside it is refused.
  if (retorno.retEvento.Count() == 0) return {envio.cStat(), envio.xMotivo(), {}};
  const auto& r = retorno.retEvento.Items(0).RetInfEvento;
  return {r.cStat, r.xMotivo, r.XML};
}

TRespostaInutilizacao TCanalComponenteAutoridade::Inutilizar(fiscal::TBalcNFe& nfce,
                                                             const TPedidoInutilizacao& pedido) {
  auto& inut = nfce.WebServices().Inutilizacao();
  // Cleared before the request is filled in, so nothing of an earlier voiding mixes with this one.
  inut.Clear();
  inut.CNPJ = pedido.CNPJ;
  inut.Modelo = pedido.Modelo;
  inut.Serie = pedido.Serie;
  inut.Ano = pedido.Ano;
  inut.NumeroInicial = pedido.NumeroInicial;
  inut.NumeroFinal = pedido.NumeroFinal;
  inut.SetJustificativa(pedido.Justificativa);
  // Only the reason travels in the exception; the status code has to be fetched with
  // UltimaInutilizacao.
  if (!inut.Executar()) throw fiscal::EBalcDFeException(inut.xMotivo());
  return UltimaInutilizacao(nfce);
}

TRespostaInutilizacao TCanalComponenteAutoridade::UltimaInutilizacao(fiscal::TBalcNFe& nfce) {
  auto& inut = nfce.WebServices().Inutilizacao();
  return {inut.cStat(), inut.xMotivo(), inut.XML_ProcInutNFe()};
}

}  // namespace app
