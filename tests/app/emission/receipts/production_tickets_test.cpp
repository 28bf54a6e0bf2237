// Production tickets of a recorded sale, an order and a tab's kitchen
// order: one per printer this workstation knows, each with only its own
// items, and where they are spooled.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/base/text_shaping.h"
#include "app/emission/receipts/production_tickets.h"
#include "app/emission/receipts/receipt_blocks.h"
#include "tests/app/emission/receipts/receipts_shop.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;
using testing_support::TVendaTeste;

std::string Tr(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
// Pads on the right to `n` bytes, as the item lines do. `t` must not be longer than `n`, because
// the subtraction is unsigned; cut longer names in the test first.
std::string Pd(const std::string& t, int n) {
  return t + std::string(static_cast<std::size_t>(n) - t.size(), ' ');
}

// Joins the contents of the files found in the tovra_log folder, whatever their date. With the
// error code passed in, a missing folder gives an empty string instead of an exception.
std::string LogDeHoje(const std::string& pasta) {
  std::string tudo;
  std::error_code erro;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(pasta) / "tovra_log", erro)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    tudo += s.str();
  }
  return tudo;
}

class ProductionTicketsTest : public ReceiptsShopTest {
 protected:
  // The base SetUp empties impressoes, so the two printers are registered after it. Their codes 1
  // and 2 are what the items refer to in `impressora`.
  void SetUp() override {
    ReceiptsShopTest::SetUp();
    ImpressoraLocal(1, "COZINHA", "Cozinha");
    ImpressoraLocal(2, "BAR", "Bar");
  }
  // A sale that covers the routing cases: two items for printer 1, one for printer 2 and one,
  // Bala, for no printer. Type 3 is what puts ENTREGA A DOMICÍLIO on the tickets.
  static TVendaTeste VendaMista() {
    TVendaTeste v;
    v.tipo = 3;
    v.obs = {"Sem pressa"};
    v.itens = {{"X-Burguer", 2, 10, 0, 1, {{"Sem cebola", 0}}},
               {"Cerveja long neck gelada", 3, 8, 0, 2},
               {"Bala", 1, 1, 0, 0},
               {"Batata frita", 1234.5, 1, 0, 1}};
    return v;
  }
};

TEST_F(ProductionTicketsTest, SaleGivesOneTicketPerPrinterWithItsOwnItems) {
  Venda(VendaMista());
  Shared({"insert into cupom5 (numero, ordem_no_turno) values (15, 4)", {}});
  // A pick-up number is stored for printer 1 alone, so the kitchen ticket shows 31 while the bar's
  // number stays empty.
  Shared(
      {"insert into cupom10 (numero_ticket, impressora, numero, item) values (31, 1, 15, 1)", {}});
  // The base SetUp sets this to 0, which leaves the pick-up line out.
  Local({"update path set TICKET_Tipo_Emissao = 1", {}});
  const TLista_Guia_Producao lista = Montar_Guia_Producao_Venda(15, Operador);
  ASSERT_EQ(lista.size(), 2u);
  // Workstation, kind of document, sale number in seven digits and the ticket's place in the list
  // in three. The suffix is not the printer code: in the order test further down, printer 2 gets
  // 001.
  EXPECT_EQ(lista[0].documento_nome, "CAIXA01-CUPOM-0000015-001");
  EXPECT_EQ(lista[1].documento_nome, "CAIXA01-CUPOM-0000015-002");
  EXPECT_EQ(lista[0].impressora, "Cozinha");
  EXPECT_EQ(lista[0].departamento, "COZINHA");
  EXPECT_EQ(lista[0].ticket_numero, "31");
  EXPECT_EQ(lista[1].ticket_numero, "");
  EXPECT_EQ(lista[0].modelo_custom, "");
  // Lines are 48 columns wide, but text inside <e> takes double width, so those lines are centred
  // in 24. Item names are padded to 20, and the add-on follows directly under its item.
  const TLinhas cozinha = {"<e>" + Centraliza("GUIA DE PRODUCAO", 24) + "</e>", Tr(48, '-'),
                           "<e>" + Centraliza("COZINHA", 24) + "</e>", Tr(48, '-'),
                           Centraliza("ENTREGA A DOMICÍLIO", 48), Tr(48, '-'),
                           "Cupom Nr...:15 Dt/Hr.:05/03/2026 14:07:09", "Operador...:3 Ana",
                           "Ordem Nr...:4", "Ticket Ret.:<e>31</e>", "Sem pressa", Tr(48, '='),
                           "<e>" + Centraliza("ENTREGA A DOMICÍLIO", 24) + "</e>", Tr(48, '-'),
                           " 2,000 x <e>" + Pd("X-Burguer", 20) + "</e>",
                           "<n>   * - Sem cebola</n>",
                           // The whole quantity: a kitchen must not read 34,500.
                           "1.234,500 x <e>" + Pd("Batata frita", 20) + "</e>", Tr(48, '-'), "", "",
                           "", "</corte_total>"};
  EXPECT_EQ(*lista[0].linhas, cozinha);
  const TLinhas& bar = *lista[1].linhas;
  // Stops the test if the ticket is too short, since the next checks index into it up to 14.
  ASSERT_GT(bar.size(), 15u);
  // On the kitchen ticket index 9 holds the pick-up line and the note comes at 10; without that
  // line everything below moves up by one.
  EXPECT_EQ(bar[9], "Sem pressa");  // no pick-up ticket for the bar
  // The name is cut to 20 characters, so "Cerveja long neck gelada" loses its last four.
  EXPECT_EQ(bar[13], " 3,000 x <e>" + Pd("Cerveja long neck ge", 20) + "</e>");
  EXPECT_EQ(bar[14], Tr(48, '-'));

  // Each ticket becomes a job of its own, and the job entry carries the name of the local printer,
  // which shows where it went.
  ASSERT_TRUE(Imprimir_Guias_Producao(lista));
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_NE(jobs[0].find("Cozinha"), std::string::npos);
  EXPECT_NE(jobs[1].find("Bar"), std::string::npos);
  // Sale tickets have no initialisation line of their own and no beep.
  EXPECT_EQ(JobBytes(jobs[0]).find('\x07'), std::string::npos);
}

TEST_F(ProductionTicketsTest, PrinterUnknownToTheWorkstationIsLoggedNotPrinted) {
  auto v = VendaMista();
  // Printer 9 is not registered on this workstation. The item must not produce a third ticket, nor
  // stop the other two; it leaves a line in the log instead.
  v.itens.push_back({"Pizza", 1, 30, 0, 9});
  Venda(v);
  const TLista_Guia_Producao lista = Montar_Guia_Producao_Venda(15, Operador);
  ASSERT_EQ(lista.size(), 2u);
  // The log is in the system code page: the printer's words are ASCII.
  const std::string log = LogDeHoje(Shop->WorkingFolder);
  // Both searches stop just before an accented letter, whose bytes depend on the code page.
  EXPECT_NE(log.find("Guia de produ"), std::string::npos);
  EXPECT_NE(log.find("a impressora 9 n"), std::string::npos);
  // Without a pick-up ticket setting, no "Ticket Ret.:" line.
  for (const auto& l : *lista[0].linhas) EXPECT_EQ(l.rfind("Ticket Ret.:", 0), std::string::npos);
}

TEST_F(ProductionTicketsTest, NoSaleOrNoPrinterItemsGiveNoTickets) {
  // Nothing is recorded yet, so sale 15 does not exist; the result is an empty list rather than an
  // error.
  EXPECT_TRUE(Montar_Guia_Producao_Venda(15, Operador).empty());
  TVendaTeste v;
  // The sale exists here, but its one item has no printer, which also gives an empty list.
  v.itens = {{"Bala", 1, 1}};
  Venda(v);
  EXPECT_TRUE(Montar_Guia_Producao_Venda(15, Operador).empty());
}

TEST_F(ProductionTicketsTest, OrderTicketSaysPedidoAndKeepsNineCharacterQuantities) {
  Cliente(7, "81 99999-0000");
  // The ticket prints id1, P-77, as the order's code; the number 40 shows up in the document name
  // alone.
  Shared(
      {"insert into pre (numero, id1, data, hora, codigo, data_entrega, hora_entrega, obs1_venda) "
       "values "
       "(40, 'P-77', :data, '10:00:00', 7, :entrega, '18:30:00', 'Embrulhar')",
       {{"data", TDataSQL{platform::EncodeDate(2026, 3, 6)}},
        {"entrega", TDataSQL{platform::EncodeDate(2026, 3, 6)}}}});
  // The pre1 row below has no description of its own, so the name on the ticket comes from the
  // product.
  Shared({"insert into produtos (codigo, descricao) values (201, 'Torta de limao')", {}});
  Shared(
      {"insert into pre1 (numero, codigo, qtde, impressora, item) values (40, 201, 1234.5, 2, 1)",
       {}});
  Shared({"insert into pre3 (numero, item, descricao) values (40, 1, 'Com vela')", {}});
  const TLista_Guia_Producao lista = Montar_Guia_Producao_Pedido(40, Operador);
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].documento_nome, "CAIXA01-PRE-0000040-001");
  // Unlike a sale ticket, the quantity and the name are in normal width, and there is no line for
  // the order in the shift. Delivery date and customer telephone are added to the head.
  const TLinhas esperado = {"<e>" + Centraliza("GUIA DE PRODUCAO", 24) + "</e>",
                            Tr(48, '-'),
                            "<e>" + Centraliza("BAR", 24) + "</e>",
                            Tr(48, '-'),
                            Centraliza("PEDIDO", 48),
                            Tr(48, '-'),
                            "Pre codigo...:P-77",
                            "Dt/Hr........:06/03/2026 10:00:00",
                            "Dt/Hr entrega:06/03/2026 18:30:00",
                            "Cliente......:7 Maria Souza",
                            "Fone Cliente.:81 99999-0000",
                            "Operador...:3 Ana",
                            "Embrulhar",
                            Tr(48, '='),
                            Tr(48, '-'),
                            "1.234,500 x " + Pd("Torta de limao", 20),
                            "<n>   * - Com vela</n>",
                            Tr(48, '-'),
                            "",
                            "",
                            "",
                            "</corte_total>"};
  EXPECT_EQ(*lista[0].linhas, esperado);
}

// A tab ticket is built from the lines of one request, here request 2 of order 50, that have not
// been printed yet.
TEST_F(ProductionTicketsTest, TabTicketStartsWithInitialisationAndEndsWithBeep) {
  // id1 is printed as the tab and id3 as the table; the empty id2 gives no line.
  Shared({"insert into pre (numero, id1, id2, id3) values (50, 'C-9', '', 'M4')", {}});
  Shared({"insert into usuarios (codigo, nome) values (6, 'Rui')", {}});
  Shared(
      {"insert into pre1 (numero, pedido_numero, tipo_movimento, impresso, impressora, "
       "item_no_movimento, "
       "qtde, descricao, vendedor, data_hora_pedido) values (50, 2, 2, false, 1, 1, 2, 'Suco de "
       "laranja', 6, "
       ":quando)",
       {{"quando", TDataHoraSQL{platform::EncodeDateTime(2026, 3, 5, 20, 15, 0)}}}});
  // Already marked as printed, so it must not reach the kitchen a second time.
  Shared(
      {"insert into pre1 (numero, pedido_numero, tipo_movimento, impresso, impressora, "
       "item_no_movimento, "
       "qtde, descricao) values (50, 2, 2, true, 1, 2, 1, 'Ja impresso')",
       {}});
  // Has neither a description nor a product. It is still printed, with a blank name padded to 20,
  // so the quantity is not lost.
  Shared(
      {"insert into pre1 (numero, pedido_numero, tipo_movimento, impresso, impressora, "
       "item_no_movimento, "
       "qtde) values (50, 2, 2, false, 1, 3, 1)",
       {}});
  // Item 1 here matches item_no_movimento of the first line, the numbering that tab items use.
  Shared({"insert into pre3 (numero, item, descricao) values (50, 1, 'Sem gelo')", {}});
  const TLista_Guia_Producao lista = Montar_Guia_Producao_Comanda(50, 2);
  ASSERT_EQ(lista.size(), 1u);
  // The order number in seven digits is joined to the request number in three: 0000050 and 002.
  EXPECT_EQ(lista[0].documento_nome, "CAIXA01-PED-0000050002-001");
  // Here <e> encloses the quantity as well as the name, unlike the sale ticket, where the quantity
  // stays outside it.
  const TLinhas esperado = {"</zera>",
                            "<e>" + Centraliza("COZINHA", 24) + "</e>",
                            Tr(48, '-'),
                            "Ordem geral:50",
                            "PEDIDO Nr..:2",
                            "Comanda ID.:C-9",
                            "Mesa Nr....:M4",
                            "Data/Hora :05/03/2026 20:15:00",
                            "Garcom....:6 Rui",
                            Tr(48, '-'),
                            "<e> 2,000 x " + Pd("Suco de laranja", 20) + "</e>",
                            "   * - Sem gelo",
                            "<e> 1,000 x " + Pd(" ", 20) + "</e>",
                            Tr(48, '-'),
                            " ",
                            " ",
                            " ",
                            " </beep>",
                            "</corte_total>"};
  EXPECT_EQ(*lista[0].linhas, esperado);
}

}  // namespace
}  // namespace app
