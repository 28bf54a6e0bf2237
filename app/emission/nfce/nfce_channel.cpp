#include "app/emission/nfce/nfce_channel.h"

#include <string>

#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/webservices/nfe_consulta.h"
#include "fiscal/services/webservices/nfe_recepcao.h"
#include "fiscal/services/webservices/nfe_ret_recepcao.h"
#include "fiscal/services/webservices/web_services.h"

namespace app {

void TCanalComponenteNFCe::Enviar(fiscal::TBalcNFe& nfce, int lote) {
  nfce.Enviar(std::int64_t{lote}, false, true, false);
}

// An NFC-e goes synchronously: its answer is the sending service's, the
// receipt service's only when a receipt was queried.
std::string TCanalComponenteNFCe::Mensagem(fiscal::TBalcNFe& nfce) {
  auto& ws = nfce.WebServices();
  return ws.Retorno().Msg().empty() ? ws.Enviar().Msg() : ws.Retorno().Msg();
}

int TCanalComponenteNFCe::RetornoCStat(fiscal::TBalcNFe& nfce) {
  auto& ws = nfce.WebServices();
  return ws.Retorno().cStat() != 0 ? ws.Retorno().cStat() : ws.Enviar().cStat();
}

std::string TCanalComponenteNFCe::RetornoMotivo(fiscal::TBalcNFe& nfce) {
  auto& ws = nfce.WebServices();
  return ws.Retorno().cStat() != 0 ? ws.Retorno().Msg() : ws.Enviar().xMotivo();
}

void TCanalComponenteNFCe::Consultar(fiscal::TBalcNFe& nfce) { nfce.Consultar(); }

int TCanalComponenteNFCe::ConsultaCStat(fiscal::TBalcNFe& nfce) {
  return nfce.WebServices().Consulta().cStat();
}

std::string TCanalComponenteNFCe::ConsultaMotivo(fiscal::TBalcNFe& nfce) {
  return nfce.WebServices().Consulta().XMotivo();
}

}  // namespace app
