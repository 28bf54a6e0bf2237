/*
 * Pins down a fixed-point money type that holds an amount as a signed 64-bit count of
 * ten-thousandths, so 12.5 is 125000. Conversions from text and from double are checked on that
 * raw integer, while arithmetic is checked by comparing parsed values. Digits beyond the fourth
 * place round half away from zero, and bad text, division by zero or a result outside the 64-bit
 * range raises EBalcException.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/balc_exception.h"
#include "platform/currency.h"

namespace platform {
namespace {

TEST(Currency, ParseRoundsHalfAwayFromZero) {
  struct Caso {
    std::string texto;
    std::int64_t raw;
  };
  // Rounding is symmetric around zero: -1.23445 scales to -12344.5 and gives -12345, where
  // rounding half up would give -12344. A comma serves as the separator as well as a dot, and the
  // digits on one side of it may be missing.
  const std::vector<Caso> casos = {
      {"0", 0},
      {"12", 120000},
      {"12.5", 125000},
      {"12,5", 125000},
      {"-0.0001", -1},
      {"+3.1415", 31415},
      {".5", 5000},
      {"7.", 70000},
      {"1.23445", 12345},     // half: away from zero
      {"1.234449999", 12344},  // below half
      {"-1.23445", -12345},
      {"-1.234449", -12344},
      {"0.00005", 1},
      {"-0.00005", -1},
      {"0.000049999999", 0},
      {"9.99995", 100000},     // carry into the units
      {"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
      {"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : casos) EXPECT_EQ(Currency::parse(c.texto).raw(), c.raw) << c.texto;
}

TEST(Currency, ParseRejectsBadTextAndOverflow) {
  // Blanks are not trimmed, exponents are not read and the two separators cannot be mixed. The two
  // long decimals lie one ten-thousandth beyond the limits accepted in the test above.
  for (const char* texto : {"", "-", ".", "1.2.3", "1,2.3", "1e3", " 1", "1 ", "abc", "1-",
                            "922337203685477.5808", "-922337203685477.5809",
                            "99999999999999999999999999999"})
    EXPECT_THROW(Currency::parse(texto), EBalcException) << texto;
}

TEST(Currency, FromDoubleUsesTheDecimalTheDoubleStandsFor) {
  struct Caso {
    double valor;
    std::int64_t raw;
  };
  // 2.00005 and 1.00005 are stored slightly below the half; they still
  // round as the decimals they were written as.
  const std::vector<Caso> casos = {
      {0.0, 0},          {0.1, 1000},        {2.00005, 20001},     {-2.00005, -20001},
      {1.00005, 10001},  {1.23454999, 12345}, {123456.78912, 1234567891},
      {1e-20, 0},        {0.1 + 0.2, 3000},  {-0.0, 0},
  };
  // Rounding the exact binary value would put 2.00005 just under 20000.5 ten-thousandths and give
  // 20000, not the expected 20001. In the same way, the binary noise in 0.1 + 0.2 must vanish and
  // leave 3000.
  for (const auto& c : casos) EXPECT_EQ(Currency::from_double(c.valor).raw(), c.raw) << c.valor;

  // -1e16 is finite but would need -1e20 ten-thousandths, far outside the 64-bit range.
  for (double ruim : {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity(), 1e300, -1e16})
    EXPECT_THROW(Currency::from_double(ruim), EBalcException) << ruim;
}

TEST(Currency, ArithmeticIsExactAtFourPlaces) {
  const Currency dez_centavos = Currency::parse("0.1");
  // Ten additions of 0.1 must reach exactly 1; the same sum in doubles ends slightly below it.
  Currency soma;
  for (int i = 0; i < 10; ++i) soma += dez_centavos;
  EXPECT_EQ(soma, Currency::parse("1"));
  EXPECT_EQ(Currency::parse("0.1") + Currency::parse("0.2"), Currency::parse("0.3"));
  EXPECT_EQ(Currency::parse("5") - Currency::parse("7.25"), Currency::parse("-2.25"));
  EXPECT_EQ(-Currency::parse("1.5"), Currency::parse("-1.5"));
  EXPECT_EQ(Currency::parse("1.5") * 3, Currency::parse("4.5"));

  struct Caso {
    const char* a;
    const char* b;
    const char* produto;
    const char* quociente;
  };
  // Results are rounded back to four places: 2 / 3 becomes 0.6667, and 0.0001 * 0.0001 is too
  // small and becomes 0. The quotient of those same two values is 1, since the scale cancels out.
  const std::vector<Caso> casos = {
      {"2", "3", "6", "0.6667"},
      {"0.0005", "0.1", "0.0001", "0.005"},        // 0.00005 rounds away from zero
      {"-0.0005", "0.1", "-0.0001", "-0.005"},
      {"1.2345", "-1", "-1.2345", "-1.2345"},
      {"-1", "-3", "3", "0.3333"},
      {"1", "-6", "-6", "-0.1667"},
      {"0.0001", "0.0001", "0", "1"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Currency::parse(c.a) * Currency::parse(c.b), Currency::parse(c.produto))
        << c.a << " * " << c.b;
    EXPECT_EQ(Currency::parse(c.a) / Currency::parse(c.b), Currency::parse(c.quociente))
        << c.a << " / " << c.b;
  }
}

TEST(Currency, ComparisonTextAndDouble) {
  EXPECT_LT(Currency::parse("-0.0001"), Currency());
  EXPECT_GT(Currency::parse("10"), Currency::parse("9.9999"));
  EXPECT_EQ(Currency(), Currency::from_raw(0));
  EXPECT_EQ(Currency::parse("-12.345").to_string(), "-12.3450");
  EXPECT_EQ(Currency::parse("-0.5").to_string(), "-0.5000");
  EXPECT_EQ(Currency::parse("0").to_string(), "0.0000");
  // The minimum has no positive counterpart in 64 bits, so formatting cannot simply negate the
  // value first.
  EXPECT_EQ(Currency::from_raw(std::numeric_limits<std::int64_t>::min()).to_string(),
            "-922337203685477.5808");
  EXPECT_DOUBLE_EQ(Currency::parse("1234.5678").to_double(), 1234.5678);
}

TEST(Currency, OverflowAndDivisionByZeroRaise) {
  const Currency maximo = Currency::from_raw(std::numeric_limits<std::int64_t>::max());
  const Currency minimo = Currency::from_raw(std::numeric_limits<std::int64_t>::min());
  const Currency um = Currency::parse("1");
  EXPECT_THROW(maximo + Currency::from_raw(1), EBalcException);
  EXPECT_THROW(minimo - Currency::from_raw(1), EBalcException);
  // The result would be one ten-thousandth above the maximum, so even a change of sign can
  // overflow.
  EXPECT_THROW(-minimo, EBalcException);
  EXPECT_THROW(maximo * Currency::parse("2"), EBalcException);
  EXPECT_THROW(maximo * std::int64_t{2}, EBalcException);
  EXPECT_THROW(um / Currency(), EBalcException);
  // Dividing by 0.5 doubles the value, so a quotient can leave the range too.
  EXPECT_THROW(maximo / Currency::parse("0.5"), EBalcException);
  // A failed operation leaves the target as it was.
  Currency alvo = maximo;
  EXPECT_THROW(alvo += um, EBalcException);
  EXPECT_EQ(alvo, maximo);
}

}  // namespace
}  // namespace platform
