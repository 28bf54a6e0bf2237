// What follows an NFC-e's issue, installed in the seams the emitter and
// the sale's finish leave: the archive upload after each authorised
// record and the reload of a sale whose note could not be issued.
#pragma once

#include "app/sale/finish_services.h"

namespace app {

class TEmissorNFCe;
class TPrincipal;
class TVendaEmAndamento;

// The emitter's Enviar_XML_Nuvem posts the recorded XML to the archive of
// the main form's look-up host (unless BALCORA_VENDOR_ARCHIVE=0). The
// main form must outlive the emitter.
void LigarArquivoNuvem(TEmissorNFCe& Emissor, const TPrincipal& Principal);

// Recarregar_Venda of the finish's emission services reloads into that
// sale in progress, which must outlive them.
void LigarRecarregarVenda(TServicosEmissaoVenda& Servicos, TVendaEmAndamento& Venda);

}  // namespace app
