// The receipt printer: Epson's byte table, the other models' differences,
// the text and custom models, code pages, page mode and bitmaps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/balc_exception.h"
#include "platform/pos_code_pages.h"
#include "platform/pos_printer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

// Feeds tagged text to TBalcPosPrinter and compares the bytes that come out. Most tests only
// translate, through TraduzirTags; the job tests also activate the printer with a file as its
// port, deactivate it and read the file back. B writes expected bytes as numbers, and Hex turns
// both sides into readable text for the failure message. Epson is the reference: the model tests
// list what differs and hold the rest to Epson's output.
std::string B(std::initializer_list<int> bytes) {
  std::string r;
  for (int b : bytes) r += static_cast<char>(b);
  return r;
}

// The loop variable is unsigned on purpose: where char is signed, 0xC6 would reach the format as a
// negative int and print as FFFFFFC6. The buffer fits two digits, the blank and the terminator.
std::string Hex(const std::string& s) {
  std::string r;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof(buf), "%02X ", c);
    r += buf;
  }
  return r;
}

// A new printer for each call keeps an open font or a changed setting from leaking into the next
// case. The defaults therefore show in the expected bytes: code page 850 after </zera>, and no
// line feed before </corte>.
std::string Traduz(TBalcPosPrinterModelo modelo, const std::string& texto) {
  TBalcPosPrinter p;
  p.Modelo = modelo;
  return p.TraduzirTags(texto);
}

TEST(PosPrinterEpson, EveryTagGivesItsBytes) {
  const auto E = TBalcPosPrinterModelo::ppEscPosEpson;
  struct Caso {
    const char* tag;
    std::string bytes;
  };
  // </fn> is the closing of condensed, bold and expanded in that order, so its bytes are those of
  // </c>, </n> and </e> joined. In the EAN-13 cases 0x0C is the number of digits that follow, 12
  // even when 13 were given.
  const std::vector<Caso> casos = {
      {"<n>", B({0x1B, 0x45, 0x01})},
      {"</n>", B({0x1B, 0x45, 0x00})},
      {"<e>", B({0x1D, 0x21, 0x10})},
      {"</e>", B({0x1D, 0x21, 0x00})},
      {"<c>", B({0x1B, 0x4D, 0x01})},
      {"</c>", B({0x1B, 0x4D, 0x00})},
      {"</ce>", B({0x1B, 0x61, 0x01})},
      {"</ae>", B({0x1B, 0x61, 0x00})},
      {"</fn>", B({0x1B, 0x4D, 0x00, 0x1B, 0x45, 0x00, 0x1D, 0x21, 0x00})},
      {"</zera>", B({0x1B, 0x40, 0x1B, 0x74, 0x02})},
      {"</lf>", B({0x0A})},
      {"</corte_total>", B({0x1D, 0x56, 0x00})},
      {"</corte_parcial>", B({0x1D, 0x56, 0x01})},
      {"</corte>", B({0x1D, 0x56, 0x00})},
      {"</abre_gaveta>", B({0x1B, 0x70, 0x00, 0x32, 0xFA})},
      {"</logo>", B({0x1C, 0x70, 0x01, 0x00})},
      {"<mp>", B({0x1B, 0x4C})},
      {"</mp>", B({0x0C})},
      {"<ean13>789100031550</ean13>",
       B({0x1D, 0x48, 0x00, 0x1D, 0x6B, 0x43, 0x0C}) + "789100031550"},
      // 13 figures: the printer adds the check digit to the first 12.
      {"<ean13>7891000315507</ean13>",
       B({0x1D, 0x48, 0x00, 0x1D, 0x6B, 0x43, 0x0C}) + "789100031550"},
  };
  for (const auto& c : casos) EXPECT_EQ(Hex(Traduz(E, c.tag)), Hex(c.bytes)) << c.tag;
}

TEST(PosPrinterEpson, InitialisationSelectsTheCodePage) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  // The last byte is the printer's own number for the page, not the page's name: 850 is sent as 2
  // and 1252 as 16. With pcUTF8 or pcNone only the reset is sent and no table is chosen.
  const std::vector<std::pair<TBalcPosPaginaCodigo, std::string>> casos = {
      {TBalcPosPaginaCodigo::pc437, B({0x1B, 0x40, 0x1B, 0x74, 0})},
      {TBalcPosPaginaCodigo::pc850, B({0x1B, 0x40, 0x1B, 0x74, 2})},
      {TBalcPosPaginaCodigo::pc860, B({0x1B, 0x40, 0x1B, 0x74, 3})},
      {TBalcPosPaginaCodigo::pc852, B({0x1B, 0x40, 0x1B, 0x74, 18})},
      {TBalcPosPaginaCodigo::pc1252, B({0x1B, 0x40, 0x1B, 0x74, 16})},
      {TBalcPosPaginaCodigo::pcUTF8, B({0x1B, 0x40})},
      {TBalcPosPaginaCodigo::pcNone, B({0x1B, 0x40})},
  };
  // One printer serves all the cases, so Inicializacao has to read PaginaDeCodigo afresh on each
  // call.
  for (const auto& [pagina, bytes] : casos) {
    p.PaginaDeCodigo = pagina;
    EXPECT_EQ(Hex(p.Inicializacao()), Hex(bytes));
  }
}

TEST(PosPrinterEpson, QrCodeCarriesItsDataUnchanged) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  p.PaginaDeCodigo = TBalcPosPaginaCodigo::pc850;
  // The ç is two bytes in UTF-8 and must stay so although the page is 850: QR data skips the
  // conversion that plain text goes through. The bars and the ampersand must pass untouched too.
  const std::string dados = "https://x.br/q?p=4324|2|1|1|ABC&ç";
  const std::string r = p.TraduzirTags(
      "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error>"
      "<qrcode_largura>4</qrcode_largura><qrcode>" + dados + "</qrcode>");
  // The length field also counts the three bytes 0x31 0x50 0x30 before the data. Here 34 bytes of
  // data give 37, sent low byte first as 0x25 0x00.
  const int n = static_cast<int>(dados.size()) + 3;
  // The order is model, module width, error level, store, print; the symbol can only be printed
  // after its data is stored. Model 2 and level 0 travel as the digits 0x32 and 0x30, while width
  // 4 travels as the plain number 4.
  const std::string esperado =
      B({0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00}) +
      B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x04}) +
      B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x30}) +
      B({0x1D, 0x28, 0x6B, n & 0xFF, n >> 8, 0x31, 0x50, 0x30}) + dados +
      B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
  EXPECT_EQ(Hex(r), Hex(esperado));
}

TEST(PosPrinterEpson, FeedAndCutFollowTheSettings) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  p.LinhasEntreCupons = 5;
  EXPECT_EQ(Hex(p.TraduzirTags("</pular_linhas>")), Hex(B({0x1B, 0x64, 5})));
  // The feed goes out before the cut, and CortaParcial changes only the last byte of the cut
  // command.
  EXPECT_EQ(Hex(p.TraduzirTags("</corte>")), Hex(B({0x1B, 0x64, 5, 0x1D, 0x56, 0x00})));
  p.CortaParcial = true;
  EXPECT_EQ(Hex(p.TraduzirTags("</corte>")), Hex(B({0x1B, 0x64, 5, 0x1D, 0x56, 0x01})));
}

TEST(PosPrinterEpson, PageModeRegionIsAnArea) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  // The third argument is the height and the fourth the width, but the command wants the width
  // first. So 270, 0, 300, 325 becomes 0E 01, 00 00, 45 01, 2C 01, each number low byte first:
  // 0x010E is 270, 0x0145 is 325 and 0x012C is 300.
  const std::string regiao = p.ConfigurarRegiaoModoPagina(270, 0, 300, 325, 0);
  EXPECT_EQ(Hex(p.TraduzirTags("<mp>" + regiao + "A</mp>")),
            Hex(B({0x1B, 0x4C, 0x1B, 0x57, 0x0E, 0x01, 0, 0, 0x45, 0x01, 0x2C, 0x01, 'A', 0x0C})));
}

TEST(PosPrinterEpson, SingleLineFollowsTheCurrentFont) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  p.ColunasFonteNormal = 42;
  EXPECT_EQ(p.TraduzirTags("</linha_simples>"), std::string(42, '-'));
  // With no condensed width set, it follows from the normal one: 42 columns give 56, a third more.
  // A width set by hand, as the 48 below, replaces that.
  EXPECT_EQ(p.TraduzirTags("<c></linha_simples>"), B({0x1B, 0x4D, 1}) + std::string(56, '-'));
  p.SetColunasFonteCondensada(48);
  EXPECT_EQ(p.TraduzirTags("<c></linha_dupla>"), B({0x1B, 0x4D, 1}) + std::string(48, '='));
}

TEST(PosPrinterEpson, TextIsConvertedAndLineEndsAreLineFeeds) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  p.PaginaDeCodigo = TBalcPosPaginaCodigo::pc850;
  // The pair \r\n becomes a single 0x0A, and a tag the printer doesn't know, such as <x>, is
  // printed as ordinary text.
  EXPECT_EQ(Hex(p.TraduzirTags("Ação\r\nÉ<x>")), Hex(B({'A', 0x87, 0xC6, 'o', 0x0A, 0x90, '<', 'x', '>'})));
  p.PaginaDeCodigo = TBalcPosPaginaCodigo::pcUTF8;
  EXPECT_EQ(p.TraduzirTags("Ação"), "Ação");
  // Without a code page, accented letters fall back to their plain ones instead of being sent as
  // bytes the printer could show as something else.
  p.PaginaDeCodigo = TBalcPosPaginaCodigo::pcNone;
  EXPECT_EQ(p.TraduzirTags("Ação"), "Acao");
}

// Each model against Epson: only the commands its maker documents
// differently change.
TEST(PosPrinterModels, DifferencesFromEpson) {
  using M = TBalcPosPrinterModelo;
  struct Caso {
    M modelo;
    const char* tag;
    std::string bytes;
  };
  // This table is used twice: for the expected bytes, and below as the list of exceptions to the
  // comparison with Epson. A command that is made to differ for a model has to be entered here, or
  // the second loop fails for it.
  const std::vector<Caso> diferencas = {
      {M::ppEscBematech, "<n>", B({0x1B, 0x45})},
      {M::ppEscBematech, "</n>", B({0x1B, 0x46})},
      {M::ppEscBematech, "<e>", B({0x1B, 0x57, 0x01})},
      {M::ppEscBematech, "</e>", B({0x1B, 0x57, 0x00})},
      {M::ppEscBematech, "</corte_total>", B({0x1B, 0x77})},
      {M::ppEscBematech, "</corte_parcial>", B({0x1B, 0x6D})},
      {M::ppEscBematech, "</abre_gaveta>", B({0x1B, 0x76, 0x8C})},
      {M::ppEscBematech, "</fn>", B({0x1B, 0x4D, 0x00, 0x1B, 0x46, 0x1B, 0x57, 0x00})},
      {M::ppEscDaruma, "<n>", B({0x1B, 0x45})},
      {M::ppEscDaruma, "</n>", B({0x1B, 0x46})},
      {M::ppEscDaruma, "<e>", B({0x1B, 0x57, 0x01})},
      {M::ppEscDaruma, "</e>", B({0x1B, 0x57, 0x00})},
      {M::ppEscDaruma, "</corte_total>", B({0x1B, 0x6D})},
      {M::ppEscPosStar, "<n>", B({0x1B, 0x45})},
      {M::ppEscPosStar, "</n>", B({0x1B, 0x46})},
      {M::ppEscPosStar, "<e>", B({0x1B, 0x57, 0x01})},
      {M::ppEscPosStar, "</e>", B({0x1B, 0x57, 0x00})},
      {M::ppEscPosStar, "</ce>", B({0x1B, 0x1D, 0x61, 0x01})},
      {M::ppEscPosStar, "</ae>", B({0x1B, 0x1D, 0x61, 0x00})},
      {M::ppEscPosStar, "</corte_total>", B({0x1B, 0x64, 0x00})},
      {M::ppEscPosStar, "</corte_parcial>", B({0x1B, 0x64, 0x01})},
      {M::ppEscPosStar, "</abre_gaveta>", B({0x07})},
      {M::ppEscPosStar, "</logo>", B({0x1B, 0x1C, 0x70, 0x01, 0x00})},
      {M::ppEscPosStar, "<qrcode>AB</qrcode>",
       B({0x1B, 0x1D, 0x79, 0x53, 0x30, 2, 0x1B, 0x1D, 0x79, 0x53, 0x31, 0, 0x1B, 0x1D, 0x79, 0x53,
          0x32, 4, 0x1B, 0x1D, 0x79, 0x44, 0x31, 0, 2, 0}) +
           "AB" + B({0x1B, 0x1D, 0x79, 0x50})},
  };
  for (const auto& c : diferencas)
    EXPECT_EQ(Hex(Traduz(c.modelo, c.tag)), Hex(c.bytes))
        << "model " << static_cast<int>(c.modelo) << " " << c.tag;

  // Everything else is Epson's, for every model.
  const std::vector<std::string> tags = {
      "<n>", "</n>", "<e>", "</e>", "<c>", "</c>", "</ce>", "</ae>", "</corte_total>",
      "</corte_parcial>", "</abre_gaveta>", "</logo>", "<mp>", "</mp>", "</zera>",
      "<ean13>789100031550</ean13>", "<qrcode>AB</qrcode>"};
  for (M modelo : {M::ppEscBematech, M::ppEscDaruma, M::ppEscDiebold, M::ppEscVox, M::ppEscEpsonP2,
                   M::ppEscPosStar, M::ppEscZJiang, M::ppEscGPrinter}) {
    for (const auto& tag : tags) {
      bool difere = false;
      // The pair of model and tag decides, so a tag listed for one model is still compared with
      // Epson for the others. Models without entries, such as ppEscDiebold, are compared on the
      // whole tag list.
      for (const auto& c : diferencas) difere = difere || (c.modelo == modelo && tag == c.tag);
      if (!difere) {
        EXPECT_EQ(Hex(Traduz(modelo, tag)), Hex(Traduz(M::ppEscPosEpson, tag)))
            << "model " << static_cast<int>(modelo) << " " << tag;
      }
    }
  }
}

TEST(PosPrinterModels, TextModelDropsEveryTag) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppTexto;
  p.PaginaDeCodigo = TBalcPosPaginaCodigo::pcUTF8;
  // What stands inside a tag is treated by its kind: the 4 of qrcode_largura is a setting and
  // vanishes with its tag, while the data of qrcode remains as text.
  EXPECT_EQ(p.TraduzirTags("</zera></ce><n>Total</n> 1,00</corte></abre_gaveta>"
                           "<qrcode_largura>4</qrcode_largura><qrcode>URL</qrcode>"),
            "Total 1,00URL");
  EXPECT_EQ(p.Inicializacao(), "");
  // The exact count makes this fail when a tag joins or leaves the reported list, so the number
  // must be updated along with it.
  EXPECT_EQ(p.TagsNaoSuportadas().size(), 30u);
}

TEST(PosPrinterModels, CustomModelSendsTheWorkstationSequences) {
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppCustomPos;
  p.ComandosCustom.Inicializar = B({27, 64});
  p.ComandosCustom.LigaNegrito = B({27, 69, 1});
  p.ComandosCustom.DesligaNegrito = B({27, 69, 0});
  p.ComandosCustom.Guilhotina = B({29, 86, 66, 0});
  p.ComandosCustom.Barras = B({29, 107, 2});
  p.PaginaDeCodigo = TBalcPosPaginaCodigo::pcUTF8;
  // Tags whose sequence was left unset, here </ce> and <e>, send nothing, but their text still
  // prints. The barcode sends the Barras prefix and then all 13 digits; unlike for Epson, the
  // check digit is not dropped.
  EXPECT_EQ(Hex(p.TraduzirTags("</zera></ce><n>A</n><e>B</e></corte><ean13>7891000315507</ean13>")),
            Hex(B({27, 64, 27, 69, 1, 'A', 27, 69, 0, 'B', 29, 86, 66, 0, 29, 107, 2}) +
                "7891000315507"));
  // Only tags without a sequence are reported: <e> has none, while <n> has LigaNegrito.
  const auto nao = p.TagsNaoSuportadas();
  EXPECT_NE(std::find(nao.begin(), nao.end(), "<e>"), nao.end());
  EXPECT_NE(std::find(nao.begin(), nao.end(), "<mp>"), nao.end());
  EXPECT_EQ(std::find(nao.begin(), nao.end(), "<n>"), nao.end());
}

TEST(PosPrinterJob, PrintsTheBufferToThePortAndEmptiesIt) {
  const test_support::TempFolder temp;
  const auto arquivo = temp / "printer.bin";
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  p.Porta = arquivo.string();
  p.Buffer = {"<n>A</n>", "B"};
  // The printer is not active yet, so the job is refused. The buffer is emptied all the same,
  // which is why it is filled again after Ativar.
  EXPECT_THROW(p.Imprimir(), EBalcException);
  EXPECT_TRUE(p.Buffer.empty());

  test_support::WriteFileText(arquivo, "old job");
  p.Ativar();
  p.Buffer = {"<n>A</n>", "B"};
  // The last argument is the number of copies. The initialisation goes out once, before the first
  // copy, and the copies follow with nothing between them.
  p.Imprimir("", false, true, true, 2);
  p.AbrirGaveta();
  // Deactivated before the file is read, so that the whole job is looked at.
  p.Desativar();
  const std::string bytes = test_support::ReadFileText(arquivo);
  const std::string copia = B({0x1B, 0x45, 1, 'A', 0x1B, 0x45, 0, 0x0A, 'B'});
  EXPECT_EQ(Hex(bytes), Hex(B({0x1B, 0x40, 0x1B, 0x74, 2}) + copia + copia +
                            B({0x1B, 0x70, 0x00, 0x32, 0xFA})));
  // The text is kept with its tags and as a single copy, whatever number was printed.
  EXPECT_EQ(p.UltimoTexto(), "<n>A</n>\nB");
}

TEST(PosPrinterJob, LinesPrintOneByOneWithoutInitialisation) {
  const test_support::TempFolder temp;
  const auto arquivo = temp / "cupom.txt";
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  p.Porta = arquivo.string();
  EXPECT_THROW(p.ImprimirLinha("A"), EBalcException);  // not active
  test_support::WriteFileText(arquivo, "old job");
  p.Ativar();  // the port file starts afresh
  // The trailing \r is dropped and one line feed added, so this line ends in a single 0x0A; the
  // empty line after it is just that line feed.
  p.ImprimirLinha("<n>Pão</n>\r");
  p.ImprimirLinha("");
  // Raw command bytes inside a line pass through unchanged.
  p.ImprimirLinha("\x1B@raw");
  p.CortarPapel();
  p.Desativar();
  EXPECT_EQ(Hex(test_support::ReadFileText(arquivo)),
            Hex(B({0x1B, 0x45, 1,    'P', 0xC6, 'o', 0x1B, 0x45, 0,    0x0A,
                   0x0A, 0x1B, 0x40, 'r', 'a',  'w', 0x0A, 0x1D, 0x56, 0x00})));
}

TEST(PosPrinterJob, BitmapFilesPrintAsRasterImages) {
  // A 10 x 2 bitmap, 24 bits: the first row black from x = 0 to 8, the
  // second white.
  const test_support::TempFolder temp;
  const auto arquivo = temp / "logo.bmp";
  {
    const int largura = 10, altura = 2, linha = 32;  // 30 bytes padded to 32
    std::string d = "BM";
    // BMP numbers are stored low byte first, so the file size 54 + 32 * 2 = 118 is written as 76
    // 00 00 00.
    auto u32 = [&d](unsigned v) {
      for (int i = 0; i < 4; ++i) d += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&d](unsigned v) {
      d += static_cast<char>(v & 0xFF);
      d += static_cast<char>(v >> 8);
    };
    u32(54 + linha * altura); u32(0); u32(54); u32(40); u32(largura); u32(altura);
    u16(1); u16(24); u32(0); u32(linha * altura); u32(2835); u32(2835); u32(0); u32(0);
    // Bottom row first: white, then the black row.
    d += std::string(30, '\xFF') + std::string(2, '\0');
    // Nine black pixels of three bytes, one white pixel, then two bytes of padding. Written last,
    // this is the top row, because a BMP with a positive height is stored from the bottom up.
    d += std::string(27, '\0') + std::string(3, '\xFF') + std::string(2, '\0');
    std::ofstream(arquivo, std::ios::binary) << d;
  }
  TBalcPosPrinter p;
  p.Modelo = TBalcPosPrinterModelo::ppEscPosEpson;
  EXPECT_TRUE(p.ValidaLogoBmp(arquivo.string()));
  EXPECT_FALSE(p.ValidaLogoBmp("/nonexistent/logo.bmp"));
  // Ten dots need 2 bytes a row. The nine black dots set the first nine bits, FF 80, and this row
  // must come first in the output although it is last in the file.
  EXPECT_EQ(Hex(p.TraduzirTags("<bmp>" + arquivo.string() + "</bmp>")),
            Hex(B({0x1D, 0x76, 0x30, 0x00, 2, 0, 2, 0, 0xFF, 0x80, 0x00, 0x00})));
}

TEST(PosPrinterHeights, TextAndQrCode) {
  TBalcPosPrinter p;
  // Ten lines give 300, so a line counts 30 until EspacoEntreLinhas is set.
  EXPECT_EQ(p.CalcularAlturaTexto(10), 300);
  p.EspacoEntreLinhas = 50;
  EXPECT_EQ(p.CalcularAlturaTexto(3), 150);
  // 25 characters fit version 2 (25 modules) at level M; module width 4.
  EXPECT_EQ(p.CalcularAlturaQRCodeAlfaNumM(std::string(20, 'a')), 100);
}

TEST(PosCodePages, TablesAgreeWithThePublishedPages) {
  EXPECT_EQ(CodificarPaginaCodigo("çÇãõéÉ", 850), B({0x87, 0x80, 0xC6, 0xE4, 0x82, 0x90}));
  EXPECT_EQ(CodificarPaginaCodigo("çãõ", 860), B({0x87, 0x84, 0x94}));
  EXPECT_EQ(CodificarPaginaCodigo("çé€", 1252), B({0xE7, 0xE9, 0x80}));
  // A letter missing from the page is replaced by its unaccented form; a character with no such
  // form, like the arrow below, becomes a question mark.
  EXPECT_EQ(CodificarPaginaCodigo("ãç", 437), B({'a', 0x87}));  // 437 has no ã
  EXPECT_EQ(CodificarPaginaCodigo("ę", 852), B({0xA9}));
  EXPECT_EQ(CodificarPaginaCodigo("→", 850), "?");
}

}  // namespace
}  // namespace platform
