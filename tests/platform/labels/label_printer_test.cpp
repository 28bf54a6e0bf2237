// The label-printer component's command languages: one label (a text, a
// Code 128 barcode, a box, a line and a QR code, two copies) written by
// each, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/balc_exception.h"
#include "platform/labels/label_printer.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

// Builds labels through the public calls of TBalcEtiquetadora and compares the command text that
// comes back. Etiqueta sets the properties first, then runs Ativar, IniciarEtiqueta, the drawing
// calls and FinalizarEtiqueta, in that order. The first test repeats this for a table of models,
// and the others check unit conversion, the copy sent to the port and the refusal without a model.
struct TCasoLinguagem {
  TEtqModelo modelo;
  const char* nome;
  std::string bytes;
};

// Positions are passed row first, then column: the text at 20, 30 becomes A30,20 in EPL and
// ^FO30,20 in ZPL. The first argument of FinalizarEtiqueta is the number of copies, seen as P2,
// ^PQ2 and Q0002.
std::string Etiqueta(TEtqModelo modelo, const std::string& porta = {}) {
  TBalcEtiquetadora e;
  e.Modelo = modelo;
  e.Unidade = TEtqUnidade::Pontos;
  e.Temperatura = 10;
  e.Porta = porta;
  e.Ativar();
  e.IniciarEtiqueta();
  e.ImprimirTexto(TEtqOrientacao::Normal, "2", 1, 1, 20, 30, "CAFE", 0, false);
  e.ImprimirBarras(TEtqOrientacao::Normal, TEtqBarras::Code128, 0, 2, 60, 30, "789", 50, true);
  e.ImprimirCaixa(0, 0, 400, 200, 3, 3);
  e.ImprimirLinha(100, 10, 300, 2);
  e.ImprimirQRCode(120, 300, "https://x", 4, 1, 2);
  e.FinalizarEtiqueta(2, 0);
  return e.Comandos();
}

TEST(LabelLanguagesTest, EachLanguageWritesTheLabel) {
  const std::string epl =
      "\nN\nD10\nR0,0\n"
      "A30,20,0,2,1,1,N,\"CAFE\"\n"
      "B30,60,0,1,2,6,50,B,\"789\"\n"
      "X0,0,3,400,200\n"
      "LO10,100,300,2\n"
      "b300,120,Q,m2,s4,eM,\"https://x\"\n"
      "P2\n";
  const std::string zpl =
      "^XA\n^LH0,0\n~SD10\n"
      "^FO30,20^A2N,10,10^FDCAFE^FS\n"
      "^FO30,60^BY2,3^BCN,50,Y,N,N^FD789^FS\n"
      "^FO0,0^GB400,200,3^FS\n"
      "^FO10,100^GB300,2,2^FS\n"
      "^FO300,120^BQN,2,4^FDMA,https://x^FS\n"
      "^PQ2\n^XZ\n";
  // PPLB and EPL2 share one expected text, and so do ZPLII and EscLabel, so a change to either
  // language must hold for both models.
  const std::vector<TCasoLinguagem> casos = {
      {TEtqModelo::PPLA, "PPLA",
       "\x02Q\r\n\x02n\r\n\x02L\r\nH10\r\nD11\r\n"
       "121100000200030CAFE\r\n"
       "1E6205000600030789\r\n"
       "1X1100000000000B04000200003003\r\n"
       "1X1100001000010L0300002\r\n"
       "Q0002\r\nE\r\n"},
      {TEtqModelo::PPLB, "PPLB", epl},
      {TEtqModelo::EPL2, "EPL2", epl},
      {TEtqModelo::ZPLII, "ZPL II", zpl},
      {TEtqModelo::EscLabel, "ESC/Label", zpl},
      {TEtqModelo::TSPL, "TSPL",
       "DENSITY 10\r\nREFERENCE 0,0\r\nCLS\r\n"
       "TEXT 30,20,\"2\",0,1,1,\"CAFE\"\r\n"
       "BARCODE 30,60,\"128\",50,1,0,2,6,\"789\"\r\n"
       "BOX 0,0,400,200,3\r\n"
       "BAR 10,100,300,2\r\n"
       "QRCODE 300,120,M,4,A,0,\"https://x\"\r\n"
       "PRINT 1,2\r\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(Etiqueta(caso.modelo), caso.bytes);
  }
}

TEST(LabelLanguagesTest, MillimetresBecomeDotsByTheResolution) {
  TBalcEtiquetadora e;
  e.Modelo = TEtqModelo::ZPLII;
  e.Unidade = TEtqUnidade::Milimetros;
  e.DPI = TEtqDPI::dpi300;
  e.Ativar();
  e.IniciarEtiqueta();
  e.ImprimirLinha(10, 5, 50, 1);  // 300 dpi: 11.81 dots a millimetre
  // Values are rounded, not cut: 5 mm gives 59.06 and so 59, 50 mm gives 590.55 and so 591, and 1
  // mm gives 11.81 and so 12.
  EXPECT_NE(e.Comandos().find("^FO59,118^GB591,12,12^FS\n"), std::string::npos) << e.Comandos();
}

TEST(LabelLanguagesTest, PortGetsTheLabelAndNoModelIsRefused) {
  test_support::TempFolder pasta;
  const std::string porta = (pasta / "etq.txt").string();
  // The printer is local to Etiqueta, so it is already destroyed when the file is opened for
  // reading.
  const std::string bytes = Etiqueta(TEtqModelo::TSPL, porta);
  std::ifstream in(porta, std::ios::binary);
  std::stringstream lido;
  lido << in.rdbuf();
  EXPECT_EQ(lido.str(), bytes);
  TBalcEtiquetadora e;
  EXPECT_THROW(e.Ativar(), EBalcException);
  EXPECT_THROW(e.IniciarEtiqueta(), EBalcException);
}

}  // namespace
}  // namespace platform
