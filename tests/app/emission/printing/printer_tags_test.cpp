// The formatting marks and widths of the receipt printer: the component's
// tags for the tag models, the workstation's decoded escape sets for model
// 7 (with the fixed marks and widths when the set's code has no row), and
// the escape texts themselves.
#include <gtest/gtest.h>

#include "app/core/base/app_errors.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "tests/app/emission/printing/printing_shop.h"

namespace app {
namespace {

using testing_support::PrintingShopTest;
using testing_support::TEstacaoImpressora;
using testing_support::TSetCustom;

// Checks the text each mark function returns for a printer model and a custom set, along with the
// widths and the line feed. Model and set come from the arguments or, when these are empty, from
// the workstation's row written by Estacao; the sets are rows added by NovoSetCustom. The escape
// decoder and the barcode letters are tested without a shop. Bytes builds the expected raw strings
// from numbers, so they can hold zero bytes, at which a plain C literal would end.
std::string Bytes(std::initializer_list<int> codigos) {
  std::string r;
  for (int c : codigos) r += static_cast<char>(c);
  return r;
}

// Adds nothing to the base but a suite name. The base set-up empties iescpos, so a test sees only
// the escape sets it adds itself.
class PrinterTagsTest : public PrintingShopTest {};

TEST_F(PrinterTagsTest, TagModelsAnswerWithTheComponentsTagsAndColumns) {
  // The settings are saved before the configuration call so that the station's model is already 5
  // when it is looked up.
  Estacao({.modelo = "5", .colunas = 42, .avanco = 6});
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  struct Caso {
    std::string obtido, esperado;
  };
  const Caso casos[] = {
      {Tag_Inicializar(), "</zera>"},
      {Tag_Gaveta(), "</abre_gaveta>"},
      {Tag_Guilhotina(), "</corte_total>"},
      {Tag_Ativa_Negrito(), "<n>"},
      {Tag_Desativa_Negrito(), "</n>"},
      {Tag_Ativa_Comprimido(), "<c>"},
      {Tag_Desativa_Comprimido(), "</c>"},
      {Tag_Ativa_Expandido(), "<e>"},
      {Tag_Desativa_Expandido(), "</e>"},
      {Tag_Beep(), "</beep>"},
      // An Epson model named by the caller: the first 12 digits only.
      {Tag_Codigo_Barras("7891000315507", "", "4"), "<ean13>789100031550</ean13>"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado);
  EXPECT_EQ(Largura_Impressora(), 42);
  // The expanded font takes two columns a character, so 42 columns hold 21.
  EXPECT_EQ(Largura_Expandido(), 21);
  EXPECT_EQ(Linhas_Avanco(), 6);
  // A custom code is ignored by the tag models.
  const int codigo = NovoSetCustom({.ativa_negrito = "#27#69#1"});
  EXPECT_EQ(Tag_Ativa_Negrito(std::to_string(codigo), "4"), "<n>");
}

TEST_F(PrinterTagsTest, ModelSevenDecodesTheEscapeSetOfTheCode) {
  // This set and the empty one after it are decoys: a lookup that ignored the code and took the
  // first row would return 27 33 8 as the bold mark.
  NovoSetCustom({.ativa_negrito = "#27#33#8"});
  NovoSetCustom({});
  const int codigo = NovoSetCustom({.inicializar = "#27#64",
                                    .gaveta = "#27#112#0#50#250",
                                    .guilhotina = "#29#86#0",
                                    .barras = "#29#107#2",
                                    .ativa_negrito = "#27#69#1",
                                    .desativa_negrito = "#27#69#0",
                                    .ativa_comprimido = "#15",
                                    .desativa_comprimido = "#18",
                                    .ativa_expandido = "#27#87#1",
                                    .desativa_expandido = "#27#87#0",
                                    .largura = 49,
                                    .avanco = 7});
  const std::string c = std::to_string(codigo);
  EXPECT_EQ(Tag_Inicializar(c, "7"), Bytes({27, 64}));
  // 250 is past 127: the character U+00FA, which the component converts.
  EXPECT_EQ(Tag_Gaveta(c, "7"), Bytes({27, 112, 0, 50}) + "\xC3\xBA");
  EXPECT_EQ(Tag_Guilhotina(c, "7"), Bytes({29, 86, 0}));
  EXPECT_EQ(Tag_Ativa_Negrito(c, "7"), Bytes({27, 69, 1}));
  EXPECT_EQ(Tag_Desativa_Negrito(c, "7"), Bytes({27, 69, 0}));
  EXPECT_EQ(Tag_Ativa_Comprimido(c, "7"), Bytes({15}));
  EXPECT_EQ(Tag_Desativa_Comprimido(c, "7"), Bytes({18}));
  EXPECT_EQ(Tag_Ativa_Expandido(c, "7"), Bytes({27, 87, 1}));
  EXPECT_EQ(Tag_Desativa_Expandido(c, "7"), Bytes({27, 87, 0}));
  // The whole code after the set's barcode escape, nothing after it.
  EXPECT_EQ(Tag_Codigo_Barras("7891000315507", c, "7"), Bytes({29, 107, 2}) + "7891000315507");
  // The beep takes neither code nor model, so it stays a component tag even when the other marks
  // are raw escapes.
  EXPECT_EQ(Tag_Beep(), "</beep>");
  EXPECT_EQ(Largura_Impressora(c, "7"), 49);
  // Half of 49 is rounded down to 24.
  EXPECT_EQ(Largura_Expandido(c, "7"), 24);
  EXPECT_EQ(Linhas_Avanco(c, "7"), 7);
}

TEST_F(PrinterTagsTest, EmptyArgumentsMeanTheWorkstationsModelAndSet) {
  const int codigo = NovoSetCustom({.ativa_negrito = "#27#69#1", .largura = 32});
  Estacao({.modelo = "7", .custom = codigo});
  // No configuration call comes first: the mark functions find the station's model and set by
  // themselves.
  EXPECT_EQ(Tag_Ativa_Negrito(), Bytes({27, 69, 1}));
  EXPECT_EQ(Largura_Impressora(), 32);
  EXPECT_EQ(Largura_Expandido(), 16);
  // Another model given by the caller wins over the workstation's.
  EXPECT_EQ(Tag_Ativa_Negrito("", "0"), "<n>");
}

TEST_F(PrinterTagsTest, ModelSevenWithoutTheCodesRowGivesEmptyMarksAndFixedWidths) {
  NovoSetCustom({.ativa_negrito = "#27#69#1"});
  // "999" has no row, "abc" is not a number, and an empty code falls back to the workstation's
  // set, which the set-up left null. All three must end the same way.
  for (const std::string codigo : {"999", "abc", ""}) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(Tag_Inicializar(codigo, "7"), "");
    EXPECT_EQ(Tag_Ativa_Negrito(codigo, "7"), "");
    EXPECT_EQ(Tag_Guilhotina(codigo, "7"), "");
    // Without a set the digits are dropped along with the escape, so nothing is printed in place
    // of the barcode.
    EXPECT_EQ(Tag_Codigo_Barras("7891000315507", codigo, "7"), "");
    EXPECT_EQ(Tag_Beep(), "</beep>");
    // The fixed values are 40, 20 and 8. They differ from the 48 and 5 of the set just added and
    // from the station's 48 and 3, so picking up either of those would fail here.
    EXPECT_EQ(Largura_Impressora(codigo, "7"), 40);
    EXPECT_EQ(Largura_Expandido(codigo, "7"), 20);
    EXPECT_EQ(Linhas_Avanco(codigo, "7"), 8);
  }
}

TEST_F(PrinterTagsTest, ASetWithoutWidthOrFeedFailsTheirConversion) {
  const std::string c =
      std::to_string(NovoSetCustom({.largura = std::nullopt, .avanco = std::nullopt}));
  // A null width reads as 0 here, but the expanded width and the feed raise EConvertError for the
  // same kind of null, so callers of those two must expect an exception.
  EXPECT_EQ(Largura_Impressora(c, "7"), 0);
  EXPECT_THROW(Largura_Expandido(c, "7"), EConvertError);
  EXPECT_THROW(Linhas_Avanco(c, "7"), EConvertError);
}

TEST(PrinterTagsEscape, DecodesDecimalCodesIntroducedByHash) {
  struct Caso {
    const char* escape;
    std::string bytes;
  };
  // The first hash is optional and spaces are skipped even inside a number, so "#2 7" is 27. An
  // empty piece adds no byte, whereas an explicit 0 adds a zero byte. Commas and letters are
  // dropped, and leading zeros do not matter.
  const Caso casos[] = {
      {"#27#64", Bytes({27, 64})},
      {"27#64", Bytes({27, 64})},
      {"#27 #64", Bytes({27, 64})},
      {"#2 7", Bytes({27})},
      {"", ""},
      {"#", ""},
      {"#27#", Bytes({27})},
      {"#27,#69,x#1", Bytes({27, 69, 1})},
      {"##27", Bytes({27})},
      {"#0#0027", Bytes({0, 27})},
      {"#127", Bytes({127})},
      // Codes past 127 are characters the component puts in its code page.
      {"#199", "\xC3\x87"},
      // Too large for an integer: code 0.
      {"#99999999999#65", Bytes({0, 65})},
  };
  for (const auto& c : casos) EXPECT_EQ(Decodificar_Escape(c.escape), c.bytes) << c.escape;
}

TEST(PrinterTagsEscape, LabelBarcodeTypeLetters) {
  // Empty and non-numeric types give the same letter as "0", while 1, 2 and 6 give no letter at
  // all.
  const std::pair<const char*, const char*> casos[] = {
      {"0", "F"}, {"4", "E"}, {"5", "A"}, {"1", ""}, {"2", ""}, {"6", ""}, {"", "F"}, {"x", "F"}};
  for (const auto& [tipo, letra] : casos) EXPECT_EQ(Letra_Tipo_Barras(tipo), letra) << tipo;
}

}  // namespace
}  // namespace app
