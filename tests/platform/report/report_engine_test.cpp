// The Qt report engine, seen from outside: PDF information, real text,
// readable QR and Code 128 codes, page flow with repeated headers and page
// numbers, growing and split bands, and texts that never leave their box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/report/qt_report_engine.h"
#include "tests/platform/report/pdf_tools.h"

namespace fiscal {
namespace {

// Builds reports from bands and items, has the engine write them to a PDF and reads the result
// back with the tools in pdf_tools.h. Texto makes a text item, and the MotorQt fixture holds the
// engine and a temporary folder for each test. Gerar writes the reports it is given, in order,
// into one file, and the tests then look at its page count, size, text and codes.
TRLItem Texto(const std::string& t, double x, double y, double w, double h, double tamanho = 10) {
  TRLItem i;
  i.Texto = t;
  i.Esquerda = x;
  i.Topo = y;
  i.Largura = w;
  i.Altura = h;
  i.Fonte.Tamanho = tamanho;
  return i;
}

class MotorQt : public ::testing::Test {
 protected:
  void SetUp() override {
    motor = platform::report::CriarMotorRelatoriosQt();
    // The process number in the name keeps test programs running at the same time out of each
    // other's folder.
    dir = std::filesystem::temp_directory_path() / ("balcora_report_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The name is always r.pdf, so a second call in the same test replaces the first document:
  // finish checking one before making the next. The stream closes on return, which completes the
  // file before the outside tools open it. The reports are passed as pointers and must live
  // through the call.
  std::string Gerar(std::vector<TRLRelatorio*> rels, const TRLInfoPDF& info = {}) {
    const std::string arquivo = (dir / "r.pdf").string();
    std::ofstream out(arquivo, std::ios::binary);
    motor->GerarPDF(rels, info, out);
    return arquivo;
  }

  std::unique_ptr<TRLMotor> motor;
  std::filesystem::path dir;
};

TEST_F(MotorQt, DocumentInformationTextAndCodes) {
  TRLRelatorio r;
  r.Pagina.MargemEsquerda = r.Pagina.MargemSuperior = 10;
  TRLBanda b;
  b.Tipo = TRLTipoBanda::Titulo;
  b.Altura = 300;
  b.Adicionar(Texto("NOTA FISCAL ELETRÔNICA nº 000.001.234", 0, 0, 500, 20, 12));
  TRLItem barras;
  barras.Tipo = TRLTipoItem::CodigoBarras;
  barras.Dados = "43240311222333000181650010000012341123469128";
  barras.Esquerda = 0;
  barras.Topo = 40;
  barras.Largura = 400;
  barras.Altura = 50;
  b.Adicionar(barras);
  TRLItem qr;
  qr.Tipo = TRLTipoItem::QRCode;
  qr.Dados = "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=4324|2|1|1|ABC";
  qr.Esquerda = 0;
  qr.Topo = 120;
  qr.Largura = 150;
  qr.Altura = 150;
  b.Adicionar(qr);
  r.Adicionar(b);
  const std::string pdf = Gerar({&r}, {"DANFE - Nota fiscal nº 000.001.234", "Número:000.001.234",
                                        "Projeto Balcora (Componente NF-e)", "", ""});
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), "DANFE - Nota fiscal nº 000.001.234");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Keywords"), "Número:000.001.234");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Creator"), "Projeto Balcora (Componente NF-e)");
  const auto [largura, altura] = balcora_test::TamanhoPaginaMM(pdf);
  // The page size was left at its default, A4. The tolerance covers pdfinfo giving it in points:
  // 210 mm is 595.28.
  EXPECT_NEAR(largura, 210, 0.5);
  EXPECT_NEAR(altura, 297, 0.5);
  EXPECT_NE(balcora_test::TextoPdf(pdf).find("NOTA FISCAL ELETRÔNICA nº 000.001.234"), std::string::npos);
  auto codigos = balcora_test::CodigosPdf(pdf);
  // The order in which the codes are found on the page is not relied on; sorted, the digits come
  // before the address.
  std::sort(codigos.begin(), codigos.end());
  ASSERT_EQ(codigos.size(), 2u);
  EXPECT_EQ(codigos[0], "43240311222333000181650010000012341123469128");
  EXPECT_EQ(codigos[1], "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=4324|2|1|1|ABC");
}

TEST_F(MotorQt, PagesRepeatHeadersAndNumberThemselves) {
  TRLRelatorio r;
  TRLBanda cab;
  cab.Tipo = TRLTipoBanda::CabecalhoPagina;
  cab.Altura = 30;
  cab.Adicionar(Texto("CABEÇALHO fl. {pagina}/{paginas}", 0, 0, 400, 20));
  r.Adicionar(cab);
  TRLBanda rod;
  rod.Tipo = TRLTipoBanda::RodapePagina;
  rod.Altura = 20;
  rod.Adicionar(Texto("RODAPÉ DA PRIMEIRA", 0, 0, 400, 20));
  // Called with the page number, so the footer is shown on page 1 and hidden on page 2.
  rod.AntesDeImprimir = [](TRLBanda& b, int pagina) { b.Visivel = pagina == 1; };
  r.Adicionar(rod);
  for (int i = 1; i <= 100; ++i) {
    TRLBanda d;
    d.Altura = 25;
    d.Adicionar(Texto("ITEM " + std::to_string(i), 0, 0, 400, 20));
    r.Adicionar(d);
  }
  // The same report twice gives 6 pages, and page 4 reads 1/3: numbers and totals start again with
  // each report, not with each document.
  const std::string pdf = Gerar({&r, &r});
  const auto paginas = motor->Paginar({&r});
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(paginas[0], 3);
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Pages"), "6");
  EXPECT_NE(balcora_test::TextoPdf(pdf, 2).find("CABEÇALHO fl. 2/3"), std::string::npos);
  EXPECT_NE(balcora_test::TextoPdf(pdf, 4).find("CABEÇALHO fl. 1/3"), std::string::npos);
  EXPECT_NE(balcora_test::TextoPdf(pdf, 1).find("RODAPÉ DA PRIMEIRA"), std::string::npos);
  EXPECT_EQ(balcora_test::TextoPdf(pdf, 2).find("RODAPÉ"), std::string::npos);
  const std::string todos = balcora_test::TextoPdf(pdf);
  // The line end in the search matters: without it "ITEM 1" would also be found in "ITEM 10" and
  // "ITEM 100".
  for (int i : {1, 38, 39, 100}) EXPECT_NE(todos.find("ITEM " + std::to_string(i) + "\n"), std::string::npos) << i;
}

TEST_F(MotorQt, GrowingBandSplitsAcrossPagesAndRollsFitTheirContent) {
  TRLRelatorio r;
  TRLBanda memo;
  memo.Tipo = TRLTipoBanda::Sumario;
  memo.Altura = 40;
  memo.Dividir = true;
  std::string texto;
  for (int i = 1; i <= 150; ++i) texto += "LINHA " + std::to_string(i) + "\n";
  TRLItem m = Texto(texto, 5, 10, 300, 20);
  // The box is only 20 high for 150 lines. Cresce lets it and its band grow to the text, and
  // Dividir above lets the grown band run over several pages.
  m.QuebraLinha = m.Cresce = true;
  memo.Adicionar(m);
  TRLItem moldura;
  moldura.Tipo = TRLTipoItem::Caixa;
  moldura.Largura = 310;
  moldura.Altura = 40;
  // The frame starts at the band's first height of 40 and has to stretch along with it.
  moldura.Ancora = TRLAncora::Estica;
  memo.Adicionar(moldura);
  r.Adicionar(memo);
  const std::string pdf = Gerar({&r});
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Pages"), "3");
  const std::string todos = balcora_test::TextoPdf(pdf);
  for (int i : {1, 70, 71, 150}) EXPECT_NE(todos.find("LINHA " + std::to_string(i) + "\n"), std::string::npos) << i;

  TRLRelatorio rolo;
  rolo.Pagina.LarguraMM = 80;
  // A continuous page takes its height from the content, so what filled 3 pages before now fits
  // one.
  rolo.Pagina.Continua = true;
  rolo.Adicionar(memo);
  const std::string pdf_rolo = Gerar({&rolo});
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf_rolo, "Pages"), "1");
  const auto [largura, altura] = balcora_test::TamanhoPaginaMM(pdf_rolo);
  EXPECT_NEAR(largura, 80, 0.5);
  // Above 500 mm the page is clearly taller than A4's 297, so the height was not left at a fixed
  // value.
  EXPECT_GT(altura, 500);
}

}  // namespace
}  // namespace fiscal
