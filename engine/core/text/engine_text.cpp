#include "engine/core/text/engine_text.h"

#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "engine/core/text/convert_error.h"
#include "engine/core/text/format_date_time.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/text/nls_case_map.h"

namespace rovida {

namespace {

constexpr std::string_view kNotDate = "is not a valid date";
constexpr std::string_view kNotTime = "is not a valid time";
constexpr std::string_view kNotDateTime = "is not a valid date and time";
constexpr std::string_view kNotBoolean = "is not a valid boolean";
constexpr std::string_view kNotFloat = "is not a valid floating point value";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string TwoFigures(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

bool TryEngineDate(std::string_view text, TDateTime& value) {
  const std::size_t first = text.find('-');
  if (first == std::string_view::npos) return false;
  const std::string_view rest = text.substr(first + 1);
  const std::size_t second = rest.find('-');
  if (second == std::string_view::npos) return false;
  std::int64_t y = 0, m = 0, d = 0;
  if (!TryParseInteger(text.substr(0, first), y) || !TryParseInteger(rest.substr(0, second), m) ||
      !TryParseInteger(rest.substr(second + 1), d))
    return false;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  return TryEncodeDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), value);
}

bool TryEngineTime(std::string_view input, TDateTime& value) {
  std::string text(input);
  const std::string upper = platform::AnsiUpperCase(text);
  bool twelve_hour = false;
  int offset = 0;
  std::size_t at = upper.find("AM");
  if (at != std::string::npos) {
    twelve_hour = true;
  } else if ((at = upper.find("PM")) != std::string::npos) {
    twelve_hour = true;
    offset = 12;
  }
  if (twelve_hour) text.erase(at, 2);
  const std::string_view t = Trim(text);
  const std::size_t colon = t.find(':');
  if (colon == std::string_view::npos) return false;
  std::int64_t h = 0, m = 0, s = 0, ms = 0;
  if (!TryParseInteger(t.substr(0, colon), h)) return false;
  const std::string_view rest = t.substr(colon + 1);
  const std::size_t colon2 = rest.find(':');
  if (colon2 == std::string_view::npos) {
    if (!TryParseInteger(rest, m)) return false;
  } else {
    if (!TryParseInteger(rest.substr(0, colon2), m)) return false;
    const std::string_view sec = rest.substr(colon2 + 1);
    const std::size_t dot = sec.find('.');
    if (!TryParseInteger(sec.substr(0, dot), s)) return false;
    if (dot != std::string_view::npos && !TryParseInteger(sec.substr(dot + 1), ms)) return false;
  }
  if (twelve_hour) h = h == 12 ? offset : h + offset;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
  return TryEncodeTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                       static_cast<int>(ms), value);
}

bool TryEngineDateTime(std::string_view text, TDateTime& value) {
  const std::size_t blank = text.find(' ');
  if (blank != std::string_view::npos) {
    TDateTime date = 0, time = 0;
    if (!TryEngineDate(text.substr(0, blank), date) || !TryEngineTime(text.substr(blank + 1), time))
      return false;
    value = date < 0 ? date - time : date + time;
    return true;
  }
  if (text.find(':') != std::string_view::npos) return TryEngineTime(text, value);
  return TryEngineDate(text, value);
}

}  // namespace

bool TryParseInteger(std::string_view text, std::int64_t& value) noexcept {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool TryParseFloat(std::string_view text, double& value) noexcept {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // Digits, a point and an exponent only: no "inf", "nan" or hexadecimal.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

bool TryParseCurrency(std::string_view text, TCurrency& value) noexcept {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Mantissa figures and the power of ten they are scaled by.
  std::string figures;
  int scale = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      figures += c;
      if (point) --scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (figures.empty()) return false;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return false;
    std::int64_t exponent = 0;
    if (!TryParseInteger(text.substr(i + 1), exponent) || exponent > 40 || exponent < -40)
      return false;
    scale += static_cast<int>(exponent);
  }
  scale += 4;  // currency holds ten-thousandths
  // Round half away from zero at the last figure kept.
  while (scale < 0 && !figures.empty()) {
    const bool round_up = scale == -1 && figures.back() >= '5';
    figures.pop_back();
    ++scale;
    if (round_up) {
      std::uint64_t v = 0;
      for (char c : figures) {
        if (v > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
      }
      figures = std::to_string(v + 1);
    }
  }
  if (figures.empty()) figures = "0";
  for (; scale > 0; --scale) figures += '0';
  // Magnitude up to 2^63 (the negative limit), read without overflow.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t v = 0;
  for (char c : figures) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (v > (limit - digit) / 10) return false;
    v = v * 10 + digit;
  }
  value = negative ? static_cast<TCurrency>(0 - v) : static_cast<TCurrency>(v);
  return true;
}

std::string EngineDateToStr(TDateTime value) {
  int y = 0, m = 0, d = 0;
  DecodeDate(value, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string EngineTimeToStr(bool MilitaryTime, TDateTime value) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(value, h, m, s, ms);
  std::string suffix;
  if (!MilitaryTime) {
    suffix = h >= 12 ? " PM" : " AM";
    if (h > 12) h -= 12;
    if (h == 0) h = 12;
  }
  std::string out = TwoFigures(h) + ":" + TwoFigures(m);
  if (s != 0) {
    out += ":" + TwoFigures(s);
    if (ms != 0) out += "." + std::to_string(ms);
  }
  return out + suffix;
}

std::string EngineDateTimeToStr(bool MilitaryTime, TDateTime value) {
  return EngineDateToStr(value) + " " + EngineTimeToStr(MilitaryTime, value);
}

TDateTime EngineStrToDate(std::string_view text) {
  TDateTime v = 0;
  if (!TryEngineDate(text, v)) RaiseConvertError(text, kNotDate);
  return v;
}

TDateTime EngineStrToTime(std::string_view text) {
  TDateTime v = 0;
  if (!TryEngineTime(text, v)) RaiseConvertError(text, kNotTime);
  return v;
}

TDateTime EngineStrToDateTime(std::string_view text) {
  TDateTime v = 0;
  if (!TryEngineDateTime(text, v)) RaiseConvertError(text, kNotDateTime);
  return v;
}

std::string EngineBoolToStr(bool value) { return value ? "True" : "False"; }

bool EngineStrToBool(std::string_view text) {
  const std::string upper = platform::AnsiUpperCase(std::string(text));
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  RaiseConvertError(text, kNotBoolean);
}

std::string EngineFloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // 15 significant figures: "d.dddddddddddddde+XX".
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const bool negative = sci.front() == '-';
  const std::size_t e_at = sci.find('e');
  std::string figures;
  for (char c : sci.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0))) {
    if (c != '.') figures += c;
  }
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_at + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  while (figures.size() > 1 && figures.back() == '0') figures.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= 15 || exponent < -5) {
    out += figures[0];
    if (figures.size() > 1) out += "." + figures.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + figures;
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (figures.size() <= whole) {
      out += figures + std::string(whole - figures.size(), '0');
    } else {
      out += figures.substr(0, whole) + "." + figures.substr(whole);
    }
  }
  return out;
}

double EngineStrToFloat(std::string_view text) {
  double v = 0;
  if (!TryParseFloat(text, v)) RaiseConvertError(text, kNotFloat);
  return v;
}

std::string EngineCurrToStr(TCurrency value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string out = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(magnitude % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

TCurrency EngineStrToCurr(std::string_view text) {
  TCurrency v = 0;
  if (!TryParseCurrency(text, v)) RaiseConvertError(text, kNotFloat);
  return v;
}

std::string NewGUIDString() {
  std::array<unsigned char, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    std::random_device device;  // the kernel's generator
    for (auto& byte : b) byte = static_cast<unsigned char>(device());
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // variant 1
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return buf;
}

namespace {

bool IntegerInRange(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t v = 0;
  return TryParseInteger(text, v) && v >= low && v <= high;
}

}  // namespace

bool IsValidWord(std::string_view text) noexcept { return IntegerInRange(text, 0, 65535); }
bool IsValidSmallInt(std::string_view text) noexcept { return IntegerInRange(text, -32768, 32767); }
bool IsValidInteger(std::string_view text) noexcept {
  return IntegerInRange(text, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
}
bool IsValidLargeInt(std::string_view text) noexcept {
  std::int64_t v = 0;
  return TryParseInteger(text, v);
}
bool IsValidBoolean(std::string_view text) noexcept {
  const std::string upper = platform::AnsiUpperCase(std::string(text));
  return upper == "TRUE" || upper == "FALSE";
}
bool IsValidFloat(std::string_view text) noexcept {
  double v = 0;
  return TryParseFloat(text, v);
}
bool IsValidCurrency(std::string_view text) noexcept {
  TCurrency v = 0;
  return TryParseCurrency(text, v);
}
bool IsValidEngineDate(std::string_view text) noexcept {
  TDateTime v = 0;
  return TryEngineDate(text, v);
}
bool IsValidEngineTime(std::string_view text) noexcept {
  TDateTime v = 0;
  return TryEngineTime(text, v);
}
bool IsValidEngineDateTime(std::string_view text) noexcept {
  TDateTime v = 0;
  return TryEngineDateTime(text, v);
}
bool IsValidDate(std::string_view text) noexcept {
  TDateTime v = 0;
  return TryStrToDate(text, v, CurrentFormatSettings());
}
bool IsValidTime(std::string_view text) noexcept {
  TDateTime v = 0;
  return TryStrToTime(text, v, CurrentFormatSettings());
}
bool IsValidDateTime(std::string_view text) noexcept {
  TDateTime v = 0;
  return TryStrToDateTime(text, v, CurrentFormatSettings());
}

}  // namespace rovida
