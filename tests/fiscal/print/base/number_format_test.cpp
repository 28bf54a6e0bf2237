/*
 * Checks the formatting of numbers by mask: a table of value, mask and expected text runs through
 * one loop, followed by the default money format and the masks built from a number of decimals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/print/base/number_format.h"

namespace fiscal {
namespace {

TEST(NumberFormat, MasksWithCommaDecimalsAndPointThousands) {
  struct Caso {
    double valor;
    const char* mascara;
    const char* texto;
  };
  // A comma in the mask asks for thousands points: 12345 with ",0" gives 12.345, while 1500 with
  // "0" stays 1500. A zero forces a digit and # does not, so 0.1 with "#.##" gives ",1".
  const std::vector<Caso> casos = {
      {1234.5, ",0.00", "1.234,50"},
      {1234567.891, ",0.00", "1.234.567,89"},
      {0, ",0.00", "0,00"},
      {-5, ",0.00", "-5,00"},
      {1.005, ",0.00", "1,01"},  // a half of the written decimal rounds up
      {-1.005, ",0.00", "-1,01"},
      {2.5, "0", "3"},
      {1500, "0", "1500"},
      {1234.5, "0.0", "1234,5"},
      {3, ",0.000", "3,000"},
      {1234, "000,000,000", "000.001.234"},
      {7, "000", "007"},
      {12345, ",0", "12.345"},
      {1.98, "-,0.00", "-1,98"},
      {0.5, "+,0.00", "+0,50"},
      {12.3, "R$ ,0.00", "R$ 12,30"},
      {-12.3, "R$ ,0.00;R$ -,0.00", "R$ -12,30"},
      {1234.5, "#,###,###,###,##0.00", "1.234,50"},
      {0.1, "#.##", ",1"},
      {1.5, ",0.##", "1,5"},
  };
  for (const auto& c : casos) EXPECT_EQ(FormatarFloat(c.valor, c.mascara), c.texto) << c.mascara;
  EXPECT_EQ(FormatarValor(1234.5), "1.234,50");
  EXPECT_EQ(MascaraDecimais(3), ",0.000");
  EXPECT_EQ(MascaraDecimais(0), "0");
}

}  // namespace
}  // namespace fiscal
