/*
 * Checks the rounding and text helpers with literal inputs and expected results; the tests share
 * no state and can run in any order. Rounding comes first because number formatting follows the
 * same half-to-even results. The text cases concentrate on the edges: empty input, bytes that are
 * not valid UTF-8, embedded NULs and values longer than the requested width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rounding.h"
#include "platform/text_utils.h"

namespace platform {
namespace {

TEST(Rounding, AbntRule) {
  struct Caso {
    double valor;
    int casas;
    double esperado;
  };
  // An exact half goes to the even neighbour, so 2.665 gives 2.66 and 2.675 gives 2.68, while
  // 2.6651 is past the half and goes up. The double nearest 2.675 lies slightly below it, so
  // judging the raw binary value would wrongly give 2.67. Negative places round left of the point:
  // 125 is 12.5 tens, hence 120.
  const std::vector<Caso> casos = {
      {2.674, 2, 2.67},   {2.676, 2, 2.68},   {2.675, 2, 2.68},  // half: 7 odd -> up
      {2.665, 2, 2.66},   {2.6651, 2, 2.67},  {-2.675, 2, -2.68},
      {0.125, 2, 0.12},   {0.135, 2, 0.14},   {1.5, 0, 2.0},
      {2.5, 0, 2.0},      {125.0, -1, 120.0}, {1.0000049, 5, 1.0},
  };
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(RoundABNT(c.valor, c.casas), c.esperado) << c.valor << " " << c.casas;
}

TEST(TextUtils, FiltersAndPadding) {
  EXPECT_EQ(SomenteNumeros("06.929.383/0001-63"), "06929383000163");
  EXPECT_EQ(SomenteLetrasENumeros("AB-12 ç/x"), "AB12x");
  EXPECT_TRUE(SoDigitos("0123"));
  EXPECT_FALSE(SoDigitos(""));
  EXPECT_FALSE(SoDigitos("12 "));
  EXPECT_EQ(PreencherEsquerda("123", 6), "000123");
  EXPECT_EQ(PreencherEsquerda("1234567", 6), "1234567");
  EXPECT_EQ(PreencherEsquerda("7", 3, ' '), "  7");
  EXPECT_EQ(Aparar("  a b \r\n"), "a b");
}

TEST(TextUtils, AccentRemoval) {
  EXPECT_EQ(RemoverAcentos("Venâncio Aires, São João, AÇÃO, Ü"), "Venancio Aires, Sao Joao, ACAO, U");
  // E7 opens a three-byte UTF-8 sequence, but no continuation byte follows, so the bytes are taken
  // as Latin-1.
  EXPECT_EQ(RemoverAcentos("\xE7\xE3o"), "cao");      // Latin-1 bytes
  EXPECT_EQ(RemoverAcentos("×÷"), "×÷");               // no plain form: kept
  EXPECT_EQ(RemoverAcentos("\xC3"), "A");              // truncated sequence read as Latin-1
  EXPECT_EQ(RemoverAcentos("€"), "€");                 // other UTF-8 kept
}

TEST(TextUtils, NumberFormatting) {
  EXPECT_EQ(FormatarNumero(1234.5, 2, ','), "1234,50");
  EXPECT_EQ(FormatarNumero(2.675, 2), "2.68");
  EXPECT_EQ(FormatarNumero(2.665, 2), "2.66");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(FormatarNumero(-0.001, 2), "0.00");
  EXPECT_EQ(FormatarNumero(10, 0), "10");
  // 1e300 has 301 integer digits; the point and two decimals make 304, so no fixed small buffer
  // may cut it.
  EXPECT_EQ(FormatarNumero(1e300, 2).size(), 304u);
}

TEST(TextUtils, LinesAndHexadecimal) {
  EXPECT_EQ(DividirLinhas("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  // A final line break ends the last line without opening an empty one, unlike the blank line kept
  // in the middle above.
  EXPECT_EQ(DividirLinhas("a\r\n"), std::vector<std::string>{"a"});
  EXPECT_TRUE(DividirLinhas("").empty());
  // The explicit length is needed because the literal begins with a NUL, which would otherwise end
  // the string at once.
  EXPECT_EQ(Hexadecimal(std::string("\x00\xab\x7f", 3)), "00AB7F");
  EXPECT_EQ(Hexadecimal("+/", true), "2b2f");
}

}  // namespace
}  // namespace platform
