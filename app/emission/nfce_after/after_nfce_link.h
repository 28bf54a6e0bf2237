// What follows an NFC-e's issue, installed in the seams the emitter and
// the sale's finish leave: the check of pending notes before an issue,
// the status query, the archive upload after each authorised record and
// the reload of a sale whose note could not be issued; and the start-up's
// sweep of pending notes.
#pragma once

#include <memory>

#include "app/sale/finish_services.h"

namespace app {

class Tdm;
class TEmissorNFCe;
class TPosEmissaoNFCe;
class TPrincipal;
class TVendaEmAndamento;

// The emitter's Enviar_XML_Nuvem posts the recorded XML to the archive of
// the main form's look-up host (unless BALCORA_VENDOR_ARCHIVE=0). The
// main form must outlive the emitter.
void LigarArquivoNuvem(TEmissorNFCe& Emissor, const TPrincipal& Principal);

// Recarregar_Venda of the finish's emission services reloads into that
// sale in progress, which must outlive them.
void LigarRecarregarVenda(TServicosEmissaoVenda& Servicos, TVendaEmAndamento& Venda);

// All of the above over the workstation's emitter (its seams and the
// finish's Emitir_NFCe, which lets the check before an issue know the
// sale being issued). The object returned settles the notes; it and
// every argument must outlive the services.
std::unique_ptr<TPosEmissaoNFCe> LigarPosEmissao(TServicosEmissaoVenda& Servicos,
                                                 TEmissorNFCe& Emissor, TPrincipal& Principal,
                                                 TVendaEmAndamento& Venda);

// The start-up's sweep: when `confignf.serie` is set and the workstation
// resolves pending notes by itself. A transaction it left open is rolled
// back and reported.
void Processar_Pendencias_Inicio(Tdm& dm, TPosEmissaoNFCe& Pos);

}  // namespace app
