/*
 * Checks the inventory block of the tax file, first as pure text and then through its form.
 * TextoBlocoH turns a list of items into the records, while the form works out each product's
 * stock and price at a past date from sales, purchases, losses and counts, fills the local table
 * blocoh and writes the file. The fixture builds one product per rule, and kEsperado holds the
 * result that the parallel and the sequential run must both give.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/stock/inventory_block.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

// The inventory date; the fixture's movements are placed before, on and after it.
const platform::TDateTime kData = platform::EncodeDate(2024, 12, 31);

// H990 counts every line including itself. In the regime change case that is H001, H005, two H010,
// one H020 and H990, so 6, and H005 carries 5,06 + 1234567,50 = 1234572,56. Its second item has no
// CST and so gets no H020.
TEST(TextoDoBlocoH, TheLayoutOfTheTaxBook) {
  // Quantities take three decimals, unit values six and totals two, with a decimal comma and no
  // thousands separator. Each line ends in CR LF, the last one too.
  EXPECT_EQ(TextoBlocoH(kData, false,
                        {{.codigo = 101, .un = "UN", .qtde = 8, .valor = 2.5, .valor_total = 20}}),
            "|H001|0|\r\n|H005|31122024|20,00|01|\r\n|H010|101|UN|8,000|2,500000|20,00|0|||||\r\n|"
            "H990|4|\r\n");
  // With no items H001 carries 1 instead of 0, there is no H005, and H990 counts just the two
  // lines.
  EXPECT_EQ(TextoBlocoH(kData, false, {}), "|H001|1|\r\n|H990|2|\r\n");
  // The regime change: reason 04 and an H020 after each item with a CST.
  EXPECT_EQ(
      TextoBlocoH(
          kData, true,
          {{.codigo = 1,
            .un = "KG",
            .qtde = 0.5,
            .valor = 10.1234565,
            .valor_total = 5.06,
            .cst = "000",
            .base_calc = 10.12,
            .vl_icms = 1.82},
           {.codigo = 2, .un = "UN", .qtde = 1234567.5, .valor = 1, .valor_total = 1234567.5}}),
      "|H001|0|\r\n|H005|31122024|1234572,56|04|\r\n"
      "|H010|1|KG|0,500|10,123456|5,06|0|||||\r\n|H020|000|10,12|1,82|\r\n"
      "|H010|2|UN|1234567,500|1,000000|1234567,50|0|||||\r\n|H990|6|\r\n");
  EXPECT_EQ(NomeArquivoBlocoH(kData), "blocoh31122024.txt");
}

class BlocoH : public ::testing::Test {
 protected:
  // Product 1 has 10 today; undoing the sale of 3, the loss of 1 and the purchase of 4 gives 10 +
  // 3 + 1 - 4 = 10. Product 2 starts from the 6 found by the later count and takes back the sale
  // of 2 made before it, giving 8. Product 3 is the 5 counted less the 2 purchased, giving 3,
  // whatever its stock of 40 says.
  void SetUp() override {
    // 1: rolled back over the movements strictly between the date and
    // today; priced at its last sale day before the date (2,00 and 3,00).
    loja.Produto({.codigo = 1, .qtde = 10, .venda = 9});
    // An older sale at another price: it would spoil the average of 2,50 if more than the last
    // sale day were used.
    Venda(2024, 12, 1, 1, 1, 9);
    Venda(2024, 12, 20, 1, 1, 2);
    Venda(2024, 12, 20, 1, 1, 3);
    Compra(2024, 12, 31, 1, 50);  // on the date: not rolled back
    Compra(2025, 1, 10, 1, 4);
    Compra(2025, 1, 11, 1, 7, false);  // not posted
    Venda(2025, 2, 1, 1, 3, 2);
    Perda(2025, 2, 2, 1, 1);
    Venda(2025, 3, 7, 1, 5, 2);  // today: not rolled back
    // 2: counted after the date (6 found on 15/01); no sale before it.
    loja.Produto({.codigo = 2, .qtde = 1, .venda = 4});
    Contagem(2025, 1, 15, 2, 6, 1);
    Venda(2025, 1, 5, 2, 2, 4);
    Venda(2025, 1, 20, 2, 9, 4);  // after the count
    // 3: counted on the date, less that day's posted purchase.
    loja.Produto({.codigo = 3, .qtde = 40, .venda = 1.5});
    Contagem(2024, 12, 31, 3, 9, 5);
    Compra(2024, 12, 31, 3, 2);
    // 4: half a kilo; 5: deleted; 6: below zero.
    loja.Produto({.codigo = 4, .qtde = 0.5, .venda = 10});
    loja.Banco("update produtos set un='KG' where codigo=4");
    loja.Produto({.codigo = 5, .qtde = 3, .venda = 1, .apagado = true});
    // A negative stock is written as 0,000, and the product keeps its line.
    loja.Produto({.codigo = 6, .qtde = -3, .venda = 2});
  }
  // Each sale gets a receipt of its own from the counter, because the date is on cupom and the
  // quantity and price are on cupom1, tied by numero.
  void Venda(int a, int m, int d, int codigo, double qtde, double valor) {
    ++venda;
    loja.Banco("insert into cupom(numero,data) values(:n,:d)",
               {{"n", std::int64_t{venda}}, {"d", TDataSQL{platform::EncodeDate(a, m, d)}}});
    loja.Banco(
        "insert into cupom1(numero,codigo,qtde,valor_bruto_unitario) values(:n,:c,:q,:v)",
        {{"n", std::int64_t{venda}}, {"c", std::int64_t{codigo}}, {"q", qtde}, {"v", valor}});
  }
  // The date and the posted flag are on the item row itself, so the purchases can share number 1
  // and need no header.
  void Compra(int a, int m, int d, int codigo, double qtde, bool baixada = true) {
    loja.Banco(
        "insert into compra1(numero,codigo,qtde,data_compra,compra_baixada) values(1,:c,:q,:d,:b)",
        {{"c", std::int64_t{codigo}},
         {"q", qtde},
         {"d", TDataSQL{platform::EncodeDate(a, m, d)}},
         {"b", baixada}});
  }
  void Perda(int a, int m, int d, int codigo, double qtde) {
    loja.Banco(
        "insert into perdas(codigo,qtde,data) values(:c,:q,:d)",
        {{"c", std::int64_t{codigo}}, {"q", qtde}, {"d", TDataSQL{platform::EncodeDate(a, m, d)}}});
  }
  // antes is the stock found before the count and contado the quantity counted. A count after the
  // date is used through antes, one on the date through contado.
  void Contagem(int a, int m, int d, int codigo, double antes, double contado) {
    loja.Banco("insert into inventario(codigo,data,qtde_anterior,qtde_atual) values(:c,:d,:a,:q)",
               {{"c", std::int64_t{codigo}},
                {"d", TDataSQL{platform::EncodeDate(a, m, d)}},
                {"a", antes},
                {"q", contado}});
  }
  // Binary mode keeps the CR LF pairs as written. If the file does not exist the result is an
  // empty string, so a run that writes nothing fails the comparison.
  std::string Arquivo() {
    std::ifstream f(loja.root / "loja" / "blocoh31122024.txt", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Runs one generation on a new form and returns the file's text. The options and the date have
  // to be set before the click, since the work is done when it returns. The form stays open with
  // its title changed and the date field hidden until the user closes it.
  std::string Gerar(bool Paralelo, bool Muda = false) {
    Tfrmblocoh tela(*loja.principal);
    tela.FormActivate();
    tela.Paralelo = Paralelo;
    tela.cbmudamodalidade.Checked = Muda;
    tela.edtdtfvendas.Text = "31/12/2024";
    tela.btprocessarcupomgeralClick();
    EXPECT_EQ(tela["lbtitulo"].Text, "Aguarde! Bloco H sendo gerado...");
    EXPECT_FALSE(tela.edtdtfvendas.Visible);
    tela.FecharPeloUsuario();
    EXPECT_TRUE(tela.Fechado());
    return Arquivo();
  }
  TLojaEstoque loja;
  int venda = 0;
};

// The H005 total is 25,00 + 32,00 + 4,50 + 5,00 + 0,00 = 66,50. Deleted product 5 has no line; the
// five others and the three framing records make 8.
const char* const kEsperado =
    "|H001|0|\r\n"
    "|H005|31122024|66,50|01|\r\n"
    "|H010|1|UN|10,000|2,500000|25,00|0|||||\r\n"
    "|H010|2|UN|8,000|4,000000|32,00|0|||||\r\n"
    "|H010|3|UN|3,000|1,500000|4,50|0|||||\r\n"
    "|H010|4|KG|0,500|10,000000|5,00|0|||||\r\n"
    "|H010|6|UN|0,000|2,000000|0,00|0|||||\r\n"
    "|H990|8|\r\n";

TEST_F(BlocoH, EveryProductAtTheDateOnFourThreadsOrOneAfterAnother) {
  EXPECT_EQ(Gerar(true), kEsperado);
  EXPECT_EQ(loja.Alertas().back(), "Os dados foram exportados para " +
                                       (loja.root / "loja").string() + "/blocoh31122024.txt");
  EXPECT_EQ(loja.ContaLocal("blocoh"), 5);
  // The first file is removed so that the second run cannot pass by reading the output of the
  // first.
  std::filesystem::remove(loja.root / "loja" / "blocoh31122024.txt");
  EXPECT_EQ(Gerar(false), kEsperado);
  // Still five rows: a new run replaces those of the previous one instead of adding to them.
  EXPECT_EQ(loja.ContaLocal("blocoh"), 5);
}

// The H020 values are per unit, not for the whole stock. Product 1 has a base of 2,50 and 18% of
// it is 0,45; product 2 has 4,00 reduced by 50% to 2,00, and 12% of that is 0,24. The two extra
// records raise H990 from 8 to 10.
TEST_F(BlocoH, TheRegimeChangeAddsTheICMSOfEachTaxedProduct) {
  loja.Banco("insert into prod6(codigo,cst_icms,icms) values(1,'000',18)");
  loja.Banco("insert into prod6(codigo,cst_icms,red_bc,icms) values(2,'020',50,12)");
  // An empty CST must count as no CST at all.
  loja.Banco("insert into prod6(codigo,cst_icms) values(4,'')");
  const std::string texto = Gerar(true, true);
  EXPECT_NE(texto.find("|H005|31122024|66,50|04|\r\n"), std::string::npos);
  EXPECT_NE(texto.find("|H010|1|UN|10,000|2,500000|25,00|0|||||\r\n|H020|000|2,50|0,45|\r\n"),
            std::string::npos);
  EXPECT_NE(texto.find("|H010|2|UN|8,000|4,000000|32,00|0|||||\r\n|H020|020|2,00|0,24|\r\n"),
            std::string::npos);
  // The items come in code order, so searching from product 3 onwards also covers 4 and 6: no tax
  // row, an empty CST and no tax row.
  EXPECT_EQ(texto.find("|H020|", texto.find("|H010|3|")), std::string::npos);
  EXPECT_NE(texto.find("|H990|10|\r\n"), std::string::npos);
}

// Enough products to show that none is lost or repeated when the work is larger; Paralelo keeps
// the form's default here.
TEST(BlocoHGrande, ThreeHundredProducts) {
  TLojaEstoque loja;
  for (int c = 1; c <= 300; ++c) loja.Produto({.codigo = c, .qtde = 2, .venda = 1});
  Tfrmblocoh tela(*loja.principal);
  tela.FormActivate();
  tela.edtdtfvendas.Text = "31/12/2024";
  tela.btprocessarcupomgeralClick();
  std::ifstream f(loja.root / "loja" / "blocoh31122024.txt", std::ios::binary);
  std::string linha;
  int h010 = 0;
  std::string ultima;
  while (std::getline(f, linha)) {
    if (linha.rfind("|H010|", 0) == 0) ++h010;
    ultima = linha;
  }
  EXPECT_EQ(h010, 300);
  // 300 items plus H001, H005 and H990. getline removes the LF and leaves the CR.
  EXPECT_EQ(ultima, "|H990|303|\r");
}

}  // namespace
}  // namespace app
