// The delivery slip, the cancellation slip and the instalment booklet as
// tagged lines (48 columns, 24 expanded), and whether they print.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/base/text_shaping.h"
#include "app/emission/receipts/sale_slips.h"
#include "tests/app/emission/receipts/receipts_shop.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;
using testing_support::TVendaTeste;

// Builds the delivery slip, the cancellation slip and the instalment booklet from sale 15 and
// compares their tagged lines with expected ones. Each test stores its sale and settings first,
// then reads the sale through Ler and hands it to a layout function. The printing calls are
// checked apart, by the jobs they leave and the header or drawer bytes in them. The helpers pad
// and rule those expected lines, and padding needs a text no longer than its field.
std::string Bl(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Ru(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
std::string Pad(const std::string& t, int n) { return t + Bl(n - static_cast<int>(t.size())); }

class SaleSlipsTest : public ReceiptsShopTest {
 protected:
  // Reads the stored sale again at each call, so changes made by SQL between two calls are seen.
  // If the sale is missing, the check fails and an empty sale is returned, which avoids reading an
  // empty optional.
  TVendaRecibo Ler() {
    const auto v = LerVendaRecibo(15);
    EXPECT_TRUE(v.has_value());
    return v.value_or(TVendaRecibo{});
  }
};

TEST_F(SaleSlipsTest, DeliverySlipSplitsLongItemsIntoExpandedLines) {
  TVendaTeste v;
  v.produtos = 20;
  v.frete = 5;
  v.total = 25;
  v.obs = {"Portao azul"};
  // "1,00  x " and 41 characters: 2E + 1.
  v.itens = {{"Bolo de chocolate com cobertura de morang", 1, 20},
             {"Agua", 1234.5, 0, 0, 0, {{"Gelada", 0}}},
             {"Pao", 1.5, 0}};
  Venda(v);
  // Switches on the three closing lines: products 20,00, delivery fee 5,00 and their sum 25,00.
  Path("ROMANEIO_Imprimir_Totais", true);
  const TLinhas l = Montar_Romaneio_Entrega(Ler(), TImpressoraRecibo::Configurar(), Operador);
  // Entries 13 to 15 only hold the places of the long item's three lines. They are left out of
  // both range comparisons below, and those lines are checked one by one against pieces of the
  // text.
  const TLinhas esperado = {
      "</zera>", "<e>" + Centraliza("ROMANEIO DE ENTREGA", 24) + "</e>", Ru(48, '='),
      "Nro.......:000000015", "Operador..:3 Ana", "Emitido em:05/03/2026 14:07:09",
      "Cliente...:7 Maria Souza", "<n>" + Pad("Rua B 20 ap 1", 48) + "</n>",
      "<n>" + Pad("Boa Vista", 48) + "</n>", "<n>" + Pad("Recife PE", 48) + "</n>",
      Pad("(81) 3333-4444", 48), "CNPJ / CPF 123.456.789-09", Ru(48, '='),
      "<e>1,00  x Bolo de chocolate c</e>", "", "<e>" + Pad("", 24) + "</e>",
      // The quantity is never cut: the field grows to hold it.
      "<e>" + Pad("1.234,50 x Agua", 24) + "</e>", Ru(48, '-'), "   - " + Pad("Gelada", 33),
      Ru(48, '-'), "<e>" + Pad("1,50  x Pao", 24) + "</e>", Ru(48, '-'), "Portao azul",
      Bl(17) + "Total         ->          20,00", Bl(17) + "Tx.Entrega R$ ->           5,00",
      Bl(17) + "Total         ->          25,00"};
  // Guards the indexes up to 15 and the iterator at 16 used below.
  ASSERT_GE(l.size(), 16u);
  // The 49 characters: 24, 24 and the last one with 23 blanks.
  const std::string t = "1,00  x Bolo de chocolate com cobertura de morang";
  ASSERT_EQ(t.size(), 49u);
  // The cut falls at exactly 24 characters, even inside a word: 8 for the quantity and 16 of the
  // name give \"1,00  x Bolo de chocolat\".
  EXPECT_EQ(l[13], "<e>" + t.substr(0, 24) + "</e>");
  EXPECT_EQ(l[14], "<e>" + t.substr(24, 24) + "</e>");
  EXPECT_EQ(l[15], "<e>" + Pad(t.substr(48), 24) + "</e>");
  TLinhas resto(l.begin() + 16, l.end());
  EXPECT_EQ(resto, TLinhas(esperado.begin() + 16, esperado.end()));
  EXPECT_EQ(TLinhas(l.begin(), l.begin() + 13), TLinhas(esperado.begin(), esperado.begin() + 13));
}

TEST_F(SaleSlipsTest, DeliverySlipPrintsWithoutHeaderOrDrawer) {
  TVendaTeste v;
  v.itens = {{"Pao", 1, 1}};
  Venda(v);
  ASSERT_TRUE(Imprimir_Romaneio_Entrega(15, Operador));
  ASSERT_EQ(Jobs().size(), 1u);
  const std::string job = JobBytes(Jobs().front());
  // The line with the terminal name belongs to the printed header, which the cancellation slip
  // does have.
  EXPECT_EQ(job.find("Terminal.:"), std::string::npos);
  EXPECT_EQ(job.find("\x1b\x70"), std::string::npos);  // no drawer pulse
}

TEST_F(SaleSlipsTest, CancellationSlipLinesFollowTheAmounts) {
  TVendaTeste v;
  v.telefone = "(  )    -    ";
  v.produtos = 30;
  v.total = 30;
  Venda(v);
  // The sale number has six digits here, against nine on the other slips. Discount and rounding
  // are zero, so the slip ends at the total, with no net value line.
  const TLinhas esperado = {
      "<e>" + Centraliza("* * * > C A N C E L A M E N T O  < * * *", 24) + "</e>", Ru(48, '='),
      "Nro.......:000015", "Emitido em:05/03/2026    Hora 14:07:09", "Cliente...:7 Maria Souza",
      "Rua B 20 ap 1", "Boa Vista", "Recife PE",
      // Printed though it holds no digit.
      "(  )    -", "CNPJ / CPF 123.456.789-09", Ru(48, '='),
      " Total           --->          30,00"};
  EXPECT_EQ(Montar_Cancelamento_Venda(Ler(), TImpressoraRecibo::Configurar()), esperado);

  // 30,00 - 2,00 - 0,50 = 27,50. Amounts that are no longer zero bring in their own lines, and the
  // net value closes the slip.
  Shared({"update cupom set desconto = 2, arredondamento = 0.5, total = 27.5", {}});
  // The sale has to be read again, as the copy used above was loaded before the update.
  const TLinhas l = Montar_Cancelamento_Venda(Ler(), TImpressoraRecibo::Configurar());
  const TLinhas fim = {
      " Total           --->          30,00", " Desconto        --->           2,00",
      " Arredondamento  --->           0,50", " Valor liquido   --->          27,50"};
  EXPECT_EQ(TLinhas(l.end() - 4, l.end()), fim);
  ASSERT_TRUE(Imprimir_Cancelamento_Venda(15));
  EXPECT_NE(JobBytes(Jobs().front()).find("Terminal.:CAIXA01"), std::string::npos);
}

TEST_F(SaleSlipsTest, BookletOnlyForInstalments) {
  TVendaTeste v;
  v.telefone = "(  )    -    ";
  v.total = 90;
  // Three payments of 30 make the 90 of the total. The cash one, marked 0, gets no slip; the two
  // marked 1 get one each, with their own bar code number.
  v.pagamentos = {{"Dinheiro", 30, 30, 0},
                  {"Carne", 30, 30, 1, "789000000001"},
                  {"Carne", 30, 30, 1, "789000000002"}};
  Venda(v);
  const TLinhas l = Montar_Carne(Ler(), TImpressoraRecibo::Configurar());
  // A telephone of mask characters is left out here, though the cancellation slip prints it. Each
  // instalment gives five lines: due date, value, bar code, its number in expanded type and a
  // rule. The number has twelve digits; the thirteenth of an EAN-13, its check digit, is not in
  // the tagged line.
  const TLinhas esperado = {"Nro..:000000015",
                            "Emitido em:05/03/2026 14:07:09",
                            "Cliente...:7 Maria Souza",
                            "<n>" + Pad("Rua B 20 ap 1", 48) + "</n>",
                            "<n>" + Pad("Boa Vista", 48) + "</n>",
                            "<n>" + Pad("Recife PE", 48) + "</n>",
                            "CNPJ / CPF 123.456.789-09",
                            Ru(48, '='),
                            "<e>" + Centraliza("CARNE DE PAGAMENTO", 24) + "</e>",
                            Ru(48, '='),
                            "Vencimento          05/04/2026",
                            "Valor da parcela R$          30,00",
                            "<ean13>789000000001</ean13>",
                            "<e>789000000001</e>",
                            Ru(48, '-'),
                            "Vencimento          05/04/2026",
                            "Valor da parcela R$          30,00",
                            "<ean13>789000000002</ean13>",
                            "<e>789000000002</e>",
                            Ru(48, '-')};
  EXPECT_EQ(l, esperado);
  ASSERT_TRUE(Imprimir_Carne(15));
  // Both instalments go out together in a single job.
  EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(SaleSlipsTest, CashSaleHasNoBooklet) {
  TVendaTeste v;
  v.pagamentos = {{"Dinheiro", 10, 10, 0}};
  Venda(v);
  // No instalment means no lines at all, not even the heading. Printing then reports success
  // without sending a job.
  EXPECT_TRUE(Montar_Carne(Ler(), TImpressoraRecibo::Configurar()).empty());
  EXPECT_TRUE(Imprimir_Carne(15));
  EXPECT_TRUE(Jobs().empty());
}

}  // namespace
}  // namespace app
