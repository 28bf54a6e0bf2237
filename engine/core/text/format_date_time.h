// Date and time text by the formats of a TLocaleSettings record: writing
// with a pattern ("dd/mm/yyyy hh:nn") and reading by the short date order
// and the separators.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/text/date_time_value.h"
#include "engine/core/text/locale_settings.h"

namespace rovida {

// Patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after
// h), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, '/' and
// ':' for the separators, quoted literal text.
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TLocaleSettings& settings);

// Completes a year of at most two figures within the century window.
int ExpandTwoDigitYear(int year, int current_year, int window) noexcept;

bool TryStrToDate(std::string_view text, TDateTime& value, const TLocaleSettings& settings);
bool TryStrToTime(std::string_view text, TDateTime& value, const TLocaleSettings& settings);
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TLocaleSettings& settings);

}  // namespace rovida
