// Date-time texts of the fiscal XML: "2024-05-10T14:30:00-03:00",
// "10/05/2024", "202405" and the like, read by a mask that gives the order
// of year, month and day.
#pragma once

#include <string_view>

#include "platform/date_time.h"

namespace fiscal {

// The text upper-cased and trimmed, "Z" removed, split at "T" (or a blank)
// into date and time; the date keeps its first 10 characters with "-" read
// as "/"; a time-zone offset after the time is dropped, not applied. A
// six-digit date (year and month) is the first day of that month; a date
// whose year is all zeros, an empty text and "0" give 0. `mask` is a date
// format such as "YYYY/MM/DD" or "dd/mm/yyyy" (only the order of its
// letters counts). Raises EConvertError for a text that is no date or time.
platform::TDateTime ParseDateTimeText(std::string_view text, std::string_view mask);

// A checked date or time of day; EConvertError names `text` when the parts
// form none.
platform::TDateTime EncodeDateChecked(int year, int month, int day, std::string_view text);
platform::TDateTime EncodeTimeChecked(int hour, int minute, int second, int millisecond,
                                      std::string_view text);

}  // namespace fiscal
