// nfe danfce: the DANFCe of an NFC-e as receipt-printer bytes (ESC/POS) or
// as a graphic PDF (80 mm roll or A4).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fiscal/print/escpos/danfce_escpos.h"
#include "platform/pos_printer.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/print_files.h"

namespace nfe_tool {

namespace {

// Answers 2, the exit code for wrong usage, so that a caller can print the text and leave in one
// return.
int Uso() {
  std::fprintf(stderr,
               "usage: nfe danfce IN.xml --escpos OUT.bin [--model N] [--columns N] [--codepage N]\n"
               "       nfe danfce IN.xml --pdf OUT.pdf --80mm|--a4\n"
               "  --model: 0 Bematech, 1 Daruma, 2 Diebold, 3 Vox, 4 Epson (default), 5 text,\n"
               "           6 Epson P2, 7 custom, 8 Star, 9 ZJiang, 10 GPrinter\n"
               "  --codepage: 0 none, 1 437, 2 850 (default), 3 852, 4 860, 5 UTF-8, 6 1252\n"
               "              (or the page number itself: 437, 850, 852, 860, 1252)\n");
  return 2;
}

// Accepts a whole decimal number from 0 to 100000 and leaves `valor` alone otherwise. For "48x"
// strtol stops at the x, so *fim is not the terminator and the text is refused. The empty text
// needs its own test, as it would otherwise read as 0. The upper limit also turns away strtol's
// overflow result and keeps the cast to int exact.
bool Numero(const std::string& texto, int& valor) {
  if (texto.empty()) return false;
  char* fim = nullptr;
  const long v = std::strtol(texto.c_str(), &fim, 10);
  if (*fim != '\0' || v < 0 || v > 100000) return false;
  valor = static_cast<int>(v);
  return true;
}

// Short codes and page numbers share one switch because they do not overlap: 2 and 850 both give
// pc850. An unlisted number leaves `pagina` as it was.
bool PaginaDeCodigo(int codigo, platform::TBalcPosPaginaCodigo& pagina) {
  using P = platform::TBalcPosPaginaCodigo;
  switch (codigo) {
    case 0: pagina = P::pcNone; return true;
    case 1: case 437: pagina = P::pc437; return true;
    case 2: case 850: pagina = P::pc850; return true;
    case 3: case 852: pagina = P::pc852; return true;
    case 4: case 860: pagina = P::pc860; return true;
    case 5: case 65001: pagina = P::pcUTF8; return true;
    case 6: case 1252: pagina = P::pc1252; return true;
    default: return false;
  }
}

int ImprimirEscPos(fiscal::TBalcNFeDocumentos& docs, int argc, char* const* argv) {
  platform::TBalcPosPrinter impressora;
  int modelo = 4, colunas = 48, pagina = 2;
  // The upper bound belongs with the cast to the printer model below: 10 is the last number the
  // usage text lists.
  if (!Numero(Opcao(argc, argv, "--model", "4"), modelo) || modelo > 10) {
    std::fprintf(stderr, "Modelo de impressora inválido: %s\n", Opcao(argc, argv, "--model").c_str());
    return 2;
  }
  if (!Numero(Opcao(argc, argv, "--columns", "48"), colunas) || colunas < 16 || colunas > 200) {
    std::fprintf(stderr, "Número de colunas inválido: %s\n", Opcao(argc, argv, "--columns").c_str());
    return 2;
  }
  if (!Numero(Opcao(argc, argv, "--codepage", "2"), pagina) ||
      !PaginaDeCodigo(pagina, impressora.PaginaDeCodigo)) {
    std::fprintf(stderr, "Página de código inválida: %s\n", Opcao(argc, argv, "--codepage").c_str());
    return 2;
  }
  impressora.Modelo = static_cast<platform::TBalcPosPrinterModelo>(modelo);
  impressora.ColunasFonteNormal = colunas;
  impressora.Porta = Opcao(argc, argv, "--escpos");

  fiscal::TBalcNFeDANFeESCPOS danfce;
  // The renderer holds the printer by address. The printer is declared first, so it is destroyed
  // after the renderer.
  danfce.PosPrinter = &impressora;
  danfce.SetBalcNFe(&docs);
  docs.Imprimir();
  // As after every DANFCe at the counter: the drawer opens after the cut.
  impressora.AbrirGaveta();
  // The printer is deactivated last, since the drawer command still has to go through it.
  impressora.Desativar();
  return 0;
}

}  // namespace

int RunDanfce(TCommandArgs args) {
  const int argc = static_cast<int>(args.size());
  char* const* argv = args.data();
  // The shortest valid call has three arguments: file, output option and its value. The test also
  // makes argv[0] below valid.
  if (argc < 3) return Uso();
  const bool escpos = TemOpcao(argc, argv, "--escpos");
  const bool pdf = TemOpcao(argc, argv, "--pdf");
  // Equal flags mean both outputs or neither. An option in last place has no value, so Opcao
  // answers an empty text and the call is refused, as with "IN.xml --80mm --escpos".
  if (escpos == pdf || (escpos && Opcao(argc, argv, "--escpos").empty()) ||
      (pdf && Opcao(argc, argv, "--pdf").empty()))
    return Uso();
  fiscal::TBalcNFeDocumentos docs;
  CarregarDocumento(docs, argv[0]);
  // Has to follow CarregarDocumento, which sets ModeloDF from the file's own model.
  docs.ModeloDF = 65;
  if (escpos) return ImprimirEscPos(docs, argc, argv);
  return ImprimirDanfcePdf(docs, argc, argv);
}

}  // namespace nfe_tool
