#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/text/convert_error.h"
#include "engine/core/text/currency.h"
#include "engine/core/text/date_time_value.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/text/text_value_buffer.h"

namespace rovida {
namespace {

constexpr std::uint8_t kDate = 2, kBoolean = 4, kFloat = 7, kBCD = 8, kTime = 10, kStamp = 11;

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, mo, d, date));
  EXPECT_TRUE(TryEncodeTime(h, mi, s, ms, time));
  return date < 0 ? date - time : date + time;
}

TDateTime ClockTime(int h, int mi, int s = 0, int ms = 0) { return At(1899, 12, 30, h, mi, s, ms); }

// A buffer of the given size holding the text and its terminator.
std::vector<std::uint8_t> TextBuffer(const std::string& text, std::size_t size = 513) {
  std::vector<std::uint8_t> b(size, 0xAA);
  std::memcpy(b.data(), text.c_str(), std::min(size, text.size() + 1));
  return b;
}

std::string TextOf(const std::vector<std::uint8_t>& b) {
  return std::string(reinterpret_cast<const char*>(b.data()));
}

std::uint64_t LittleEndian(const std::vector<std::uint8_t>& b, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
  return v;
}

std::int32_t StoredInt32(const std::vector<std::uint8_t>& b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(b, 4)));
}

double StoredDouble(const std::vector<std::uint8_t>& b) {
  return std::bit_cast<double>(LittleEndian(b, 8));
}

std::vector<std::uint8_t> Int32Buffer(std::int32_t v, std::size_t size = 513) {
  std::vector<std::uint8_t> b(size, 0);
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i)
    b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  return b;
}

std::vector<std::uint8_t> DoubleBuffer(double v, std::size_t size = 513) {
  std::vector<std::uint8_t> b(size, 0);
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 8); ++i)
    b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return b;
}

std::vector<std::uint8_t> BCDBuffer(std::int32_t decimals, TCurrency c, std::size_t size = 513) {
  std::vector<std::uint8_t> b(size, 0);
  TStoredBCD bcd;
  CurrencyToBCD(decimals, bcd, c);
  std::memcpy(b.data(), &bcd, sizeof bcd);
  return b;
}

TStoredBCD StoredBCD(const std::vector<std::uint8_t>& b) {
  TStoredBCD bcd;
  std::memcpy(&bcd, b.data(), sizeof bcd);
  return bcd;
}

// Sets the century window for one test and puts the old one back.
class CenturyWindow {
 public:
  explicit CenturyWindow(std::int32_t window) : saved_(TwoDigitYearCenturyWindow()) {
    SetTwoDigitYearCenturyWindow(window);
  }
  ~CenturyWindow() { SetTwoDigitYearCenturyWindow(saved_); }
  CenturyWindow(const CenturyWindow&) = delete;
  CenturyWindow& operator=(const CenturyWindow&) = delete;

 private:
  std::int32_t saved_;
};

template <typename Read>
void ExpectConvertError(Read read, const char* message) {
  try {
    read();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(FormatReaders, TwoFigureYearsFollowTheCenturyWindow) {
  // With the window 50 in 2026 the window starts in 1976.
  const CenturyWindow window(CurrentYear() - 1976);
  EXPECT_DOUBLE_EQ(StrToDateFmt("05/03/76", "dd/mm/yy"), At(1976, 3, 5));
  EXPECT_DOUBLE_EQ(StrToDateFmt("05/03/75", "dd/mm/yy"), At(2075, 3, 5));
  EXPECT_DOUBLE_EQ(StrToDateFmt("05/03/20", "dd/mm/yy"), At(2020, 3, 5));
  EXPECT_DOUBLE_EQ(StrToDateFmt("05/03/5", "dd/mm/yy"), At(2005, 3, 5));
  // Three figures or more are the year as written.
  EXPECT_DOUBLE_EQ(StrToDateFmt("05/03/076", "dd/mm/yy"), At(76, 3, 5));
}

TEST(FormatReaders, WindowZeroKeepsTheCurrentCentury) {
  const CenturyWindow window(0);
  const int century = CurrentYear() / 100 * 100;
  EXPECT_DOUBLE_EQ(StrToDateFmt("05/03/99", "dd/mm/yy"), At(century + 99, 3, 5));
}

TEST(FormatReaders, Dates) {
  const struct {
    const char* text;
    const char* format;
    TDateTime expected;
  } cases[] = {
      {"29/02/2024", "dd/mm/yyyy", At(2024, 2, 29)},
      {"02/29/2024", "MM/DD/YYYY", At(2024, 2, 29)},
      {"2024-2-5", "yyyy-mm-dd", At(2024, 2, 5)},
      {"5.3.2024", "d.m.yyyy", At(2024, 3, 5)},
      {"5.3.2024", " d . m . yyyy", At(2024, 3, 5)},  // blanks in the format are skipped
      {" 5/ 3 /2024", "d/m/yyyy", At(2024, 3, 5)},    // and around the figures
      {"2024|12|31", "yyyy|mm|dd", At(2024, 12, 31)},
      {"31/12/2024", "dd/mm/yyyy/mm", At(2024, 12, 31)},  // a fourth component is ignored
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(StrToDateFmt(c.text, c.format), c.expected) << c.text << " " << c.format;
  }
}

TEST(FormatReaders, BadDates) {
  const struct {
    const char* text;
    const char* format;
  } cases[] = {
      {"31/02/2024", "dd/mm/yyyy"},    // no such day
      {"05/03", "dd/mm/yyyy"},         // no year
      {"05/03/2024/1", "dd/mm/yyyy"},  // the year takes the rest
      {"aa/03/2024", "dd/mm/yyyy"},
      {"-5/03/2024", "dd/mm/yyyy"},
      {"05/03/-5", "dd/mm/yy"},
      {"/03/2024", "dd/mm/yyyy"},
      {"05032024", "ddmmyyyy"},        // nothing to cut at
      {"05/03/2024", "dd/mm"},         // no year component
      {"05/03/2024", ""},
      {"05/03/99999999999999999999", "dd/mm/yyyy"},
      {"", "dd/mm/yyyy"},
  };
  for (const auto& c : cases) {
    const std::string message = "'" + std::string(c.text) + "' is not a valid date";
    ExpectConvertError([&] { StrToDateFmt(c.text, c.format); }, message.c_str());
  }
}

TEST(FormatReaders, Times) {
  const struct {
    const char* text;
    const char* format;
    TDateTime expected;
  } cases[] = {
      {"23:59", "hh:mm", ClockTime(23, 59)},
      {"7:05:09", "h:mm:ss", ClockTime(7, 5, 9)},
      {"07:05:09.025", "hh:mm:ss.zzz", ClockTime(7, 5, 9, 25)},
      {"07:05:09.25", "hh:mm:ss.zzz", ClockTime(7, 5, 9, 25)},
      {"07:05:09:250", "hh:mm:ss:zzz", ClockTime(7, 5, 9, 250)},
      {"10.20", "hh.mm", ClockTime(10, 20)},
      {"12:30 am", "hh:mm AM/PM", ClockTime(0, 30)},
      {"12:30 PM", "hh:mm am/pm", ClockTime(12, 30)},
      {"1:05PM", "h:mm AM/PM", ClockTime(13, 5)},
      {"11:59:59 pm", "hh:mm:ss ampm", ClockTime(23, 59, 59)},
      {"AM 9:15", "AM hh:mm", ClockTime(9, 15)},
      {"15:00", "hh:mm AM/PM", ClockTime(15, 0)},  // no AM or PM: the hour as written
      {"00:00", "HH:MM", ClockTime(0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(StrToTimeFmt(c.text, c.format), c.expected) << c.text << " " << c.format;
  }
}

TEST(FormatReaders, BadTimes) {
  const struct {
    const char* text;
    const char* format;
  } cases[] = {
      {"24:00", "hh:mm"},
      {"10:60", "hh:mm"},
      {"13:00 PM", "hh:mm AM/PM"},
      {"10:30 PM", "hh:mm"},         // AM and PM only with a 12-hour format
      {"10:20:30", "hh:mm"},         // the minutes take the rest
      {"10:20", "hh:mm:ss"},         // no seconds
      {"10:20:30", "hh:mm:ss.zzz"},  // no milliseconds
      {"10:20:30.1000", "hh:mm:ss.zzz"},
      {"10.20", "hh:mm"},            // a '.' cuts off milliseconds only
      {"10", "hh:mm"},
      {"10:x", "hh:mm"},
      {"10:20", ""},
      {"10:20", "AM/PM"},
  };
  for (const auto& c : cases) {
    const std::string message = "'" + std::string(c.text) + "' is not a valid time";
    ExpectConvertError([&] { StrToTimeFmt(c.text, c.format); }, message.c_str());
  }
}

TEST(FormatReaders, DateTimes) {
  EXPECT_DOUBLE_EQ(StrToDateTimeFmt("29/02/2024 12:00:05.007", "dd/mm/yyyy", "hh:mm:ss.zzz"),
                   At(2024, 2, 29, 12, 0, 5, 7));
  EXPECT_DOUBLE_EQ(StrToDateTimeFmt("03/05/1850 10:30 PM", "mm/dd/yyyy", "hh:mm AM/PM"),
                   At(1850, 3, 5, 22, 30));
  const struct {
    const char* text;
    const char* date_format;
    const char* time_format;
  } bad[] = {
      {"29/02/2024", "dd/mm/yyyy", "hh:mm"},       // no time part
      {"29/02/2024 ", "dd/mm/yyyy", "hh:mm"},      // empty time part
      {" 12:00", "dd/mm/yyyy", "hh:mm"},           // empty date part
      {"29/02/2024 12:00", "", "hh:mm"},
      {"29/02/2024 12:00", "dd/mm/yyyy", ""},
      {"30/02/2024 12:00", "dd/mm/yyyy", "hh:mm"},  // the date part fails
      {"29/02/2024 12:99", "dd/mm/yyyy", "hh:mm"},  // the time part fails
  };
  for (const auto& c : bad) {
    const std::string message = "'" + std::string(c.text) + "' is not a valid date and time";
    ExpectConvertError([&] { StrToDateTimeFmt(c.text, c.date_format, c.time_format); },
                       message.c_str());
  }
}

TEST(TextToDateTimeValue, EngineNotationToStoredForms) {
  const std::int32_t leap_day = EncodeDayNumber(2024, 2, 29);
  auto b = TextBuffer("2024-02-29");
  ASSERT_TRUE(TextToDateTimeValue(b, kDate));
  EXPECT_EQ(StoredInt32(b), leap_day);

  b = TextBuffer("0001-01-01");
  ASSERT_TRUE(TextToDateTimeValue(b, kDate));
  EXPECT_EQ(StoredInt32(b), 1);

  b = TextBuffer("12:00:05.7");
  ASSERT_TRUE(TextToDateTimeValue(b, kTime));
  EXPECT_EQ(StoredInt32(b), 43205007);

  b = TextBuffer("12:30 am");
  ASSERT_TRUE(TextToDateTimeValue(b, kTime));
  EXPECT_EQ(StoredInt32(b), 1800000);

  b = TextBuffer("2024-02-29 12:00:05.7");
  ASSERT_TRUE(TextToDateTimeValue(b, kStamp));
  EXPECT_EQ(StoredDouble(b), leap_day * 86400000.0 + 43205007);

  b = TextBuffer("1-1-1", 8);  // the stored time stamp needs all 8 bytes
  ASSERT_TRUE(TextToDateTimeValue(b, kStamp));
  EXPECT_EQ(StoredDouble(b), 86400000.0);
}

TEST(TextToDateTimeValue, Failures) {
  const struct {
    std::vector<std::uint8_t> buffer;
    std::uint8_t type;
  } cases[] = {
      {TextBuffer("2023-02-29"), kDate},
      {TextBuffer("10:00"), kDate},
      {TextBuffer("2024-02-29"), kTime},
      {TextBuffer("2024-02-29 25:00"), kStamp},
      {TextBuffer(""), kStamp},
      {TextBuffer("2024-02-29", 10), kDate},  // no terminator inside the buffer
      {TextBuffer("1-1-1", 6), kStamp},       // no room for 8 bytes
      {{}, kDate},
  };
  for (auto c : cases) EXPECT_FALSE(TextToDateTimeValue(c.buffer, c.type)) << int{c.type};
}

TEST(BufferConversions, OtherTypesLeaveTheBufferAlone) {
  const auto original = TextBuffer("not a value", 20);
  for (const std::uint8_t type : {std::uint8_t{1}, kBoolean, std::uint8_t{6}, std::uint8_t{18}}) {
    auto b = original;
    EXPECT_TRUE(TextToDateTimeValue(b, type));
    EXPECT_TRUE(TextToDateTimeValueFmt(b, type, "dd/mm/yyyy", "hh:mm"));
    EXPECT_TRUE(DateTimeValueToTextFmt(b, type, "dd/mm/yyyy", "hh:mm"));
    EXPECT_TRUE(TextToNumberValueFmt(b, type, 2, ','));
    EXPECT_TRUE(NumberValueToTextFmt(b, type, ','));
    EXPECT_EQ(b, original);
  }
  // Dates are not numbers, numbers not dates.
  auto b = original;
  EXPECT_TRUE(TextToNumberValueFmt(b, kDate, 2, ','));
  EXPECT_TRUE(DateTimeValueToTextFmt(b, kFloat, "dd/mm/yyyy", "hh:mm"));
  EXPECT_EQ(b, original);
}

TEST(TextToDateTimeValueFmt, ImportsByTheFormats) {
  auto b = TextBuffer("05/03/2024");
  ASSERT_TRUE(TextToDateTimeValueFmt(b, kDate, "dd/mm/yyyy", "hh:mm"));
  EXPECT_EQ(StoredInt32(b), EncodeDayNumber(2024, 3, 5));

  b = TextBuffer("10:30 PM");
  ASSERT_TRUE(TextToDateTimeValueFmt(b, kTime, "dd/mm/yyyy", "hh:mm AM/PM"));
  EXPECT_EQ(StoredInt32(b), 22 * 3600000 + 30 * 60000);

  b = TextBuffer("05/03/2024 00:00:00.001");
  ASSERT_TRUE(TextToDateTimeValueFmt(b, kStamp, "dd/mm/yyyy", "hh:mm:ss.zzz"));
  EXPECT_EQ(StoredDouble(b), EncodeDayNumber(2024, 3, 5) * 86400000.0 + 1);

  b = TextBuffer("05/03/2024");
  EXPECT_FALSE(TextToDateTimeValueFmt(b, kStamp, "dd/mm/yyyy", "hh:mm"));
  b = TextBuffer("2024-03-05");
  EXPECT_FALSE(TextToDateTimeValueFmt(b, kDate, "dd/mm/yyyy", "hh:mm"));
  b = TextBuffer("10:30", 5);
  EXPECT_FALSE(TextToDateTimeValueFmt(b, kTime, "dd/mm/yyyy", "hh:mm"));
}

TEST(DateTimeValueToTextFmt, ExportsByTheFormats) {
  auto b = Int32Buffer(EncodeDayNumber(2024, 3, 5));
  ASSERT_TRUE(DateTimeValueToTextFmt(b, kDate, "dd/mm/yyyy", "hh:mm"));
  EXPECT_EQ(TextOf(b), "05/03/2024");

  b = Int32Buffer(43205007);
  ASSERT_TRUE(DateTimeValueToTextFmt(b, kTime, "dd/mm/yyyy", "hh:mm:ss.zzz"));
  EXPECT_EQ(TextOf(b), "12:00:05.007");

  b = Int32Buffer(30 * 60000);
  ASSERT_TRUE(DateTimeValueToTextFmt(b, kTime, "dd/mm/yyyy", "h:mm AM/PM"));
  EXPECT_EQ(TextOf(b), "12:30 AM");

  // A time alone lies on day number 1.
  b = Int32Buffer(10 * 3600000 + 30 * 60000);
  ASSERT_TRUE(DateTimeValueToTextFmt(b, kTime, "dd/mm/yyyy", "yyyy-mm-dd hh:mm"));
  EXPECT_EQ(TextOf(b), "0001-01-01 10:30");

  b = DoubleBuffer(EncodeDayNumber(2024, 2, 29) * 86400000.0 + 43205007);
  ASSERT_TRUE(DateTimeValueToTextFmt(b, kStamp, "yyyy-mm-dd", "hh:mm AM/PM"));
  EXPECT_EQ(TextOf(b), "2024-02-29 12:00 PM");

  b = DoubleBuffer(EncodeDayNumber(1, 1, 1) * 86400000.0);
  ASSERT_TRUE(DateTimeValueToTextFmt(b, kStamp, "dd/mm/yyyy", "hh:mm:ss"));
  EXPECT_EQ(TextOf(b), "01/01/0001 00:00:00");

  b = DoubleBuffer(EncodeDayNumber(9999, 12, 31) * 86400000.0 + 86399999);
  ASSERT_TRUE(DateTimeValueToTextFmt(b, kStamp, "dd/mm/yyyy", "hh:mm:ss.zzz"));
  EXPECT_EQ(TextOf(b), "31/12/9999 23:59:59.999");
}

TEST(DateTimeValueToTextFmt, WritesTheFormatsOwnSeparators) {
  TLocaleSettings& current = CurrentFormatSettings();
  const TLocaleSettings saved = current;
  current.DateSeparator = '-';
  current.TimeSeparator = '.';
  auto b = DoubleBuffer(EncodeDayNumber(2024, 3, 5) * 86400000.0 + 3600000);
  const bool written = DateTimeValueToTextFmt(b, kStamp, "dd/mm/yyyy", "hh:mm");
  current = saved;
  ASSERT_TRUE(written);
  EXPECT_EQ(TextOf(b), "05/03/2024 01:00");
}

TEST(DateTimeValueToTextFmt, RoundTripsThroughImport) {
  const struct {
    std::uint8_t type;
    const char* date_format;
    const char* time_format;
  } cases[] = {
      {kStamp, "dd/mm/yyyy", "hh:mm:ss.zzz"},
      {kStamp, "yyyy.mm.dd", "h:mm:ss.zzz am/pm"},
      {kTime, "", "hh:mm:ss.zzz AM/PM"},
      {kDate, "mm-dd-yyyy", ""},
  };
  const double stamp = EncodeDayNumber(1987, 11, 2) * 86400000.0 + 13 * 3600000 + 7 * 60000 + 5009;
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b;
    std::vector<std::uint8_t> expected;
    if (c.type == kStamp) {
      b = expected = DoubleBuffer(stamp);
    } else if (c.type == kTime) {
      b = expected = Int32Buffer(13 * 3600000 + 7 * 60000 + 5009);
    } else {
      b = expected = Int32Buffer(EncodeDayNumber(1987, 11, 2));
    }
    ASSERT_TRUE(DateTimeValueToTextFmt(b, c.type, c.date_format, c.time_format));
    const std::string text = TextOf(b);
    ASSERT_TRUE(TextToDateTimeValueFmt(b, c.type, c.date_format, c.time_format)) << text;
    const std::size_t stored = c.type == kStamp ? 8 : 4;
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + stored, expected.begin())) << text;
  }
}

TEST(DateTimeValueToTextFmt, RefusesDamagedValuesAndShortBuffers) {
  const double day = 86400000.0;
  const struct {
    std::vector<std::uint8_t> buffer;
    std::uint8_t type;
  } cases[] = {
      {Int32Buffer(0), kDate},
      {Int32Buffer(-5), kDate},
      {Int32Buffer(EncodeDayNumber(9999, 12, 31) + 1), kDate},
      {Int32Buffer(-1), kTime},
      {Int32Buffer(86400000), kTime},
      {DoubleBuffer(0), kStamp},
      {DoubleBuffer(day - 1), kStamp},
      {DoubleBuffer((EncodeDayNumber(9999, 12, 31) + 1) * day), kStamp},
      {DoubleBuffer(std::numeric_limits<double>::quiet_NaN()), kStamp},
      {DoubleBuffer(std::numeric_limits<double>::infinity()), kStamp},
      {Int32Buffer(EncodeDayNumber(2024, 3, 5), 10), kDate},  // "05/03/2024" needs 11 bytes
      {Int32Buffer(1, 3), kTime},
      {DoubleBuffer(day, 7), kStamp},
  };
  for (auto c : cases) {
    EXPECT_FALSE(DateTimeValueToTextFmt(c.buffer, c.type, "dd/mm/yyyy", "hh:mm")) << int{c.type};
  }
  auto fits = Int32Buffer(EncodeDayNumber(2024, 3, 5), 11);
  EXPECT_TRUE(DateTimeValueToTextFmt(fits, kDate, "dd/mm/yyyy", "hh:mm"));
  EXPECT_EQ(TextOf(fits), "05/03/2024");
}

TEST(TextToNumberValueFmt, Floats) {
  const struct {
    const char* text;
    char separator;
    double expected;
  } cases[] = {
      {"1,5", ',', 1.5},
      {"-2,25e3", ',', -2250},
      {"1.5", ',', 1.5},  // only the given separator is replaced
      {"3", ';', 3},
      {"0.000001", '.', 0.000001},
      {" 7,25 ", ',', 7.25},
  };
  for (const auto& c : cases) {
    auto b = TextBuffer(c.text);
    ASSERT_TRUE(TextToNumberValueFmt(b, kFloat, 0, c.separator)) << c.text;
    EXPECT_EQ(StoredDouble(b), c.expected) << c.text;
  }
}

TEST(TextToNumberValueFmt, Decimals) {
  const struct {
    const char* text;
    std::int32_t decimals;
    TCurrency expected;  // amount x 10,000
  } cases[] = {
      {"12,345", 2, 123500},  // halves away from zero
      {"-12,345", 2, -123500},
      {"12,3456", 4, 123456},
      {"7", 0, 70000},
      {"0,5", 0, 10000},
      {"1,25", 10, 12500},
  };
  for (const auto& c : cases) {
    auto b = TextBuffer(c.text);
    ASSERT_TRUE(TextToNumberValueFmt(b, kBCD, c.decimals, ',')) << c.text;
    const TStoredBCD bcd = StoredBCD(b);
    EXPECT_EQ(bcd.Precision, 32) << c.text;
    EXPECT_EQ(bcd.SignSpecialPlaces & 0x3F, c.decimals) << c.text;
    EXPECT_EQ(BCDToCurrency(bcd), c.expected) << c.text;
  }
}

TEST(TextToNumberValueFmt, Failures) {
  const struct {
    std::vector<std::uint8_t> buffer;
    std::uint8_t type;
    std::int32_t decimals;
    char separator;
  } cases[] = {
      {TextBuffer("1,5"), kFloat, 0, '.'},
      {TextBuffer("1.000,5"), kFloat, 0, ','},
      {TextBuffer("abc"), kFloat, 0, ','},
      {TextBuffer(""), kFloat, 0, ','},
      {TextBuffer("1e999"), kFloat, 0, '.'},
      {TextBuffer("nan"), kFloat, 0, '.'},
      {TextBuffer("1,5"), kBCD, 2, '.'},
      {TextBuffer("1e30"), kBCD, 2, '.'},  // beyond the currency range
      {TextBuffer("99999999999999"), kBCD, 32, '.'},  // more than 32 figures
      {TextBuffer("1,5"), kFloat, 0, '\0'},
      {TextBuffer("12345678", 8), kFloat, 0, '.'},  // no terminator
      {TextBuffer("1.5", 7), kFloat, 0, '.'},       // no room for 8 bytes
      {TextBuffer("1.5", 33), kBCD, 2, '.'},        // no room for 34 bytes
  };
  for (auto c : cases) {
    EXPECT_FALSE(TextToNumberValueFmt(c.buffer, c.type, c.decimals, c.separator))
        << TextOf(c.buffer);
  }
}

TEST(NumberValueToTextFmt, Floats) {
  const struct {
    double value;
    char separator;
    const char* text;
  } cases[] = {
      {1234.5, ',', "1234,5"}, {-0.1, ',', "-0,1"}, {3, ',', "3"},
      {1e20, ',', "1E20"},     {2.5e-7, ',', "2,5E-7"}, {1.0 / 3, '.', "0.333333333333333"},
  };
  for (const auto& c : cases) {
    auto b = DoubleBuffer(c.value);
    ASSERT_TRUE(NumberValueToTextFmt(b, kFloat, c.separator));
    EXPECT_EQ(TextOf(b), c.text);
  }
}

TEST(NumberValueToTextFmt, Decimals) {
  const struct {
    std::int32_t decimals;
    TCurrency value;
    const char* text;
  } cases[] = {
      {2, 123500, "12,35"}, {2, -123500, "-12,35"}, {0, 70000, "7"}, {4, 1, "0,0001"},
      {10, 12500, "1,25"},
  };
  for (const auto& c : cases) {
    auto b = BCDBuffer(c.decimals, c.value);
    ASSERT_TRUE(NumberValueToTextFmt(b, kBCD, ','));
    EXPECT_EQ(TextOf(b), c.text);
  }
  auto zero = std::vector<std::uint8_t>(513, 0);  // precision 0 reads as 0
  ASSERT_TRUE(NumberValueToTextFmt(zero, kBCD, ','));
  EXPECT_EQ(TextOf(zero), "0");
}

TEST(NumberValueToTextFmt, Failures) {
  auto damaged = BCDBuffer(2, 123500);
  damaged[2] = 0xF0;  // not a decimal figure
  EXPECT_FALSE(NumberValueToTextFmt(damaged, kBCD, ','));

  auto short_bcd = BCDBuffer(2, 123500, 40);
  short_bcd.resize(33);
  EXPECT_FALSE(NumberValueToTextFmt(short_bcd, kBCD, ','));

  auto short_float = DoubleBuffer(1.5, 7);
  EXPECT_FALSE(NumberValueToTextFmt(short_float, kFloat, ','));

  auto no_room = DoubleBuffer(-1234567.891, 12);  // "-1234567,891" needs 13 bytes
  EXPECT_FALSE(NumberValueToTextFmt(no_room, kFloat, ','));
  auto room = DoubleBuffer(-1234567.891, 13);
  ASSERT_TRUE(NumberValueToTextFmt(room, kFloat, ','));
  EXPECT_EQ(TextOf(room), "-1234567,891");

  auto no_separator = DoubleBuffer(1.5);
  EXPECT_FALSE(NumberValueToTextFmt(no_separator, kFloat, '\0'));
}

TEST(NumberValueToTextFmt, RoundTripsThroughImport) {
  for (const double v : {0.0, 1.5, -98765.4321, 1e-9, 123456789012345.0}) {
    auto b = DoubleBuffer(v);
    ASSERT_TRUE(NumberValueToTextFmt(b, kFloat, ','));
    ASSERT_TRUE(TextToNumberValueFmt(b, kFloat, 0, ',')) << TextOf(b);
    EXPECT_DOUBLE_EQ(StoredDouble(b), v);
  }
  auto b = BCDBuffer(3, -5000010);
  const TStoredBCD before = StoredBCD(b);
  ASSERT_TRUE(NumberValueToTextFmt(b, kBCD, ';'));
  EXPECT_EQ(TextOf(b), "-500;001");
  ASSERT_TRUE(TextToNumberValueFmt(b, kBCD, 3, ';'));
  EXPECT_EQ(std::memcmp(&before, b.data(), sizeof before), 0);
}

}  // namespace
}  // namespace rovida
