#include "app/emission/nfce/nfce_channel.h"

#include <string>

#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/nfe_consulta.h"
#include "fiscal/services/webservices/nfe_recepcao.h"
#include "fiscal/services/webservices/nfe_ret_recepcao.h"
#include "fiscal/services/webservices/web_services.h"

namespace app {

void TCanalComponenteNFCe::Enviar(fiscal::TBalcNFe& nfce, int lote) {
  try {
    nfce.Enviar(std::int64_t{lote}, false, true, false);
  } catch (...) {
    // A denial or rejection of a synchronous send is the answer's status;
    // the note keeps it, as the loop decides by the note's status.
    auto& proc = nfce.NotasFiscais()[0].NFe().procNFe;
    const auto& enviar = nfce.WebServices().Enviar();
    if (proc.cStat == 0 && enviar.cStat() != 0 && enviar.cStat() != 103 && enviar.cStat() != 104) {
      proc.cStat = enviar.cStat();
      proc.xMotivo = enviar.xMotivo();
    }
    throw;
  }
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

// 10060 is the socket's time-out (the OpenSSL back-end), 12002 that of
// WinINet and WinHTTP (and of the Indy back-end, which reports as they do).
bool TCanalComponenteNFCe::TempoEsgotado(fiscal::TBalcNFe& nfce) {
  const int codigo = nfce.SSL().InternalErrorCode();
  return codigo == 10060 || codigo == 12002;
}

}  // namespace app
