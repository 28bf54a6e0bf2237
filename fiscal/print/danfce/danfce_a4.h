// TBalcNFeDANFCeFortesA4: the DANFCe of an NFC-e on an A4 sheet (receipt
// stub, issuer, item table, totals, payments, taxes, fiscal area, consumer
// and QR code), printed or written as PDF through the band-report engine.
#pragma once

#include <iosfwd>
#include <string>

#include "fiscal/print/base/band_report.h"
#include "fiscal/print/base/nfe_danfce_class.h"

namespace fiscal {

enum class TBalcNFeDANFCeFortesA4Filtro { fiNenhum, fiPDF, fiHTML };

class TBalcNFeDANFCeFortesA4 : public TBalcNFeDANFCEClass {
 public:
  // The engine; null uses the program's registered one.
  TRLMotor* Motor = nullptr;

  std::string NomeClasse() const override { return "TBalcNFeDANFCeFortesA4"; }

  void ImprimirDANFE(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumido(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe) override;
  void ImprimirDANFEResumidoPDF(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(std::ostream* AStream, TNFe* ANFe) override;

  // The sheet of one document as the engine lays it out.
  TRLRelatorio MontarRelatorio(TNFe& ANFe);

 private:
  TNFe& Escolher(TNFe* ANFe);
  TRLMotor& MotorAtual();
  std::string TituloJob() const;
  std::string ArquivoDoDocumento();
  void ExecutarRelatorioA4(TBalcNFeDANFCeFortesA4Filtro filtro, std::ostream* stream);

  TNFe* FpNFe = nullptr;
};

// "Componente BalcNFe não atribuído" with a soft hyphen inside the last
// word, as the A4 renderer words it.
extern const char* const kComponenteNaoAtribuidoA4;

}  // namespace fiscal
