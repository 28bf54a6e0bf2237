// Epson's ESC/POS is the reference command set. The other models differ
// only where their makers document another command:
//
// - Bematech (ESC/Bema): bold ESC E / ESC F, double width ESC W 1 / ESC W 0,
//   full cut ESC w, partial cut ESC m, drawer ESC v with a 140 ms pulse.
// - Daruma: bold ESC E / ESC F, double width ESC W 1 / ESC W 0, cut ESC m.
// - Star (line mode): bold ESC E / ESC F, double width ESC W 1 / ESC W 0,
//   alignment ESC GS a n, cuts ESC d 0 (full) / ESC d 1 (partial), drawer
//   BEL, line feed ESC a n, stored logo ESC FS p, QR code ESC GS y.
// - Diebold, Elgin Vox, Epson P2, ZJiang and GPrinter: Epson's set.
//
// Every command not named above is Epson's for every model.
#include "platform/pos_printer_commands.h"

namespace platform {

namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string r;
  for (int b : bytes) r += static_cast<char>(b);
  return r;
}

TBalcPosComandos Epson() {
  TBalcPosComandos c;
  c.Zera = B({0x1B, 0x40});
  c.LigaNegrito = B({0x1B, 0x45, 0x01});
  c.DesligaNegrito = B({0x1B, 0x45, 0x00});
  c.LigaExpandido = B({0x1D, 0x21, 0x10});
  c.DesligaExpandido = B({0x1D, 0x21, 0x00});
  c.LigaCondensado = B({0x1B, 0x4D, 0x01});
  c.DesligaCondensado = B({0x1B, 0x4D, 0x00});
  c.AlinhadoEsquerda = B({0x1B, 0x61, 0x00});
  c.AlinhadoCentro = B({0x1B, 0x61, 0x01});
  c.AlinhadoDireita = B({0x1B, 0x61, 0x02});
  c.CorteTotal = B({0x1D, 0x56, 0x00});
  c.CorteParcial = B({0x1D, 0x56, 0x01});
  c.AbreGaveta = B({0x1B, 0x70, 0x00, 0x32, 0xFA});
  c.ModoPagina = B({0x1B, 0x4C});
  c.FimModoPagina = B({0x0C});
  return c;
}

TBalcPosComandos Bematech() {
  TBalcPosComandos c = Epson();
  c.LigaNegrito = B({0x1B, 0x45});
  c.DesligaNegrito = B({0x1B, 0x46});
  c.LigaExpandido = B({0x1B, 0x57, 0x01});
  c.DesligaExpandido = B({0x1B, 0x57, 0x00});
  c.CorteTotal = B({0x1B, 0x77});
  c.CorteParcial = B({0x1B, 0x6D});
  c.AbreGaveta = B({0x1B, 0x76, 0x8C});
  return c;
}

TBalcPosComandos Daruma() {
  TBalcPosComandos c = Epson();
  c.LigaNegrito = B({0x1B, 0x45});
  c.DesligaNegrito = B({0x1B, 0x46});
  c.LigaExpandido = B({0x1B, 0x57, 0x01});
  c.DesligaExpandido = B({0x1B, 0x57, 0x00});
  c.CorteTotal = B({0x1B, 0x6D});
  return c;
}

TBalcPosComandos Star() {
  TBalcPosComandos c = Epson();
  c.LigaNegrito = B({0x1B, 0x45});
  c.DesligaNegrito = B({0x1B, 0x46});
  c.LigaExpandido = B({0x1B, 0x57, 0x01});
  c.DesligaExpandido = B({0x1B, 0x57, 0x00});
  c.AlinhadoEsquerda = B({0x1B, 0x1D, 0x61, 0x00});
  c.AlinhadoCentro = B({0x1B, 0x1D, 0x61, 0x01});
  c.AlinhadoDireita = B({0x1B, 0x1D, 0x61, 0x02});
  c.CorteTotal = B({0x1B, 0x64, 0x00});
  c.CorteParcial = B({0x1B, 0x64, 0x01});
  c.AbreGaveta = B({0x07});
  c.Avanco = TBalcPosDialeto::Star;
  c.Logo = TBalcPosDialeto::Star;
  c.QRCode = TBalcPosDialeto::Star;
  return c;
}

}  // namespace

const TBalcPosComandos& ComandosDoModelo(TBalcPosPrinterModelo modelo) {
  static const TBalcPosComandos epson = Epson();
  static const TBalcPosComandos bematech = Bematech();
  static const TBalcPosComandos daruma = Daruma();
  static const TBalcPosComandos star = Star();
  switch (modelo) {
    case TBalcPosPrinterModelo::ppEscBematech: return bematech;
    case TBalcPosPrinterModelo::ppEscDaruma: return daruma;
    case TBalcPosPrinterModelo::ppEscPosStar: return star;
    default: return epson;
  }
}

int NumeroPaginaCodigoEpson(int pagina) {
  switch (pagina) {
    case 437: return 0;
    case 850: return 2;
    case 860: return 3;
    case 852: return 18;
    case 1252: return 16;
    default: return -1;
  }
}

}  // namespace platform
