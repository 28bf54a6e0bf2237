// Field values converted in place between text and their stored form in a
// record buffer (DATE 2, FLOAT 7, DECIMAL 8, TIME 10, TIMESTAMP 11), in the
// engine notation or in the caller's formats of delimited-text import and
// export; and the readers of dates and times in a given format.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/text/date_time_value.h"

namespace rovida {

// Import readers. A date format gives its components by its letters D, M
// and Y (either case), a time format by H, M, S and Z with "AM"/"PM" for
// the 12-hour clock; the first other character that is not a blank cuts
// the text. Raise EConvertError "'<text>' is not a valid date" (time,
// date and time).
TDateTime StrToDateFmt(std::string_view text, std::string_view DateFormat);
TDateTime StrToTimeFmt(std::string_view text, std::string_view TimeFormat);
// Date and time are cut at the text's first blank.
TDateTime StrToDateTimeFmt(std::string_view text, std::string_view DateFormat,
                           std::string_view TimeFormat);

// The buffer holds a null-terminated text on entry and the stored value on
// exit, or the reverse. The result is false when the value does not
// convert, the text has no terminator inside the buffer or the result does
// not fit; the buffer then holds nothing usable. Other data types leave
// the buffer unchanged and give true. Stored values are little-endian:
// DATE a 32-bit day number (1 = 1 January of year 1), TIME 32-bit
// milliseconds of the day, TIMESTAMP a 64-bit float of day number x
// 86,400,000 + milliseconds, FLOAT a 64-bit float, DECIMAL a TStoredBCD.

// Engine notation ("2024-02-29", "12:00:05.7", "2024-02-29 12:00").
bool TextToDateTimeValue(std::span<std::uint8_t> Buffer, std::uint8_t DataType);
bool TextToDateTimeValueFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                            std::string_view DateFormat, std::string_view TimeFormat);
// Writes by the formatting patterns of format_date_time.h; '/' and ':'
// stand for themselves, so that the same formats read the text back.
bool DateTimeValueToTextFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                            std::string_view DateFormat, std::string_view TimeFormat);

// DecSeparator stands for the decimal point; DECIMAL values keep Decimals
// decimals (0..32).
bool TextToNumberValueFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                          std::int32_t Decimals, char DecSeparator);
bool NumberValueToTextFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                          char DecSeparator);

}  // namespace rovida
