/*
 * Answers questions about locales from a fixed table of five rows. FindLocale matches the low 16
 * bits of an ID, so a sort variant shares the row of its language, and IsValidLocale decides which
 * IDs with higher bits are let through. GetLocaleInfoA goes through both before it picks a text by
 * item code, while EnumSystemLocalesA lists the rows themselves. The table is constant, so results
 * do not depend on earlier calls.
 */
#include "engine/core/text/nls_locale_table.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace platform {

namespace {

// The rows of kLocales fill these fields by position, so a field added or moved here must be added
// or moved in each row too. The views point at string literals, which live as long as the program.
struct LocaleData {
  std::int32_t id;
  std::string_view language;
  std::string_view abbreviation;
  std::string_view currency;
  int currency_format;
  int negative_currency_format;
  int currency_digits;
  std::string_view thousand;
  std::string_view decimal;
  std::string_view date;
  std::string_view time;
  std::string_view short_date;
  // In Windows date pictures, text between single quotes is literal: d' de 'MMMM gives "7 de
  // setembro" in Portuguese.
  std::string_view long_date;
  std::string_view am;
  std::string_view pm;
  int hour_leading_zero;
  int clock_24;
  std::array<std::string_view, 12> months;
  std::array<std::string_view, 12> short_months;
  // A hexadecimal escape swallows the hexadecimal digits that follow it, so names such as
  // "ter\xE7" "a-feira" are split into two literals; joined, the "a" would become part of the
  // escape.
  std::array<std::string_view, 7> days;  // Monday first
  std::array<std::string_view, 7> short_days;
};

// Texts are Windows-1252: accented letters are written as escapes.
const LocaleData kLocales[] = {
    {1031, "German (Germany)", "DEU", "\x80", 3, 8, 2, ".", ",", ".", ":", "dd.MM.yyyy",
     "dddd, d. MMMM yyyy", "", "", 1, 1,
     {"Januar", "Februar", "M\xE4rz", "April", "Mai", "Juni", "Juli", "August", "September",
      "Oktober", "November", "Dezember"},
     {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
     {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
     {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}},
    {1033, "English (United States)", "ENU", "$", 0, 0, 2, ",", ".", "/", ":", "M/d/yyyy",
     "dddd, MMMM dd, yyyy", "AM", "PM", 0, 0,
     {"January", "February", "March", "April", "May", "June", "July", "August", "September",
      "October", "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
     {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
    {1046, "Portuguese (Brazil)", "PTB", "R$", 2, 9, 2, ".", ",", "/", ":", "dd/MM/yyyy",
     "dddd, d' de 'MMMM' de 'yyyy", "", "", 1, 1,
     {"janeiro", "fevereiro", "mar\xE7o", "abril", "maio", "junho", "julho", "agosto",
      "setembro", "outubro", "novembro", "dezembro"},
     {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
     {"segunda-feira", "ter\xE7" "a-feira", "quarta-feira", "quinta-feira", "sexta-feira",
      "s\xE1" "bado", "domingo"},
     {"seg", "ter", "qua", "qui", "sex", "s\xE1" "b", "dom"}},
    {2070, "Portuguese (Portugal)", "PTG", "\x80", 3, 8, 2, ".", ",", "/", ":", "dd/MM/yyyy",
     "dddd, d' de 'MMMM' de 'yyyy", "", "", 1, 1,
     {"janeiro", "fevereiro", "mar\xE7o", "abril", "maio", "junho", "julho", "agosto",
      "setembro", "outubro", "novembro", "dezembro"},
     {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
     {"segunda-feira", "ter\xE7" "a-feira", "quarta-feira", "quinta-feira", "sexta-feira",
      "s\xE1" "bado", "domingo"},
     {"seg", "ter", "qua", "qui", "sex", "s\xE1" "b", "dom"}},
    {3082, "Spanish (Spain, International Sort)", "ESN", "\x80", 3, 8, 2, ".", ",", "/", ":",
     "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "", "", 0, 1,
     {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
      "octubre", "noviembre", "diciembre"},
     {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"},
     {"lunes", "martes", "mi\xE9rcoles", "jueves", "viernes", "s\xE1" "bado", "domingo"},
     {"lun", "mar", "mi\xE9", "jue", "vie", "s\xE1" "b", "dom"}},
};

// Looks only at the low 16 bits: 66567 is 65536 + 1031 and so finds the German row. The pointer
// leads into the static table and is null when no row matches.
const LocaleData* FindLocale(std::int32_t locale_id) {
  const std::int32_t language = locale_id & 0xFFFF;
  for (const LocaleData& l : kLocales) {
    if (l.id == language) return &l;
  }
  return nullptr;
}

}  // namespace

std::int32_t GetUserDefaultLCID() noexcept { return kUserDefaultLocale; }

std::vector<std::string> EnumSystemLocalesA() {
  std::vector<std::string> out;
  for (const LocaleData& l : kLocales) {
    char text[16];
    // 3082 gives "00000C0A"; eight figures and the null fit the buffer. The phone-book sort has no
    // row and so is not listed, although IsValidLocale accepts it.
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(l.id));
    out.emplace_back(text);
  }
  return out;
}

bool IsValidLocale(std::int32_t locale_id) noexcept {
  // Has to come before the next test, which turns away IDs with bits set above the low 16.
  if (locale_id == 66567) return true;  // German phone-book sort
  if ((locale_id & ~0xFFFF) != 0) return false;
  return FindLocale(locale_id) != nullptr;
}

std::string GetLocaleInfoA(std::int32_t locale_id, LCTYPE type) {
  // FindLocale alone would also take 66569 (65536 + 1033) for English; with the check first, such
  // an ID gives an empty text.
  const LocaleData* l = IsValidLocale(locale_id) ? FindLocale(locale_id) : nullptr;
  if (l == nullptr) return {};
  // The flag is the top bit; left in, it would keep the type from matching the ranges and cases
  // below.
  type &= ~LOCALE_NOUSEROVERRIDE;
  // The codes of the names are consecutive, so the distance from the first one is the index: 0x2C
  // - 0x2A = 2 gives Wednesday. The lower bound is needed because the unsigned difference would
  // wrap for smaller codes.
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7)
    return std::string(l->days[type - LOCALE_SDAYNAME1]);
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7)
    return std::string(l->short_days[type - LOCALE_SABBREVDAYNAME1]);
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12)
    return std::string(l->months[type - LOCALE_SMONTHNAME1]);
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12)
    return std::string(l->short_months[type - LOCALE_SABBREVMONTHNAME1]);
  switch (type) {
    case LOCALE_SLANGUAGE: return std::string(l->language);
    case LOCALE_SABBREVLANGNAME: return std::string(l->abbreviation);
    case LOCALE_SDECIMAL: return std::string(l->decimal);
    case LOCALE_STHOUSAND: return std::string(l->thousand);
    case LOCALE_SCURRENCY: return std::string(l->currency);
    case LOCALE_ICURRDIGITS: return std::to_string(l->currency_digits);
    case LOCALE_ICURRENCY: return std::to_string(l->currency_format);
    case LOCALE_INEGCURR: return std::to_string(l->negative_currency_format);
    case LOCALE_SDATE: return std::string(l->date);
    case LOCALE_STIME: return std::string(l->time);
    case LOCALE_SSHORTDATE: return std::string(l->short_date);
    case LOCALE_SLONGDATE: return std::string(l->long_date);
    case LOCALE_ITIME: return std::to_string(l->clock_24);
    case LOCALE_ITLZERO: return std::to_string(l->hour_leading_zero);
    case LOCALE_S1159: return std::string(l->am);
    case LOCALE_S2359: return std::string(l->pm);
    default: return {};
  }
}

}  // namespace platform
