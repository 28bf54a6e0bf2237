// TLocaleSettings: the date, time and number formats of a locale, and the
// one process-wide set of current formats that date, time and number text
// without an explicit format follows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rovida {

struct TLocaleSettings {
  std::string CurrencyString;
  std::int32_t CurrencyFormat = 0;
  std::int32_t NegCurrFormat = 0;
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  std::int32_t CurrencyDecimals = 2;
  char DateSeparator = '-';
  std::string ShortDateFormat;
  std::string LongDateFormat;
  char TimeSeparator = ':';
  std::string TimeAMString;
  std::string TimePMString;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  // Index 0 is January, and Sunday for the day names.
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames;
  std::array<std::string, 7> LongDayNames;

  bool operator==(const TLocaleSettings&) const = default;
};

// The formats of a locale: fixed for 0 ("ANSI Standard"), else the
// locale's own defaults with English fallbacks for anything missing.
void GetDefaultLocaleSettings(std::int32_t locale_id, TLocaleSettings& settings);

// The process-wide current formats (initially those of the user's default
// locale). Whoever changes them holds the engine's locale lock.
TLocaleSettings& CurrentFormatSettings();

// Two-figure years are completed within this window of years before the
// current one (0 turns the window off).
std::int32_t TwoDigitYearCenturyWindow() noexcept;
void SetTwoDigitYearCenturyWindow(std::int32_t window) noexcept;

}  // namespace rovida
