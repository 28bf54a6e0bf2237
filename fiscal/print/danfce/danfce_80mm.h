// TBalcNFeDANFCeFortes: the graphic DANFCe on a paper roll (80 mm by
// default): the sale receipt and the receipt of a cancelled NFC-e, printed
// or written as PDF through the band-report engine.
#pragma once

#include <iosfwd>
#include <string>

#include "fiscal/print/base/band_report.h"
#include "fiscal/print/base/nfe_danfce_class.h"

namespace fiscal {

enum class TBalcNFeDANFCeFiltro { fiNenhum, fiPDF, fiHTML };

class TBalcNFeDANFCeFortes : public TBalcNFeDANFCEClass {
 public:
  int TamanhoLogoHeight = 50;
  int TamanhoLogoWidth = 77;
  TRLFonte FonteLinhaItem = {"Lucida Console", 7, false, false, false, 0};
  // The engine; null uses the program's registered one.
  TRLMotor* Motor = nullptr;

  std::string NomeClasse() const override { return "TBalcNFeDANFCeFortes"; }

  void ImprimirDANFE(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumido(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe) override;
  void ImprimirDANFEResumidoPDF(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(std::ostream* AStream, TNFe* ANFe) override;
  void ImprimirDANFECancelado(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTO(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTOPDF(std::ostream* AStream, TNFe* ANFe) override;

  // The report of one document (sale or cancellation receipt), as the
  // engine lays it out; the print operations build it for each run.
  TRLRelatorio MontarRelatorio(TNFe& ANFe, bool cancelado, bool resumido);

 private:
  void DefinirNFe(TNFe* ANFe);
  TRLMotor& MotorAtual();
  std::string TituloJob(bool cancelado) const;
  std::string ArquivoDoDocumento();
  void ExecutarRelatorio(bool cancelado, bool resumido, std::ostream* stream,
                         TBalcNFeDANFCeFiltro filtro);
  void PDFDeTodos(bool cancelado, bool resumido);

  TNFe* FpNFe = nullptr;
};

}  // namespace fiscal
