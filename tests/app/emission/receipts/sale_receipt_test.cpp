// The non-fiscal sale receipt and the store-credit term as tagged lines,
// against the texts and widths the shop's receipts print (48 columns: 64
// condensed, 24 expanded), and the jobs the spooler takes.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/base/text_shaping.h"
#include "app/emission/receipts/sale_receipt.h"
#include "tests/app/emission/receipts/receipts_shop.h"
#include "tests/support/escpos_reader.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;
using testing_support::TVendaTeste;

// Lays out stored sales as tagged receipt lines and compares them with lines built here from
// blanks, rules and padded texts. Each test sets up the sale and the settings first, then calls
// Linhas, which reads both anew. Tests that print go on to count the spooled jobs and read their
// bytes. The padding helpers need a text no longer than its field: a negative count turns into a
// huge size_t, and std::string throws.
std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string R(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
// Padded on the right to n (ASCII texts).
std::string L(const std::string& t, int n) { return t + B(n - static_cast<int>(t.size())); }
// Right-aligned in n.
std::string D(const std::string& t, int n) { return B(n - static_cast<int>(t.size())) + t; }

// The amounts fit together: 2 x 5,00 less 10% is 9,00, plus 33,30 for the coffee gives 42,30. The
// 2,50 of the Queijo extra is not part of that sum. Paying 50,00 leaves 7,70 of change, so tests
// that want no change must replace the payment.
TVendaTeste VendaLocal() {
  TVendaTeste v;
  v.produtos = 42.30;
  v.total = 42.30;
  v.obs = {"Sem cebola"};
  v.itens = {{"Pao frances", 2, 5.00, 10, 0, {{"Sem sal", 0}, {"Queijo", 2.50}}},
             {"Cafe", 1, 33.30}};
  v.pagamentos = {{"Dinheiro", 50.00, 50.00}};
  return v;
}

class SaleReceiptTest : public ReceiptsShopTest {
 protected:
  // Loads the sale and configures the printer at each call, so stations, paths and footers must be
  // set before it. The check is an EXPECT because gtest's ASSERT macros return without a value and
  // do not compile in a function that returns lines.
  TLinhas Linhas(int numero = 15) {
    const auto venda = LerVendaRecibo(numero);
    EXPECT_TRUE(venda.has_value());
    return Montar_Comprovante_Venda(*venda, TImpressoraRecibo::Configurar(), Operador);
  }
};

TEST_F(SaleReceiptTest, LocalSaleInNormalModeGivesTheWholeReceipt) {
  Venda(VendaLocal());
  // The footer is split at its line breaks. The closing break adds no blank line: Obrigado is
  // followed directly by the drawer tag.
  Rodape("Volte sempre\r\nObrigado\r\n");
  // Indexes 0 to 11 are the heading, so the first item starts at 12; other tests rely on these
  // positions. Item lines are condensed, hence the width of 64, with the amounts right-aligned in
  // 62. An extra without a price gets a name field of 33, a priced one a field of 27 with the
  // price after it.
  const TLinhas esperado = {
      "</zera>", R(48, '='), "Nro.......:000000015", "Operador..:3 Ana",
      "Emitido em:05/03/2026 14:07:09", "Cliente...:7 Maria Souza",
      "<n>" + L("Rua B 20 ap 1", 48) + "</n>", "<n>" + L("Boa Vista", 48) + "</n>",
      "<n>" + L("Recife PE", 48) + "</n>", L("(81) 3333-4444", 48), "CNPJ / CPF 123.456.789-09",
      R(48, '='),
      // A local sale: no sale-type caption and no rule.
      "<c>" + L("2,000 x Pao frances", 64) + "</c>",
      "<c>" + D("R$           5,00 =>         10,00", 62) + "</c>",
      " * Desconto -> 10% R$ 1,00 = 9,00", R(48, '-'), "   - " + L("Sem sal", 33),
      "   - " + L("Queijo", 27) + " " + L("2,50", 6), R(48, '-'),
      "<c>" + L("1,000 x Cafe", 64) + "</c>",
      "<c>" + D("R$          33,30 =>         33,30", 62) + "</c>", R(48, '-'),
      D("Total     --->          42,30", 48), R(48, '-'),
      "   F O R M A   D E   P A G A M E N T O  ", R(40, '='), L("Dinheiro", 20) + D("50,00", 10),
      R(48, '-'), " Pagamentos -> R$          50,00", " Troco ------> R$           7,70",
      R(48, '-'), "Sem cebola", "Volte sempre", "Obrigado", "</abre_gaveta>"};
  EXPECT_EQ(Linhas(), esperado);
}

TEST_F(SaleReceiptTest, EconomicModeGivesOneLinePerItem) {
  Estacao({.economico = true});
  Venda(VendaLocal());
  const TLinhas l = Linhas();
  ASSERT_GT(l.size(), 16u);
  // Quantity, name, unit price and amount share a line here, where normal mode takes two. The unit
  // price already holds the discount: 9,00 / 2 = 4,500, not the 5,00 of the sale.
  EXPECT_EQ(l[12], "  2,000 x " + L("Pao frances", 22) + "   4,500     9,00");
  EXPECT_EQ(l[13], " * Desconto -> 10% R$ 1,00 = 9,00");
  EXPECT_EQ(l[14], R(48, '-'));
  // The first item takes indexes 12 to 17: its line, the discount, a rule, two extras and a
  // closing rule. The second therefore starts at 18.
  EXPECT_EQ(l[18], "  1,000 x " + L("Cafe", 22) + "  33,300    33,30");
}

TEST_F(SaleReceiptTest, TotalsPaymentsAndTelephoneFollowTheSale) {
  auto v = VendaLocal();
  v.telefone = "(  )    -    ";
  v.desconto = 1.00;
  v.arredondamento = 0.30;
  v.frete = 5.00;
  // 42,30 - 1,00 - 0,30 + 5,00 = 46,00, the amount the Liquido line must show.
  v.total = 46.00;
  v.pagamentos = {{"Dinheiro", 46.00, 46.00}};
  Venda(v);
  const TLinhas l = Linhas();
  // The telephone of mask characters only is left out.
  EXPECT_EQ(l[9], "CNPJ / CPF 123.456.789-09");
  // The total line serves as an anchor, and the next three are checked by their distance from it.
  // It shows the products before discount and delivery.
  const auto at = std::find(l.begin(), l.end(), D("Total     --->          42,30", 48));
  ASSERT_NE(at, l.end());
  // Discount and rounding are printed as one amount: 1,00 + 0,30 = 1,30.
  EXPECT_EQ(*(at + 1), D("Desconto   -->           1,30", 48));
  EXPECT_EQ(*(at + 2), D("Entrega    -->           5,00", 48));
  EXPECT_EQ(*(at + 3), D("Liquido    -->          46,00", 48));
  // Payments equal to the total: neither payments nor change.
  EXPECT_EQ(std::count_if(l.begin(), l.end(),
                          [](const std::string& s) { return s.rfind(" Troco", 0) == 0; }),
            0);
}

TEST_F(SaleReceiptTest, SaleTypeAndDeliveryAddressBlocks) {
  Shared(
      {"insert into cli2 (indice, codigo, endereco, numero, complemento, bairro, cidade, uf, "
       "referencia) "
       "values (4, 7, 'Rua C', '30', null, 'Torre', 'Olinda', null, 'Perto da praca')",
       {}});
  auto v = VendaLocal();
  v.tipo = 3;
  // Points at the cli2 row with indice 4 inserted above, so the delivery address differs from the
  // customer's own in Rua B.
  v.endereco_entrega = 4;
  Venda(v);
  const TLinhas l = Linhas();
  // With a sale type other than local, the caption and a rule come between the heading and the
  // first item, which moves from index 12 to 14. The receipt's caption has no accent, unlike the
  // one Descricao_Tipo_Movimento returns.
  EXPECT_EQ(l[12], "<e>" + Centraliza("ENTREGA A DOMICILIO", 24) + "</e>");
  EXPECT_EQ(l[13], R(48, '='));
  // The null state leaves a blank after Olinda, as the separator is still printed. The drawer tag
  // stays last, after the address block.
  const TLinhas entrega = {R(48, '='),
                           "<e>ENDERECO DE ENTREGA</e>",
                           R(48, '='),
                           B(48),
                           "<e>Rua C</e>",
                           "<e>Numero 30</e>",
                           "<e>Bairro :Torre</e>",
                           "<e>Cidade :Olinda </e>",
                           "<e>Referencia :Perto da praca</e>",
                           R(48, '-'),
                           "</abre_gaveta>"};
  ASSERT_GE(l.size(), entrega.size());
  // Compared from the end, so the number of item and payment lines before the block does not
  // matter. The size check above keeps the iterator from stepping before the beginning.
  EXPECT_EQ(TLinhas(l.end() - static_cast<long>(entrega.size()), l.end()), entrega);
}

TEST_F(SaleReceiptTest, StoreCreditPrintsSummaryExtraCopyAndTerm) {
  auto v = VendaLocal();
  v.limite = 500;
  // The last value, 2, makes this a store-credit payment; the instalments of the booklet tests
  // carry 1 and plain cash 0.
  v.pagamentos = {{"Convenio", 42.30, 42.30, 2}};
  Venda(v);
  Shared(
      {"insert into ficha (codigo, debito, credito, desconto, baixado) values (7, 100, 20, 0, "
       "false)",
       {}});
  Shared(
      {"insert into ficha (codigo, debito, credito, desconto, baixado) values (7, 50, 0, 0, true)",
       {}});
  Shared(
      {"insert into ficha (codigo, debito, credito, desconto, baixado) values (8, 70, 0, 0, false)",
       {}});
  Path("CONVENIO_Imprimir_Resumo", true);
  Path("CONVENIO_Imprimir_Via_Adicional", true);
  Path("Nao_Fiscal_imprimir_adicional_convenio", true);
  // Only the open entry of customer 7 counts: 100 - 20 = 80,00 owed. The settled 50 and the 70 of
  // customer 8 stay out. This sale is already within the debt, so the earlier balance is 80,00 -
  // 42,30 = 37,70, and the credit left is 500,00 - 80,00 = 420,00.
  const TLinhas resumo = {R(48, '='),
                          "  Venda            R$ ->          42,30",
                          "  Saldo Anterior   R$ ->          37,70",
                          "  Devedor          R$ ->          80,00",
                          "  Limite Cred.     R$ ->         500,00",
                          "  Cred. Disponivel R$ ->         420,00"};
  const auto venda = LerVendaRecibo(15);
  ASSERT_TRUE(venda);
  EXPECT_EQ(Montar_Resumo_Convenio(*venda, 48), resumo);
  const TLinhas l = Linhas();
  // Searches for the Venda line, not the summary's first line, because that rule of equal signs
  // also occurs in the heading.
  const auto at = std::find(l.begin(), l.end(), resumo[1]);
  ASSERT_NE(at, l.end());
  EXPECT_EQ(*(at + 5), R(48, '-'));
  EXPECT_EQ(*(at + 6), "Reconheco meu debito cfe. acima descrito.");
  EXPECT_EQ(*(at + 9), "123.456.789-09 Maria Souza");

  ASSERT_TRUE(Imprimir_Comprovante_Venda(15, Operador));
  const auto jobs = Jobs();
  // The receipt, its extra copy and the commitment term are three separate jobs, in that order.
  ASSERT_EQ(jobs.size(), 3u);
  // The two copies are the same receipt; the term follows without header.
  EXPECT_EQ(JobBytes(jobs[0]), JobBytes(jobs[1]));
  const auto termo = test_support::EscPosLines(JobBytes(jobs[2]));
  std::vector<std::string> textos;
  for (const auto& t : termo) textos.push_back(t.text);
  EXPECT_NE(std::find(textos.begin(), textos.end(), Centraliza("TERMO DE COMPROMISSO", 24)),
            textos.end());
  EXPECT_EQ(std::find(textos.begin(), textos.end(), "Terminal.:CAIXA01"), textos.end());
}

TEST_F(SaleReceiptTest, NoAgreementNoTermAndOneReceipt) {
  Venda(VendaLocal());
  Path("CONVENIO_Imprimir_Via_Adicional", true);
  Path("Nao_Fiscal_imprimir_adicional_convenio", true);
  // With no store-credit payment there is nothing to print, and that counts as success: the call
  // returns true and leaves no job.
  EXPECT_TRUE(Imprimir_Termo_Compromisso(15, Operador));
  EXPECT_TRUE(Jobs().empty());
  ASSERT_TRUE(Imprimir_Comprovante_Venda(15, Operador));
  EXPECT_EQ(Jobs().size(), 1u);
  // A sale that does not exist prints nothing and says so.
  EXPECT_FALSE(Imprimir_Comprovante_Venda(99, Operador));
  // Still one job, so the refused sale 99 added none to the spooler.
  EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(SaleReceiptTest, ShiftOrderNumberAndSalesperson) {
  Path("imprimir_guia_producao_venda", true);
  Shared({"insert into usuarios (codigo, nome) values (5, 'Joao')", {}});
  // Gives sale 15 the order number 12 within its shift. The receipt prints it right under the sale
  // number, which moves the operator from index 3 to 4.
  Shared({"insert into cupom5 (numero, ordem_no_turno) values (15, 12)", {}});
  auto v = VendaLocal();
  v.vendedor = 5;
  Venda(v);
  const TLinhas l = Linhas();
  EXPECT_EQ(l[2], "Nro..:000000015");
  EXPECT_EQ(l[3], "Ordem do dia.:<e>12</e>");
  EXPECT_EQ(l[4], "Operador..:3 Ana");
  EXPECT_EQ(l[5], "Vendedor..:5 Joao");
}

TEST(MovementTypeCaptionTest, EveryTypeHasItsCaption) {
  const std::vector<std::string> esperado = {"LOCAL",
                                             "INTERNET",
                                             "TELE ATENDIMENTO",
                                             "ENTREGA A DOMICÍLIO",
                                             "FORA DO ESTABELECIMENTO",
                                             "ORÇAMENTO DE VENDA",
                                             "PRÉ-VENDA",
                                             "COMANDA DE CONSUMO",
                                             "TRANSFERÊNCIA",
                                             "SAÍDA AVULSA DE ESTOQUE",
                                             "OUTRAS",
                                             "PEDIDO"};
  // The type is the index into the list, from 0 to 11. An amount of zero adds nothing to the
  // caption.
  for (int t = 0; t < 12; ++t)
    EXPECT_EQ(Descricao_Tipo_Movimento(t, 0), esperado[static_cast<std::size_t>(t)]);
  // An amount other than zero is appended to the caption. Types just outside the range, 12 and -1,
  // give an empty text instead of an error.
  EXPECT_EQ(Descricao_Tipo_Movimento(3, 5), "ENTREGA A DOMICÍLIO  - > R$ 5,00");
  EXPECT_EQ(Descricao_Tipo_Movimento(12, 0), "");
  EXPECT_EQ(Descricao_Tipo_Movimento(-1, 0), "");
}

}  // namespace
}  // namespace app
