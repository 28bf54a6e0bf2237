// TBalcNFeDANFeRL: the A4 DANFE renderer of the NF-e (portrait, landscape,
// simplified and label forms) and of the event and voiding reports. For
// each document it builds one report of the chosen form and prints it,
// shows it or writes it as PDF through the band-report engine.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "fiscal/print/base/band_report.h"
#include "fiscal/print/base/nfe_danfe_class.h"

namespace fiscal {

enum class TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// Font options of the printed fields.
class TFonte {
 public:
  TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
  bool Negrito = false;
  int TamanhoFonteRazaoSocial = 8;
  // 0 or less means 7.
  int TamanhoFonteEndereco = 0;
  int TamanhoFonteInformacoesComplementares = 8;
  int TamanhoFonteDemaisCampos = 8;
};

class TBalcNFeDANFeRL : public TBalcNFeDANFEClass {
 public:
  std::string MarcadAgua;
  int LarguraCodProd = 54;
  TFonte Fonte;
  int AltLinhaComun = 30;
  int EspacoEntreProdutos = 7;
  bool AlternaCoresProdutos = false;
  int TamanhoLogoHeight = 0;
  int TamanhoLogoWidth = 0;
  int RecuoEndereco = 0;
  int RecuoEmpresa = 0;
  bool LogoemCima = false;
  int RecuoLogo = 0;
  bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
  // The engine; null uses the program's registered one.
  TRLMotor* Motor = nullptr;

  // The EAN column (landscape only): stored false while TipoDANFE is
  // tiRetrato.
  bool ExibeEAN() const { return exibe_ean_; }
  virtual void SetExibeEAN(bool valor);
  // Clears ExibeEAN when the new value is tiRetrato.
  void SetTipoDANFE(TBalcTipoImpressao AValue) override;

  std::string NomeClasse() const override { return "TBalcNFeDANFeRL"; }

  void ImprimirDANFE(TNFe* ANFe = nullptr) override;
  void ImprimirDANFECancelado(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(std::ostream* AStream, TNFe* ANFe) override;
  void ImprimirEVENTO(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTOPDF(std::ostream* AStream, TNFe* ANFe) override;
  void ImprimirINUTILIZACAO(TNFe* ANFe = nullptr) override;
  void ImprimirINUTILIZACAOPDF(TNFe* ANFe = nullptr) override;
  void ImprimirINUTILIZACAOPDF(std::ostream* AStream, TNFe* ANFe) override;

  TRLMotor& MotorAtual() { return Motor != nullptr ? *Motor : MotorRelatorios(); }

 private:
  // The file of a PDF: the PDF folder and NomeDocumento, or the default
  // name; a folder in the name replaces the PDF folder.
  std::string CaminhoPDF(const std::string& nome_padrao);
  // The events to print, each with the document it refers to (or none).
  std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>> EventosComDocumentos(TNFe* ANFe);
  TEventoNFe& Eventos();
  TinutNFe& Inutilizacao();

  bool exibe_ean_ = false;
};

}  // namespace fiscal
