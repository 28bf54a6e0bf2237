/*
 * Fixes the text forms the engine writes and reads for dates, times, booleans, numbers and GUIDs,
 * together with date arithmetic and locale-driven formatting. At builds the expected date values
 * from calendar parts, so the tables can state them readably. Several tables carry a function
 * pointer per row, which lets one loop cover several readers. Values are also written and read
 * back, so the writers and readers must agree with each other. Failures are checked through the
 * validity functions, the exception type and, for dates and times, the exact message.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/core/text/convert_error.h"
#include "engine/core/text/date_arithmetic.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/text/format_date_time.h"

namespace rovida {
namespace {

// Joins a day number and a time fraction into one value. Before day zero, 1899-12-30, the fraction
// still counts as a positive time of day, so it is subtracted: 1899-12-29 06:00 is -1 - 0.25 =
// -1.25. Adding it would give -0.75, which reads as 18:00 on that day.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, mo, d, date));
  EXPECT_TRUE(TryEncodeTime(h, mi, s, ms, time));
  return date < 0 ? date - time : date + time;
}

TEST(EngineText, WritesDatesAndTimes) {
  // Milliseconds follow the point as a plain number without leading zeros, so .7 means 7 ms and
  // not 700. The reader has to follow the same rule: .25 below is 25 ms.
  EXPECT_EQ(EngineDateTimeToStr(true, At(2024, 2, 29, 12, 0, 5, 7)), "2024-02-29 12:00:05.7");
  // The seconds are zero, so the text stops at the minutes and the 250 ms are not written.
  EXPECT_EQ(EngineTimeToStr(true, At(2024, 1, 1, 10, 0, 0, 250)), "10:00");
  EXPECT_EQ(EngineTimeToStr(false, At(2024, 1, 1, 0, 30)), "12:30 AM");
  EXPECT_EQ(EngineTimeToStr(false, At(2024, 1, 1, 12, 30)), "12:30 PM");
  EXPECT_EQ(EngineTimeToStr(false, At(2024, 1, 1, 23, 5)), "11:05 PM");
  EXPECT_EQ(EngineDateToStr(At(5, 1, 2)), "0005-01-02");
  // The value is -1.25. The day comes from the whole part cut toward zero, and the time from the
  // size of the fraction; rounding down would give the day before.
  EXPECT_EQ(EngineDateToStr(At(1899, 12, 29, 6)), "1899-12-29");
  EXPECT_EQ(EngineTimeToStr(true, At(1899, 12, 29, 6)), "06:00");
}

TEST(EngineText, ReadsDatesAndTimes) {
  const struct {
    const char* text;
    // Chooses the reader for the row, so the same text can go through two of them. A date alone
    // reads as midnight, and a time alone falls on day zero.
    TDateTime (*read)(std::string_view);
    TDateTime expected;
  } cases[] = {
      {"2024-2-5", EngineStrToDate, At(2024, 2, 5)},
      {"2024-2-5", EngineStrToDateTime, At(2024, 2, 5)},
      {"12:30 am", EngineStrToTime, At(1899, 12, 30, 0, 30)},
      {"12:30 PM", EngineStrToTime, At(1899, 12, 30, 12, 30)},
      {"7:05:09.25", EngineStrToTime, At(1899, 12, 30, 7, 5, 9, 25)},
      {"7:05:09.25", EngineStrToDateTime, At(1899, 12, 30, 7, 5, 9, 25)},
      {"2024-02-29 12:00:05.7", EngineStrToDateTime, At(2024, 2, 29, 12, 0, 5, 7)},
      {"2024-02-29 1:00 PM", EngineStrToDateTime, At(2024, 2, 29, 13)},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.read(c.text), c.expected) << c.text;
  // An afternoon time with seconds and milliseconds makes a lost PM mark or a dropped part show up
  // in both the 12-hour and the 24-hour form.
  const TDateTime v = At(2031, 7, 15, 18, 45, 3, 120);
  EXPECT_DOUBLE_EQ(EngineStrToDateTime(EngineDateTimeToStr(false, v)), v);
  EXPECT_DOUBLE_EQ(EngineStrToDateTime(EngineDateTimeToStr(true, v)), v);
}

TEST(EngineText, RejectsBadTextWithItsMessage) {
  const struct {
    const char* text;
    TDateTime (*read)(std::string_view);
    // The message quotes the whole input and names the kind of value asked for. The date and time
    // reader therefore reports a date and time even when just one half is bad.
    const char* message;
  } cases[] = {
      {"2023-02-29", EngineStrToDate, "'2023-02-29' is not a valid date"},
      {"2023/02/01", EngineStrToDate, "'2023/02/01' is not a valid date"},
      {"2023-x-01", EngineStrToDate, "'2023-x-01' is not a valid date"},
      {"1230", EngineStrToTime, "'1230' is not a valid time"},
      {"13:00 PM", EngineStrToTime, "'13:00 PM' is not a valid time"},
      {"24:00", EngineStrToTime, "'24:00' is not a valid time"},
      {"2024-02-30 10:00", EngineStrToDateTime, "'2024-02-30 10:00' is not a valid date and time"},
      {"2024-02-01 99:00", EngineStrToDateTime, "'2024-02-01 99:00' is not a valid date and time"},
  };
  for (const auto& c : cases) {
    try {
      c.read(c.text);
      // Reached when the reader accepts the text. Without it, a row that throws nothing would pass
      // unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(EngineText, Booleans) {
  EXPECT_EQ(EngineBoolToStr(true), "True");
  EXPECT_EQ(EngineBoolToStr(false), "False");
  // Reading ignores case, although writing uses one fixed spelling.
  EXPECT_TRUE(EngineStrToBool("true"));
  EXPECT_FALSE(EngineStrToBool("FaLsE"));
  EXPECT_FALSE(IsValidBoolean("yes"));
  EXPECT_THROW(EngineStrToBool("yes"), EConvertError);
}

TEST(EngineText, Numbers) {
  // Shows where plain notation gives way to an exponent: 15 whole digits are still written out,
  // while 1e15 needs 16 and becomes 1E15. On the small side 0.0001 stays plain and 0.000001 does
  // not.
  const struct {
    double value;
    const char* text;
  } floats[] = {{0, "0"},         {1.5, "1.5"},          {-2.25, "-2.25"},
                {0.1, "0.1"},     {1e15, "1E15"},        {123456789012345.0, "123456789012345"},
                {0.0001, "0.0001"}, {0.000001, "1E-6"},   {2.5e-7, "2.5E-7"}};
  for (const auto& f : floats) {
    EXPECT_EQ(EngineFloatToStr(f.value), f.text);
    EXPECT_DOUBLE_EQ(EngineStrToFloat(EngineFloatToStr(f.value)), f.value);
  }
  // Output stops at 15 significant digits, so a third does not keep its full binary precision in
  // text.
  EXPECT_EQ(EngineFloatToStr(1.0 / 3), "0.333333333333333");
  EXPECT_THROW(EngineStrToFloat("1,5"), EConvertError);
  EXPECT_THROW(EngineStrToFloat("nan"), EConvertError);

  const struct {
    const char* text;
    // Raw units of 1/10,000. A fifth decimal is rounded, so 1.23456 gives 12346.
    TCurrency value;
    const char* written;
  } currencies[] = {{"12.5", 125000, "12.5"},   {"-0.0001", -1, "-0.0001"},
                    {"3", 30000, "3"},          {"1.23456", 12346, "1.2346"},
                    {"-922337203685477.5808", INT64_MIN, "-922337203685477.5808"}};
  for (const auto& c : currencies) {
    EXPECT_EQ(EngineStrToCurr(c.text), c.value) << c.text;
    EXPECT_EQ(EngineCurrToStr(c.value), c.written);
  }
  // One raw unit above the largest 64-bit value, while the lowest value in the table still fits.
  EXPECT_FALSE(IsValidCurrency("922337203685477.5808"));
  EXPECT_FALSE(IsValidCurrency("1.2.3"));
}

TEST(EngineText, ValidityTests) {
  // The range checks come in pairs, the last value that fits and the first that does not, so a
  // bound that is off by one fails.
  EXPECT_TRUE(IsValidWord("65535"));
  EXPECT_FALSE(IsValidWord("65536"));
  EXPECT_FALSE(IsValidWord("-1"));
  EXPECT_TRUE(IsValidSmallInt("-32768"));
  EXPECT_FALSE(IsValidSmallInt("32768"));
  EXPECT_TRUE(IsValidInteger("-2147483648"));
  EXPECT_FALSE(IsValidInteger("2147483648"));
  EXPECT_TRUE(IsValidLargeInt("9223372036854775807"));
  EXPECT_FALSE(IsValidLargeInt("9223372036854775808"));
  EXPECT_FALSE(IsValidInteger("12a"));
  EXPECT_TRUE(IsValidEngineDateTime("2024-02-29 23:59:59.999"));
  EXPECT_FALSE(IsValidEngineDate("2024-13-01"));
}

TEST(EngineText, GuidShape) {
  const std::string a = NewGUIDString();
  // The fixed 4 and the 8, 9, A or B at the start of the fourth group are the version and variant
  // marks of a random UUID.
  EXPECT_TRUE(std::regex_match(a, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})")))
      << a;
  EXPECT_NE(a, NewGUIDString());
}

TEST(DateArithmetic, Between) {
  const TDateTime base = At(2026, 3, 1, 12);
  const struct {
    TDateTime a;
    // Whole units of the first date minus base, cut toward zero with the sign kept. A start one
    // millisecond short of a full day earlier gives -86399 seconds, -23 hours and 0 days.
    std::int64_t seconds, hours, days, weeks;
  } cases[] = {
      {At(2026, 3, 1, 12, 0, 0, 999), 0, 0, 0, 0},
      {At(2026, 3, 1, 12, 0, 1), 1, 0, 0, 0},
      {At(2026, 3, 2, 11, 59, 59, 999), 86399, 23, 0, 0},
      {At(2026, 3, 2, 12), 86400, 24, 1, 0},
      {At(2026, 3, 8, 11, 59), 604740, 167, 6, 0},
      {At(2026, 3, 8, 12), 604800, 168, 7, 1},
      {At(2026, 2, 28, 12, 0, 0, 1), -86399, -23, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsBetween(c.a, base), c.seconds);
    EXPECT_EQ(HoursBetween(c.a, base), c.hours);
    EXPECT_EQ(DaysBetween(c.a, base), c.days);
    EXPECT_EQ(WeeksBetween(c.a, base), c.weeks);
  }
}

TEST(DateArithmetic, WeeksAndDays) {
  const struct {
    TDateTime date;
    // These are ISO weeks, which run from Monday and belong to the year of their Thursday. Friday
    // 2021-01-01 therefore still lies in week 53, and Tuesday 2024-12-31 already in week 1.
    int week;
  } weeks[] = {{At(2021, 1, 1), 53}, {At(2021, 1, 4), 1}, {At(2024, 12, 31), 1},
               {At(2026, 12, 13), 50}, {At(2020, 12, 31), 53}};
  for (const auto& w : weeks) EXPECT_EQ(GetWeekOfYear(w.date), w.week) << EngineDateToStr(w.date);
  EXPECT_DOUBLE_EQ(GetWeekOneStart(2021), At(2021, 1, 4));
  // January 1, 2026 is a Thursday, so its week counts as week one and starts in the old year.
  EXPECT_DOUBLE_EQ(GetWeekOneStart(2026), At(2025, 12, 29));
  EXPECT_EQ(GetDayOfWeekMondayFirst(At(2026, 3, 9)), 1);
  EXPECT_EQ(GetDayOfWeekMondayFirst(At(2026, 3, 8)), 7);
  EXPECT_EQ(GetDayOfYear(At(2024, 12, 31)), 366);
}

TEST(DateArithmetic, EventPositions) {
  // Weekdays are passed here with Sunday as 1 and Monday as 2, unlike GetDayOfWeekMondayFirst.
  // March 9 is the second Monday of the month.
  EXPECT_TRUE(IsEventDayOfWeekPosition(33, 2, At(2026, 3, 9)));
  // March 2026 has five Mondays: 36 accepts the fifth, on the 30th, and refuses the fourth, on the
  // 23rd.
  EXPECT_TRUE(IsEventDayOfWeekPosition(36, 2, At(2026, 3, 30)));
  EXPECT_FALSE(IsEventDayOfWeekPosition(36, 2, At(2026, 3, 23)));
  EXPECT_TRUE(IsEventDayOfWeekPosition(32, 1, At(2026, 3, 1)));
  EXPECT_FALSE(IsEventDayOfWeekPosition(31, 1, At(2026, 3, 1)));
}

TEST(DateArithmetic, MSecsParts) {
  // One millisecond less than 365 days. A year counts as 365 days here, and the other functions
  // return what is left after the larger units, hence 364 days and not 365.
  EXPECT_EQ(YearsFromMSecs(31535999999), 0);
  EXPECT_EQ(DaysFromMSecs(31535999999), 364);
  EXPECT_EQ(HoursFromMSecs(31535999999), 23);
  EXPECT_EQ(MinsFromMSecs(31535999999), 59);
  EXPECT_EQ(SecsFromMSecs(31535999999), 59);
  EXPECT_EQ(MSecsFromMSecs(31535999999), 999);
  // Negative spans are cut toward zero and their parts keep the sign: -365 days less 1 ms gives -1
  // year and -1 ms.
  EXPECT_EQ(YearsFromMSecs(-31536000001), -1);
  EXPECT_EQ(MSecsFromMSecs(-31536000001), -1);
}

TEST(FormatDateTime, PatternsAndCenturyWindow) {
  TLocaleSettings br;
  GetDefaultLocaleSettings(1046, br);
  // Minutes are written nn, because mm means the month here. Directly after an hour, as in the
  // next pattern, mm stands for minutes.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", At(2024, 2, 5, 7, 3, 9, 4), br),
            "05/02/2024 07:03:09.004");
  EXPECT_EQ(FormatDateTime("h:mm am/pm", At(2024, 2, 5, 15, 7), br), "3:07 pm");
  // Quoted text is copied as it is, so the d and e of 'de' are not taken as pattern letters. The
  // month name holds ç as the single byte E7.
  EXPECT_EQ(FormatDateTime("dddd, d 'de' mmmm", At(2026, 3, 9), br), "segunda-feira, 9 de mar\xE7o");
  // The window opens 50 years before the current year, at 1976. A year of 76 lands on that first
  // year, while 75 would fall before it and moves on to 2075.
  EXPECT_EQ(ExpandTwoDigitYear(76, 2026, 50), 1976);
  EXPECT_EQ(ExpandTwoDigitYear(75, 2026, 50), 2075);
  EXPECT_EQ(ExpandTwoDigitYear(20, 2026, 50), 2020);
  TDateTime v = 0;
  EXPECT_TRUE(TryStrToDate("05/03/1976", v, br));
  EXPECT_DOUBLE_EQ(v, At(1976, 3, 5));
  EXPECT_TRUE(TryStrToDateTime("05/03/1976 14:30", v, br));
  EXPECT_DOUBLE_EQ(v, At(1976, 3, 5, 14, 30));
  // The text must follow the locale's day/month/year order and its slash.
  EXPECT_FALSE(TryStrToDate("1976-03-05", v, br));
  EXPECT_FALSE(TryStrToDate("31/02/2020", v, br));
}

}  // namespace
}  // namespace rovida
