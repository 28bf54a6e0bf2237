// The DANFCe of the document loaded in the emitter's component, with the
// renderer the workstation chose (`path.NFCE_danfce_modelo`: empty or 0
// graphic 80 mm, 1 graphic A4, 2 ESC/POS text written to "danfce.txt" and
// spooled raw, anything else nothing), then the paper cut and the cash
// drawer when `NFCE_Acionar_Gaveta_Guilhotina` asks for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/print/base/band_report.h"

#include "fiscal/print/danfce/danfce_80mm.h"
#include "fiscal/print/danfce/danfce_a4.h"
#include "fiscal/print/escpos/danfce_escpos.h"

namespace app {

class Tdm;
class TEmissorNFCe;

// The graphic renderers' print jobs go to the workstation's spool sink as
// PDF (the CUPS queues in the program, the devices folder in the scenario
// runner); a preview is the report engine's own.
class TMotorSpoolPDF : public fiscal::TRLMotor {
 public:
  double LarguraTexto(const fiscal::TRLFonte& fonte, std::string_view texto) override;
  double AlturaLinha(const fiscal::TRLFonte& fonte) override;
  std::vector<std::string> QuebrarTexto(const fiscal::TRLFonte& fonte, double largura,
                                        std::string_view texto) override;
  bool ImagemValida(std::string_view bytes) override;
  std::vector<int> Paginar(const std::vector<fiscal::TRLRelatorio*>& relatorios) override;
  void GerarPDF(const std::vector<fiscal::TRLRelatorio*>& relatorios,
                const fiscal::TRLInfoPDF& info, std::ostream& saida) override;
  void Imprimir(const std::vector<fiscal::TRLRelatorio*>& relatorios,
                const fiscal::TRLImpressao& impressao) override;
};

class TImpressaoDANFCe {
 public:
  TImpressaoDANFCe(Tdm& dm, TEmissorNFCe& emissor) : dm_(dm), emissor_(emissor) {
    danfece.Motor = &motor_;
    danfeceqr.Motor = &motor_;
  }

  void Imprimir_DANFCe();
  // The loaded document on the 80 mm renderer with its preview (an
  // interactive status query that found it authorised).
  void Imprimir_Consulta();

  // The e-mail of the transmitted NFC-e of that number: its XML and
  // DANFCe PDF (in the working folder's "temp") attached, the shop in the
  // subject and the QR-code link appended, in the shared e-mail dialog.
  // Nothing when the number is not flagged transmitted. Always 0.
  int Enviar_Email_NFCe(const std::string& numero);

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
  TMotorSpoolPDF motor_;
};

}  // namespace app
