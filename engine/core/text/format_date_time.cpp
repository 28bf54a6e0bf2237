#include "engine/core/text/format_date_time.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/text/nls_case_map.h"

namespace rovida {

namespace {

std::string Figures(int n, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, n);
  return buf;
}

char Lower(char c) { return static_cast<char>(platform::AnsiLowerChar(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(s[at + i]) != Lower(word[i])) return false;
  }
  return true;
}

bool HasAmPm(std::string_view f, std::size_t from) {
  for (std::size_t i = from; i < f.size(); ++i) {
    if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
        StartsWithNoCase(f, i, "ampm"))
      return true;
  }
  return false;
}

void Append(std::string& out, std::string_view f, TDateTime value, const TLocaleSettings& s,
            int depth) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, se, ms);
  bool after_hour = false;
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    const char lc = Lower(c);
    std::size_t run = 1;
    while (i + run < f.size() && Lower(f[i + run]) == lc) ++run;
    if (c == '"' || c == '\'') {
      const std::size_t end = f.find(c, i + 1);
      out += f.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      i = end == std::string_view::npos ? f.size() : end + 1;
      continue;
    }
    if (lc == 'a') {
      const bool pm = h >= 12;
      if (StartsWithNoCase(f, i, "am/pm")) {
        out += pm ? "pm" : "am";
        if (c == 'A') out = out.substr(0, out.size() - 2) + (pm ? "PM" : "AM");
        i += 5;
      } else if (StartsWithNoCase(f, i, "a/p")) {
        out += c == 'A' ? (pm ? "P" : "A") : (pm ? "p" : "a");
        i += 3;
      } else if (StartsWithNoCase(f, i, "ampm")) {
        out += pm ? s.TimePMString : s.TimeAMString;
        i += 4;
      } else {
        out += c;
        ++i;
      }
      continue;
    }
    bool hour_token = false;
    switch (lc) {
      case 'd':
        if (run <= 2) out += Figures(d, static_cast<int>(run));
        else if (run == 3) out += s.ShortDayNames[DayOfWeek(value) - 1];
        else if (run == 4) out += s.LongDayNames[DayOfWeek(value) - 1];
        else if (depth < 2) Append(out, run == 5 ? s.ShortDateFormat : s.LongDateFormat, value, s, depth + 1);
        break;
      case 'm':
        if (after_hour && run <= 2) out += Figures(mi, static_cast<int>(run));
        else if (run <= 2) out += Figures(mo, static_cast<int>(run));
        else if (run == 3) out += s.ShortMonthNames[mo - 1];
        else out += s.LongMonthNames[mo - 1];
        break;
      case 'y': out += run <= 2 ? Figures(y % 100, 2) : Figures(y, 4); break;
      case 'h': {
        int hour = h;
        if (HasAmPm(f, i)) {
          hour = h % 12;
          if (hour == 0) hour = 12;
        }
        out += Figures(hour, run >= 2 ? 2 : 1);
        hour_token = true;
        break;
      }
      case 'n': out += Figures(mi, run >= 2 ? 2 : 1); break;
      case 's': out += Figures(se, run >= 2 ? 2 : 1); break;
      case 'z': out += Figures(ms, run >= 3 ? 3 : 1); break;
      case 't':
        if (depth < 2) Append(out, run >= 2 ? s.LongTimeFormat : s.ShortTimeFormat, value, s, depth + 1);
        break;
      case 'c':
        if (depth < 2) {
          Append(out, s.ShortDateFormat, value, s, depth + 1);
          if (h != 0 || mi != 0 || se != 0) {
            out += ' ';
            Append(out, s.LongTimeFormat, value, s, depth + 1);
          }
        }
        run = 1;
        break;
      case '/': out += std::string(run, s.DateSeparator); break;
      case ':': out += std::string(run, s.TimeSeparator); break;
      default: out.append(run, c); break;
    }
    if (lc != ' ' && lc != ':') after_hour = hour_token;
    i += run;
  }
}

struct Scanner {
  std::string_view text;
  std::size_t pos = 0;

  void Blanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  bool Number(int& value, int& figures) {
    Blanks();
    value = 0;
    figures = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && figures < 9) {
      value = value * 10 + (text[pos++] - '0');
      ++figures;
    }
    return figures > 0;
  }
  bool Char(char c) {
    Blanks();
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool Word(std::string_view w) {
    Blanks();
    if (!w.empty() && StartsWithNoCase(text, pos, w)) {
      pos += w.size();
      return true;
    }
    return false;
  }
  bool AtEnd() {
    Blanks();
    return pos >= text.size();
  }
};

enum class DateOrder { MDY, DMY, YMD };

DateOrder OrderOf(std::string_view format) {
  for (char c : format) {
    switch (Lower(c)) {
      case 'd': return DateOrder::DMY;
      case 'y': return DateOrder::YMD;
      case 'm': return DateOrder::MDY;
      default: break;
    }
  }
  return DateOrder::MDY;
}

bool ScanDate(Scanner& sc, TDateTime& value, const TLocaleSettings& s) {
  int n1 = 0, n2 = 0, n3 = 0, f1 = 0, f2 = 0, f3 = 0;
  if (!sc.Number(n1, f1) || !sc.Char(s.DateSeparator) || !sc.Number(n2, f2)) return false;
  const bool three = sc.Char(s.DateSeparator);
  if (three && !sc.Number(n3, f3)) return false;
  int y = 0, m = 0, d = 0, yf = 4;
  const DateOrder order = OrderOf(s.ShortDateFormat);
  if (!three) {
    y = CurrentYear();
    if (order == DateOrder::DMY) { d = n1; m = n2; } else { m = n1; d = n2; }
  } else {
    switch (order) {
      case DateOrder::MDY: m = n1; d = n2; y = n3; yf = f3; break;
      case DateOrder::DMY: d = n1; m = n2; y = n3; yf = f3; break;
      case DateOrder::YMD: y = n1; yf = f1; m = n2; d = n3; break;
    }
    if (yf <= 2) y = ExpandTwoDigitYear(y, CurrentYear(), TwoDigitYearCenturyWindow());
  }
  return TryEncodeDate(y, m, d, value);
}

bool ScanTime(Scanner& sc, TDateTime& value, const TLocaleSettings& s) {
  int offset = -1;
  auto am_pm = [&] {
    if (sc.Word(s.TimeAMString) || sc.Word("AM")) offset = 0;
    else if (sc.Word(s.TimePMString) || sc.Word("PM")) offset = 12;
  };
  am_pm();
  int h = 0, m = 0, se = 0, ms = 0, f = 0;
  if (!sc.Number(h, f) || !sc.Char(s.TimeSeparator) || !sc.Number(m, f)) return false;
  if (sc.Char(s.TimeSeparator)) {
    if (!sc.Number(se, f)) return false;
    if (sc.Char(s.DecimalSeparator) && !sc.Number(ms, f)) return false;
  }
  if (offset < 0) am_pm();
  if (offset >= 0) {
    if (h == 0 || h > 12) return false;
    h = h == 12 ? offset : h + offset;
  }
  return TryEncodeTime(h, m, se, ms, value);
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TLocaleSettings& settings) {
  std::string out;
  Append(out, format.empty() ? std::string_view("c") : format, value, settings, 0);
  return out;
}

int ExpandTwoDigitYear(int year, int current_year, int window) noexcept {
  const int base = current_year - window;
  int result = (base / 100) * 100 + year;
  if (window != 0 && result < base) result += 100;
  return result;
}

bool TryStrToDate(std::string_view text, TDateTime& value, const TLocaleSettings& settings) {
  Scanner sc{text};
  return ScanDate(sc, value, settings) && sc.AtEnd();
}

bool TryStrToTime(std::string_view text, TDateTime& value, const TLocaleSettings& settings) {
  Scanner sc{text};
  return ScanTime(sc, value, settings) && sc.AtEnd();
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const TLocaleSettings& settings) {
  Scanner sc{text};
  TDateTime date = 0;
  if (!ScanDate(sc, date, settings)) return TryStrToTime(text, value, settings);
  if (sc.AtEnd()) {
    value = date;
    return true;
  }
  TDateTime time = 0;
  if (!ScanTime(sc, time, settings) || !sc.AtEnd()) return false;
  value = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace rovida
