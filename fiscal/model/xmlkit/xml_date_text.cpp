// Reading of the date-time texts found in fiscal XML.
#include "fiscal/model/xmlkit/xml_date_text.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "fiscal/model/xmlkit/xml_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

[[noreturn]] void NotADate(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
}

bool AllDigits(std::string_view s) { return platform::SoDigitos(s); }

int ToInt(std::string_view s, std::string_view text) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) NotADate(text);
  return value;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Order of the year, month and day fields in the mask: e.g. "YMD".
std::string FieldOrder(std::string_view mask) {
  std::string order;
  for (char c : platform::MaiusculasASCII(mask)) {
    if ((c == 'Y' || c == 'M' || c == 'D') && order.find(c) == std::string::npos) order += c;
  }
  return order.size() == 3 ? order : "DMY";
}

// The date part; `zero` is set when its year is all zeros.
platform::TDateTime ParseDatePart(std::string_view date, std::string_view mask,
                                  std::string_view text, bool& zero) {
  const std::string order = FieldOrder(mask);
  std::string_view year_text;
  std::string_view month_text;
  std::string_view day_text = "1";
  std::vector<std::string_view> fields = Split(date, '/');
  const bool year_first = order.find('Y') < order.find('M');
  if (fields.size() == 1 && AllDigits(date) && (date.size() == 8 || date.size() == 6)) {
    // Digits without separators: widths follow the mask's order.
    fields.clear();
    std::size_t pos = 0;
    for (char f : order) {
      const std::size_t width = f == 'Y' ? 4 : 2;
      if (f == 'D' && date.size() == 6) continue;
      fields.push_back(date.substr(pos, width));
      pos += width;
    }
  }
  if (fields.size() == 2) {
    year_text = year_first ? fields[0] : fields[1];
    month_text = year_first ? fields[1] : fields[0];
  } else if (fields.size() == 3) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (order[i] == 'Y') year_text = fields[i];
      if (order[i] == 'M') month_text = fields[i];
      if (order[i] == 'D') day_text = fields[i];
    }
  } else {
    NotADate(text);
  }
  if (!year_text.empty() && year_text.find_first_not_of('0') == std::string_view::npos) {
    zero = true;
    return 0;
  }
  int year = ToInt(year_text, text);
  if (year_text.size() <= 2) year += year < 50 ? 2000 : 1900;
  return EncodeDateChecked(year, ToInt(month_text, text), ToInt(day_text, text), text);
}

platform::TDateTime ParseTimePart(std::string_view time, std::string_view text) {
  const std::vector<std::string_view> fields = Split(time, ':');
  if (fields.size() < 2 || fields.size() > 3) NotADate(text);
  int second = 0;
  int millisecond = 0;
  if (fields.size() == 3) {
    std::string_view sec = fields[2];
    const std::size_t dot = sec.find_first_of(".,");
    if (dot != std::string_view::npos) {
      std::string fraction(sec.substr(dot + 1, 3));
      if (!AllDigits(fraction)) NotADate(text);
      while (fraction.size() < 3) fraction += '0';
      millisecond = ToInt(fraction, text);
      sec = sec.substr(0, dot);
    }
    second = ToInt(sec, text);
  }
  return EncodeTimeChecked(ToInt(fields[0], text), ToInt(fields[1], text), second, millisecond,
                           text);
}

}  // namespace

platform::TDateTime EncodeDateChecked(int year, int month, int day, std::string_view text) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    NotADate(text);
  }
  return platform::EncodeDate(year, month, day);
}

platform::TDateTime EncodeTimeChecked(int hour, int minute, int second, int millisecond,
                                      std::string_view text) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    NotADate(text);
  }
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

platform::TDateTime ParseDateTimeText(std::string_view text, std::string_view mask) {
  std::string s = platform::MaiusculasASCII(platform::Aparar(text));
  std::erase(s, 'Z');
  if (s.empty() || s == "0") return 0;

  std::string date;
  std::string time;
  std::size_t cut = s.find('T');
  if (cut == std::string::npos) cut = s.find(' ');
  if (cut == std::string::npos) {
    (s.find(':') != std::string::npos ? time : date) = s;
  } else {
    date = s.substr(0, cut);
    time = platform::Aparar(std::string_view(s).substr(cut + 1));
  }
  date = date.substr(0, 10);
  std::replace(date.begin(), date.end(), '-', '/');
  const std::size_t offset = time.find_first_of("+-");
  if (offset != std::string::npos) time = platform::Aparar(time.substr(0, offset));

  platform::TDateTime result = 0;
  if (!date.empty()) {
    bool zero = false;
    result = ParseDatePart(date, mask, text, zero);
    if (zero) return 0;
  }
  if (!time.empty()) result += ParseTimePart(time, text);
  return result;
}

}  // namespace fiscal
