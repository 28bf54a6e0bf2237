// The shift summary: its three memos with their heads, and the PDF read
// back with pdftotext (and rendered to a picture for a look).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/emission/receipts/shift_summary_report.h"
#include "platform/balc_exception.h"
#include "platform/report/qt_report_engine.h"
#include "tests/app/emission/receipts/receipts_shop.h"
#include "tests/platform/report/pdf_tools.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;

// Fills shift 3 with a few cash and PIX movements and checks how the summary groups them. One test
// compares the three memos: by payment form, by operation, and by both together. Another renders
// the PDF with a registered engine and searches its extracted text for heads and totals. The last
// asks for a shift that is not stored and expects an exception.
class ShiftSummaryReportTest : public ReceiptsShopTest {
 protected:
  // The base set-up comes first, and the rows of pdv and pdv1 are then replaced, so that the sums
  // depend on the movements below alone.
  void SetUp() override {
    ReceiptsShopTest::SetUp();
    Shared({"delete from pdv", {}});
    Shared({"delete from pdv1", {}});
    Shared(
        {"insert into pdv (numero, data_abertura, hora_abertura, total, nome_do_computador) values "
         "(3, :d, "
         "'08:00:00', 130, 'CAIXA01')",
         {{"d", TDataSQL{platform::EncodeDate(2026, 3, 2)}}}});
    // Adds one movement to a shift, with money in and money out in separate columns. Type 0 is
    // reported as VENDA and type 3 as SANGRIA.
    const auto mov = [](const char* forma, double entrada, double saida, int tipo, int turno) {
      Shared(
          {"insert into pdv1 (numero, forma_pagamernto, valor_entrada, valor_saida, "
           "tipo_lancamento, "
           "cupom_numero) values (:turno, :forma, :e, :s, :tipo, 15)",
           {{"turno", static_cast<std::int64_t>(turno)},
            {"forma", std::string(forma)},
            {"e", entrada},
            {"s", saida},
            {"tipo", static_cast<std::int64_t>(tipo)}}});
    };
    // Shift 3 takes in 100 + 50 and pays out 20, which gives the 130 stored as its total. The 999
    // of shift 4 would show at once in any sum that ignored the shift number.
    mov("DINHEIRO", 100, 0, 0, 3);
    mov("DINHEIRO", 0, 20, 3, 3);
    mov("PIX", 50, 0, 0, 3);
    mov("PIX", 999, 0, 0, 4);  // another shift
  }
};

TEST_F(ShiftSummaryReportTest, MemosGroupTheShiftsMovements) {
  const TMemosResumoTurno m = Memos_Resumo_Turno(3);
  // Money out is deducted within each form: cash is 100 - 20 = 80,00.
  EXPECT_EQ(m.formas,
            (TLinhas{"    Forma / Moeda       Valor R$   ",
                     "==================== ==============", "DINHEIRO                      80,00",
                     "PIX                           50,00"}));
  // Grouped by operation across the forms: the sales are 100 + 50 = 150,00, and the withdrawal
  // appears as a negative amount.
  EXPECT_EQ(m.operacoes,
            (TLinhas{"  Tipo de operação      Valor R$   ",
                     "==================== ==============", "VENDA                        150,00",
                     "SANGRIA                      -20,00"}));
  // Two heading lines and three groups: sales in cash, sales by PIX and the cash withdrawal. Money
  // in and out are not netted here, so the cash sale keeps its full 100,00.
  ASSERT_EQ(m.resumo_formas_operacoes.size(), 5u);
  EXPECT_EQ(m.resumo_formas_operacoes[0],
            "  Tipo de operação      Forma / Moeda       Entrada R$      Saída R$   ");
  EXPECT_EQ(m.resumo_formas_operacoes[2],
            "VENDA                DINHEIRO                     100,00           0,00");
}

TEST_F(ShiftSummaryReportTest, PdfReadsBackWithItsHeadsAndMemos) {
  Empresa({});
  auto motor = platform::report::CriarMotorRelatoriosQt();
  fiscal::RegistrarMotorRelatorios(motor.get());
  const std::string pdf = PDF_Resumo_Turno(3, Operador);
  // Withdrawn while motor still owns the engine, so no pointer to a destroyed engine stays
  // registered for later tests.
  fiscal::RegistrarMotorRelatorios(nullptr);
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  const auto pasta = std::filesystem::path(BALCORA_BINARY_DIR) / "test-pictures";
  std::filesystem::create_directories(pasta);
  const auto arquivo = pasta / "shift_summary.pdf";
  std::ofstream(arquivo, std::ios::binary) << pdf;
  const std::string texto =
      balcora_test::Executar("pdftotext -layout " + balcora_test::Aspas(arquivo.string()) + " -");
  // The fragments are searched one at a time, so their order and the spacing between columns are
  // free. The total is 150,00 - 20,00 = 130,00.
  for (const char* esperado :
       {"RESUMO DE TERMINAL", "Número.: 3", "Computador.: CAIXA01", "Operador.: 3 Ana",
        "Detalhamento dos valores em caixa", "Forma / Moeda", "Tipo de operação", "SANGRIA",
        "Valor total R$ 130,00"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  balcora_test::Executar("pdftoppm -r 60 -png -singlefile " +
                         balcora_test::Aspas(arquivo.string()) + " " +
                         balcora_test::Aspas((pasta / "shift_summary").string()));
}

TEST_F(ShiftSummaryReportTest, UnknownShiftIsReported) {
  // Shift 99 has no row in pdv, and the report throws instead of giving an empty summary.
  EXPECT_THROW(RelatorioResumoTurno(99, Operador), platform::EBalcException);
}

}  // namespace
}  // namespace app
