/*
 * Converts tagged values between kinds, and numbers, dates and amounts to and from text. FType
 * tells which alternative FData holds: the integer kinds share a 64-bit integer, and the floating
 * kinds and dates share a double, so a std::get must match its case label. The As methods build on
 * one another, AsInteger on AsInt64, AsBytes on AsString, and AsDateTime and AsCurrency on
 * AsDouble for several kinds. A conversion that cannot be made ends in ConvertFailure, which
 * raises EConvertError. The separators come from the shared FormatSettings object.
 */
#include "platform/dataset/variant.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>

#include "platform/dataset/database_error.h"

namespace platform {

namespace {

// A number already wider than Width is kept whole, not cut.
std::string Pad(int Value, int Width) {
  std::string text = std::to_string(Value);
  if (static_cast<int>(text.size()) < Width) text.insert(0, static_cast<std::size_t>(Width) - text.size(), '0');
  return text;
}

// Folds the ASCII letters a to z, whose codes lie 32 above their capitals; other bytes must match
// exactly.
bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// Removes control characters as well as spaces. The unsigned comparison keeps bytes from 128 up,
// which could otherwise count as negative and be trimmed.
std::string Trim(const std::string& Text) {
  std::size_t first = 0, last = Text.size();
  while (first < last && static_cast<unsigned char>(Text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ') --last;
  return Text.substr(first, last - first);
}

// Advances Pos past the digits taken and fails when there is none. Digits beyond MaxDigits stay in
// the text, where the caller's next check meets them, and the cap keeps Value from overflowing.
bool ReadNumber(std::string_view Text, std::size_t& Pos, int MaxDigits, int& Value) {
  const std::size_t start = Pos;
  Value = 0;
  while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9' &&
         static_cast<int>(Pos - start) < MaxDigits) {
    Value = Value * 10 + (Text[Pos] - '0');
    ++Pos;
  }
  return Pos > start;
}

// "hh:nn[:ss[.zzz]]" from Pos to the end.
bool ReadTime(std::string_view Text, std::size_t Pos, TDateTime& Value) {
  int hour = 0, minute = 0, second = 0, msec = 0;
  if (!ReadNumber(Text, Pos, 2, hour) || Pos >= Text.size() || Text[Pos] != ':') return false;
  ++Pos;
  if (!ReadNumber(Text, Pos, 2, minute)) return false;
  if (Pos < Text.size() && Text[Pos] == ':') {
    ++Pos;
    if (!ReadNumber(Text, Pos, 2, second)) return false;
    if (Pos < Text.size() && Text[Pos] == '.') {
      ++Pos;
      if (!ReadNumber(Text, Pos, 3, msec)) return false;
    }
  }
  // Text left over after the time makes the whole reading fail.
  if (Pos != Text.size() || hour > 23 || minute > 59 || second > 59) return false;
  // The result is a fraction of a day: 06:00 is 21600000 / 86400000 = 0.25.
  Value = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
  return true;
}

// The month is checked before it indexes the table. 2000 counts as a leap year and 1900 does not.
bool ValidDate(int Year, int Month, int Day) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  return Day <= kDays[Month - 1] + ((Month == 2 && leap) ? 1 : 0);
}

}  // namespace

// One object for the whole program, created at first use. It is returned by reference, so a
// changed separator affects later conversions in both directions.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

std::string FloatToText(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  char buffer[64];
  // The shortest text that reads back as the same double.
  for (int precision = 1; precision <= 17; ++precision) {
    // 17 significant digits are enough for any double, so the loop ends with a text that reads
    // back exactly; 0.1 already stops at one digit.
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, Value);
    if (std::strtod(buffer, nullptr) == Value) break;
  }
  std::string text = buffer;
  // The separator is replaced after the loop because the strtod check needs the text as snprintf
  // wrote it.
  for (char& c : text)
    if (c == '.') c = FormatSettings().DecimalSeparator;
  return text;
}

std::string CurrencyToText(Currency Value) {
  std::string text = Value.to_string();
  // Trailing zeros of the fraction go, and the separator with them.
  const std::size_t dot = text.find('.');
  // Without a point the zeros are part of the whole number and must stay. With one, "12.5000"
  // becomes "12.5" and "12.0000" becomes "12".
  if (dot != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    else if (text.find('.') != std::string::npos) text[text.find('.')] = FormatSettings().DecimalSeparator;
  }
  return text;
}

// Writes day, month, year, the order TryTextToDateTime assumes when the first number has fewer
// than four digits.
std::string DateToText(TDateTime Value) {
  const DateTimeParts parts = DecodeDateTime(Value);
  const char sep = FormatSettings().DateSeparator;
  return Pad(parts.day, 2) + sep + Pad(parts.month, 2) + sep + Pad(parts.year, 4);
}

std::string TimeToText(TDateTime Value) {
  const DateTimeParts parts = DecodeDateTime(Value);
  const char sep = FormatSettings().TimeSeparator;
  return Pad(parts.hour, 2) + sep + Pad(parts.minute, 2) + sep + Pad(parts.second, 2);
}

std::string DateTimeToText(TDateTime Value) {
  const double day = std::trunc(Value);
  const bool has_time = Value != day;
  // A value within day 0 is taken as a time alone, so 0.5 gives just the noon time. Exactly 0 has
  // no time and prints as the date 30 December 1899.
  if (day == 0 && has_time) return TimeToText(Value);
  return has_time ? DateToText(Value) + " " + TimeToText(Value) : DateToText(Value);
}

bool TryTextToFloat(const std::string& Text, double& Value) {
  std::string text = Trim(Text);
  if (text.empty()) return false;
  // Both the configured separator and a plain point are accepted, since from_chars reads the point
  // whatever the locale.
  for (char& c : text)
    if (c == FormatSettings().DecimalSeparator) c = '.';
  const char* first = text.data();
  // from_chars does not accept a leading plus sign.
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), Value);
  // The number must fill the text. "12abc" fails although Value has already received 12, so
  // callers may use Value only after a true result.
  return error == std::errc() && end == text.data() + text.size();
}

// Accepts a time, a date, or a date followed by a time. Value is written only on success.
bool TryTextToDateTime(const std::string& Text, TDateTime& Value) {
  const std::string text = Trim(Text);
  if (text.empty()) return false;
  std::string_view view(text);
  std::size_t pos = 0;
  int a = 0, b = 0, c = 0;
  if (!ReadNumber(view, pos, 4, a)) return false;
  // The number just read was the hour, so ReadTime starts again from the beginning of the text.
  if (pos < view.size() && view[pos] == ':') return ReadTime(view, 0, Value);
  if (pos >= view.size()) return false;
  const char sep = view[pos];
  if (sep != '/' && sep != '-' && sep != '.' && sep != FormatSettings().DateSeparator) return false;
  // Four leading digits mean year, month, day, as in 2024-03-05; fewer mean day, month, year, as
  // in 05/03/2024.
  const bool year_first = pos == 4;
  ++pos;
  // The second separator must be the same as the first, so 05/03-2024 is refused.
  if (!ReadNumber(view, pos, 2, b) || pos >= view.size() || view[pos] != sep) return false;
  ++pos;
  // Up to four digits are read because this may be the year; when it is the day, ValidDate turns
  // down one that is too large.
  if (!ReadNumber(view, pos, 4, c)) return false;
  const int year = year_first ? a : c;
  const int month = b;
  const int day = year_first ? c : a;
  if (!ValidDate(year, month, day)) return false;
  TDateTime date = EncodeDate(year, month, day);
  if (pos == view.size()) {
    Value = date;
    return true;
  }
  if (view[pos] != ' ' && view[pos] != 'T') return false;
  while (pos < view.size() && (view[pos] == ' ' || view[pos] == 'T')) ++pos;
  TDateTime time = 0;
  if (!ReadTime(view, pos, time)) return false;
  // Before day 0 the time is subtracted, so that it remains the size of the fraction: day -1 at
  // 06:00 is -1.25.
  Value = date >= 0 ? date + time : date - time;
  return true;
}

// Null is not the same as Empty: the As methods turn Empty into zero, False or empty text but
// raise for Null.
TVariant TVariant::Null() { return TVariant(TVarType::varNull, std::monostate{}); }

TVariant TVariant::FromDate(TDateTime Value) { return TVariant(TVarType::varDate, Value); }

TVariant TVariant::FromBytes(std::vector<std::uint8_t> Value) {
  return TVariant(TVarType::varBytes, std::move(Value));
}

TVariant TVariant::FromArray(std::vector<TVariant> Items) {
  return TVariant(TVarType::varArray, std::move(Items));
}

// Booleans and dates do not count as numeric, although AsDouble converts both.
bool TVariant::IsNumeric() const noexcept {
  switch (FType) {
    case TVarType::varSmallint: case TVarType::varInteger: case TVarType::varSingle:
    case TVarType::varDouble: case TVarType::varCurrency: case TVarType::varByte:
    case TVarType::varWord: case TVarType::varLongWord: case TVarType::varInt64:
      return true;
    default:
      return false;
  }
}

// The As methods end some branches with this call and no return, so it must raise on every path.
void TVariant::ConvertFailure(const char* TypeName) const {
  // Indexed by the numeric value of FType, so the names must keep the order of TVarType.
  static constexpr const char* kNames[] = {"Empty",  "Null",     "Smallint", "Integer", "Single",
                                           "Double", "Currency", "Date",     "String",  "Boolean",
                                           "Byte",   "Word",     "LongWord", "Int64",   "Bytes",
                                           "Array"};
  throw EConvertError(std::string("Could not convert variant of type (") +
                      kNames[static_cast<int>(FType)] + ") into type (" + TypeName + ")");
}

bool TVariant::AsBoolean() const {
  switch (FType) {
    case TVarType::varEmpty: return false;
    case TVarType::varBoolean: return std::get<bool>(FData);
    case TVarType::varString: {
      const std::string text = Trim(std::get<std::string>(FData));
      if (SameText(text, "TRUE")) return true;
      if (SameText(text, "FALSE")) return false;
      double number = 0;
      // Text that is neither word is true when it reads as a number other than 0.
      if (TryTextToFloat(text, number)) return number != 0;
      ConvertFailure("Boolean");
    }
    default:
      if (IsNumeric() || FType == TVarType::varDate) return AsDouble() != 0;
      ConvertFailure("Boolean");
  }
}

std::int64_t TVariant::AsInt64() const {
  switch (FType) {
    case TVarType::varEmpty: return 0;
    // True converts to -1, not 1, and AsDouble does the same.
    case TVarType::varBoolean: return std::get<bool>(FData) ? -1 : 0;
    case TVarType::varSmallint: case TVarType::varInteger: case TVarType::varByte:
    case TVarType::varWord: case TVarType::varLongWord: case TVarType::varInt64:
      return std::get<std::int64_t>(FData);
    case TVarType::varSingle: case TVarType::varDouble: case TVarType::varDate: {
      const double value = std::get<double>(FData);
      // Written as a negated comparison so that NaN fails too. The bound lies a little under 2^63,
      // which keeps llround within range.
      if (!(std::fabs(value) < 9.2e18)) ConvertFailure("Int64");
      return std::llround(value);
    }
    case TVarType::varCurrency: {
      const std::int64_t raw = std::get<Currency>(FData).raw();
      // Division truncates and the remainder takes the sign of raw, hence the two mirrored tests.
      // Raw 25000 (2.5) gives 2 and 35000 (3.5) gives 4; -35000 gives -4.
      const std::int64_t whole = raw / Currency::kScale;
      const std::int64_t rest = raw % Currency::kScale;
      // Halves go to the even neighbour, as the platform's rounding does.
      if (rest * 2 > Currency::kScale || (rest * 2 == Currency::kScale && (whole % 2) != 0)) return whole + 1;
      if (rest * 2 < -Currency::kScale || (rest * 2 == -Currency::kScale && (whole % 2) != 0)) return whole - 1;
      return whole;
    }
    case TVarType::varString: {
      const std::string text = Trim(std::get<std::string>(FData));
      std::int64_t value = 0;
      const char* first = text.data();
      if (!text.empty() && *first == '+') ++first;
      // The whole-number reading comes first because a double cannot hold every integer above
      // 2^53. Text such as "12.6" fails here and is rounded to 13 below.
      const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
      if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
      double number = 0;
      if (TryTextToFloat(text, number) && std::fabs(number) < 9.2e18) return std::llround(number);
      ConvertFailure("Int64");
    }
    default:
      ConvertFailure("Int64");
  }
}

std::int32_t TVariant::AsInteger() const {
  // Rounding and text reading are done by AsInt64; this adds the 32-bit range check.
  const std::int64_t value = AsInt64();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    ConvertFailure("Integer");
  return static_cast<std::int32_t>(value);
}

double TVariant::AsDouble() const {
  switch (FType) {
    case TVarType::varEmpty: return 0;
    case TVarType::varBoolean: return std::get<bool>(FData) ? -1 : 0;
    case TVarType::varSmallint: case TVarType::varInteger: case TVarType::varByte:
    case TVarType::varWord: case TVarType::varLongWord: case TVarType::varInt64:
      return static_cast<double>(std::get<std::int64_t>(FData));
    case TVarType::varSingle: case TVarType::varDouble: case TVarType::varDate:
      return std::get<double>(FData);
    case TVarType::varCurrency: return std::get<Currency>(FData).to_double();
    case TVarType::varString: {
      double value = 0;
      // A number is tried before a date. "05.03.2024" does not read as a number to its end, so it
      // goes on to the date reading and yields a day count.
      if (TryTextToFloat(std::get<std::string>(FData), value)) return value;
      TDateTime date = 0;
      if (TryTextToDateTime(std::get<std::string>(FData), date)) return date;
      ConvertFailure("Double");
    }
    default:
      ConvertFailure("Double");
  }
}

Currency TVariant::AsCurrency() const {
  switch (FType) {
    case TVarType::varCurrency: return std::get<Currency>(FData);
    case TVarType::varSmallint: case TVarType::varInteger: case TVarType::varByte:
    case TVarType::varWord: case TVarType::varLongWord: case TVarType::varInt64: {
      const std::int64_t value = std::get<std::int64_t>(FData);
      // The largest whole amount whose product with the scale of 10000 still fits in 64 bits.
      if (std::llabs(value) > 922337203685477LL) ConvertFailure("Currency");
      return Currency::from_raw(value * Currency::kScale);
    }
    case TVarType::varString: {
      std::string text = Trim(std::get<std::string>(FData));
      // The text is parsed directly into a Currency rather than through a double, which could not
      // hold many decimal fractions exactly.
      for (char& c : text)
        if (c == FormatSettings().DecimalSeparator) c = '.';
      try {
        return Currency::parse(text);
      } catch (const std::exception&) {
        ConvertFailure("Currency");
      }
    }
    default:
      // Refused here so that the message names Currency; AsDouble would raise with Double as the
      // target.
      if (FType == TVarType::varNull || FType == TVarType::varBytes || FType == TVarType::varArray)
        ConvertFailure("Currency");
      try {
        return Currency::from_double(AsDouble());
      } catch (const EConvertError&) {
        // An error from AsDouble passes on unchanged instead of being reworded by the handler
        // below.
        throw;
      } catch (const std::exception&) {
        ConvertFailure("Currency");
      }
  }
}

TDateTime TVariant::AsDateTime() const {
  // Text must have the form of a date or time here, so "1.5" fails although AsDouble accepts it.
  if (FType == TVarType::varString) {
    TDateTime value = 0;
    if (TryTextToDateTime(std::get<std::string>(FData), value)) return value;
    ConvertFailure("Date");
  }
  // AsDouble would turn True into -1, which is a date, so booleans are refused beforehand.
  if (FType == TVarType::varBoolean || FType == TVarType::varNull || FType == TVarType::varBytes ||
      FType == TVarType::varArray)
    ConvertFailure("Date");
  return AsDouble();
}

std::string TVariant::AsString() const {
  switch (FType) {
    case TVarType::varEmpty: return {};
    case TVarType::varBoolean: return std::get<bool>(FData) ? "True" : "False";
    case TVarType::varSmallint: case TVarType::varInteger: case TVarType::varByte:
    case TVarType::varWord: case TVarType::varLongWord: case TVarType::varInt64:
      return std::to_string(std::get<std::int64_t>(FData));
    case TVarType::varSingle: case TVarType::varDouble: return FloatToText(std::get<double>(FData));
    case TVarType::varCurrency: return CurrencyToText(std::get<Currency>(FData));
    case TVarType::varDate: return DateTimeToText(std::get<double>(FData));
    case TVarType::varString: return std::get<std::string>(FData);
    case TVarType::varBytes: {
      const auto& bytes = std::get<std::vector<std::uint8_t>>(FData);
      // The bytes become the string as they are, zeros included, with no change of encoding.
      return std::string(bytes.begin(), bytes.end());
    }
    default:
      ConvertFailure("String");
  }
}

std::vector<std::uint8_t> TVariant::AsBytes() const {
  if (FType == TVarType::varBytes) return std::get<std::vector<std::uint8_t>>(FData);
  // Other kinds give the bytes of their text: the integer 12 becomes the two characters 1 and 2.
  const std::string text = AsString();
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A value that is not an array counts as one element and Element returns the value itself, so a
// loop over both handles either form.
std::size_t TVariant::ArrayCount() const {
  return FType == TVarType::varArray ? std::get<std::vector<TVariant>>(FData).size() : 1;
}

const TVariant& TVariant::Element(std::size_t Index) const {
  if (FType != TVarType::varArray) return *this;
  // An index past the end raises std::out_of_range. The reference points into this variant and is
  // valid while its array stays unchanged.
  return std::get<std::vector<TVariant>>(FData).at(Index);
}

// No conversion takes place: an Integer 1 and a Double 1 differ because their kinds do. Arrays
// compare element by element by the same rule.
bool operator==(const TVariant& A, const TVariant& B) {
  return A.FType == B.FType && A.FData == B.FData;
}

}  // namespace platform
