// The banded report engine on Qt 6: pages laid out from the bands, drawn
// with QPainter into a PDF (QPdfWriter) or on a printer (QPrinter), with
// barcodes by zint and QR codes by libqrencode. It runs without a screen
// (QT_QPA_PLATFORM=offscreen).
#pragma once

#include <memory>

#include "fiscal/print/base/band_report.h"

namespace platform::report {

// A new engine; a Qt application object is created first when the program
// has none (offscreen when there is no display).
std::unique_ptr<fiscal::TRLMotor> CriarMotorRelatoriosQt();

// Creates the Qt application object when the program has none.
void GarantirAplicacaoGrafica();

}  // namespace platform::report
