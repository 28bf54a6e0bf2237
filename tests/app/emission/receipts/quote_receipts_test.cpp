// Quote and order receipts: head, items, totals, the order's delivery
// block, the barcode of `id1`, and the copies the operator confirms.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/base/text_shaping.h"
#include "app/emission/receipts/quote_receipts.h"
#include "tests/app/emission/receipts/receipts_shop.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;

std::string Rq(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
// Pads on the right, for texts; Dq pads on the left, for amounts. Both count bytes and need `t` to
// be no longer than `n`, as the subtraction is unsigned.
std::string Pq(const std::string& t, int n) {
  return t + std::string(static_cast<std::size_t>(n) - t.size(), ' ');
}
std::string Dq(const std::string& t, int n) {
  return std::string(static_cast<std::size_t>(n) - t.size(), ' ') + t;
}

class QuoteReceiptsTest : public ReceiptsShopTest {
 protected:
  // The base SetUp does not empty pre8 and confignf. A leftover row would add a delivery block or
  // footer lines to receipts that are compared line by line.
  void SetUp() override {
    ReceiptsShopTest::SetUp();
    Shared({"delete from pre8", {}});
    Shared({"delete from confignf", {}});
    Cliente(7, "81 98888-1111");
  }
  // Writes order 41 with one item, 2 x 12.50 = 25.00, and an add-on of 1.50. The totals are stored
  // as passed in and not worked out from the item, so each test must give figures that fit
  // together. id1 has twelve digits, which suits the EAN-13 line.
  static void Pre(double produtos, double descontos, double liquido,
                  const std::string& id2 = "Mesa 3") {
    Shared(
        {"insert into pre (numero, id1, id2, data, hora, codigo, nome, produtos, descontos, "
         "encargos, liquido, "
         "data_entrega, hora_entrega, obs1_venda) values (41, '123456789012', :id2, :data, "
         "'09:30:00', 7, "
         "'Maria Souza', :produtos, :descontos, 0, :liquido, :entrega, '17:00:00', 'Sem glacê')",
         {{"id2", id2},
          {"data", TDataSQL{platform::EncodeDate(2026, 3, 7)}},
          {"produtos", produtos},
          {"descontos", descontos},
          {"liquido", liquido},
          {"entrega", TDataSQL{platform::EncodeDate(2026, 3, 9)}}}});
    Shared(
        {"insert into pre1 (numero, item, descricao, qtde, valor_bruto_unitario) values (41, 1, "
         "'Bolo', 2, "
         "12.5)",
         {}});
    Shared({"insert into pre3 (numero, item, descricao, valor) values (41, 1, 'Vela', 1.5)", {}});
  }
};

TEST_F(QuoteReceiptsTest, QuoteLinesWithOnlyTheTotal) {
  Pre(25, 0, 25);
  // The second footer line is empty and must leave no blank line behind: "Validade 7 dias" ends
  // the receipt.
  Shared(
      {"insert into confignf (orcamento_linha1, orcamento_linha2) values ('Validade 7 dias', '')",
       {}});
  // A quote leaves out the telephone and the delivery date, although both are recorded. With no
  // discount, charge or delivery fee the totals shrink to the single Total line.
  const TLinhas esperado = {"Nro.......:000041",
                            "Emitido em:07/03/2026    Hora 09:30:00",
                            "Cliente...:7 Maria Souza",
                            "Identificacao = Mesa 3",
                            Rq(48, '='),
                            "<e>" + Centraliza("ORCAMENTO DE VENDA", 24) + "</e>",
                            Rq(48, '='),
                            Pq("2,000 x Bolo", 48),
                            Dq("R$          12,50 =>         25,00", 46),
                            Rq(40, '-'),
                            "   - " + Pq("Vela", 27) + " " + Pq("1,50", 6),
                            Rq(40, '-'),
                            Rq(48, '-'),
                            Dq("Total           --->          25,00", 48),
                            Rq(48, '-'),
                            "Sem glacê",
                            Rq(48, '-'),
                            "<ean13>123456789012</ean13>",
                            "<e>123456789012</e>",
                            "Validade 7 dias"};
  EXPECT_EQ(Montar_Recibo_Pre(41, TTipoPre::Orcamento), esperado);
}

TEST_F(QuoteReceiptsTest, OrderAddsTelephoneDeliveryAndItsBlock) {
  // 25 in products + 5 for delivery - 2 discount = 28. The empty id2 removes the Identificacao
  // line from the head.
  Pre(25, 2, 28, "");
  // The fee is kept in pre8 with the address, so this row brings both the Taxa de Entrega line and
  // the address block.
  Shared(
      {"insert into pre8 (numero, entrega_endereco, entrega_nro, entrega_cidade, entrega_uf, "
       "entrega_taxa_entrega) values (41, 'Rua D', '5', 'Recife', '', 5)",
       {}});
  const TLinhas l = Montar_Recibo_Pre(41, TTipoPre::Pedido);
  const TLinhas cabeca = {"Nro..........:000041",
                          "Emitido em...:07/03/2026    Hora 09:30:00",
                          "Cliente......:7 Maria Souza",
                          "Fone Cliente.:81 98888-1111",
                          "Dt/Hr entrega:09/03/2026 17:00:00",
                          Rq(48, '='),
                          "<e>" + Centraliza("PEDIDO/ENCOMENDA ", 24) + "</e>",
                          Rq(48, '=')};
  // The slice on the next line is valid only if the receipt is at least as long as the expected
  // head.
  ASSERT_GT(l.size(), cabeca.size());
  EXPECT_EQ(TLinhas(l.begin(), l.begin() + static_cast<long>(cabeca.size())), cabeca);
  // The products line is the anchor: fee, discount and net value must follow it directly and in
  // this order.
  const auto total = std::find(l.begin(), l.end(), Dq("Total de Produtos --->          25,00", 48));
  ASSERT_NE(total, l.end());
  EXPECT_EQ(*(total + 1), Dq("Taxa de Entrega   --->           5,00", 48));
  EXPECT_EQ(*(total + 2), Dq("Desconto          --->           2,00", 48));
  EXPECT_EQ(*(total + 3), Dq("Valor liquido     --->          28,00", 48));
  // The state is empty, so the city line ends after Recife. Missing district and other details add
  // no lines.
  const TLinhas entrega = {Rq(48, '='),
                           "<e>ENDERECO DE ENTREGA</e>",
                           Rq(48, '='),
                           std::string(48, ' '),
                           "<e>Rua D</e>",
                           "<e>Numero 5</e>",
                           "<e>Cidade :Recife</e>",
                           Rq(48, '-'),
                           "<ean13>123456789012</ean13>",
                           "<e>123456789012</e>"};
  // Counting from the end works because confignf is empty here; a footer line would come after the
  // barcode.
  EXPECT_EQ(TLinhas(l.end() - static_cast<long>(entrega.size()), l.end()), entrega);
}

// Without a pre8 row the order has neither an address block nor a fee, and with no discount
// either, the net value would repeat the products total, so its line is left out.
TEST_F(QuoteReceiptsTest, OrderWithoutDeliveryDataHasNoBlock) {
  Pre(25, 0, 25);
  const TLinhas l = Montar_Recibo_Pre(41, TTipoPre::Pedido);
  EXPECT_EQ(std::find(l.begin(), l.end(), "<e>ENDERECO DE ENTREGA</e>"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), Dq("Total de Produtos --->          25,00", 48)),
            l.end());
  EXPECT_EQ(std::count_if(
                l.begin(), l.end(),
                [](const std::string& s) { return s.find("Valor liquido") != std::string::npos; }),
            0);
}

TEST_F(QuoteReceiptsTest, EachConfirmedCopyPrintsAndTheNextIsAsked) {
  Pre(25, 0, 25);
  // Two confirmations and one refusal: a question comes before each copy, the refusal ends the
  // loop, and the result is the number of copies printed.
  Dialogos.Answer("Tfrmalerta", TDialogAnswer::Ok());
  Dialogos.Answer("Tfrmalerta", TDialogAnswer::Ok());
  Dialogos.Answer("Tfrmalerta", TDialogAnswer::Escape());
  EXPECT_EQ(Imprimir_Orcamento(41), 2);
  EXPECT_EQ(Jobs().size(), 2u);
  const auto perguntas = Dialogos.Shown("Tfrmalerta");
  ASSERT_EQ(perguntas.size(), 3u);
  // Looks for the question among the texts of the dialog, wherever it stands in the list.
  const auto tem = [](const TDialogRequest& r, const std::string& t) {
    return std::find(r.Texts.begin(), r.Texts.end(), t) != r.Texts.end();
  };
  EXPECT_TRUE(tem(perguntas[0], "Deseja imprimir o orçamento ?!"));
  // From the second question on the text names the copy about to be printed, so it runs one ahead
  // of the jobs already made.
  EXPECT_TRUE(tem(perguntas[1], "Imprimir a 2º via do orçamento ?!"));
  EXPECT_TRUE(tem(perguntas[2], "Imprimir a 3º via do orçamento ?!"));
}

TEST_F(QuoteReceiptsTest, RefusingTheFirstQuestionPrintsNothing) {
  Pre(25, 0, 25);
  Dialogos.Answer("Tfrmalerta", TDialogAnswer::Escape());
  // The refusal gives 0 copies, and the single question recorded below shows that the operator is
  // not asked again.
  EXPECT_EQ(Imprimir_Pedido(41), 0);
  EXPECT_TRUE(Jobs().empty());
  const auto perguntas = Dialogos.Shown("Tfrmalerta");
  ASSERT_EQ(perguntas.size(), 1u);
  EXPECT_NE(std::find(perguntas[0].Texts.begin(), perguntas[0].Texts.end(),
                      "Deseja imprimir o pedido/encomenda ?!"),
            perguntas[0].Texts.end());
}

}  // namespace
}  // namespace app
