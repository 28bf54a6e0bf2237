// The A4 sale document: its payment memo, and the PDF read back as a
// reader sees it (pdftotext), rendered to a picture for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/emission/receipts/sale_document_report.h"
#include "platform/report/qt_report_engine.h"
#include "tests/app/emission/receipts/receipts_shop.h"
#include "tests/platform/report/pdf_tools.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;
using testing_support::TVendaTeste;

// Stores a small cash sale in the test shop, reads it back as sale 15 and checks its document at
// two levels. Two tests compare the payment memo line by line, with and without change. The last
// renders the PDF through a registered report engine, writes it to the build folder and searches
// the text pdftotext extracts. Venda must run before anything reads or updates the sale.
class SaleDocumentReportTest : public ReceiptsShopTest {
 protected:
  static TVendaTeste VendaDinheiro() {
    TVendaTeste v;
    v.produtos = 87.50;
    v.total = 87.50;
    v.obs = {"Entregar na portaria"};
    // The one item makes up the whole total: 5 x 17,50 = 87,50.
    v.itens = {{"Cafe torrado 500 g", 5, 17.50}};
    return v;
  }
};

TEST_F(SaleDocumentReportTest, CashPaymentShowsItsLineAndTheChange) {
  auto v = VendaDinheiro();
  v.pagamentos = {{"Dinheiro", 87.50, 100.00}};
  Venda(v);
  // Runs after Venda, since an update reaches only rows already stored. The change is then 100,00
  // - 87,50 = 12,50.
  Shared({"update cupom2 set valor = 87.5", {}});
  const auto venda = LerVendaRecibo(15);
  ASSERT_TRUE(venda);
  EXPECT_EQ(Memo_Pagamentos_Venda(*venda), (TLinhas{"Dinheiro                     100,00",
                                                    "             TROCO =          12,50"}));
}

TEST_F(SaleDocumentReportTest, PaymentsThatCoverTheirValueGiveNoChange) {
  auto v = VendaDinheiro();
  // 50,00 + 37,50 = 87,50, and the two amounts of each payment are equal, so no TROCO line
  // follows.
  v.pagamentos = {{"Dinheiro", 50, 50}, {"Pix", 37.50, 37.50}};
  Venda(v);
  const auto venda = LerVendaRecibo(15);
  ASSERT_TRUE(venda);
  EXPECT_EQ(Memo_Pagamentos_Venda(*venda), (TLinhas{"Dinheiro                      50,00",
                                                    "Pix                           37,50"}));
}

TEST_F(SaleDocumentReportTest, PdfReadsBackWithTheSaleItsItemsAndTheChange) {
  Empresa({});
  auto v = VendaDinheiro();
  v.pagamentos = {{"Dinheiro", 87.50, 100.00}};
  Venda(v);
  Shared({"update cupom2 set valor = 87.5", {}});
  auto motor = platform::report::CriarMotorRelatoriosQt();
  fiscal::RegistrarMotorRelatorios(motor.get());
  const std::string pdf = PDF_Recibo_Venda(15);
  // Registration took a raw pointer that motor still owns, so it is withdrawn before motor is
  // destroyed, and ahead of the assertion that may return early.
  fiscal::RegistrarMotorRelatorios(nullptr);
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  const auto pasta = std::filesystem::path(BALCORA_BINARY_DIR) / "test-pictures";
  std::filesystem::create_directories(pasta);
  const auto arquivo = pasta / "sale_document.pdf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // pdftotext opens it.
  std::ofstream(arquivo, std::ios::binary) << pdf;
  const std::string texto =
      balcora_test::Executar("pdftotext -layout " + balcora_test::Aspas(arquivo.string()) + " -");
  for (const char* esperado :
       {"Padaria Sol", "Número: 15", "Data: 05/03/2026", "Cliente: 7 Maria Souza",
        "Cafe torrado 500 g", "Descrição do Produto", "Total R$", "87,50", "Dinheiro", "100,00",
        "TROCO =", "12,50", "Entregar na portaria"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  balcora_test::Executar("pdftoppm -r 60 -png -singlefile " +
                         balcora_test::Aspas(arquivo.string()) + " " +
                         balcora_test::Aspas((pasta / "sale_document").string()));
}

}  // namespace
}  // namespace app
