// TBalcDFeReport: the settings every report of a fiscal document shares
// (printer, copies, preview, PDF folder and name, logo and credit texts,
// margins, decimal places) and the number formatters built on them.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

enum class TDetFormato { tdetInteger, tdetMascara };

// Decimal places (or masks) of quantities, unit prices and rates.
class TCasasDecimais {
 public:
  TDetFormato Formato = TDetFormato::tdetInteger;

  // 0..4: above 3 is stored as 4, negative as 0.
  int qCom() const { return q_com_; }
  void SetqCom(int valor);
  // 0..10: above 9 is stored as 10, negative as 0.
  int vUnCom() const { return v_un_com_; }
  void SetvUnCom(int valor);
  // 0..4 as qCom.
  int Aliquota() const { return aliquota_; }
  void SetAliquota(int valor);

  std::string MaskqCom = ",0.00";
  std::string MaskvUnCom = ",0.00";
  std::string MaskAliquota = ",0.00";

 private:
  int q_com_ = 2;
  int v_un_com_ = 2;
  int aliquota_ = 2;
};

// Where an expanded logo goes (read by the graphic renderers).
class TExpandeLogoMarcaConfig {
 public:
  int Altura = 0;
  int Esquerda = 0;
  int Topo = 0;
  int Largura = 0;
  bool Dimensionar = false;
  bool Esticar = true;
};

// The credit line printed in report footers until the application sets its
// own.
extern const char* const kSistemaPadrao;

class TBalcDFeReport {
 public:
  TBalcDFeReport() = default;
  TBalcDFeReport(const TBalcDFeReport&) = delete;
  TBalcDFeReport& operator=(const TBalcDFeReport&) = delete;
  virtual ~TBalcDFeReport() = default;

  // Printer name; empty means the default printer.
  std::string Impressora;

  // PDF file name: trimmed; a folder in it goes to PathPDF; ".pdf" is
  // added when it has no extension; a blank value changes nothing.
  const std::string& NomeDocumento() const { return nome_documento_; }
  void SetNomeDocumento(std::string_view valor);

  // A negative value is ignored.
  int NumCopias() const { return num_copias_; }
  void SetNumCopias(int valor);

  bool MostraPreview = true;
  bool MostraSetup = false;
  bool MostraStatus = true;

  // The PDF folder, with a trailing separator: the stored folder, or the
  // program's folder + "pdf/" when none; with UsaSeparadorPathPDF, through
  // GetSeparadorPathPDF. Writing a full file name stores its folder and
  // passes the name to NomeDocumento; a blank value changes nothing.
  std::string PathPDF();
  void SetPathPDF(std::string_view valor);

  // Full name of the last PDF (or names, one a line) the renderer wrote.
  const std::string& ArquivoPDF() const { return arquivo_pdf_; }

  bool UsaSeparadorPathPDF = false;
  // A picture file name, or the picture itself (bitmap bytes or Base64).
  std::string Logo;
  std::string Sistema = kSistemaPadrao;
  std::string Usuario;
  std::string Site;
  std::string Email;
  double MargemInferior = 8;
  double MargemSuperior = 8;
  double MargemEsquerda = 6;
  double MargemDireita = 5.1;
  bool ExpandeLogoMarca = false;
  TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
  TCasasDecimais CasasDecimais;
  bool AlterarEscalaPadrao = false;
  int NovaEscala = 96;
  bool FormularioContinuo = false;

  // Position in the linked document list of the document (event) whose
  // print or PDF is being produced.
  int IndexImpressaoIndividual = 0;
  int IndexImpressaoEventosIndividual = 0;

  // The folder with the document's sub-folders; the base returns it as is.
  virtual std::string GetSeparadorPathPDF(const std::string& APath);

  // With a fractional part (or forced): the quantity mask; otherwise the
  // plain integer (1500 gives 1500).
  virtual std::string FormatarQuantidade(double dValor, bool dForcarDecimais = true);
  virtual std::string FormatarValorUnitario(double dValor);
  virtual std::string FormatarAliquota(double dValor);

 protected:
  std::string arquivo_pdf_;

 private:
  std::string path_pdf_;
  std::string nome_documento_;
  int num_copias_ = 1;
};

}  // namespace fiscal
