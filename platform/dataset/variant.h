// TVariant: a value of any of the kinds datasets, fields and parameters
// exchange: unassigned, null, numbers of several widths, currency, date,
// text (UTF-8), Boolean, bytes, or an array of variants.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace platform {

enum class TVarType : std::uint8_t {
  varEmpty,
  varNull,
  varSmallint,
  varInteger,
  varSingle,
  varDouble,
  varCurrency,
  varDate,
  varString,
  varBoolean,
  varByte,
  varWord,
  varLongWord,
  varInt64,
  varBytes,
  varArray,
};

// Text forms of numbers and dates used when a variant turns into text or
// back: the Brazilian conventions the program runs with.
struct TFormatSettings {
  char DecimalSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
};
TFormatSettings& FormatSettings();

std::string FloatToText(double Value);
std::string CurrencyToText(Currency Value);
// "dd/mm/yyyy", "hh:nn:ss" or both; a date-time without a time part gives
// the date alone and one of day 0 the time alone.
std::string DateToText(TDateTime Value);
std::string TimeToText(TDateTime Value);
std::string DateTimeToText(TDateTime Value);
// Accept the decimal separator of the settings and '.'; dates as
// "dd/mm/yyyy" or "yyyy-mm-dd", optionally followed by a time.
bool TryTextToFloat(const std::string& Text, double& Value);
bool TryTextToDateTime(const std::string& Text, TDateTime& Value);

class TVariant {
 public:
  TVariant() = default;
  TVariant(bool Value) : FType(TVarType::varBoolean), FData(Value) {}
  TVariant(std::int16_t Value) : FType(TVarType::varSmallint), FData(std::int64_t{Value}) {}
  TVariant(std::uint8_t Value) : FType(TVarType::varByte), FData(std::int64_t{Value}) {}
  TVariant(std::uint16_t Value) : FType(TVarType::varWord), FData(std::int64_t{Value}) {}
  TVariant(int Value) : FType(TVarType::varInteger), FData(std::int64_t{Value}) {}
  TVariant(std::uint32_t Value) : FType(TVarType::varLongWord), FData(std::int64_t{Value}) {}
  TVariant(long Value) : FType(TVarType::varInt64), FData(std::int64_t{Value}) {}
  TVariant(long long Value) : FType(TVarType::varInt64), FData(std::int64_t{Value}) {}
  TVariant(float Value) : FType(TVarType::varSingle), FData(double{Value}) {}
  TVariant(double Value) : FType(TVarType::varDouble), FData(Value) {}
  TVariant(Currency Value) : FType(TVarType::varCurrency), FData(Value) {}
  TVariant(const char* Value) : FType(TVarType::varString), FData(std::string(Value)) {}
  TVariant(std::string Value) : FType(TVarType::varString), FData(std::move(Value)) {}

  static TVariant Null();
  static TVariant FromDate(TDateTime Value);
  static TVariant FromBytes(std::vector<std::uint8_t> Value);
  static TVariant FromArray(std::vector<TVariant> Items);

  TVarType Type() const noexcept { return FType; }
  bool IsEmpty() const noexcept { return FType == TVarType::varEmpty; }
  bool IsNull() const noexcept { return FType == TVarType::varNull; }
  // Unassigned or null.
  bool IsClear() const noexcept { return IsEmpty() || IsNull(); }
  bool IsArray() const noexcept { return FType == TVarType::varArray; }
  bool IsText() const noexcept { return FType == TVarType::varString; }
  bool IsNumeric() const noexcept;

  // Conversions; a value that does not convert raises EConvertError, and
  // so does null (empty converts to 0, false or empty text).
  bool AsBoolean() const;
  std::int32_t AsInteger() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  std::string AsString() const;
  std::vector<std::uint8_t> AsBytes() const;

  // Array access (an array of one element for any other value).
  std::size_t ArrayCount() const;
  const TVariant& Element(std::size_t Index) const;

  // Same type and same value.
  friend bool operator==(const TVariant& A, const TVariant& B);

 private:
  using TData = std::variant<std::monostate, bool, std::int64_t, double, Currency, std::string,
                             std::vector<std::uint8_t>, std::vector<TVariant>>;
  TVariant(TVarType Type, TData Data) : FType(Type), FData(std::move(Data)) {}
  [[noreturn]] void ConvertFailure(const char* TypeName) const;

  TVarType FType = TVarType::varEmpty;
  TData FData;
};

}  // namespace platform
