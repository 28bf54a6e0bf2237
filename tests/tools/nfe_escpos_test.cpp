// nfe danfce --escpos: golden Epson bytes, the QR payload, the cut and the
// drawer, other models and the harness's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fiscal/print/golden_files.h"
#include "tests/tools/run_tool.h"
#include "tests/support/temp_folder.h"

namespace {

// Ends with a slash, so a file name can be added to it directly.
const std::string kPrint = std::string(BALCORA_FIXTURES_DIR) + "/print/";

class NfeEscPos : public ::testing::Test {
 protected:
  // Prints one document and gives back the bytes written. Each call of a test uses the same
  // danfce.bin, which is harmless because the bytes are already in the returned string. What is in
  // extra goes at the end of the command line.
  std::string Imprimir(const std::string& xml, const std::string& extra = "") {
    const auto saida = (dir_ / "danfce.bin").string();
    const auto r = balcora_test::RunTool("nfe/nfe", "danfce " + xml + " --escpos " + saida + " " + extra);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return fiscal::teste::LerArquivo(saida);
  }

  const test_support::TempFolder temp_;
  // A reference into temp_, which is why temp_ is declared first: it must exist before dir_ is
  // bound and outlive it.
  const std::filesystem::path& dir_ = temp_.Path();
};

TEST_F(NfeEscPos, EpsonGoldenBytes) {
  fiscal::teste::CompararGolden("print/escpos/online_epson.bin", Imprimir(kPrint + "nfce_autorizada.xml"));
  fiscal::teste::CompararGolden("print/escpos/contingencia_epson.bin",
                                Imprimir(kPrint + "nfce_offline.xml"));
}

TEST_F(NfeEscPos, QrPayloadCutAndDrawer) {
  const std::string bytes = Imprimir(kPrint + "nfce_autorizada.xml");
  const std::string qr =
      "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=43240311222333000181650010000012341123469128"
      "|2|1|1|3A9F0C2B7D11E4A5B6C7D8E9F0A1B2C3D4E5F607";
  // The command that stores the QR data: its length byte counts the payload plus the three bytes
  // "1P0", here 140 + 3 = 143, and the high byte is 0. That holds up to 252 characters; a longer
  // payload needs the high byte. The lengths are given to std::string because a NUL would end the
  // literal early, and "\x00" is kept apart from "1P0" so that the 1 is not read as part of the
  // escape.
  const std::string loja = std::string("\x1D(k", 3) + static_cast<char>(qr.size() + 3) +
                           std::string("\x00" "1P0", 4);
  const auto p = bytes.find(loja);
  ASSERT_NE(p, std::string::npos);
  EXPECT_EQ(bytes.substr(p + loja.size(), qr.size()), qr);
  // The command that prints the stored symbol must follow the payload directly; with a wrong
  // length the printer would take it for data.
  EXPECT_EQ(bytes.substr(p + loja.size() + qr.size(), 8), std::string("\x1D(k\x03\x00" "1Q0", 8));
  // The last line, the cut, then the drawer.
  EXPECT_EQ(bytes.substr(bytes.size() - 9), std::string("\x0A\x1D\x56\x00\x1B\x70\x00\x32\xFA", 9));
}

TEST_F(NfeEscPos, OtherModelsColumnsAndCodePages) {
  const std::string bematech = Imprimir(kPrint + "nfce_autorizada.xml", "--model 0");
  // Model 0 ends the job with its own sequences, two bytes and then three after the line feed, in
  // place of the nine-byte ending above.
  EXPECT_EQ(bematech.substr(bematech.size() - 6), std::string("\x0A\x1B\x77\x1B\x76\x8C", 6));
  const std::string texto = Imprimir(kPrint + "nfce_autorizada.xml", "--model 5 --codepage 5");
  // Model 5 must give plain text: not one escape byte in the whole job.
  EXPECT_EQ(texto.find('\x1B'), std::string::npos);
  EXPECT_NE(texto.find("Cartão de Crédito"), std::string::npos);
  const std::string estreita = Imprimir(kPrint + "nfce_autorizada.xml", "--columns 32 --codepage 1252");
  // 1B 40 resets the printer and 1B 74 10 selects its table 16, Windows-1252, which has to come
  // before any accented text.
  EXPECT_EQ(estreita.substr(0, 5), std::string("\x1B\x40\x1B\x74\x10", 5));
  // The literal is split after E9 because the d that follows is a hexadecimal digit and would be
  // taken into the escape.
  EXPECT_NE(estreita.find("Cart\xE3o de Cr\xE9" "dito"), std::string::npos);
}

// Exit code 2 stands for wrong arguments, a model out of range or --escpos without its file, and 1
// for files that cannot be read or written.
TEST_F(NfeEscPos, Errors) {
  auto r = balcora_test::RunTool("nfe/nfe", "danfce " + kPrint + "nfce_autorizada.xml --escpos " +
                                                (dir_ / "x.bin").string() + " --model 11");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.out.find("Modelo de impressora inválido: 11"), std::string::npos) << r.out;
  r = balcora_test::RunTool("nfe/nfe", "danfce /nonexistent/nfce.xml --escpos " + (dir_ / "x.bin").string());
  EXPECT_EQ(r.exit_code, 1);
  r = balcora_test::RunTool("nfe/nfe", "danfce " + kPrint + "nfce_autorizada.xml --escpos");
  EXPECT_EQ(r.exit_code, 2);
  r = balcora_test::RunTool("nfe/nfe", "danfce " + kPrint + "nfce_autorizada.xml --escpos " +
                                           "/nonexistent/folder/x.bin");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("/nonexistent/folder/x.bin"), std::string::npos) << r.out;
}

}  // namespace
