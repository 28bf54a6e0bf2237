/*
 * Runs the print and PDF operations of the roll receipt. An operation picks its document with
 * DefinirNFe, which sets FpNFe, and ExecutarRelatorio then builds the report and sends it to the
 * printer, a stream or a file. FpNFe must be set before TituloJob or ArquivoDoDocumento, since
 * both read the access key from it. ImprimirDANFEPDF without a document goes through PDFDeTodos
 * instead, which covers the component's documents. After a file run arquivo_pdf_ holds the name of
 * the file written.
 */
#include "fiscal/print/danfce/danfce_80mm.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/base/report_output.h"
#include "platform/balc_exception.h"

namespace fiscal {

namespace {

// The chosen name's folder replaces the PDF folder; ".pdf" is added to a
// name without an extension.
std::string CaminhoPDF(const std::string& pasta, const std::string& nome) {
  std::string arquivo = nome;
  const auto barra = arquivo.find_last_of('/');
  // Only the part after the last slash is searched for a dot, so a dot in a folder name does not
  // pass for an extension. With the folder "/pdf", "venda" becomes "/pdf/venda.pdf", while
  // "saida/venda" becomes "saida/venda.pdf" and ignores the folder.
  const std::string so_nome = barra == std::string::npos ? arquivo : arquivo.substr(barra + 1);
  if (so_nome.find('.') == std::string::npos) arquivo += ".pdf";
  if (barra != std::string::npos) return arquivo;
  std::string p = pasta;
  if (!p.empty() && p.back() != '/') p += '/';
  return p + arquivo;
}

}  // namespace

TRLMotor& TBalcNFeDANFCeFortes::MotorAtual() { return Motor != nullptr ? *Motor : MotorRelatorios(); }

// A document passed in wins; without one the component's first document is taken. FpNFe only
// borrows the pointer, so the document has to outlive the run.
void TBalcNFeDANFCeFortes::DefinirNFe(TNFe* ANFe) {
  if (ANFe != nullptr) {
    FpNFe = ANFe;
    return;
  }
  if (BalcNFe() == nullptr) throw platform::EBalcException("Componente BalcNFe não atribuído");
  if (BalcNFe()->NotasFiscaisCount() == 0)
    throw platform::EBalcException("Nenhum documento para imprimir");
  FpNFe = &BalcNFe()->NotaFiscal(0);
}

std::string TBalcNFeDANFCeFortes::TituloJob(bool cancelado) const {
  if (!NomeDocumento().empty()) return NomeDocumento();
  return NumerosDaChave(FpNFe->infNFe.ID) + (cancelado ? "-cancelado" : "") + "-nfe.xml";
}

std::string TBalcNFeDANFCeFortes::ArquivoDoDocumento() {
  const std::string nome = Trim(NomeDocumento()).empty()
                               ? NumerosDaChave(FpNFe->infNFe.ID) + "-nfe.pdf"
                               : Trim(NomeDocumento());
  return CaminhoPDF(PathPDF(), nome);
}


void TBalcNFeDANFCeFortes::ExecutarRelatorio(bool cancelado, bool resumido, std::ostream* stream,
                                             TBalcNFeDANFCeFiltro filtro) {
  TRLMotor& motor = MotorAtual();
  // With ImprimeItens off, a sale receipt is short even when the caller asked for the full one.
  TRLRelatorio relatorio = MontarRelatorio(*FpNFe, cancelado, resumido || !ImprimeItens);
  TRLImpressao impressao = TDFeReportFortes::AjustarReport(*this);
  impressao.TituloJob = TituloJob(cancelado);
  relatorio.Titulo = impressao.TituloJob;
  if (filtro == TBalcNFeDANFCeFiltro::fiNenhum) {
    ImprimirRelatorios(motor, {&relatorio}, impressao);
    return;
  }
  if (filtro != TBalcNFeDANFCeFiltro::fiPDF) return;
  const std::string arquivo = GravarPDF(motor, *this, relatorio, {relatorio.Titulo, "", "Projeto Balcora", "", ""},
                                        stream, stream != nullptr ? "" : ArquivoDoDocumento());
  // A stream run writes no file and leaves the remembered name as it was.
  if (stream == nullptr) arquivo_pdf_ = arquivo;
}

void TBalcNFeDANFCeFortes::ImprimirDANFE(TNFe* ANFe) {
  DefinirNFe(ANFe);
  ExecutarRelatorio(false, !ImprimeItens, nullptr, TBalcNFeDANFCeFiltro::fiNenhum);
}

void TBalcNFeDANFCeFortes::ImprimirDANFEResumido(TNFe* ANFe) {
  DefinirNFe(ANFe);
  ExecutarRelatorio(false, true, nullptr, TBalcNFeDANFCeFiltro::fiNenhum);
}

// Several documents that come to the same file go into it together, one
// after the other, instead of each overwriting the one before.
void TBalcNFeDANFCeFortes::PDFDeTodos(bool cancelado, bool resumido) {
  if (BalcNFe() == nullptr) throw platform::EBalcException("Componente BalcNFe não atribuído");
  arquivo_pdf_.clear();
  const auto feitos = GravarPDFs(
      MotorAtual(), *this, DocumentosDoComponente(),
      [&](TNFe& nfe) {
        // Both callbacks set FpNFe themselves, because GravarPDFs walks through the documents and
        // the name and title are worked out from FpNFe, not from the argument.
        FpNFe = &nfe;
        return TDFeReportFortes::AjustarFiltroPDF(*this, ArquivoDoDocumento());
      },
      [&](TNFe& nfe) {
        FpNFe = &nfe;
        TRLRelatorio r = MontarRelatorio(nfe, cancelado, resumido || !ImprimeItens);
        r.Titulo = TituloJob(cancelado);
        return r;
      },
      [](TNFe&, const TRLRelatorio& r) { return TRLInfoPDF{r.Titulo, "", "Projeto Balcora", "", ""}; });
  // Of several files only the last one written is remembered; when none was written the name stays
  // empty.
  if (!feitos.empty()) arquivo_pdf_ = feitos.back();
}

void TBalcNFeDANFCeFortes::ImprimirDANFEPDF(TNFe* ANFe) {
  if (ANFe == nullptr) {
    PDFDeTodos(false, false);
    return;
  }
  // Cleared before the document is chosen, so that a run that throws does not leave the name of an
  // earlier PDF behind.
  arquivo_pdf_.clear();
  DefinirNFe(ANFe);
  ExecutarRelatorio(false, !ImprimeItens, nullptr, TBalcNFeDANFCeFiltro::fiPDF);
}

void TBalcNFeDANFCeFortes::ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  DefinirNFe(ANFe);
  ExecutarRelatorio(false, !ImprimeItens, AStream, TBalcNFeDANFCeFiltro::fiPDF);
}

void TBalcNFeDANFCeFortes::ImprimirDANFEResumidoPDF(TNFe* ANFe) {
  DefinirNFe(ANFe);
  ExecutarRelatorio(false, true, nullptr, TBalcNFeDANFCeFiltro::fiPDF);
}

void TBalcNFeDANFCeFortes::ImprimirDANFEResumidoPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  DefinirNFe(ANFe);
  ExecutarRelatorio(false, true, AStream, TBalcNFeDANFCeFiltro::fiPDF);
}

void TBalcNFeDANFCeFortes::ImprimirDANFECancelado(TNFe* ANFe) {
  DefinirNFe(ANFe);
  ExecutarRelatorio(true, true, nullptr, TBalcNFeDANFCeFiltro::fiNenhum);
}

void TBalcNFeDANFCeFortes::ImprimirEVENTO(TNFe* ANFe) { ImprimirDANFECancelado(ANFe); }

void TBalcNFeDANFCeFortes::ImprimirEVENTOPDF(TNFe* ANFe) {
  DefinirNFe(ANFe);
  ExecutarRelatorio(true, true, nullptr, TBalcNFeDANFCeFiltro::fiPDF);
}

void TBalcNFeDANFCeFortes::ImprimirEVENTOPDF(std::ostream* AStream, TNFe* ANFe) {
  if (AStream == nullptr) throw EBalcNFeException("AStream precisa estar definido");
  DefinirNFe(ANFe);
  ExecutarRelatorio(true, true, AStream, TBalcNFeDANFCeFiltro::fiPDF);
}

}  // namespace fiscal
