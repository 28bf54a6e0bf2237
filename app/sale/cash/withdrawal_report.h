// `Tqrsangria`, the withdrawal and supply receipt of receipt form 1: the
// title, the value as money, the payment form and the working folder's
// "logo.bmp" when there is one, on a roll of 80 mm.
#pragma once

#include <string>

#include "fiscal/print/base/band_report.h"

namespace app {

struct TComprovanteSangria {
  std::string titulo;  // "COMPROVANTE DE SANGRIA DE CAIXA" ...
  std::string valor;   // as money
  std::string forma;
  std::string logotipo;  // the picture's bytes, empty for none
};

fiscal::TRLRelatorio RelatorioSangria(const TComprovanteSangria& C);
std::string PDFSangria(fiscal::TRLMotor& Motor, const TComprovanteSangria& C);

}  // namespace app
