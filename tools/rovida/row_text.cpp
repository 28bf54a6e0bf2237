/*
 * Converts between the fields of a cursor's record buffer and escaped, tab-separated text. Reading
 * runs from RowText through FieldText, which hands stored bytes to ValueText and fetches BLOB
 * contents through the cursor. Writing runs from PutRowText through SplitRow to PutFieldText,
 * which tests for NULL, unescapes, parses strictly by data type and stores the result. BLOBs
 * opened for writing are noted in a TOpenBlobs, which has to live until the caller has appended or
 * modified the record. Text that does not parse ends in std::invalid_argument through BadValue.
 */
#include "tools/rovida/row_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/core/text/currency.h"
#include "engine/core/text/date_time_value.h"
#include "engine/core/text/engine_text.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"

namespace rovida_tool {

namespace {

using rovida::TFieldDefinition;

// Being noreturn, it lets the parsers and switch cases below call it as their last step without
// returning a value.
[[noreturn]] void BadValue(const TFieldDefinition& Field, std::string_view Text) {
  throw std::invalid_argument("invalid value '" + std::string(Text) + "' for the field '" +
                              Field.FieldName + "'");
}

// --- numbers ----------------------------------------------------------------

template <class T>
T ParseInteger(const TFieldDefinition& Field, std::string_view Text) {
  std::int64_t value = 0;
  // The number is parsed at 64 bits and checked before it is narrowed. Without the check, 40000
  // for a 16-bit signed field would be stored as -25536.
  if (!rovida::TryParseInteger(Text, value) || value < std::numeric_limits<T>::min() ||
      value > std::numeric_limits<T>::max())
    BadValue(Field, Text);
  return static_cast<T>(value);
}

double ParseFloat(const TFieldDefinition& Field, std::string_view Text) {
  double value = 0;
  const char* end = Text.data() + Text.size();
  const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
  // from_chars accepts a valid prefix and also reads "inf" and "nan". The end test refuses "1.5x",
  // and isfinite keeps infinities and NaN out of the table.
  if (Text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) BadValue(Field, Text);
  return value;
}

// Plain decimals while they stay short, else the exponent form; either is
// the shortest text that reads back as the same double.
std::string FloatText(double Value) {
  // Room for any double in fixed notation: the largest has 309 digits, and the tiniest need a
  // little over 320 characters for their leading zeros.
  char buf[400];
  const auto fixed = std::to_chars(buf, buf + sizeof(buf), Value, std::chars_format::fixed);
  // 0.1 stays "0.1", while 1e300 would take 301 digits and so goes to the second call, which gives
  // "1e+300".
  if (fixed.ec == std::errc() && fixed.ptr - buf <= 24) return std::string(buf, fixed.ptr);
  const auto general = std::to_chars(buf, buf + sizeof(buf), Value);
  return std::string(buf, general.ptr);
}

// --- dates and times ----------------------------------------------------------

// Exactly Count decimal figures at Text[Pos].
bool Figures(std::string_view Text, std::size_t Pos, std::size_t Count, int& Value) {
  // Figures past the end count as a mismatch, so callers need not measure the text first. Signs
  // and blanks are refused too, since each character must be a digit.
  if (Pos + Count > Text.size()) return false;
  Value = 0;
  for (std::size_t i = Pos; i < Pos + Count; ++i) {
    if (Text[i] < '0' || Text[i] > '9') return false;
    Value = Value * 10 + (Text[i] - '0');
  }
  return true;
}

// yyyy-mm-dd as a day number.
bool ParseDate(std::string_view Text, std::int32_t& DayNumber) {
  int year = 0, month = 0, day = 0;
  // The length is tested first, so that positions 4 and 7 exist when they are read.
  if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-' || !Figures(Text, 0, 4, year) ||
      !Figures(Text, 5, 2, month) || !Figures(Text, 8, 2, day))
    return false;
  // The month is checked before DaysInMonth gets it. The day limit depends on the year: 2023-02-29
  // is refused, 2024-02-29 is taken.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > rovida::DaysInMonth(year, month))
    return false;
  DayNumber = rovida::EncodeDayNumber(year, month, day);
  return true;
}

// hh:mm:ss[.z[z[z]]] as milliseconds since midnight.
bool ParseTime(std::string_view Text, std::int32_t& Milliseconds) {
  int hour = 0, minute = 0, second = 0, msec = 0;
  if (Text.size() < 8 || Text[2] != ':' || Text[5] != ':' || !Figures(Text, 0, 2, hour) ||
      !Figures(Text, 3, 2, minute) || !Figures(Text, 6, 2, second))
    return false;
  if (Text.size() > 8) {
    // Length less the eight of hh:mm:ss and the point. "12:30:05." leaves 0 figures and is
    // refused, as are more than three.
    const std::size_t count = Text.size() - 9;
    if (Text[8] != '.' || count < 1 || count > 3 || !Figures(Text, 9, count, msec)) return false;
    // Scales a short fraction to milliseconds: ".5" is read as 5 and becomes 50, then 500.
    for (std::size_t i = count; i < 3; ++i) msec *= 10;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  // For 12:30:05.5 this is ((12 * 60 + 30) * 60 + 5) * 1000 + 500 = 45005500. With the ranges
  // checked above, the result stays below one day and fits 32 bits.
  Milliseconds = ((hour * 60 + minute) * 60 + second) * 1000 + msec;
  return true;
}

std::string DateText(std::int32_t DayNumber) {
  int year = 0, month = 0, day = 0;
  rovida::DecodeDayNumber(DayNumber, year, month, day);
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d", year, month, day);
  return buf;
}

// The reverse of ParseTime: 45005500 splits into 45005 seconds and 500 ms and gives
// "12:30:05.500". The fraction is left out when it is zero, and otherwise has three figures.
std::string TimeText(std::int32_t Milliseconds) {
  const int msec = Milliseconds % 1000;
  const int seconds = Milliseconds / 1000;
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  std::string text = buf;
  if (msec != 0) {
    std::snprintf(buf, sizeof(buf), ".%03d", msec);
    text += buf;
  }
  return text;
}

// --- bytes --------------------------------------------------------------------

std::string HexText(const std::uint8_t* Data, std::size_t Size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(Size * 2);
  for (std::size_t i = 0; i < Size; ++i) {
    // High half first, matching ParseHex: the byte 63 becomes "3f".
    text.push_back(kDigits[Data[i] >> 4]);
    text.push_back(kDigits[Data[i] & 15]);
  }
  return text;
}

// Takes both letter cases, though HexText writes lower case; -1 marks a character that is no hex
// digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ParseHex(const TFieldDefinition& Field, std::string_view Text) {
  // An even length guarantees that Text[i + 1] exists in the loop. Empty text passes and gives no
  // bytes.
  if (Text.size() % 2 != 0) BadValue(Field, Text);
  std::string bytes;
  for (std::size_t i = 0; i < Text.size(); i += 2) {
    const int high = HexDigit(Text[i]);
    const int low = HexDigit(Text[i + 1]);
    if (high < 0 || low < 0) BadValue(Field, Text);
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// Decides between the two text forms of a BLOB: memo contents travel as escaped text, other
// subtypes as hexadecimal. FieldText and PutFieldText must both ask here, or a dumped value would
// not load back.
bool IsTextBlob(const TFieldDefinition& Field) { return Field.SubType == rovida::kSubTypeMemo; }

// --- BLOB values --------------------------------------------------------------

std::string ReadBlob(rovida::TDataCursor& Cursor, const TFieldDefinition& Field, std::uint8_t* Record) {
  const auto number = static_cast<std::uint16_t>(Field.FieldNum);
  std::int32_t size = 0;
  Cursor.OpenBlob(number, Record, rovida::kBlobOpenRead, false, false, size);
  std::string value(static_cast<std::size_t>(size), '\0');
  std::int32_t read = 0;
  // The BLOB is open by now, so it has to be freed on the failing path as well as on the normal
  // one.
  try {
    if (size > 0) Cursor.GetBlob(number, Record, false, 0, value.data(), size, read);
  } catch (...) {
    Cursor.FreeBlob(number, Record, false, false);
    throw;
  }
  Cursor.FreeBlob(number, Record, false, false);
  // Keeps just the bytes GetBlob reported; for an empty BLOB, read is still 0.
  value.resize(static_cast<std::size_t>(read));
  return value;
}

void WriteBlob(rovida::TDataCursor& Cursor, const TFieldDefinition& Field, std::uint8_t* Record,
               const std::string& Value, TOpenBlobs& Blobs) {
  const auto number = static_cast<std::uint16_t>(Field.FieldNum);
  std::int32_t size = 0;
  Cursor.OpenBlob(number, Record, rovida::kBlobOpenWrite, false, false, size);
  // Noted right after the open succeeds and before anything else can throw, so the holder frees
  // this BLOB even if the write fails. It is not freed here, because the record still has to be
  // written with it.
  Blobs.Add(number);
  // Drops the old contents first; otherwise writing "xy" over "abcdef" would leave the old tail
  // behind. For an empty value this is the whole write.
  Cursor.TruncateBlob(number, Record, false, 0);
  if (!Value.empty())
    Cursor.PutBlob(number, Record, false, 0, Value.data(), static_cast<std::int32_t>(Value.size()));
}

}  // namespace

TOpenBlobs::~TOpenBlobs() {
  for (const std::uint16_t number : FFields) {
    // One try for each field, so a failure does not keep the remaining BLOBs from being freed. An
    // exception leaving a destructor would end the program.
    try {
      FCursor.FreeBlob(number, FRecord, false, false);
    } catch (...) {
      // The write already failed or succeeded; a handle left open goes
      // with the cursor.
    }
  }
}

std::string EscapeField(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Doubling the backslash also keeps a stored text of backslash and N apart from the NULL
      // mark: it is written with two backslashes.
      case '\\': out += "\\\\"; break;
      default: out.push_back(c); break;
    }
  }
  return out;
}

// Undoes EscapeField. The NULL mark is no escape here and gives false, so callers compare with
// kNullText beforehand. On false, Out may hold the part decoded so far.
bool UnescapeField(std::string_view Text, std::string& Out) {
  Out.clear();
  Out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\\') {
      Out.push_back(Text[i]);
      continue;
    }
    // A backslash at the very end has nothing to escape.
    if (++i == Text.size()) return false;
    switch (Text[i]) {
      case 't': Out.push_back('\t'); break;
      case 'n': Out.push_back('\n'); break;
      case 'r': Out.push_back('\r'); break;
      case '\\': Out.push_back('\\'); break;
      default: return false;
    }
  }
  return true;
}

// Tabs inside a field are escaped, so each raw tab is a separator. Two tabs give three fields, and
// an empty line gives one empty field. The views point into the caller's text and must not outlive
// it.
std::vector<std::string_view> SplitRow(std::string_view Line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = Line.find('\t', start);
    fields.push_back(Line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::string FieldText(rovida::TDataCursor& Cursor, const TFieldDefinition& Field, std::uint8_t* Record) {
  const auto number = static_cast<std::uint16_t>(Field.FieldNum);
  bool blank = false;
  // Without a buffer this call just asks whether the field is NULL, before any value is fetched.
  Cursor.GetField(number, Record, nullptr, blank);
  if (blank) return std::string(kNullText);
  if (Field.DataType == rovida::kDataTypeBlob) {
    const std::string value = ReadBlob(Cursor, Field, Record);
    if (IsTextBlob(Field)) return EscapeField(value);
    return HexText(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
  }
  std::vector<std::uint8_t> data(Field.DataSize + 1u, 0);
  Cursor.GetField(number, Record, data.data(), blank);
  std::optional<std::string> text = ValueText(Field.DataType, data.data(), Field.DataSize);
  if (!text) throw std::invalid_argument("the field '" + Field.FieldName + "' has an unknown data type");
  return *std::move(text);
}

std::optional<std::string> ValueText(std::uint8_t DataType, const std::uint8_t* Data, std::size_t Size) {
  const auto as = [Data, Size](auto Value) {
    // Copying avoids misaligned reads from the record bytes. The smaller of the two sizes bounds
    // the copy, and bytes not covered keep the zeros of the value passed in.
    std::memcpy(&Value, Data, std::min(sizeof(Value), Size));
    return Value;
  };
  switch (DataType) {
    case rovida::kDataTypeString:
    {
      const auto* text = reinterpret_cast<const char*>(Data);
      // strnlen stops at Size, so a text that fills its field without a zero byte is not read
      // beyond it.
      return EscapeField(std::string_view(text, strnlen(text, Size)));
    }
    case rovida::kDataTypeSmallInt: return std::to_string(as(std::int16_t{}));
    case rovida::kDataTypeWord: return std::to_string(as(std::uint16_t{}));
    case rovida::kDataTypeInteger: return std::to_string(as(std::int32_t{}));
    case rovida::kDataTypeLargeInt: return std::to_string(as(std::int64_t{}));
    case rovida::kDataTypeFloat: return FloatText(as(double{}));
    case rovida::kDataTypeBoolean: return as(std::uint16_t{}) != 0 ? "TRUE" : "FALSE";
    case rovida::kDataTypeDate: return DateText(as(std::int32_t{}));
    case rovida::kDataTypeTime: return TimeText(as(std::int32_t{}));
    case rovida::kDataTypeTimeStamp: {
      const double stamp = as(double{});
      // A stamp counts milliseconds, whole days included: 176400000 is 2 days of 86400000 plus
      // 3600000, so day 2 at 01:00:00. Floor, unlike a plain cast, keeps the remainder from going
      // negative for stamps below zero.
      const auto day = static_cast<std::int32_t>(std::floor(stamp / rovida::kMSecsPerDay));
      const auto msec = static_cast<std::int32_t>(stamp - static_cast<double>(day) * rovida::kMSecsPerDay);
      return DateText(day) + " " + TimeText(msec);
    }
    case rovida::kDataTypeBCD: return rovida::EngineCurrToStr(rovida::BCDToCurrency(as(rovida::TStoredBCD{})));
    case rovida::kDataTypeBytes:
    case rovida::kDataTypeVarBytes:
      return HexText(Data, Size);
    default:
      return std::nullopt;
  }
}

void PutFieldText(rovida::TDataCursor& Cursor, const TFieldDefinition& Field, std::uint8_t* Record,
                  std::string_view Text, TOpenBlobs& Blobs) {
  const auto number = static_cast<std::uint16_t>(Field.FieldNum);
  // Compared before unescaping, which would refuse the mark as an unknown escape.
  if (Text == kNullText) {
    if (Field.DataType != rovida::kDataTypeBlob) {
      Cursor.PutField(number, Record, nullptr);
      return;
    }
    bool blank = false;
    Cursor.GetField(number, Record, nullptr, blank);
    // A BLOB is set to NULL by emptying it. One that is already blank is left alone, which spares
    // opening it for writing.
    if (!blank) WriteBlob(Cursor, Field, Record, {}, Blobs);
    return;
  }
  std::string value;
  if (!UnescapeField(Text, value)) BadValue(Field, Text);
  std::vector<std::uint8_t> data(Field.DataSize + 1u, 0);
  // Copies the value's own bytes into the zeroed buffer, so each case must pass the exact C++ type
  // the field stores; a plain int for a 16-bit field would copy four bytes.
  const auto put = [&](auto Value) {
    std::memcpy(data.data(), &Value, sizeof(Value));
    Cursor.PutField(number, Record, data.data());
  };
  switch (Field.DataType) {
    case rovida::kDataTypeString:
      // DataSize includes the closing zero: a size of 21 takes 20 characters. A zero inside the
      // value is refused because the text would end there when read back.
      if (value.size() + 1 > Field.DataSize || value.find('\0') != std::string::npos)
        BadValue(Field, Text);
      Cursor.PutField(number, Record, value.c_str());
      return;
    case rovida::kDataTypeSmallInt: return put(ParseInteger<std::int16_t>(Field, value));
    case rovida::kDataTypeWord: return put(ParseInteger<std::uint16_t>(Field, value));
    case rovida::kDataTypeInteger: return put(ParseInteger<std::int32_t>(Field, value));
    case rovida::kDataTypeLargeInt: return put(ParseInteger<std::int64_t>(Field, value));
    case rovida::kDataTypeFloat: return put(ParseFloat(Field, value));
    case rovida::kDataTypeBoolean:
      if (value == "TRUE") return put(std::uint16_t{1});
      if (value == "FALSE") return put(std::uint16_t{0});
      // Does not return, so control cannot run on into the date case. The words must match
      // exactly; "true" is refused.
      BadValue(Field, Text);
    case rovida::kDataTypeDate: {
      std::int32_t day = 0;
      if (!ParseDate(value, day)) BadValue(Field, Text);
      return put(day);
    }
    case rovida::kDataTypeTime: {
      std::int32_t msec = 0;
      if (!ParseTime(value, msec)) BadValue(Field, Text);
      return put(msec);
    }
    case rovida::kDataTypeTimeStamp: {
      std::int32_t day = 0, msec = 0;
      // Splits at the first blank; both halves are required, so a date alone is a bad value.
      const std::size_t blank = value.find(' ');
      if (blank == std::string::npos || !ParseDate(std::string_view(value).substr(0, blank), day) ||
          !ParseTime(std::string_view(value).substr(blank + 1), msec))
        BadValue(Field, Text);
      // The cast makes the product a double: day 730000 is about 6.3e13 milliseconds, far beyond
      // 32 bits.
      return put(static_cast<double>(day) * rovida::kMSecsPerDay + msec);
    }
    case rovida::kDataTypeBCD: {
      rovida::TCurrency amount = 0;
      if (!rovida::TryParseCurrency(value, amount)) BadValue(Field, Text);
      rovida::TStoredBCD bcd;
      try {
        rovida::CurrencyToBCD(Field.Decimals, bcd, amount);
      } catch (const std::overflow_error&) {
        BadValue(Field, Text);
      }
      return put(bcd);
    }
    case rovida::kDataTypeBytes:
    case rovida::kDataTypeVarBytes: {
      const std::string bytes = ParseHex(Field, value);
      if (bytes.size() > Field.DataSize) BadValue(Field, Text);
      // Shorter values keep the buffer's zeros behind them: "3f" for a 4-byte field is passed on
      // as 3f 00 00 00.
      std::memcpy(data.data(), bytes.data(), bytes.size());
      Cursor.PutField(number, Record, data.data());
      return;
    }
    case rovida::kDataTypeBlob:
      // The hexadecimal is parsed before WriteBlob starts, so a bad value raises while the old
      // BLOB is still untouched.
      WriteBlob(Cursor, Field, Record, IsTextBlob(Field) ? value : ParseHex(Field, value), Blobs);
      return;
    default:
      throw std::invalid_argument("the field '" + Field.FieldName + "' has an unknown data type");
  }
}

std::string RowText(rovida::TDataCursor& Cursor, std::uint8_t* Record) {
  std::string row;
  // Field positions count from 1, and the order is the one PutRowText expects.
  for (std::uint16_t pos = 1; pos <= Cursor.FieldCount(); ++pos) {
    if (pos > 1) row.push_back('\t');
    row += FieldText(Cursor, *Cursor.GetFieldDefinitionByPos(pos), Record);
  }
  return row;
}

void PutRowText(rovida::TDataCursor& Cursor, std::uint8_t* Record, std::string_view Line,
                TOpenBlobs& Blobs) {
  const std::vector<std::string_view> fields = SplitRow(Line);
  // Checked before the first field is stored, so a line of the wrong width leaves Record as it
  // was. A bad value further on does not: the fields before it are already in Record.
  if (fields.size() != Cursor.FieldCount())
    throw std::invalid_argument(std::to_string(fields.size()) + " fields where the table has " +
                                std::to_string(Cursor.FieldCount()));
  for (std::uint16_t pos = 1; pos <= Cursor.FieldCount(); ++pos)
    PutFieldText(Cursor, *Cursor.GetFieldDefinitionByPos(pos), Record, fields[pos - 1u], Blobs);
}

}  // namespace rovida_tool
