// TfrlDANFeRL: what the DANFE forms share: the job of several documents
// (chained, page numbers restarting for each), the PDF of one document with
// its title and keywords, the choice of the form by the renderer's
// settings, and the font options applied to the fields.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/print/base/band_report.h"
#include "fiscal/print/danfe/danfe_rl.h"

namespace fiscal {

// Classes of fields, by which the font options apply.
enum class TMarcaCampo { Nenhuma, Dados, InfCompl, Legenda, Titulo, Consulta, Item, Emitente, Canhoto };

class TfrlDANFeRL {
 public:
  TfrlDANFeRL(TBalcNFeDANFeRL& danfe, TNFe& nfe) : fpDANFe(danfe), fpNFe(nfe) {}
  virtual ~TfrlDANFeRL() = default;

  // The report of the document as this form lays it out.
  virtual TRLRelatorio Montar() = 0;

  // The form class the renderer's settings choose.
  static std::unique_ptr<TfrlDANFeRL> Criar(TBalcNFeDANFeRL& danfe, TNFe& nfe);
  // Prints (or shows) the documents as one job.
  static void Imprimir(TBalcNFeDANFeRL& danfe, const std::vector<TNFe*>& documentos);
  // One PDF of the documents, one after the other (each with its own page
  // numbers), in a file or a stream.
  static void SalvarPDF(TBalcNFeDANFeRL& danfe, const std::vector<TNFe*>& documentos,
                        const std::string& arquivo);
  static void SalvarPDF(TBalcNFeDANFeRL& danfe, TNFe& documento, std::ostream& saida);
  // The PDF's title "DANFE - Nota fiscal nº " + number and its keywords.
  static TRLInfoPDF DefinirPropriedadesPDF(const TBalcNFeDANFeRL& danfe, const TNFe& nfe);
  // The document's report as a PDF lays it out.
  static TRLRelatorio MontarParaPDF(TBalcNFeDANFeRL& danfe, TNFe& nfe);

 protected:
  // The font of a field class at its designed size, after the options.
  TRLFonte FonteCampo(TMarcaCampo marca, double tamanho, bool negrito = false) const;

  TBalcNFeDANFeRL& fpDANFe;
  TNFe& fpNFe;
  std::uint32_t fpCorDestaqueProdutos = 0xE5E5E5;
  // Left-aligned data labels are this much narrower in PDFs.
  double fpAuxDiferencaPDF = 0;
  int fpQuantItens = 0;
};

// The font of the event and voiding reports: Arial as designed, the
// renderer's family (Courier New one point smaller).
TRLFonte FonteRelatorio(const TFonte& opcoes, double tamanho, bool negrito = false);

// The document number: nine figures grouped in threes with FormatarNumero-
// Documento, else plain.
std::string NumeroDANFE(const TNFe& nfe, bool formatar);

}  // namespace fiscal
