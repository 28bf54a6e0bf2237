/*
 * Covers rounding, truncation, conversion between numbers and text, and the typed minimum and
 * maximum functions. Most checks are tables of inputs and results, chosen around binary fractions,
 * range limits and switches of notation. Bad input is expected to surface as exceptions:
 * overflow_error from truncation and invalid_argument from integer parsing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/text/numeric_helpers.h"

namespace rovida {
namespace {

TEST(NumericHelpers, RoundAndTruncateToDecimals) {
  // Halves round away from zero, so -2.5 becomes -3 and -2.25 with one decimal becomes -2.3, while
  // truncation drops digits toward zero. A negative n behaves as 0: with -2, 7.6 gives 8 and 7.
  const struct {
    std::int32_t n;
    double x;
    double rounded;
    double truncated;
  } cases[] = {
      {2, 2.675, 2.67, 2.67},  // 2.675 as a double lies just below 2.675
      {0, -2.5, -3.0, -2.0},
      {0, 2.5, 3.0, 2.0},
      {1, -2.25, -2.3, -2.2},
      {2, 1.005, 1.0, 1.0},  // just below 1.005 too
      {3, 0.0, 0.0, 0.0},
      {25, 0.015, 0.015, 0.015},  // n limited to 20
      {-2, 7.6, 8.0, 7.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.x);
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundToDecimals(c.n, c.x)), c.rounded);
    EXPECT_DOUBLE_EQ(static_cast<double>(TruncateToDecimals(c.n, c.x)), c.truncated);
  }
}

TEST(NumericHelpers, TruncateOutsideTheIntegerRangeIsAnArithmeticError) {
  EXPECT_THROW(TruncateToDecimals(4, 1e300L), std::overflow_error);
  // Scaling by 100 makes -1e17 into -1e19, beyond the 64-bit minimum of about -9.22e18. With 0
  // decimals, as in the next check, even 1e300 passes.
  EXPECT_THROW(TruncateToDecimals(2, -1e17L), std::overflow_error);
  EXPECT_DOUBLE_EQ(static_cast<double>(TruncateToDecimals(0, 1e300L)), 1e300);
}

TEST(NumericHelpers, FloatIntAndPower) {
  EXPECT_EQ(FloatInt(-2.7L), -2.0L);
  EXPECT_EQ(FloatInt(2.7L), 2.0L);
  // The exponent comes first: (3, 2.0) is 2 cubed, or 8. A negative exponent gives 1, not a
  // fraction.
  EXPECT_EQ(FloatPower(0, 5.0L), 1.0L);
  EXPECT_EQ(FloatPower(3, 2.0L), 8.0L);
  EXPECT_EQ(FloatPower(-1, 2.0L), 1.0L);
}

TEST(NumericHelpers, FloatText) {
  // Plain notation covers 0.0001 and 1e14; 0.00001 and 1e15 switch to an exponent. One third shows
  // the limit of 15 significant digits.
  const struct {
    long double x;
    const char* text;
  } cases[] = {
      {0, "0"},           {1.5L, "1.5"},        {-2.25L, "-2.25"},
      {100, "100"},       {0.0001L, "0.0001"},  {0.00001L, "1E-5"},
      {1.5e-7L, "1.5E-7"}, {1e14L, "100000000000000"}, {1e15L, "1E15"},
      {123456789.125L, "123456789.125"},       {1.0L / 3, "0.333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiFloatToStr(c.x), c.text);
  EXPECT_EQ(AnsiFloatToStr(1.5L, ','), "1,5");
}

TEST(NumericHelpers, IntegerText) {
  EXPECT_EQ(AnsiIntToStr(-42), "-42");
  // Hexadecimal text fills the 32 bits directly, so $FFFFFFFF is -1, while nine digits are
  // refused. Leading blanks are accepted but a trailing one is not.
  const struct {
    const char* text;
    std::int32_t value;
  } good[] = {{"0", 0},          {"-42", -42},      {"  17", 17},    {"+5", 5},
              {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
              {"$FF", 255},      {"0x10", 16},      {"$FFFFFFFF", -1}};
  for (const auto& c : good) EXPECT_EQ(AnsiStrToInt(c.text), c.value) << c.text;
  for (const char* bad : {"", "-", "12a", "2147483648", "1.5", "$", "$123456789", " 1 "}) {
    try {
      AnsiStrToInt(bad);
      // Reached only when the call accepts the bad text without throwing.
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
    }
  }
}

TEST(NumericHelpers, MinMax) {
  EXPECT_EQ(MaxInteger(-3, 2), 2);
  EXPECT_EQ(MinInteger(-3, 2), -3);
  // 1 << 40 needs more than 32 bits, so a narrowed parameter would lose it.
  EXPECT_EQ(MaxLargeInt(1LL << 40, 3), 1LL << 40);
  // Read as signed 16-bit, 65535 would be -1 and would win the minimum.
  EXPECT_EQ(MinWord(65535, 2), 2);
  EXPECT_EQ(MaxSmallInt(-1, -7), -1);
  EXPECT_EQ(MinFloat(-0.5, 0.25), -0.5);
  EXPECT_EQ(MaxByte(200, 100), 200);
}

}  // namespace
}  // namespace rovida
