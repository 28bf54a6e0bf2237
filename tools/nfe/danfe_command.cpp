// nfe danfe, nfe event-report, nfe voiding-report: the A4 DANFE of an NF-e
// in its four layouts, and the event and voiding reports, as PDFs.
#include <cstdio>
#include <string>

#include "fiscal/print/danfe/danfe_rl.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/pdf_output.h"
#include "tools/nfe/print_files.h"

namespace nfe_tool {

namespace {

// The link between renderer and documents that the three commands share. The renderer is given the
// list's address, so callers declare `docs` before `danfe` to have it destroyed later.
void Configurar(fiscal::TBalcNFeDANFeRL& danfe, fiscal::TBalcNFeDocumentos& docs) {
  danfe.MostraPreview = false;
  danfe.SetBalcNFe(&docs);
}

}  // namespace

int RunDanfe(TCommandArgs args) {
  const int argc = static_cast<int>(args.size());
  char* const* argv = args.data();
  const std::string saida = Opcao(argc, argv, "--pdf");
  const std::string layout = Opcao(argc, argv, "--layout", "retrato");
  // Layout names are matched exactly, in lower case, before any file is read. Without --layout, or
  // with it as the last argument and no value, Opcao gives "retrato".
  if (argc < 3 || saida.empty() ||
      (layout != "retrato" && layout != "paisagem" && layout != "simplificado" && layout != "etiqueta")) {
    std::fprintf(stderr,
                 "usage: nfe danfe IN.xml --pdf OUT.pdf --layout retrato|paisagem|simplificado|etiqueta\n");
    return 2;
  }
  fiscal::TBalcNFeDocumentos docs;
  CarregarDocumento(docs, argv[0]);
  // Replaces the model CarregarDocumento took from the file, so it has to come after the load.
  docs.ModeloDF = 55;
  PrepararMotorRelatorios();
  fiscal::TBalcNFeDANFeRL danfe;
  Configurar(danfe, docs);
  if (layout == "paisagem") danfe.SetTipoDANFE(fiscal::TBalcTipoImpressao::tiPaisagem);
  else if (layout == "simplificado") danfe.SetTipoDANFE(fiscal::TBalcTipoImpressao::tiSimplificado);
  else danfe.SetTipoDANFE(fiscal::TBalcTipoImpressao::tiRetrato);
  // The label is no print type of its own: "etiqueta" falls to tiRetrato above and differs from
  // "retrato" by this flag alone.
  danfe.Etiqueta = layout == "etiqueta";
  return GerarPDFEm(danfe, saida, [&] { docs.ImprimirPDF(); });
}

int RunEventReport(TCommandArgs args) {
  const int argc = static_cast<int>(args.size());
  char* const* argv = args.data();
  const std::string saida = Opcao(argc, argv, "--pdf");
  if (argc < 3 || saida.empty()) {
    std::fprintf(stderr, "usage: nfe event-report EVENT.xml --pdf OUT.pdf [--nfe IN.xml]\n");
    return 2;
  }
  fiscal::TBalcNFeDocumentos docs;
  // The events come from the first argument. The NF-e is optional and joins the same `docs`, so
  // the renderer reaches both through one list.
  CarregarEventos(docs, argv[0]);
  const std::string documento = Opcao(argc, argv, "--nfe");
  if (!documento.empty()) CarregarDocumento(docs, documento);
  PrepararMotorRelatorios();
  fiscal::TBalcNFeDANFeRL danfe;
  Configurar(danfe, docs);
  // Every event of the file goes into the one PDF asked for.
  danfe.SetNomeDocumento("eventos.pdf");
  // Goes through the event printing of `docs`, not ImprimirPDF, which the document command uses.
  return GerarPDFEm(danfe, saida, [&] { docs.ImprimirEventoPDF(); });
}

int RunVoidingReport(TCommandArgs args) {
  const int argc = static_cast<int>(args.size());
  char* const* argv = args.data();
  const std::string saida = Opcao(argc, argv, "--pdf");
  if (argc < 3 || saida.empty()) {
    std::fprintf(stderr, "usage: nfe voiding-report INUT.xml --pdf OUT.pdf [--nfe IN.xml]\n");
    return 2;
  }
  fiscal::TBalcNFeDocumentos docs;
  // The voiding is kept apart from the list of documents, so that list stays empty unless --nfe is
  // given.
  CarregarInutilizacao(docs, argv[0]);
  const std::string documento = Opcao(argc, argv, "--nfe");
  if (!documento.empty()) CarregarDocumento(docs, documento);
  PrepararMotorRelatorios();
  fiscal::TBalcNFeDANFeRL danfe;
  Configurar(danfe, docs);
  // Null when no --nfe document was loaded, else the address of the list's first entry. Nothing is
  // added to the list after this point, so the address holds while the lambda runs.
  fiscal::TNFe* nfe = docs.NotasFiscaisCount() > 0 ? &docs.NotaFiscal(0) : nullptr;
  // Here the renderer is called directly, with the document as an argument, instead of through
  // `docs`.
  return GerarPDFEm(danfe, saida, [&] { danfe.ImprimirINUTILIZACAOPDF(nfe); });
}

}  // namespace nfe_tool
