#include "app/sale/record/nfce_link.h"

#include "app/emission/nfce/nfce_emitter.h"

namespace app {

void LigarEmissaoNFCe(TServicosEmissaoVenda& Servicos, TEmissorNFCe& Emissor) {
  TEmissorNFCe* emissor = &Emissor;
  Servicos.Emitir_NFCe = [emissor](int Venda, int Numero) {
    return emissor->Emitir_NFCe(Venda, Numero);
  };
  Servicos.Proximo_numero_NFCe = [emissor](bool Incrementar) {
    return emissor->Proximo_numero_NFCe(Incrementar);
  };
}

}  // namespace app
