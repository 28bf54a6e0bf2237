// Script-mode labels: the PPLA commands written for a layout, byte for
// byte as the label printer takes them, and the texts of their fields.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/emission/receipts/label_printing.h"
#include "platform/balc_exception.h"
#include "tests/app/emission/receipts/receipts_shop.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;

// One row of etiq1. The defaults describe a plain text in font 2 at position 0,0, so a test names
// just the members that matter to it. The multipliers are optional because a layout may leave them
// without a number, which is a case of its own.
struct TItemEtiqueta {
  int operacao = 0, horizontal = 0, vertical = 0;
  std::string fonte = "2";
  std::optional<int> mh = 1, mv = 1;
  int subfonte = 0;
  // Picks where the text comes from: 0 prints `literal`, 1 prints the product field that `campo`
  // names by its code in etiq2.
  int dado_fonte = 0;
  std::optional<int> campo{};
  std::string literal{};
  std::optional<int> pinicio{}, pfim{};
  std::string mascara{};
};

class LabelPrintingTest : public ReceiptsShopTest {
 protected:
  // The base SetUp empties produtos, so product 10 has to be inserted after it. The three etiq2
  // rows then give the field codes used by `campo`: 1 is descricao, 2 is venda and 3 is apagado,
  // each with a different DataType.
  void SetUp() override {
    ReceiptsShopTest::SetUp();
    for (const char* t : {"etiquetas", "etiq1", "etiq2", "sistema", "prod7"})
      Shared({std::string("delete from ") + t, {}});
    Shared(
        {"insert into produtos (codigo, descricao, venda, apagado) values (10, 'CAFE', 1234.5, "
         "false)",
         {}});
    Shared(
        {"insert into etiq2 (codigo, dado_fonte, descricao, dado, DataType) values (1, 1, "
         "'Descricao', "
         "'descricao', 0)",
         {}});
    Shared(
        {"insert into etiq2 (codigo, dado_fonte, descricao, dado, DataType) values (2, 1, 'Preco', "
         "'venda', 1)",
         {}});
    Shared(
        {"insert into etiq2 (codigo, dado_fonte, descricao, dado, DataType) values (3, 1, "
         "'Apagado', 'apagado', 3)",
         {}});
  }
  // Writes layout 1 with heat 10 and an origin of PX 5 and PY 10. The origin is added to each
  // element's position, so an item at horizontal 20, vertical 50 is printed at column 25, row 60.
  static void Layout(int unidade, bool script = true) {
    Shared(
        {"insert into etiquetas (codigo, descricao, ETQ_Impressao_por_Script, ETQ_Unidade, "
         "ETQ_Temperatura, "
         "ETQ_PX, ETQ_PY) values (1, 'Gondola', :script, :unidade, 10, 5, 10)",
         {{"script", script}, {"unidade", static_cast<std::int64_t>(unidade)}}});
  }
  // Adds an element to layout 1, the number Layout uses. The expected bytes list the records in
  // the order of the Item calls.
  static void Item(const TItemEtiqueta& i) {
    Shared(
        {"insert into etiq1 (numero, operacao, Horizontal, Vertical, Orientacao, fonte, "
         "MultiplicadorH, "
         "MultiplicadorV, SubFonte, dado_fonte, dado_campo, dado_literal, dado_pinicio, dado_pfim, "
         "dado_mascara) "
         "values (1, :operacao, :h, :v, 0, :fonte, :mh, :mv, :sub, :fonte_dado, :campo, :literal, "
         ":pi, :pf, "
         ":mascara)",
         {{"operacao", static_cast<std::int64_t>(i.operacao)},
          {"h", static_cast<std::int64_t>(i.horizontal)},
          {"v", static_cast<std::int64_t>(i.vertical)},
          {"fonte", i.fonte},
          {"mh", Inteiro(i.mh)},
          {"mv", Inteiro(i.mv)},
          {"sub", static_cast<std::int64_t>(i.subfonte)},
          {"fonte_dado", static_cast<std::int64_t>(i.dado_fonte)},
          {"campo", Inteiro(i.campo)},
          {"literal", i.literal},
          {"pi", Inteiro(i.pinicio)},
          {"pf", Inteiro(i.pfim)},
          {"mascara", i.mascara}}});
  }
  // Prints product 10 on layout 1 and returns the bytes of the single spooled job. It also checks
  // that the label file is gone once the call returns, so each test that uses it covers the
  // cleanup too.
  std::string Imprimir(int copias = 1) {
    EXPECT_TRUE(Imprimir_Etiquetas({.layout = 1, .produto = 10, .cliente = 0, .copias = copias}));
    EXPECT_FALSE(std::filesystem::exists(Arquivo_Etiqueta()));
    const auto jobs = Jobs();
    EXPECT_EQ(jobs.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty list has to be handled here before `front()`
    // is called.
    return jobs.empty() ? std::string() : JobBytes(jobs.front());
  }
};

TEST_F(LabelPrintingTest, ScriptLayoutWithTwoTextsGivesElevenCommands) {
  Layout(0);
  Item({.horizontal = 20, .vertical = 50, .dado_fonte = 1, .campo = 1});
  // Gives 1, 9, 1, 2, 004, 0015, 0105 and the text: the missing horizontal multiplier prints as 1,
  // the row is 10 + 5 and the column is 5 + 100.
  Item({.horizontal = 100,
        .vertical = 5,
        .fonte = "9",
        .mh = std::nullopt,
        .mv = 2,
        .subfonte = 4,
        .literal = "Oferta"});
  // Script mode skips operation 4 without an error. The same operation does print as a QR code in
  // component mode, as a later test shows.
  Item({.operacao = 4, .horizontal = 1, .vertical = 1, .literal = "https://loja"});  // no record
  // Records: orientation + 1, font, multipliers, sub-font in 3 digits, row
  // (10 + vertical) and column (5 + horizontal) in 4, the text, CR.
  const std::string esperado =
      "\x02L\r\r\n"
      "\x02m\r\r\n"
      "H10\r\n"
      "D11\r\n"
      "121100000600025CAFE\r\r\n"
      "191200400150105Oferta\r\r\n"
      "\x02j\r\r\n"
      "Q0002\r\r\n"
      "E\r\r\n"
      "\x02"
      "f220\r\r\n"
      "\x02Q\r\r\n";
  // Two copies are still one job: the count travels in the Q0002 command and the records are not
  // repeated.
  EXPECT_EQ(Imprimir(2), esperado);
}

TEST_F(LabelPrintingTest, DotsGiveTheInchCommandAndBoxesLinesAndBarcodesTheirRecords) {
  // Unit 2 changes the second command from `m` to `n`; positions are still written as plain sums.
  Layout(2);
  // Orientation 1 becomes the leading 2, and bar type 0 becomes F. Row 10 + 20 and column 5 + 10
  // give 0030 and 0015, followed directly by the digits of the literal.
  Shared(
      {"insert into etiq1 (numero, operacao, Horizontal, Vertical, Orientacao, TipoBarras, "
       "dado_fonte, "
       "dado_literal) values (1, 1, 10, 20, 1, 0, 0, '789100010010')",
       {}});
  // At position 0,0 the record shows the bare origin, row 0010 and column 0005. After the B come
  // the width 0300 and the height 0150.
  Shared(
      {"insert into etiq1 (numero, operacao, Horizontal, Vertical, Largura, Altura) values (1, 2, "
       "0, 0, 300, 150)",
       {}});
  // Row 10 + 2 and column 5 + 1 give 0012 and 0006; the 5 at the end of the record is the
  // thickness.
  Shared(
      {"insert into etiq1 (numero, operacao, Horizontal, Vertical, EspessuraHorizontal) values (1, "
       "3, 1, 2, 5)",
       {}});
  const std::string esperado =
      "\x02L\r\r\n"
      "\x02n\r\r\n"
      "H10\r\n"
      "D11\r\n"
      "2F5509000300015789100010010\r\r\n"
      "1X1100000100005B03000150003003\r\r\n"
      "1X1100000120006L0010005\r\r\n"
      "\x02j\r\r\n"
      "Q0001\r\r\n"
      "E\r\r\n"
      "\x02"
      "f220\r\r\n"
      "\x02Q\r\r\n";
  EXPECT_EQ(Imprimir(), esperado);
}

TEST_F(LabelPrintingTest, FieldTextsFollowTheirTypeMaskAndBounds) {
  Layout(0);
  // The bounds start at the third character of CAFE and the result is 8 - 3 = 5 characters long,
  // so it prints FE and three spaces rather than a shorter text.
  Item({.dado_fonte = 1, .campo = 1, .pinicio = 3, .pfim = 8});
  Item({.dado_fonte = 1, .campo = 2, .mascara = "R$ #,##0.00"});
  Item({.dado_fonte = 1, .campo = 3});
  const std::string bytes = Imprimir();
  // The three items keep the default position and font, so their records share the prefix
  // 121100000100005 and are told apart by their text alone.
  EXPECT_NE(bytes.find("121100000100005FE   \r\r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("121100000100005R$ 1.234,50\r\r\n"), std::string::npos) << bytes;
  // A DataType 3 field prints a boolean as the word False, not as 0.
  EXPECT_NE(bytes.find("121100000100005False\r\r\n"), std::string::npos) << bytes;
}

TEST_F(LabelPrintingTest, UnknownLayoutAndComponentModeAreReported) {
  // No layout has been written yet, so number 9 finds no row.
  EXPECT_THROW(Imprimir_Etiquetas({.layout = 9, .produto = 10}), platform::EBalcException);
  // Component mode needs a printer model, and Layout leaves ETQ_Modelo unset. The last check makes
  // sure that neither refusal left a job in the spool.
  Layout(0, false);
  EXPECT_THROW(Imprimir_Etiquetas({.layout = 1, .produto = 10}), platform::EBalcException);
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(LabelPrintingTest, ComponentModeWritesTheLanguageOfTheLayoutsModel) {
  // Model 3 is written in ZPL. The origin is added as in script mode, so the text lands on 25,60,
  // and heat 15 becomes ~SD15.
  Shared(
      {"insert into etiquetas (codigo, descricao, ETQ_Impressao_por_Script, ETQ_Modelo, "
       "ETQ_Unidade, "
       "ETQ_Temperatura, ETQ_PX, ETQ_PY) values (1, 'Gondola', false, 3, 2, 15, 5, 10)",
       {}});
  Item({.horizontal = 20, .vertical = 50, .fonte = "0", .dado_fonte = 1, .campo = 1});
  // The module width 3 is the last number of ^BQN,1,3, and ErrorLevel 3 becomes the H of ^FDHA,
  // the highest QR correction level.
  Shared(
      {"insert into etiq1 (numero, operacao, Horizontal, Vertical, LarguraModulo, ErrorLevel, "
       "dado_fonte, "
       "dado_literal) values (1, 4, 100, 0, 3, 3, 0, 'https://loja')",
       {}});
  const std::string esperado =
      "^XA\n^LH0,0\n~SD15\n"
      "^FO25,60^A0N,10,10^FDCAFE^FS\n"
      "^FO105,10^BQN,1,3^FDHA,https://loja^FS\n"
      "^PQ3\n^XZ\n";
  EXPECT_EQ(Imprimir(3), esperado);
}

TEST(LabelMasksTest, NumbersAndDatesByMask) {
  EXPECT_EQ(FormataNumeroMascara(1234.5, "#,##0.00"), "1.234,50");
  EXPECT_EQ(FormataNumeroMascara(0.5, "0.000"), "0,500");
  EXPECT_EQ(FormataNumeroMascara(7, "000"), "007");
  // 2.25 is exact in binary, so this is a true tie between 2,2 and 2,3; the expected result pins
  // which way it goes.
  EXPECT_EQ(FormataNumeroMascara(-2.25, "#,##0.0"), "-2,2");
  // An empty mask writes the number without grouping or padded decimals.
  EXPECT_EQ(FormataNumeroMascara(1234.5, ""), "1234,5");
  // In these masks `mm` is the month and `nn` the minutes; mixing them up would print 03 where 04
  // belongs.
  EXPECT_EQ(FormataDataMascara(platform::EncodeDateTime(2026, 3, 5, 8, 4, 0), "dd/mm/yy hh:nn"),
            "05/03/26 08:04");
  EXPECT_EQ(FormataDataMascara(platform::EncodeDate(2026, 3, 5), ""), "05/03/2026");
}

}  // namespace
}  // namespace app
