/*
 * Turns an NFC-e into an A4 report and hands it to the report engine, for printing or as a PDF
 * that goes to a file or a stream. A single print first picks its document through Escolher, which
 * keeps it in FpNFe, and then ExecutarRelatorioA4 builds and delivers the sheet. Job title and
 * file name can both be derived from FpNFe, so it must be set before either is requested. The PDF
 * run over the whole list bypasses ExecutarRelatorioA4 and sets FpNFe itself.
 */
#include "fiscal/print/danfce/danfce_a4.h"

#include <algorithm>

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/base/report_output.h"
#include "platform/balc_exception.h"

namespace fiscal {

const char* const kComponenteNaoAtribuidoA4 = "Componente BalcNFe não atribuí\u00ADdo";

TRLMotor& TBalcNFeDANFCeFortesA4::MotorAtual() { return Motor != nullptr ? *Motor : MotorRelatorios(); }

// A given document wins and needs no component. FpNFe merely points at the chosen document, which
// must outlive the print call.
TNFe& TBalcNFeDANFCeFortesA4::Escolher(TNFe* ANFe) {
  if (ANFe != nullptr) return *(FpNFe = ANFe);
  if (BalcNFe() == nullptr) throw platform::EBalcException(kComponenteNaoAtribuidoA4);
  if (BalcNFe()->NotasFiscaisCount() == 0) throw platform::EBalcException("Nenhum documento para imprimir");
  return *(FpNFe = &BalcNFe()->NotaFiscal(0));
}

std::string TBalcNFeDANFCeFortesA4::TituloJob() const {
  if (!NomeDocumento().empty()) return NomeDocumento();
  return NumerosDaChave(FpNFe->infNFe.ID) + (Cancelada ? "-cancelado" : "") + "-nfe.xml";
}

std::string TBalcNFeDANFCeFortesA4::ArquivoDoDocumento() {
  std::string pasta = PathPDF();
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  std::string nome = TituloJob();
  const auto ponto = nome.find_last_of('.');
  // Only a dot after the last slash counts as an extension: "x-nfe.xml" ends as "x-nfe.pdf", while
  // the dot in "a.b/nota" belongs to a folder and stays.
  if (ponto != std::string::npos && nome.find('/', ponto) == std::string::npos) nome.resize(ponto);
  return pasta + nome + ".pdf";
}

void TBalcNFeDANFCeFortesA4::ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro filtro,
                                                 std::ostream* stream) {
  TRLMotor& motor = MotorAtual();
  TRLRelatorio relatorio = MontarRelatorio(*FpNFe);
  TRLImpressao impressao = TDFeReportFortes::AjustarReport(*this);
  if (filtro == TBalcNFeDANFCeFortesA4Filtro::fiNenhum) {
    ImprimirRelatorios(motor, {&relatorio}, impressao);
    return;
  }
  if (filtro != TBalcNFeDANFCeFortesA4Filtro::fiPDF) return;
  relatorio.Titulo = TituloJob();
  const std::string arquivo = GravarPDF(motor, *this, relatorio, {relatorio.Titulo, "", "Projeto Balcora", "", ""},
                                        stream, stream != nullptr ? "" : ArquivoDoDocumento());
  // Output to a stream has no path, so the last recorded file name is left as it was.
  if (stream == nullptr) arquivo_pdf_ = arquivo;
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFE(TNFe* ANFe) {
  Escolher(ANFe);
  ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiNenhum, nullptr);
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFEResumido(TNFe* ANFe) { ImprimirDANFE(ANFe); }

void TBalcNFeDANFCeFortesA4::ImprimirDANFEPDF(TNFe* ANFe) {
  if (BalcNFe() == nullptr) throw platform::EBalcException(kComponenteNaoAtribuidoA4);
  if (ANFe != nullptr) {
    Escolher(ANFe);
    ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiPDF, nullptr);
    return;
  }
  // Every listed document; those that come to the same file go into it
  // together instead of each overwriting the one before.
  arquivo_pdf_.clear();
  // Both document callbacks set FpNFe, because ArquivoDoDocumento and TituloJob read it and would
  // otherwise name the wrong document.
  const auto feitos = GravarPDFs(
      MotorAtual(), *this, DocumentosDoComponente(),
      [&](TNFe& nfe) {
        FpNFe = &nfe;
        return TDFeReportFortes::AjustarFiltroPDF(*this, ArquivoDoDocumento());
      },
      [&](TNFe& nfe) {
        FpNFe = &nfe;
        TRLRelatorio r = MontarRelatorio(nfe);
        r.Titulo = TituloJob();
        return r;
      },
      [](TNFe&, const TRLRelatorio& r) { return TRLInfoPDF{r.Titulo, "", "Projeto Balcora", "", ""}; });
  if (!feitos.empty()) arquivo_pdf_ = feitos.back();
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  Escolher(ANFe);
  ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiPDF, AStream);
}

// Null means the component's first document here, whereas ImprimirDANFEPDF without a document
// covers the whole list.
void TBalcNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(TNFe* ANFe) {
  Escolher(ANFe);
  ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro::fiPDF, nullptr);
}

void TBalcNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(std::ostream* AStream, TNFe* ANFe) {
  ImprimirDANFEPDF(AStream, ANFe);
}

}  // namespace fiscal
