// TDFeReportFortes: what every graphic form does to prepare its report:
// printer and copies, margins, the PDF file, the logo, shrinking a text's
// font until it fits and spreading a "|"-separated text over a width.
#pragma once

#include <string>

#include "fiscal/print/base/band_report.h"
#include "fiscal/print/base/dfe_report.h"

namespace fiscal {

class TDFeReportFortes {
 public:
  // Progress, dialog (only with MostraSetup and no preview), printer,
  // copies and preview of a print job.
  static TRLImpressao AjustarReport(const TBalcDFeReport& ADFeReport);
  // The report's margins become the renderer's (millimetres).
  static void AjustarMargem(TRLRelatorio& ARelatorio, const TBalcDFeReport& ADFeReport);
  // The PDF file name: trimmed ("Erro ao gerar PDF. Arquivo não informado"
  // when empty), in the program's folder when it names none, its folder
  // created ("Erro ao gerar PDF. Diretório: " + folder + " não pode ser
  // criado" on failure).
  static std::string AjustarFiltroPDF(const TBalcDFeReport& ADFeReport, const std::string& AFile);
  // The logo's picture: a file's bytes, or the text itself as picture bytes
  // (raw or Base64). False, with no picture, when neither reads.
  static bool CarregarLogo(std::string& AImagem, const std::string& ALogo, TRLMotor& AMotor);
  // Shrinks the text item's font one point at a time (not below
  // TamanhoMinimo, at least 1) until its whole text, as one line, fits.
  static void DiminuirFonteSeNecessario(TRLItem& AMemo, int TamanhoMinimo, TRLMotor& AMotor);
  // The widest spread of the "|" marks (Espacejar) that stays narrower than
  // the width.
  static std::string EspacejarTextoGrafico(const std::string& ATexto, double ALargura,
                                           const TRLFonte& AFonte, TRLMotor& AMotor);
  // Scales the image as the settings say and, when any of height, left,
  // top or width is above 0, places it at all four.
  static void AjustarLogo(TRLItem& AImagem, const TExpandeLogoMarcaConfig& AConfig);
};

}  // namespace fiscal
