// The DANFCe of the document loaded in the emitter's component, with the
// renderer the workstation chose (`path.NFCE_danfce_modelo`: empty or 0
// graphic 80 mm, 1 graphic A4, 2 ESC/POS text written to "danfce.txt" and
// spooled raw, anything else nothing), then the paper cut and the cash
// drawer when `NFCE_Acionar_Gaveta_Guilhotina` asks for them.
#pragma once

#include <string>

#include "fiscal/print/danfce/danfce_80mm.h"
#include "fiscal/print/danfce/danfce_a4.h"
#include "fiscal/print/escpos/danfce_escpos.h"

namespace app {

class Tdm;
class TEmissorNFCe;

class TImpressaoDANFCe {
 public:
  TImpressaoDANFCe(Tdm& dm, TEmissorNFCe& emissor) : dm_(dm), emissor_(emissor) {}

  void Imprimir_DANFCe();
  // The loaded document on the 80 mm renderer with its preview (an
  // interactive status query that found it authorised).
  void Imprimir_Consulta();

  // The roll width: 280 when empty, 0 when it is no number.
  static int LarguraBobina(const std::string& texto);
  // The renderer of a `NFCE_danfce_modelo` text: 0, 1, 2, or -1 (none).
  static int Modelo(const std::string& texto);

  fiscal::TBalcNFeDANFCeFortes danfece;
  fiscal::TBalcNFeDANFCeFortesA4 danfeceqr;
  fiscal::TBalcNFeDANFeESCPOS danfece_ESC_POS;

 private:
  Tdm& dm_;
  TEmissorNFCe& emissor_;
};

}  // namespace app
