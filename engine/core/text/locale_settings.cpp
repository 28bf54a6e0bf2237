/*
 * Fills a TLocaleSettings either with fixed values, for locale 0, or from the system's locale data
 * with a fallback for each entry. LocaleReader does the system queries and decides when a fallback
 * applies. The process-wide current settings are filled through the same function on first use,
 * while the century window is a separate atomic value.
 */
#include "engine/core/text/locale_settings.h"

#include <atomic>
#include <charconv>

#include "engine/core/text/nls_locale_table.h"

namespace rovida {

namespace {

constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed",
                                                   "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

void FillEnglishNames(TLocaleSettings& s) {
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = kShortMonths[i];
    s.LongMonthNames[i] = kLongMonths[i];
  }
  for (int i = 0; i < 7; ++i) {
    s.ShortDayNames[i] = kShortDays[i];
    s.LongDayNames[i] = kLongDays[i];
  }
}

// Reads one locale's entries. LOCALE_NOUSEROVERRIDE makes the system return the locale's own
// defaults, not what the user changed in the control panel, so the results depend on the locale
// alone.
class LocaleReader {
 public:
  explicit LocaleReader(std::int32_t id) : id_(id) {}

  std::string Text(platform::LCTYPE type, const char* fallback) const {
    std::string value = platform::GetLocaleInfoA(id_, type | platform::LOCALE_NOUSEROVERRIDE);
    return value.empty() ? std::string(fallback) : value;
  }
  char Char(platform::LCTYPE type, char fallback) const {
    const std::string value = platform::GetLocaleInfoA(id_, type | platform::LOCALE_NOUSEROVERRIDE);
    // Only the first character is kept, so a separator of several characters is cut to one: ". "
    // becomes '.'.
    return value.empty() ? fallback : value[0];
  }
  std::int32_t Integer(platform::LCTYPE type, std::int32_t fallback) const {
    const std::string value = platform::GetLocaleInfoA(id_, type | platform::LOCALE_NOUSEROVERRIDE);
    std::int32_t n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text has to be a number: "2" gives 2, while "2x" or an empty text gives the
    // fallback.
    return r.ec == std::errc() && r.ptr == value.data() + value.size() ? n : fallback;
  }

 private:
  std::int32_t id_;
};

// Atomic, so reading or setting it needs no lock.
std::atomic<std::int32_t> century_window{50};

}  // namespace

void GetDefaultLocaleSettings(std::int32_t locale_id, TLocaleSettings& s) {
  // Locale 0 asks the system for nothing, so its formats are the same on every machine.
  if (locale_id == 0) {
    s = TLocaleSettings{};
    s.CurrencyString.clear();
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.ThousandSeparator = ',';
    s.DecimalSeparator = '.';
    s.CurrencyDecimals = 2;
    s.DateSeparator = '-';
    s.ShortDateFormat = "yyyy-mm-dd";
    s.LongDateFormat = "dddd, mmmm dd, yyyy";
    s.TimeSeparator = ':';
    s.TimeAMString = "AM";
    s.TimePMString = "PM";
    s.ShortTimeFormat = "hh:mm";
    s.LongTimeFormat = "hh:mm:ss";
    FillEnglishNames(s);
    return;
  }
  // From here on each field of the settings is assigned, so nothing from the caller's earlier
  // contents survives.
  const LocaleReader r(locale_id);
  using namespace platform;
  s.CurrencyString = r.Text(LOCALE_SCURRENCY, "$");
  s.CurrencyFormat = r.Integer(LOCALE_ICURRENCY, 0);
  s.NegCurrFormat = r.Integer(LOCALE_INEGCURR, 0);
  s.CurrencyDecimals = r.Integer(LOCALE_ICURRDIGITS, 2);
  s.ThousandSeparator = r.Char(LOCALE_STHOUSAND, ',');
  s.DecimalSeparator = r.Char(LOCALE_SDECIMAL, '.');
  s.DateSeparator = r.Char(LOCALE_SDATE, '/');
  s.TimeSeparator = r.Char(LOCALE_STIME, ':');
  s.ShortDateFormat = r.Text(LOCALE_SSHORTDATE, "M/d/yyyy");
  s.LongDateFormat = r.Text(LOCALE_SLONGDATE, "dddd, MMMM dd, yyyy");
  s.TimeAMString = r.Text(LOCALE_S1159, "AM");
  s.TimePMString = r.Text(LOCALE_S2359, "PM");
  // The time formats are composed here from two flags and not read as text. With both flags 0 or
  // missing they become "h:mm AMPM" and "h:mm:ss AMPM"; with both set, "hh:mm" and "hh:mm:ss".
  const std::string hour = r.Integer(LOCALE_ITLZERO, 0) != 0 ? "hh" : "h";
  const std::string suffix = r.Integer(LOCALE_ITIME, 0) != 0 ? "" : " AMPM";
  s.ShortTimeFormat = hour + ":mm" + suffix;
  s.LongTimeFormat = hour + ":mm:ss" + suffix;
  for (int i = 0; i < 12; ++i) {
    // Adding the index works because the system numbers its month name constants consecutively,
    // starting at January.
    s.ShortMonthNames[i] = r.Text(LOCALE_SABBREVMONTHNAME1 + i, kShortMonths[i]);
    s.LongMonthNames[i] = r.Text(LOCALE_SMONTHNAME1 + i, kLongMonths[i]);
  }
  // The system counts days from Monday; entry 0 here is Sunday.
  for (int i = 0; i < 7; ++i) {
    // Sunday (0) maps to the system's offset 6, Monday (1) to 0 and Saturday (6) to 5.
    const platform::LCTYPE day = i == 0 ? 6 : i - 1;
    s.ShortDayNames[i] = r.Text(LOCALE_SABBREVDAYNAME1 + day, kShortDays[i]);
    s.LongDayNames[i] = r.Text(LOCALE_SDAYNAME1 + day, kLongDays[i]);
  }
}

TLocaleSettings& CurrentFormatSettings() {
  // Built once, on the first call, and thread-safe only in that step; a later change of the user's
  // default locale does not reach it by itself. Callers get a reference to the one shared object,
  // so a write through it is seen everywhere.
  static TLocaleSettings current = [] {
    TLocaleSettings s;
    GetDefaultLocaleSettings(platform::GetUserDefaultLCID(), s);
    return s;
  }();
  return current;
}

std::int32_t TwoDigitYearCenturyWindow() noexcept { return century_window.load(); }
void SetTwoDigitYearCenturyWindow(std::int32_t window) noexcept { century_window.store(window); }

}  // namespace rovida
