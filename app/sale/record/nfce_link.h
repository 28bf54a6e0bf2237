// The sale's NFC-e services served by the workstation's NFC-e emitter.
#pragma once

#include "app/sale/finish_services.h"

namespace app {

class TEmissorNFCe;

// Sets Emitir_NFCe and Proximo_numero_NFCe of the finish's emission
// services to the emitter's, which must outlive them.
void LigarEmissaoNFCe(TServicosEmissaoVenda& Servicos, TEmissorNFCe& Emissor);

}  // namespace app
