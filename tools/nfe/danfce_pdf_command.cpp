// nfe danfce --pdf: the graphic DANFCe, on the 80 mm roll or on A4, with
// the settings the program gives each renderer.
#include <cstdio>
#include <string>

#include "fiscal/print/danfce/danfce_80mm.h"
#include "fiscal/print/danfce/danfce_a4.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/pdf_output.h"
#include "tools/nfe/print_files.h"

namespace nfe_tool {

int ImprimirDanfcePdf(fiscal::TBalcNFeDocumentos& docs, int argc, char* const* argv) {
  const bool rolo = TemOpcao(argc, argv, "--80mm");
  const bool a4 = TemOpcao(argc, argv, "--a4");
  // Equal flags cover both wrong cases at once, no paper format and two of them.
  if (rolo == a4) {
    std::fprintf(stderr, "usage: nfe danfce IN.xml --pdf OUT.pdf --80mm|--a4\n");
    return 2;
  }
  // The engine is registered before a renderer is built.
  PrepararMotorRelatorios();
  const std::string saida = Opcao(argc, argv, "--pdf");
  if (rolo) {
    // The settings are complete before GerarPDFEm runs, because the printing happens inside that
    // call.
    fiscal::TBalcNFeDANFCeFortes danfce;
    danfce.MargemSuperior = 0.8;
    danfce.MargemInferior = 0.9;
    danfce.MargemEsquerda = 0.2;
    danfce.MargemDireita = 0.2;
    danfce.LarguraBobina = 302;
    danfce.FormularioContinuo = true;
    danfce.ImprimeNomeFantasia = true;
    danfce.SetTipoDANFE(fiscal::TBalcTipoImpressao::tiNFCe);
    danfce.MostraPreview = false;
    danfce.SetBalcNFe(&docs);
    // GerarPDFEm calls the lambda after pointing the renderer at its temporary folder, so
    // ImprimirPDF must not be called earlier. The lambda is used up before the return, which makes
    // the capture by reference sufficient.
    return GerarPDFEm(danfce, saida, [&] { docs.ImprimirPDF(); });
  }
  // Takes the same path as the roll, through the base type GerarPDFEm accepts, with margins of its
  // own.
  fiscal::TBalcNFeDANFCeFortesA4 danfce;
  danfce.MargemSuperior = 0.8;
  danfce.MargemInferior = 0.8;
  danfce.MargemEsquerda = 0.6;
  danfce.MargemDireita = 0.51;
  danfce.SetTipoDANFE(fiscal::TBalcTipoImpressao::tiNFCe);
  danfce.MostraPreview = false;
  danfce.SetBalcNFe(&docs);
  return GerarPDFEm(danfce, saida, [&] { docs.ImprimirPDF(); });
}

}  // namespace nfe_tool
