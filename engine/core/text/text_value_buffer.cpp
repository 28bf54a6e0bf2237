/*
 * Converts a field value between text and its stored binary form inside one caller-owned buffer,
 * which is both input and output. Going in, the text is copied out, parsed by an import format
 * (ScanFormat, CutParts, ReadPart) or by the engine's default parsers, and stored; going out, the
 * stored value is read, formatted and written back null-terminated. The buffer is written in the
 * last step, so a call that answers false leaves it as it was. A data type that a conversion does
 * not handle answers true with the buffer untouched.
 */
#include "engine/core/text/text_value_buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/text/convert_error.h"
#include "engine/core/text/currency.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/text/format_date_time.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/text/nls_case_map.h"

namespace rovida {

namespace {

constexpr std::uint8_t kDateType = 2;
constexpr std::uint8_t kFloatType = 7;
constexpr std::uint8_t kBCDType = 8;
constexpr std::uint8_t kTimeType = 10;
constexpr std::uint8_t kTimeStampType = 11;

constexpr std::string_view kNotDate = "is not a valid date";
constexpr std::string_view kNotTime = "is not a valid time";
constexpr std::string_view kNotDateTime = "is not a valid date and time";

bool IsDateTimeType(std::uint8_t type) {
  return type == kDateType || type == kTimeType || type == kTimeStampType;
}

// Cuts spaces alone; tabs and other control characters stay and are left for the number parser to
// judge.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The cast to unsigned char keeps characters from 128 up from reaching the case map as negative
// numbers.
char Upper(char c) { return static_cast<char>(platform::AnsiUpperChar(static_cast<unsigned char>(c))); }

// What an import format says: its components (upper-case letters) in
// order, the character that cuts the text, and the 12-hour clock.
struct FormatLayout {
  // The first Count entries are in use. Four is enough because the longest letter set, "HMSZ", has
  // four letters.
  std::array<char, 4> Components{};
  std::size_t Count = 0;
  bool HasSeparator = false;
  // Has a meaning only when HasSeparator is true.
  char Separator = 0;
  bool TwelveHour = false;
};

// Letters holds the component letters; there are at most as many
// components as letters. With clock, "AM"/"PM" (any case) marks the
// 12-hour clock.
FormatLayout ScanFormat(std::string_view format, std::string_view letters, bool clock) {
  // "MM/DD/YYYY" gives the components M, D, Y and the separator '/'. "hh:mm:ss.zzz" gives H, M, S,
  // Z with ':', and its '.' is passed over because the first separator found is kept.
  FormatLayout layout;
  char last = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = Upper(format[i]);
    // Tested before the letters, or the M of "AM" would be taken for a minutes component.
    if (clock && (c == 'A' || c == 'P') && i + 1 < format.size() && Upper(format[i + 1]) == 'M') {
      layout.TwelveHour = true;
      ++i;
    } else if (letters.find(c) != std::string_view::npos) {
      // A run of the same letter is one component, however long, so "YY" and "YYYY" scan alike.
      // The limit on Count keeps the writes inside the array.
      if (c != last && layout.Count < letters.size()) layout.Components[layout.Count++] = c;
      last = c;
    } else if (c != ' ' && !layout.HasSeparator) {
      layout.HasSeparator = true;
      layout.Separator = format[i];
    }
  }
  return layout;
}

// One part of the text per component, the last taking the rest. When no
// separator is left, a '.' cuts off the milliseconds. False when the
// format has no components or the text runs out of parts.
bool CutParts(std::string_view text, const FormatLayout& layout,
              std::array<std::string_view, 4>& parts) {
  if (layout.Count == 0) return false;
  // Cuts for every component but the last. "10:20:30.123" under H, M, S, Z is cut twice at ':';
  // then no ':' is left and Z comes next, so the '.' divides "30" from "123".
  for (std::size_t k = 0; k + 1 < layout.Count; ++k) {
    std::size_t cut = layout.HasSeparator ? text.find(layout.Separator) : std::string_view::npos;
    if (cut == std::string_view::npos && layout.Components[k + 1] == 'Z') cut = text.find('.');
    if (cut == std::string_view::npos) return false;
    parts[k] = text.substr(0, cut);
    text.remove_prefix(cut + 1);
  }
  parts[layout.Count - 1] = text;
  return true;
}

// A component: a whole number, blanks around it ignored. No component of
// a valid date or time lies outside 0..9999.
bool ReadPart(std::string_view part, int& value) {
  std::int64_t n = 0;
  // The range test comes before the narrowing to int, and value is left alone on failure.
  if (!TryParseInteger(TrimBlanks(part), n) || n < 0 || n > 9999) return false;
  value = static_cast<int>(n);
  return true;
}

bool TryDateFmt(std::string_view text, std::string_view format, TDateTime& value) {
  const FormatLayout layout = ScanFormat(format, "DMY", false);
  std::array<std::string_view, 4> parts;
  if (!CutParts(text, layout, parts)) return false;
  // A component the format lacks stays 0 and goes to TryEncodeDate like that.
  int day = 0, month = 0, year = 0;
  for (std::size_t k = 0; k < layout.Count; ++k) {
    int n = 0;
    if (!ReadPart(parts[k], n)) return false;
    switch (layout.Components[k]) {
      case 'D': day = n; break;
      case 'M': month = n; break;
      default:
        // The width of the text decides, not the number: "05" is expanded to a full year by the
        // century window, while "0005" stays year 5.
        year = TrimBlanks(parts[k]).size() <= 2
                   ? ExpandTwoDigitYear(n, CurrentYear(), TwoDigitYearCenturyWindow())
                   : n;
        break;
    }
  }
  return TryEncodeDate(year, month, day, value);
}

bool TryTimeFmt(std::string_view text, std::string_view format, TDateTime& value) {
  // Minutes share the letter M with months, so dates and times are scanned with separate letter
  // sets.
  const FormatLayout layout = ScanFormat(format, "HMSZ", true);
  std::array<std::string_view, 4> parts;
  if (!CutParts(text, layout, parts)) return false;
  int hour = 0, minute = 0, second = 0, msec = 0;
  int offset = -1;  // none found
  for (std::size_t k = 0; k < layout.Count; ++k) {
    std::string part(parts[k]);
    // The marker may stand in any part, as in "10:20 PM", where the last part is "20 PM". It is
    // cut out so that a bare number is left for ReadPart.
    if (layout.TwelveHour) {
      const std::string upper = platform::AnsiUpperCase(part);
      std::size_t at = upper.find("AM");
      int found = 0;
      if (at == std::string::npos) {
        at = upper.find("PM");
        found = 12;
      }
      if (at != std::string::npos) {
        // The position comes from the upper-cased copy, so that copy must match part character for
        // character.
        part.erase(at, 2);
        offset = found;
      }
    }
    int n = 0;
    if (!ReadPart(part, n)) return false;
    switch (layout.Components[k]) {
      case 'H': hour = n; break;
      case 'M': minute = n; break;
      case 'S': second = n; break;
      default: msec = n; break;
    }
  }
  // 12 AM is midnight, 12 PM noon; without AM or PM the hour stands.
  if (offset >= 0) hour = hour == 12 ? offset : hour + offset;
  return TryEncodeTime(hour, minute, second, msec, value);
}

bool TryDateTimeFmt(std::string_view text, std::string_view date_format,
                    std::string_view time_format, TDateTime& value) {
  if (date_format.empty() || time_format.empty()) return false;
  // The first blank divides date from time, so the date text cannot hold blanks, while the time
  // may, as in "10:20 PM".
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0 || blank + 1 == text.size()) return false;
  TDateTime date = 0, time = 0;
  if (!TryDateFmt(text.substr(0, blank), date_format, date) ||
      !TryTimeFmt(text.substr(blank + 1), time_format, time))
    return false;
  // In a negative date-time value the fraction still counts forward from midnight, so the time is
  // added to the magnitude: day -2 at 6:00 is -2.25, not -1.75.
  value = date < 0 ? date - time : date + time;
  return true;
}

// Buffers: the text at their start, and stored values little-endian.

bool GetText(std::span<const std::uint8_t> buffer, std::string& text) {
  if (buffer.empty()) return false;
  const auto* begin = reinterpret_cast<const char*>(buffer.data());
  // The search stops at the buffer's end; a text with no null byte inside it is refused.
  const void* end = std::memchr(begin, 0, buffer.size());
  if (end == nullptr) return false;
  text.assign(begin, static_cast<const char*>(end));
  return true;
}

bool PutText(std::span<std::uint8_t> buffer, std::string_view text) {
  // One byte is needed for the terminator, so a text of four characters needs a buffer of five.
  if (text.size() >= buffer.size()) return false;
  std::memcpy(buffer.data(), text.data(), text.size());
  buffer[text.size()] = 0;
  return true;
}

// Reads from the highest byte down, so the bytes 01 02 give 0x0201. There is no size check here;
// callers compare the buffer with StoredSize first.
std::uint64_t GetLittleEndian(std::span<const std::uint8_t> buffer, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = bytes; i-- > 0;) v = (v << 8) | buffer[i];
  return v;
}

void PutLittleEndian(std::span<std::uint8_t> buffer, std::uint64_t v, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i, v >>= 8) buffer[i] = static_cast<std::uint8_t>(v & 0xFF);
}

std::size_t StoredSize(std::uint8_t type) {
  switch (type) {
    case kDateType: case kTimeType: return 4;
    case kFloatType: case kTimeStampType: return 8;
    case kBCDType: return sizeof(TStoredBCD);
    // The size 0 would pass any buffer check, so callers filter the data type before they ask.
    default: return 0;
  }
}

std::int32_t LastDayNumber() {
  // Computed at the first call and kept, since each date read needs it.
  static const std::int32_t last = EncodeDayNumber(9999, 12, 31);
  return last;
}

bool PutDateTime(std::span<std::uint8_t> buffer, std::uint8_t type, TDateTime value) {
  if (buffer.size() < StoredSize(type)) return false;
  const TTimeStamp stamp = DateTimeToTimeStamp(value);
  switch (type) {
    case kDateType: PutLittleEndian(buffer, static_cast<std::uint32_t>(stamp.Date), 4); break;
    case kTimeType: PutLittleEndian(buffer, static_cast<std::uint32_t>(stamp.Time), 4); break;
    default: {
      // Date and time are joined into one count of milliseconds. It is summed as a double because
      // the product is far too large for 32 bits.
      const double ms = static_cast<double>(stamp.Date) * kMSecsPerDay + stamp.Time;
      PutLittleEndian(buffer, std::bit_cast<std::uint64_t>(ms), 8);
      break;
    }
  }
  return true;
}

// The stored value as a date-time value, a time alone on day number 1;
// false for a value outside years 1..9999 or the hours of a day.
bool GetDateTime(std::span<const std::uint8_t> buffer, std::uint8_t type, TDateTime& value) {
  if (buffer.size() < StoredSize(type)) return false;
  TTimeStamp stamp;
  switch (type) {
    case kDateType:
      stamp.Date = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLittleEndian(buffer, 4)));
      // Read back as signed, so a stored value with the top bit set is negative and fails here.
      if (stamp.Date < 1 || stamp.Date > LastDayNumber()) return false;
      break;
    case kTimeType:
      stamp.Date = 1;
      stamp.Time = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLittleEndian(buffer, 4)));
      if (stamp.Time < 0 || stamp.Time >= kMSecsPerDay) return false;
      break;
    default: {
      const double ms = std::bit_cast<double>(GetLittleEndian(buffer, 8));
      const double end = (static_cast<double>(LastDayNumber()) + 1) * kMSecsPerDay;
      // Written as a negated condition so that NaN, which fails every comparison, is refused as
      // well. The test must come before the cast, because converting a double that does not fit
      // the integer is undefined.
      if (!(ms >= kMSecsPerDay && ms < end)) return false;
      // Drops a fraction of a millisecond; the quotient is then the day number and the remainder
      // the time within that day.
      const auto whole = static_cast<std::int64_t>(ms);
      stamp.Date = static_cast<std::int32_t>(whole / kMSecsPerDay);
      stamp.Time = static_cast<std::int32_t>(whole % kMSecsPerDay);
      break;
    }
  }
  value = TimeStampToDateTime(stamp);
  return true;
}

}  // namespace

TDateTime StrToDateFmt(std::string_view text, std::string_view DateFormat) {
  TDateTime value = 0;
  // The throwing forms wrap the Try functions and pass the whole text on with the message.
  if (!TryDateFmt(text, DateFormat, value)) RaiseConvertError(text, kNotDate);
  return value;
}

TDateTime StrToTimeFmt(std::string_view text, std::string_view TimeFormat) {
  TDateTime value = 0;
  if (!TryTimeFmt(text, TimeFormat, value)) RaiseConvertError(text, kNotTime);
  return value;
}

TDateTime StrToDateTimeFmt(std::string_view text, std::string_view DateFormat,
                           std::string_view TimeFormat) {
  TDateTime value = 0;
  if (!TryDateTimeFmt(text, DateFormat, TimeFormat, value)) RaiseConvertError(text, kNotDateTime);
  return value;
}

bool TextToDateTimeValue(std::span<std::uint8_t> Buffer, std::uint8_t DataType) {
  if (!IsDateTimeType(DataType)) return true;
  std::string text;
  // The text is copied out first because the stored value will overwrite the same bytes.
  if (!GetText(Buffer, text)) return false;
  TDateTime value = 0;
  try {
    switch (DataType) {
      case kDateType: value = EngineStrToDate(text); break;
      case kTimeType: value = EngineStrToTime(text); break;
      default: value = EngineStrToDateTime(text); break;
    }
  } catch (const EConvertError&) {
    return false;
  }
  return PutDateTime(Buffer, DataType, value);
}

bool TextToDateTimeValueFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                            std::string_view DateFormat, std::string_view TimeFormat) {
  if (!IsDateTimeType(DataType)) return true;
  std::string text;
  if (!GetText(Buffer, text)) return false;
  TDateTime value = 0;
  try {
    switch (DataType) {
      case kDateType: value = StrToDateFmt(text, DateFormat); break;
      case kTimeType: value = StrToTimeFmt(text, TimeFormat); break;
      default: value = StrToDateTimeFmt(text, DateFormat, TimeFormat); break;
    }
  } catch (const EConvertError&) {
    return false;
  }
  // Can still answer false after a good parse, when the buffer is shorter than the stored type: 4
  // bytes for a date or time, 8 for a timestamp.
  return PutDateTime(Buffer, DataType, value);
}

bool DateTimeValueToTextFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                            std::string_view DateFormat, std::string_view TimeFormat) {
  if (!IsDateTimeType(DataType)) return true;
  TDateTime value = 0;
  if (!GetDateTime(Buffer, DataType, value)) return false;
  // The formats' own separators are written, whatever the current ones.
  TLocaleSettings settings = CurrentFormatSettings();
  // Set on a local copy, so the current settings keep their own separators.
  settings.DateSeparator = '/';
  settings.TimeSeparator = ':';
  std::string text;
  switch (DataType) {
    case kDateType: text = FormatDateTime(DateFormat, value, settings); break;
    case kTimeType: text = FormatDateTime(TimeFormat, value, settings); break;
    default:
      text = FormatDateTime(DateFormat, value, settings) + " " +
             FormatDateTime(TimeFormat, value, settings);
      break;
  }
  // The text may need more room than the stored value did, so the caller must size the buffer for
  // the text and its terminator.
  return PutText(Buffer, text);
}

bool TextToNumberValueFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                          std::int32_t Decimals, char DecSeparator) {
  if (DataType != kFloatType && DataType != kBCDType) return true;
  std::string text;
  // The size is checked against the binary form, as a short text such as "1" can sit in a buffer
  // too small for the number.
  if (DecSeparator == 0 || !GetText(Buffer, text) || Buffer.size() < StoredSize(DataType))
    return false;
  // The parsers are given '.' as the decimal point: with ',' as separator "1,5" is read as "1.5".
  std::replace(text.begin(), text.end(), DecSeparator, '.');
  if (DataType == kFloatType) {
    double value = 0;
    if (!TryParseFloat(text, value)) return false;
    PutLittleEndian(Buffer, std::bit_cast<std::uint64_t>(value), 8);
    return true;
  }
  // Decimals are parsed as currency and then packed to the given number of decimals; a value that
  // does not fit there makes the call fail.
  TCurrency value = 0;
  if (!TryParseCurrency(text, value)) return false;
  TStoredBCD bcd;
  try {
    CurrencyToBCD(Decimals, bcd, value);
  } catch (const std::overflow_error&) {
    return false;
  }
  std::memcpy(Buffer.data(), &bcd, sizeof bcd);
  return true;
}

bool NumberValueToTextFmt(std::span<std::uint8_t> Buffer, std::uint8_t DataType,
                          char DecSeparator) {
  if (DataType != kFloatType && DataType != kBCDType) return true;
  if (DecSeparator == 0 || Buffer.size() < StoredSize(DataType)) return false;
  std::string text;
  if (DataType == kFloatType) {
    text = EngineFloatToStr(std::bit_cast<double>(GetLittleEndian(Buffer, 8)));
  } else {
    TStoredBCD bcd;
    // Copied into a local structure because the buffer's bytes need not be aligned for it.
    std::memcpy(&bcd, Buffer.data(), sizeof bcd);
    try {
      text = EngineCurrToStr(BCDToCurrency(bcd));
    } catch (const std::invalid_argument&) {
      return false;
    } catch (const std::overflow_error&) {
      return false;
    }
  }
  // Done on the finished text, the reverse of the replacement made when text is read.
  std::replace(text.begin(), text.end(), '.', DecSeparator);
  return PutText(Buffer, text);
}

}  // namespace rovida
