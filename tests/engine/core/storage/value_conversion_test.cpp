/*
 * Converts stored values between field types and checks both the bytes left behind and the answer
 * returned. ConvertFieldValue works in place: the source value is put into a buffer, the call
 * overwrites it with the converted one, and the Get readers look at the result, so a buffer has to
 * be filled again before the next conversion. ConvertNumericValue keeps source and destination
 * apart and reports a value out of range through a flag, beside its return value.
 */
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstring>
#include <string>

#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"

namespace rovida {
namespace {

using TBuffer = std::array<std::uint8_t, kMaxStoredValueSize>;

// The zero fill supplies the terminator, so Text must be shorter than the buffer; memcpy does not
// check.
TBuffer TextBuffer(const std::string& Text) {
  TBuffer b{};
  std::memcpy(b.data(), Text.data(), Text.size());
  return b;
}

TEST(ConvertFieldValue, TextToNumbersUsesAPointWhateverTheLocale) {
  // A comma locale on the machine must not change the engine's notation.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the next setlocale call may overwrite the string that the returned pointer
  // refers to.
  const std::string saved = old != nullptr ? old : "C";
  std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
  TBuffer b = TextBuffer("12.5");
  ASSERT_TRUE(ConvertFieldValue(kDataTypeString, 5, 0, kDataTypeFloat, 8, 0, b));
  EXPECT_EQ(GetDoubleValue(b.data()), 12.5);
  ASSERT_TRUE(ConvertFieldValue(kDataTypeFloat, 8, 0, kDataTypeString, 20, 0, b));
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data()), "12.5");
  b = TextBuffer("12,5");
  EXPECT_FALSE(ConvertFieldValue(kDataTypeString, 5, 0, kDataTypeBCD, 34, 2, b));
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ConvertFieldValue, PairsAndFailures) {
  TBuffer b{};
  PutInt32Value(b.data(), 5);
  ASSERT_TRUE(ConvertFieldValue(kDataTypeInteger, 4, 0, kDataTypeBoolean, 2, 0, b));
  EXPECT_EQ(GetWordValue(b.data()), 0xFFFF);  // normalised only in expression results

  // Twenty letters plus a terminator make the source size 21. A destination of 11 keeps ten
  // letters and the terminator.
  b = TextBuffer("abcdefghijklmnopqrst");
  ASSERT_TRUE(ConvertFieldValue(kDataTypeString, 21, 0, kDataTypeString, 11, 0, b));
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data()), "abcdefghij");

  b = TextBuffer("xyz");
  EXPECT_FALSE(ConvertFieldValue(kDataTypeBytes, 3, 0, kDataTypeBlob, 8, 0, b));
  b = TextBuffer("xyz");
  EXPECT_TRUE(ConvertFieldValue(kDataTypeBlob, 8, 0, kDataTypeInteger, 4, 0, b));
  EXPECT_EQ(b[0], 'x');

  // This path keeps the low 16 bits, so -1 becomes 65535; ConvertNumericValue clamps the same pair
  // to 0.
  PutInt32Value(b.data(), -1);
  ASSERT_TRUE(ConvertFieldValue(kDataTypeInteger, 4, 0, kDataTypeWord, 2, 0, b));
  EXPECT_EQ(GetWordValue(b.data()), 65535);

  PutDoubleValue(b.data(), 1e300);
  EXPECT_FALSE(ConvertFieldValue(kDataTypeFloat, 8, 0, kDataTypeLargeInt, 8, 0, b));
  EXPECT_EQ(GetInt64Value(b.data()), 0);

  PutInt32Value(b.data(), 10);
  EXPECT_FALSE(ConvertFieldValue(kDataTypeDate, 4, 0, kDataTypeInteger, 4, 0, b));

  // A timestamp counts milliseconds: day number times 86400000 plus the time of day, here the last
  // millisecond. Time takes the remainder and date the whole days, so neither may round up to the
  // next day.
  const double stamp = EncodeDayNumber(2024, 3, 1) * 86400000.0 + 86399999.0;
  PutDoubleValue(b.data(), stamp);
  ASSERT_TRUE(ConvertFieldValue(kDataTypeTimeStamp, 8, 0, kDataTypeTime, 4, 0, b));
  EXPECT_EQ(GetInt32Value(b.data()), 86399999);
  PutDoubleValue(b.data(), stamp);
  ASSERT_TRUE(ConvertFieldValue(kDataTypeTimeStamp, 8, 0, kDataTypeDate, 4, 0, b));
  EXPECT_EQ(GetInt32Value(b.data()), EncodeDayNumber(2024, 3, 1));

  std::array<std::uint8_t, 8> small{};
  EXPECT_FALSE(ConvertFieldValue(kDataTypeInteger, 4, 0, kDataTypeString, 20, 0, small));
}

TEST(ConvertNumericValue, ClampsAndFlagsOutOfRange) {
  std::array<std::uint8_t, 34> source{};
  std::array<std::uint8_t, 34> dest{};
  bool invalid = false;
  PutInt32Value(source.data(), 70000);
  EXPECT_TRUE(ConvertNumericValue(kDataTypeInteger, source, kDataTypeSmallInt, invalid, dest, 0));
  EXPECT_EQ(GetSmallIntValue(dest.data()), 32767);
  EXPECT_TRUE(invalid);

  invalid = false;
  PutInt32Value(source.data(), -1);
  EXPECT_TRUE(ConvertNumericValue(kDataTypeInteger, source, kDataTypeWord, invalid, dest, 0));
  EXPECT_EQ(GetWordValue(dest.data()), 0);
  EXPECT_TRUE(invalid);

  invalid = false;
  // Dropping a fraction is not a range error: -2.9 is cut towards zero to -2 and the flag stays
  // clear.
  PutDoubleValue(source.data(), -2.9);
  EXPECT_TRUE(ConvertNumericValue(kDataTypeFloat, source, kDataTypeInteger, invalid, dest, 0));
  EXPECT_EQ(GetInt32Value(dest.data()), -2);
  EXPECT_FALSE(invalid);

  PutDoubleValue(source.data(), 1e30);
  EXPECT_TRUE(ConvertNumericValue(kDataTypeFloat, source, kDataTypeBCD, invalid, dest, 2));
  EXPECT_TRUE(invalid);

  EXPECT_FALSE(ConvertNumericValue(kDataTypeString, source, kDataTypeInteger, invalid, dest, 0));
}

TEST(ValueReaders, NormalizeAndRead) {
  EXPECT_EQ(NormalizeBoolean(0), 0);
  EXPECT_EQ(NormalizeBoolean(1), 1);
  EXPECT_EQ(NormalizeBoolean(0xFFFF), 1);
  EXPECT_EQ(NormalizeCompareResult(-7), -1);
  EXPECT_EQ(NormalizeCompareResult(9), 1);
  std::array<std::uint8_t, 8> v{};
  // 0x100000005 is 2^32 + 5, so keeping the low 32 bits gives 5.
  PutInt64Value(v.data(), 0x100000005LL);
  EXPECT_EQ(GetIntegerValue(kDataTypeLargeInt, v.data()), 5);
  PutWordValue(v.data(), 0xFFFF);
  EXPECT_EQ(GetIntegerValue(kDataTypeSmallInt, v.data()), -1);
  EXPECT_EQ(GetIntegerValue(kDataTypeWord, v.data()), 65535);
  EXPECT_EQ(GetFloatValue(kDataTypeString, v.data()), 0);
}

}  // namespace
}  // namespace rovida
