/*
 * Pins down fixed-point money arithmetic, where a raw integer holds the amount times 10,000, and
 * its packed decimal storage form. C turns a readable amount into a raw value, and the tables feed
 * those values to the functions under test. Storage is checked byte by byte through Packed, then
 * by writing and reading back, and lastly with records filled in by hand.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/text/currency.h"

namespace rovida {
namespace {

// Raw currency values: amount x 10,000.
constexpr TCurrency C(double amount) {
  // The cast drops the fraction, so half a unit is added away from zero first. A product that
  // lands a hair below a whole number in binary then still gives that number.
  return static_cast<TCurrency>(amount * 10000 + (amount < 0 ? -0.5 : 0.5));
}

TEST(Currency, RoundAndTruncate) {
  const struct {
    // The number of decimals to keep. Nothing changes from 4 upwards, and -1 acts like 0: 7.5
    // becomes 8 or 7.
    std::int32_t n;
    TCurrency c;
    TCurrency rounded;
    TCurrency truncated;
  } cases[] = {
      {1, C(2.25), C(2.3), C(2.2)},      {1, C(-2.29), C(-2.3), C(-2.2)},
      {1, C(-2.25), C(-2.3), C(-2.2)},   {0, C(2.5), C(3), C(2)},
      {2, C(1.2345), C(1.23), C(1.23)},  {2, C(1.235), C(1.24), C(1.23)},
      {4, C(1.2345), C(1.2345), C(1.2345)}, {9, C(1.2345), C(1.2345), C(1.2345)},
      {-1, C(7.5), C(8), C(7)},          {3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.c);
    EXPECT_EQ(RoundCurrency(c.n, c.c), c.rounded);
    EXPECT_EQ(TruncateCurrency(c.n, c.c), c.truncated);
  }
  // The fraction is dropped toward zero; rounding down would give -13.
  EXPECT_EQ(CurrencyInt(C(-12.9876)), C(-12));
  const TCurrency top = std::numeric_limits<TCurrency>::max();
  // The largest value ends in .5807, so rounding up leaves the range, while truncation just takes
  // off those 5807 raw units.
  EXPECT_THROW(RoundCurrency(0, top), std::overflow_error);
  EXPECT_EQ(TruncateCurrency(0, top), top - top % 10000);
}

TEST(Currency, PowerRoundsEachStep) {
  EXPECT_EQ(CurrencyPower(0, C(3)), C(1));
  EXPECT_EQ(CurrencyPower(3, C(1.5)), C(3.375));
  // 1.0001^2 = 1.00020001 -> 1.0002; again x1.0001 = 1.00030002 -> 1.0003
  EXPECT_EQ(CurrencyPower(3, C(1.0001)), C(1.0003));
  // The cube is 1e21, or 1e25 raw, and 64 bits stop near 9.2e18.
  EXPECT_THROW(CurrencyPower(3, C(1e7)), std::overflow_error);
}

std::vector<std::uint8_t> Packed(const TStoredBCD& b) {
  // Copies the record as raw memory, which needs Precision to be its first byte.
  return std::vector<std::uint8_t>(&b.Precision, &b.Precision + sizeof b);
}

TEST(Currency, StoredBcdBytes) {
  TStoredBCD bcd;
  CurrencyToBCD(2, bcd, C(-1234.56));
  std::vector<std::uint8_t> expected(34, 0);
  expected[0] = 32;
  // 0x80 marks a negative amount and the low bits hold the 2 decimals.
  expected[1] = 0x82;
  // 32 figures "00000000000000000000000000123456", high half first.
  expected[2 + 13] = 0x12;
  expected[2 + 14] = 0x34;
  expected[2 + 15] = 0x56;
  EXPECT_EQ(Packed(bcd), expected);
  EXPECT_EQ(BCDToCurrency(bcd), C(-1234.56));
}

TEST(Currency, BcdRoundTrips) {
  const struct {
    std::int32_t decimals;
    TCurrency in;
    TCurrency out;
  } cases[] = {
      {4, C(1.2345), C(1.2345)},   {6, C(-0.0001), C(-0.0001)}, {0, C(2.5), C(3)},
      {2, C(-2.345), C(-2.35)},    {4, 0, 0},                   {2, C(-0.004), 0},
      {4, std::numeric_limits<TCurrency>::max(), std::numeric_limits<TCurrency>::max()},
      {4, std::numeric_limits<TCurrency>::min(), std::numeric_limits<TCurrency>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decimals << ", " << c.in);
    TStoredBCD bcd;
    CurrencyToBCD(c.decimals, bcd, c.in);
    EXPECT_EQ(bcd.Precision, 32);
    EXPECT_EQ(bcd.SignSpecialPlaces & 0x3F, c.decimals);
    EXPECT_EQ(BCDToCurrency(bcd), c.out);
  }
  TStoredBCD bcd;
  // The 15 whole digits plus 20 decimals need 35 figures, and the record has 32.
  EXPECT_THROW(CurrencyToBCD(20, bcd, std::numeric_limits<TCurrency>::max()), std::overflow_error);
}

TEST(Currency, ReadsForeignAndDamagedBcd) {
  TStoredBCD zero;
  // With no figures the value is zero, whatever Fraction holds.
  zero.Precision = 0;
  zero.Fraction[0] = 0x99;
  EXPECT_EQ(BCDToCurrency(zero), 0);

  // 5 figures "12345" with 5 decimals: 0.12345 -> 0.1235 (half away).
  TStoredBCD fine;
  fine.Precision = 5;
  fine.SignSpecialPlaces = 5;
  fine.Fraction[0] = 0x12;
  fine.Fraction[1] = 0x34;
  fine.Fraction[2] = 0x50;
  EXPECT_EQ(BCDToCurrency(fine), C(0.1235));

  TStoredBCD badFigure = fine;
  badFigure.Fraction[1] = 0x3A;
  EXPECT_THROW(BCDToCurrency(badFigure), std::invalid_argument);
  TStoredBCD badPrecision = fine;
  // The 32 fraction bytes hold at most 64 figures.
  badPrecision.Precision = 65;
  EXPECT_THROW(BCDToCurrency(badPrecision), std::invalid_argument);
  TStoredBCD huge;
  huge.Precision = 30;
  for (auto& b : huge.Fraction) b = 0x99;
  EXPECT_THROW(BCDToCurrency(huge), std::overflow_error);
}

}  // namespace
}  // namespace rovida
