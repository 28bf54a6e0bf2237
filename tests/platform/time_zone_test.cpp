/*
 * Checks UTC offsets, held as signed minutes, from three sources: the state and date, a text such
 * as -03:00, and the configured detection mode. Dates are day counts in a floating-point value
 * with the time as the fraction, so the last test pins the encoding the others build on. The cases
 * sit mostly at limits: the first and last days of daylight saving, malformed offset texts and a
 * conversion that crosses a year.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/balc_exception.h"
#include "platform/date_time.h"
#include "platform/time_zone.h"

namespace platform {
namespace {

TEST(TimeZone, OffsetOfEveryStateToday) {
  // A date in May lies outside the daylight saving periods tested below, so these are the standard
  // offsets.
  const TDateTime dia = EncodeDateTime(2024, 5, 31, 14, 5, 9);
  const std::vector<std::string> menos4 = {"AM", "RR", "RO", "MT", "MS"};
  const std::vector<std::string> menos3 = {"AL", "AP", "BA", "CE", "DF", "ES", "GO", "MA",
                                           "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                           "RS", "SC", "SP", "SE", "TO"};
  // The extra 1 is AC, checked by itself: 5 + 21 + 1 covers the 27 federative units.
  EXPECT_EQ(menos4.size() + menos3.size() + 1, 27u);
  EXPECT_EQ(OffsetMinutosDaUF("AC", dia), -300);
  for (const auto& uf : menos4) EXPECT_EQ(OffsetMinutosDaUF(uf, dia), -240) << uf;
  for (const auto& uf : menos3) EXPECT_EQ(OffsetMinutosDaUF(uf, dia), -180) << uf;
  // Unknown or empty states count as DF.
  EXPECT_EQ(OffsetMinutosDaUF("", dia), -180);
  EXPECT_EQ(OffsetMinutosDaUF("EX", dia), -180);
  EXPECT_EQ(OffsetMinutosDaUF("sp", dia), -180);
}

TEST(TimeZone, PastDaylightSavingPeriods) {
  struct Caso {
    const char* uf;
    TDateTime quando;
    int minutos;
  };
  // Daylight saving adds 60 minutes: SP goes from -180 to -120 and MS from -240 to -180. The
  // starting day already has the new offset and the ending day is back to standard, so each change
  // is tested on both sides. BA shows that the states taking part vary by season.
  const std::vector<Caso> casos = {
      {"SP", EncodeDate(2018, 12, 1), -120},
      {"MS", EncodeDate(2018, 12, 1), -180},
      {"BA", EncodeDate(2018, 12, 1), -180},
      {"SP", EncodeDate(2018, 11, 3), -180},   // 2018 began on 4 November
      {"SP", EncodeDate(2018, 11, 4), -120},
      {"SP", EncodeDate(2019, 2, 16), -120},   // last day of the last period
      {"SP", EncodeDate(2019, 2, 17), -180},
      {"RS", EncodeDate(2012, 2, 20), -120},   // end moved past Carnival Sunday
      {"RS", EncodeDate(2012, 2, 26), -180},
      {"RS", EncodeDate(2016, 10, 15), -180},  // third Sunday of October 2016 is the 16th
      {"RS", EncodeDate(2016, 10, 16), -120},
      {"BA", EncodeDate(2011, 12, 1), -120},   // one season only
      {"BA", EncodeDate(2012, 12, 1), -180},
      {"SP", EncodeDate(2019, 12, 1), -180},   // none since 2019
      {"SP", EncodeDate(2024, 1, 10), -180},
  };
  for (const auto& c : casos)
    EXPECT_EQ(OffsetMinutosDaUF(c.uf, c.quando), c.minutos)
        << c.uf << " " << DecodeDateTime(c.quando).year << "-" << DecodeDateTime(c.quando).month
        << "-" << DecodeDateTime(c.quando).day;
}

TEST(TimeZone, OffsetTextsAndSettings) {
  EXPECT_EQ(TextoOffsetUTC(-180), "-03:00");
  // The sign covers hours and minutes together: -570 is minus 9 h 30 min, not -9 h plus 30.
  EXPECT_EQ(TextoOffsetUTC(-570), "-09:30");
  EXPECT_EQ(TextoOffsetUTC(60), "+01:00");
  EXPECT_EQ(TextoOffsetUTC(0), "+00:00");
  EXPECT_EQ(OffsetMinutosDoTexto("-04:00"), -240);
  // The colon is optional: 5 * 60 + 30 = 330.
  EXPECT_EQ(OffsetMinutosDoTexto("+0530"), 330);
  // The sign and two-digit hours are required, and hours and minutes are range-checked.
  for (const char* ruim : {"", "03:00", "-3:00", "-03-00", "-25:00", "-03:60", "abc"})
    EXPECT_THROW(OffsetMinutosDoTexto(ruim), EBalcException) << ruim;

  const TDateTime dia = EncodeDate(2024, 5, 31);
  TTimeZoneConf conf;
  conf.ModoDeteccao = TTimeZoneModoDeteccao::tzUF;
  // The same state is passed in each mode, but it decides the result only under tzUF.
  EXPECT_EQ(GetUTC("AM", dia, conf), "-04:00");
  conf.ModoDeteccao = TTimeZoneModoDeteccao::tzManual;
  conf.SetTimeZoneStr("-02:00");
  EXPECT_EQ(GetUTC("AM", dia, conf), "-02:00");
  // A rejected text must leave the earlier setting in place, as the next line checks.
  EXPECT_THROW(conf.SetTimeZoneStr("GMT-3"), EBalcException);
  EXPECT_EQ(conf.TimeZoneStr(), "-02:00");
  conf.ModoDeteccao = TTimeZoneModoDeteccao::tzSistema;
  // The machine's zone varies, so the expected text is computed, not written out.
  EXPECT_EQ(GetUTC("AM", dia, conf), TextoOffsetUTC(OffsetMinutosDoSistema(dia)));
}

TEST(TimeZone, ConversionMovesTheClock) {
  const TDateTime t = EncodeDateTime(2024, 1, 1, 0, 30, 0);
  // Going from -180 to -300 moves the clock back 120 minutes, so 00:30 on 1 January becomes 22:30
  // on 31 December.
  const DateTimeParts p = DecodeDateTime(ConverterFuso(t, -180, -300));
  EXPECT_EQ(p.year, 2023);
  EXPECT_EQ(p.month, 12);
  EXPECT_EQ(p.day, 31);
  EXPECT_EQ(p.hour, 22);
  EXPECT_EQ(p.minute, 30);
}

TEST(DateTime, EncodesFromTheDelphiEpoch) {
  // Day zero is 30 December 1899. Whole days are exact in a double, so plain equality is enough.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2024, 2, 29), 45351.0);
  // The last millisecond of a leap day shows whether the fraction survives decoding without losing
  // a millisecond or spilling into 1 March.
  const DateTimeParts p = DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.second, 59);
  EXPECT_EQ(p.millisecond, 999);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 5, 26)), 1);  // a Sunday
}

}  // namespace
}  // namespace platform
