// The command sets of the receipt-printer models. Epson's ESC/POS is the
// reference; every other model is Epson's set with the commands its maker
// documents differently (pos_printer_commands.cpp lists them).
#pragma once

#include <string>

namespace platform {

// The numbers are the workstation's model numbers.
enum class TBalcPosPrinterModelo {
  ppEscBematech = 0,
  ppEscDaruma = 1,
  ppEscDiebold = 2,
  ppEscVox = 3,
  ppEscPosEpson = 4,
  ppTexto = 5,
  ppEscEpsonP2 = 6,
  ppCustomPos = 7,
  ppEscPosStar = 8,
  ppEscZJiang = 9,
  ppEscGPrinter = 10
};

// How a family of parametrised commands is written.
enum class TBalcPosDialeto { Epson, Star };

struct TBalcPosComandos {
  std::string Zera;
  std::string LigaNegrito, DesligaNegrito;
  std::string LigaExpandido, DesligaExpandido;
  std::string LigaCondensado, DesligaCondensado;
  std::string AlinhadoEsquerda, AlinhadoCentro, AlinhadoDireita;
  std::string CorteTotal, CorteParcial;
  std::string AbreGaveta;
  std::string Beep;
  std::string ModoPagina, FimModoPagina;
  TBalcPosDialeto Avanco = TBalcPosDialeto::Epson;
  TBalcPosDialeto Logo = TBalcPosDialeto::Epson;
  TBalcPosDialeto QRCode = TBalcPosDialeto::Epson;
};

// The workstation's own sequences for the custom model (bytes, already
// decoded); an empty one sends nothing.
struct TBalcPosComandosCustom {
  std::string Inicializar;
  std::string Gaveta;
  std::string Guilhotina;
  std::string Barras;
  std::string LigaNegrito, DesligaNegrito;
  std::string LigaCondensado, DesligaCondensado;
  std::string LigaExpandido, DesligaExpandido;
};

// The command set of a model (Epson's for the text and custom models,
// which the translator handles on their own).
const TBalcPosComandos& ComandosDoModelo(TBalcPosPrinterModelo modelo);

// Epson's ESC t number of a code page (437, 850, 852, 860, 1252); -1 for
// pages without one.
int NumeroPaginaCodigoEpson(int pagina);

}  // namespace platform
