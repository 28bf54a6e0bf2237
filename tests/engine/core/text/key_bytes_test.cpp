/*
 * Checks the byte forms that let index keys be compared with a plain memcmp, along with the
 * helpers that compare, measure and clear runs of key bytes. Fixed tables show the exact encoding
 * of each number type, and random values then confirm that byte order equals numeric order. The
 * run helpers are tried with the first difference at every place in short runs, and also at their
 * length limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/text/key_bytes.h"

namespace rovida {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  // Steps by three characters, two digits and a blank, so the bytes must be separated by exactly
  // one blank.
  for (std::size_t i = 0; i < hex.size(); i += 3)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

template <typename T, typename F>
Bytes Key(F form, T value, std::size_t size) {
  // The size must cover what the form writes, because the form receives just a pointer and cannot
  // check it.
  Bytes bytes(size);
  form(value, bytes.data());
  return bytes;
}

TEST(KeyBytes, IntegerForms) {
  const struct {
    // Stays within 16 bits so that one value fits the three widths.
    std::int64_t value;
    const char* i32;
    const char* i16;
    const char* i64;
  } cases[] = {
      {-1, "7F FF FF FF", "7F FF", "7F FF FF FF FF FF FF FF"},
      {0, "80 00 00 00", "80 00", "80 00 00 00 00 00 00 00"},
      {1, "80 00 00 01", "80 01", "80 00 00 00 00 00 00 01"},
      {258, "80 00 01 02", "81 02", "80 00 00 00 00 00 01 02"},
      {-32768, "7F FF 80 00", "00 00", "7F FF FF FF FF FF 80 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Key(IntegerToKeyBytes, static_cast<std::int32_t>(c.value), 4), FromHex(c.i32));
    EXPECT_EQ(Key(SmallIntToKeyBytes, static_cast<std::int16_t>(c.value), 2), FromHex(c.i16));
    EXPECT_EQ(Key(LargeIntToKeyBytes, c.value, 8), FromHex(c.i64));
    // A currency is a raw 64-bit integer, so it shares the expected bytes of that form.
    EXPECT_EQ(Key(CurrencyToKeyBytes, c.value, 8), FromHex(c.i64));
  }
  EXPECT_EQ(Key(IntegerToKeyBytes, std::numeric_limits<std::int32_t>::min(), 4),
            FromHex("00 00 00 00"));
  EXPECT_EQ(Key(IntegerToKeyBytes, std::numeric_limits<std::int32_t>::max(), 4),
            FromHex("FF FF FF FF"));
  EXPECT_EQ(Key(LargeIntToKeyBytes, std::numeric_limits<std::int64_t>::min(), 8),
            FromHex("00 00 00 00 00 00 00 00"));
  // Unsigned values have no sign to flip: 258 is 0x0102 and stays 01 02.
  EXPECT_EQ(Key(WordToKeyBytes, std::uint16_t{258}, 2), FromHex("01 02"));
  EXPECT_EQ(Key(WordToKeyBytes, std::uint16_t{65535}, 2), FromHex("FF FF"));
}

TEST(KeyBytes, FloatForms) {
  // Positive values get the sign bit set, and negative ones have all bits inverted so that a
  // larger magnitude sorts lower. For -1.0, BF F0 and zeros become 40 0F and FFs. Negative zero
  // must share the key of zero; plain inversion would give 7F FF and sort it below.
  const struct {
    double value;
    const char* hex;
  } cases[] = {
      {1.0, "BF F0 00 00 00 00 00 00"},
      {-1.0, "40 0F FF FF FF FF FF FF"},
      {0.0, "80 00 00 00 00 00 00 00"},
      {-0.0, "80 00 00 00 00 00 00 00"},
      {2.5, "C0 04 00 00 00 00 00 00"},
      {-2.5, "3F FB FF FF FF FF FF FF"},
      {std::numeric_limits<double>::infinity(), "FF F0 00 00 00 00 00 00"},
      {-std::numeric_limits<double>::infinity(), "00 0F FF FF FF FF FF FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Key(FloatToKeyBytes, c.value, 8), FromHex(c.hex));
  }
}

// memcmp order of the keys must be the numeric order of the values.
template <typename T, typename Form>
void ExpectOrderPreserved(Form form, std::size_t size, const std::vector<T>& values) {
  // Takes separate pairs, 0 with 1 and 2 with 3, so neighbours such as 1 and 2 are not compared.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    const T a = values[i], b = values[i + 1];
    const Bytes ka = Key(form, a, size), kb = Key(form, b, size);
    const int byKey = std::memcmp(ka.data(), kb.data(), size);
    const int byValue = (a > b) - (a < b);
    // memcmp promises just the sign of its result, so that is reduced to -1, 0 or 1 before the
    // comparison.
    ASSERT_EQ((byKey > 0) - (byKey < 0), byValue) << a << " vs " << b;
  }
}

TEST(KeyBytes, ByteOrderFollowsValueOrderOverRandomValues) {
  // The fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937_64 gen(20240601);
  std::vector<std::int32_t> i32;
  std::vector<std::int16_t> i16;
  std::vector<std::int64_t> i64;
  std::vector<std::uint16_t> u16;
  std::vector<double> f64;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t r = gen();
    i32.push_back(static_cast<std::int32_t>(r));
    i16.push_back(static_cast<std::int16_t>(r >> 7));
    i64.push_back(static_cast<std::int64_t>(r));
    u16.push_back(static_cast<std::uint16_t>(r >> 13));
    // Random bit patterns cover every exponent; skip NaNs, mix in
    // near-equal neighbours and zeros.
    double d;
    const std::uint64_t bits = gen();
    std::memcpy(&d, &bits, 8);
    // NaN compares neither above nor below a number, so it has no numeric order to check against.
    if (std::isnan(d)) d = 0.0;
    // Takes the closest double to the value stored before. For odd i both land in one compared
    // pair, such as 6 and 7, which tests a difference of one last bit. At i = 0 nothing is stored
    // yet, so it starts from 0.0.
    if (i % 7 == 0) d = std::nextafter(f64.empty() ? 0.0 : f64.back(), 1e300);
    if (i % 11 == 0) d = (i % 22 == 0) ? -0.0 : 0.0;
    f64.push_back(d);
  }
  ExpectOrderPreserved(IntegerToKeyBytes, 4, i32);
  ExpectOrderPreserved(SmallIntToKeyBytes, 2, i16);
  ExpectOrderPreserved(LargeIntToKeyBytes, 8, i64);
  ExpectOrderPreserved(WordToKeyBytes, 2, u16);
  ExpectOrderPreserved(FloatToKeyBytes, 8, f64);
}

TEST(KeyBytes, CompareBytes) {
  const std::uint8_t a[] = {1, 2}, b[] = {1, 3}, high[] = {0xFF, 0};
  EXPECT_EQ(CompareBytes(a, b, 2, false), -1);
  // The last argument turns the order round, as for a descending key.
  EXPECT_EQ(CompareBytes(a, b, 2, true), 1);
  EXPECT_EQ(CompareBytes(b, a, 2, false), 1);
  EXPECT_EQ(CompareBytes(a, b, 1, false), 0);
  EXPECT_EQ(CompareBytes(high, a, 2, false), 1) << "bytes compare unsigned";
  // A null pointer sorts after real bytes in ascending order.
  EXPECT_EQ(CompareBytes(nullptr, a, 2, false), 1);
  EXPECT_EQ(CompareBytes(a, nullptr, 2, false), -1);
}

TEST(KeyBytes, PrefixAndTrailingZeroRunsStopAt254) {
  std::vector<std::uint8_t> x(300, 7), y(300, 7);
  // The buffers agree in 300 bytes, but the count stops at 254.
  EXPECT_EQ(CommonPrefixLength(x.data(), y.data(), 300), 254);
  EXPECT_EQ(CommonPrefixLength(x.data(), y.data(), 10), 10);
  y[3] = 8;
  EXPECT_EQ(CommonPrefixLength(x.data(), y.data(), 300), 3);

  std::vector<std::uint8_t> z(300, 0);
  z[0] = 1;
  z[20] = 1;
  // The pointer names the last byte and the count runs backwards from it. There are 279 zeros from
  // 299 down to 21, which the limit cuts to 254.
  EXPECT_EQ(CountTrailingZeroBytes(&z[299], 300), 254);
  // The zeros from 110 down to 21 make 90. The byte at 20 ends the run, although the length passed
  // reaches past the start of the buffer.
  EXPECT_EQ(CountTrailingZeroBytes(&z[110], 300), 90);
  EXPECT_EQ(CountTrailingZeroBytes(&z[110], 4), 4);
  EXPECT_EQ(CountTrailingZeroBytes(&z[20], 300), 0);
}

TEST(KeyBytes, PrefixAndTrailingZeroRunsEndAtTheFirstDifferenceWherever) {
  // Every length and every place of the first difference, across the
  // eight-byte steps and the bytes after them.
  for (std::int32_t n = 0; n <= 40; ++n) {
    for (std::int32_t at = 0; at <= n; ++at) {
      std::vector<std::uint8_t> x(48, 5), y(48, 5);
      // When at equals n no byte is changed, so the full length n is expected.
      if (at < n) y[static_cast<std::size_t>(at)] = 6;
      EXPECT_EQ(CommonPrefixLength(x.data(), y.data(), n), at) << n << " " << at;
      std::vector<std::uint8_t> z(48, 0);
      // The byte at distance `at` back from the last one is the first not zero.
      if (at < n) z[static_cast<std::size_t>(47 - at)] = 9;
      z[static_cast<std::size_t>(47 - n)] = 3;  // just past the run: never counted
      EXPECT_EQ(CountTrailingZeroBytes(&z[47], n), at) << n << " " << at;
    }
  }
}

TEST(KeyBytes, PrefixAndTrailingZeroRunsIgnoreDifferencesPastTheFirst) {
  // Bytes after the first difference differ too: only the first counts.
  for (std::int32_t n = 0; n <= 40; ++n) {
    for (std::int32_t at = 0; at <= n; ++at) {
      std::vector<std::uint8_t> x(48, 5), y(48, 5);
      // Gives 100 to 147, never the 5 that x holds, so the buffers differ at each place from the
      // first difference on.
      for (std::int32_t j = at; j < 48; ++j) y[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(j + 100);
      EXPECT_EQ(CommonPrefixLength(x.data(), y.data(), n), at) << n << " " << at;
      std::vector<std::uint8_t> z(48, 0);
      for (std::int32_t j = at; j < 48; ++j) z[static_cast<std::size_t>(47 - j)] = static_cast<std::uint8_t>(j + 1);
      EXPECT_EQ(CountTrailingZeroBytes(&z[47], n), at) << n << " " << at;
    }
  }
}

TEST(KeyBytes, ZeroBytesWritesAtMost255) {
  std::vector<std::uint8_t> x(300, 9);
  ZeroBytes(x.data(), 300);
  EXPECT_EQ(x[254], 0);
  // Indexes 0 to 254 are cleared and the rest keep their value, even though 300 were asked for.
  EXPECT_EQ(x[255], 9);
  // A negative count must write nothing; read as unsigned it would become a large one.
  ZeroBytes(x.data() + 280, -1);
  EXPECT_EQ(x[280], 9);
}

TEST(KeyBytes, SequenceAndBlobHandles) {
  // The largest value wraps to 1, skipping 0 and the negative numbers.
  EXPECT_EQ(IncSequenceNumber(2147483647), 1);
  EXPECT_EQ(IncSequenceNumber(0), 1);
  EXPECT_EQ(IncSequenceNumber(41), 42);
  // Negation undoes itself, so the same function turns the buffer form back into the handle.
  EXPECT_EQ(BlobHandleToBuffer(12345), -12345);
  EXPECT_EQ(BlobHandleToBuffer(BlobHandleToBuffer(12345)), 12345);
}

}  // namespace
}  // namespace rovida
