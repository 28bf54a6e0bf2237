// Reading and writing the stored forms of expression values (little-endian
// integers, doubles, day numbers, milliseconds, BCD) and moving between
// the engine's split date-time form and TDateTime.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/text/currency.h"
#include "engine/core/text/date_time_value.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/base/little_endian.h"

namespace rovida {

// The largest stored value of any type (a 512-character text and its zero).
inline constexpr std::int32_t kMaxStoredValueSize = 513;
inline constexpr std::int32_t kBCDValueSize = 34;

inline std::int16_t GetSmallIntValue(const std::uint8_t* P) noexcept { return GetLittleEndian<std::int16_t>(P); }
inline std::uint16_t GetWordValue(const std::uint8_t* P) noexcept { return GetLittleEndian<std::uint16_t>(P); }
inline std::int32_t GetInt32Value(const std::uint8_t* P) noexcept { return GetLittleEndian<std::int32_t>(P); }
inline std::int64_t GetInt64Value(const std::uint8_t* P) noexcept { return GetLittleEndian<std::int64_t>(P); }
inline double GetDoubleValue(const std::uint8_t* P) noexcept { return GetLittleEndianDouble(P); }

inline void PutSmallIntValue(std::uint8_t* P, std::int16_t V) noexcept { PutLittleEndian<std::int16_t>(P, V); }
inline void PutWordValue(std::uint8_t* P, std::uint16_t V) noexcept { PutLittleEndian<std::uint16_t>(P, V); }
inline void PutInt32Value(std::uint8_t* P, std::int32_t V) noexcept { PutLittleEndian<std::int32_t>(P, V); }
inline void PutInt64Value(std::uint8_t* P, std::int64_t V) noexcept { PutLittleEndian<std::int64_t>(P, V); }
inline void PutDoubleValue(std::uint8_t* P, double V) noexcept { PutLittleEndianDouble(P, V); }

inline TStoredBCD GetBCDValue(const std::uint8_t* P) noexcept {
  TStoredBCD bcd;
  std::memcpy(&bcd, P, sizeof bcd);
  return bcd;
}

inline void PutBCDValue(std::uint8_t* P, const TStoredBCD& BCD) noexcept { std::memcpy(P, &BCD, sizeof BCD); }

inline bool IsIntegerFamily(std::uint8_t DataType) noexcept {
  return DataType == kDataTypeSmallInt || DataType == kDataTypeInteger || DataType == kDataTypeWord ||
         DataType == kDataTypeLargeInt;
}

// A whole number, FLOAT or BCD: the types arithmetic takes.
inline bool IsNumericType(std::uint8_t DataType) noexcept {
  return IsIntegerFamily(DataType) || DataType == kDataTypeFloat || DataType == kDataTypeBCD;
}

inline bool IsTextType(std::uint8_t DataType) noexcept {
  return DataType == kDataTypeString || DataType == kDataTypeBlob;
}

// An integer-family value widened to 64 bits (SmallInt sign-extended, Word
// zero-extended).
inline std::int64_t GetInt64OfIntegerType(std::uint8_t DataType, const std::uint8_t* P) noexcept {
  switch (DataType) {
    case kDataTypeSmallInt: return GetSmallIntValue(P);
    case kDataTypeWord: return GetWordValue(P);
    case kDataTypeInteger: return GetInt32Value(P);
    case kDataTypeLargeInt: return GetInt64Value(P);
    default: return 0;
  }
}

// Stored timestamp (day number x 86,400,000 + milliseconds) <-> TDateTime.
inline TDateTime StoredDateToDateTime(std::int32_t DayNumber) noexcept {
  return TimeStampToDateTime(TTimeStamp{0, DayNumber});
}

inline TDateTime StoredTimeToDateTime(std::int32_t MSecs) noexcept {
  return static_cast<double>(MSecs) / static_cast<double>(kMSecsPerDay);
}

TDateTime StoredTimestampToDateTime(double MSecs) noexcept;
double DateTimeToStoredTimestamp(TDateTime Value) noexcept;

// Day number and milliseconds of a stored timestamp; its milliseconds are
// rounded to an integer first.
std::int32_t StoredTimestampDay(double MSecs) noexcept;
std::int32_t StoredTimestampTime(double MSecs) noexcept;

}  // namespace rovida
