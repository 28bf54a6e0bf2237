/*
 * Converts stored field values from one data type to another in two ways. ConvertFieldValue works
 * in place: Convert picks a From function by source type, which builds the result in a TConverted,
 * and only then is Buffer overwritten. It also handles texts and raw bytes, and a failed
 * conversion leaves a zeroed value. ConvertNumericValue goes from one span to another between
 * fixed-width types, clamps numbers that are out of range and reports that through Invalid. Both
 * pass through TCurrency on the way from a number to a BCD, so no more than four decimals survive.
 */
#include "engine/core/storage/value_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/text/currency.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/stored_value.h"

namespace rovida {

namespace {

// With kDone the result waits in TConverted and must be copied to Buffer; with kUnchanged Buffer
// already holds it; with kFailed ConvertFieldValue zeroes the destination and returns false.
enum class TConvertResult { kDone, kUnchanged, kFailed };

// The destination built apart from the buffer: a text, or stored bytes.
struct TConverted {
  // Zero-filled by ConvertFieldValue before the conversion starts, so a result shorter than the
  // destination is padded with zeros.
  std::vector<std::uint8_t> bytes;
  std::string text;
  // Decides how the result is written back: a text by its own length plus a closing zero, bytes by
  // DestSize.
  bool is_text = false;

  void SetText(std::string value) {
    text = std::move(value);
    is_text = true;
  }
};

// Largest magnitude of a value that still fits the currency form x 10,000.
constexpr std::int64_t kMaxCurrencyUnits = std::numeric_limits<std::int64_t>::max() / kCurrencyOne;

bool IsBytesType(std::uint8_t t) noexcept { return t == kDataTypeBytes || t == kDataTypeVarBytes; }

// Integer value x 10,000 as currency; false outside the currency range.
bool IntegerToCurrency(std::int64_t v, TCurrency& c) noexcept {
  // Tested before multiplying, because signed overflow is undefined. At 10,000 units to one,
  // 922,337,203,685,477 is the last whole number accepted.
  if (v > kMaxCurrencyUnits || v < -kMaxCurrencyUnits) return false;
  c = v * kCurrencyOne;
  return true;
}

// Float x 10,000 rounded; false outside the currency range or not a number.
bool FloatToCurrency(TExtended v, TCurrency& c) noexcept {
  // Halves round away from zero: 1.23456 scales to 12,345.6 and becomes 12,346 units, that is
  // 1.2346.
  const TExtended scaled = std::round(v * kCurrencyOne);
  // NaN needs this test: both range comparisons below are false for it, and it would reach the
  // cast.
  if (!std::isfinite(static_cast<double>(scaled))) return false;
  if (scaled >= 9.2233720368547758e18L || scaled < -9.2233720368547758e18L) return false;
  c = static_cast<TCurrency>(scaled);
  return true;
}

// Truncated toward zero; false outside the 64-bit range or not a number.
bool FloatToInt64(TExtended v, std::int64_t& out) noexcept {
  if (std::isnan(v)) return false;
  const TExtended t = std::trunc(v);
  // The range is checked while the value is still a float, because casting one that does not fit
  // 64 bits is undefined. -2.9 passes as -2.
  if (t >= 9.2233720368547758e18L || t < -9.2233720368547758e18L) return false;
  out = static_cast<std::int64_t>(t);
  return true;
}

// An integer (already widened) stored as one of the integer family.
bool PutIntegerAs(std::uint8_t DestType, std::int64_t v, std::uint8_t* out) noexcept {
  // Narrowing keeps the low bits and does not check the range: 65,537 stored as Word is 1. A
  // caller that wants clamping, such as ConvertNumericValue, does it first. SmallInt and Word
  // share one line since their 16 bits are the same: -1 is written as 0xFFFF and read back by
  // GetSmallIntValue as -1.
  switch (DestType) {
    case kDataTypeSmallInt:
    case kDataTypeWord: PutWordValue(out, static_cast<std::uint16_t>(v)); return true;
    case kDataTypeInteger: PutInt32Value(out, static_cast<std::int32_t>(v)); return true;
    case kDataTypeLargeInt: PutInt64Value(out, v); return true;
    default: return false;
  }
}

// Takes currency units, not whole numbers; Decimals is the scale of the destination field. An
// exception from CurrencyToBCD passes through to the caller.
void PutCurrencyAsBCD(std::uint8_t Decimals, TCurrency c, std::uint8_t* out) {
  TStoredBCD bcd;
  CurrencyToBCD(Decimals, bcd, c);
  PutBCDValue(out, bcd);
}

// The source's own stored bytes into a Bytes or VarBytes destination.
void CopyStoredBytes(const std::uint8_t* source, std::uint16_t SourceSize, std::uint16_t DestSize,
                     TConverted& out) {
  // The smaller size stays inside both buffers, as ConvertFieldValue has checked Buffer against
  // SourceSize and sized out.bytes by DestSize. A 4-byte integer going to 10 bytes fills the first
  // four and leaves six zeros.
  std::memcpy(out.bytes.data(), source, std::min(SourceSize, DestSize));
}

// Here text is the part of raw before its first zero. A std::exception thrown by one of the
// parsers is caught in ConvertFieldValue and counts as kFailed.
TConvertResult FromString(std::string_view text, const std::uint8_t* raw, std::uint16_t SourceSize,
                          std::uint8_t DestType, std::uint16_t DestSize, std::uint8_t DestDecimals, TConverted& out) {
  std::uint8_t* p = out.bytes.data();
  switch (DestType) {
    case kDataTypeFloat: PutDoubleValue(p, EngineStrToFloat(text)); return TConvertResult::kDone;
    case kDataTypeBCD: PutCurrencyAsBCD(DestDecimals, EngineStrToCurr(text), p); return TConvertResult::kDone;
    case kDataTypeDate: PutInt32Value(p, DateTimeToTimeStamp(EngineStrToDate(text)).Date); return TConvertResult::kDone;
    case kDataTypeTime: PutInt32Value(p, DateTimeToTimeStamp(EngineStrToTime(text)).Time); return TConvertResult::kDone;
    case kDataTypeTimeStamp:
      PutDoubleValue(p, DateTimeToStoredTimestamp(EngineStrToDateTime(text)));
      return TConvertResult::kDone;
    case kDataTypeSmallInt:
    case kDataTypeWord:
    case kDataTypeInteger: PutIntegerAs(DestType, AnsiStrToInt(text), p); return TConvertResult::kDone;
    case kDataTypeLargeInt: {
      std::int64_t v = 0;
      // This parser reports bad text by its result, so the failure is returned here and needs no
      // exception.
      if (!TryParseInteger(text, v)) return TConvertResult::kFailed;
      PutInt64Value(p, v);
      return TConvertResult::kDone;
    }
    case kDataTypeBoolean: PutWordValue(p, EngineStrToBool(text) ? 1 : 0); return TConvertResult::kDone;
    case kDataTypeBytes:
    case kDataTypeVarBytes: {
      // The text padded with zeros to the source size.
      const std::size_t n = std::min(SourceSize, DestSize);
      // Copying ends with the text, so leftover bytes behind its zero stay out of the destination.
      // With "ab", source size 6 and destination size 4, the result is the two letters and two
      // zeros.
      std::memcpy(p, raw, std::min(n, text.size()));
      return TConvertResult::kDone;
    }
    default: return TConvertResult::kFailed;
  }
}

// Gets the value twice: v widened for the typed destinations, raw for the byte types, which take
// the stored little-endian bytes and not the digits.
TConvertResult FromInteger(std::uint8_t SourceType, std::int64_t v, const std::uint8_t* raw, std::uint16_t SourceSize,
                           std::uint8_t DestType, std::uint16_t DestSize, std::uint8_t DestDecimals, TConverted& out) {
  std::uint8_t* p = out.bytes.data();
  switch (DestType) {
    case kDataTypeString: out.SetText(std::to_string(v)); return TConvertResult::kDone;
    // True is 0xFFFF here and in FromFloat and FromBCD, but 1 in FromString. Code reading a
    // boolean has to test for nonzero or use NormalizeBoolean.
    case kDataTypeBoolean: PutWordValue(p, v == 0 ? 0 : 0xFFFF); return TConvertResult::kDone;
    case kDataTypeSmallInt:
    case kDataTypeWord:
    case kDataTypeInteger:
    case kDataTypeLargeInt: PutIntegerAs(DestType, v, p); return TConvertResult::kDone;
    case kDataTypeFloat: PutDoubleValue(p, static_cast<double>(v)); return TConvertResult::kDone;
    case kDataTypeBCD: {
      TCurrency c = 0;
      // A number too large for currency fails here, while ConvertNumericValue clamps it.
      if (!IntegerToCurrency(v, c)) return TConvertResult::kFailed;
      PutCurrencyAsBCD(DestDecimals, c, p);
      return TConvertResult::kDone;
    }
    case kDataTypeBytes:
    case kDataTypeVarBytes: CopyStoredBytes(raw, SourceSize, DestSize, out); return TConvertResult::kDone;
    default: (void)SourceType; return TConvertResult::kFailed;
  }
}

TConvertResult FromFloat(double f, const std::uint8_t* raw, std::uint16_t SourceSize, std::uint8_t DestType,
                         std::uint16_t DestSize, std::uint8_t DestDecimals, TConverted& out) {
  std::uint8_t* p = out.bytes.data();
  switch (DestType) {
    case kDataTypeString: out.SetText(EngineFloatToStr(f)); return TConvertResult::kDone;
    case kDataTypeBCD: {
      TCurrency c = 0;
      if (!FloatToCurrency(f, c)) return TConvertResult::kFailed;
      PutCurrencyAsBCD(DestDecimals, c, p);
      return TConvertResult::kDone;
    }
    case kDataTypeBoolean: PutWordValue(p, f == 0.0 ? 0 : 0xFFFF); return TConvertResult::kDone;
    case kDataTypeLargeInt:
    case kDataTypeInteger:
    case kDataTypeSmallInt:
    case kDataTypeWord: {
      std::int64_t v = 0;
      // Fails only for NaN and outside 64 bits. A narrower destination then keeps the low bits:
      // 70,000.5 becomes 70,000 and is stored in a Word as 4,464.
      if (!FloatToInt64(f, v)) return TConvertResult::kFailed;
      PutIntegerAs(DestType, v, p);
      return TConvertResult::kDone;
    }
    case kDataTypeBytes:
    case kDataTypeVarBytes: CopyStoredBytes(raw, SourceSize, DestSize, out); return TConvertResult::kDone;
    default: return TConvertResult::kFailed;
  }
}

TConvertResult FromBCD(const std::uint8_t* raw, std::uint16_t SourceSize, std::uint8_t DestType,
                       std::uint16_t DestSize, TConverted& out) {
  std::uint8_t* p = out.bytes.data();
  // Comes before the decoding, so the bytes are copied even if BCDToCurrency would throw on them.
  if (IsBytesType(DestType)) {
    CopyStoredBytes(raw, SourceSize, DestSize, out);
    return TConvertResult::kDone;
  }
  const TCurrency c = BCDToCurrency(GetBCDValue(raw));
  switch (DestType) {
    case kDataTypeString: out.SetText(EngineCurrToStr(c)); return TConvertResult::kDone;
    case kDataTypeFloat: PutDoubleValue(p, static_cast<double>(c) / kCurrencyOne); return TConvertResult::kDone;
    case kDataTypeBoolean: PutWordValue(p, c == 0 ? 0 : 0xFFFF); return TConvertResult::kDone;
    case kDataTypeLargeInt:
    case kDataTypeInteger:
    case kDataTypeSmallInt:
    // Integer division drops the fraction toward zero: -2.75 is -27,500 units and gives -2.
    case kDataTypeWord: PutIntegerAs(DestType, c / kCurrencyOne, p); return TConvertResult::kDone;
    default: return TConvertResult::kFailed;
  }
}

// Apart from the byte types, a date goes to text or timestamp, a time to text or timestamp, and a
// timestamp to text, date or time. Other pairs fail, among them date to time and time to date.
TConvertResult FromDateTime(std::uint8_t SourceType, const std::uint8_t* raw, std::uint16_t SourceSize,
                            std::uint8_t DestType, std::uint16_t DestSize, TConverted& out) {
  std::uint8_t* p = out.bytes.data();
  if (IsBytesType(DestType)) {
    CopyStoredBytes(raw, SourceSize, DestSize, out);
    return TConvertResult::kDone;
  }
  constexpr double kDay = static_cast<double>(kMSecsPerDay);
  if (SourceType == kDataTypeDate) {
    const std::int32_t day = GetInt32Value(raw);
    if (DestType == kDataTypeString) {
      out.SetText(EngineDateToStr(StoredDateToDateTime(day)));
      return TConvertResult::kDone;
    }
    if (DestType == kDataTypeTimeStamp) {
      // The timestamp is midnight of that day: day 2 gives 172,800,000.
      PutDoubleValue(p, day * kDay);
      return TConvertResult::kDone;
    }
    return TConvertResult::kFailed;
  }
  if (SourceType == kDataTypeTime) {
    const std::int32_t ms = GetInt32Value(raw);
    if (DestType == kDataTypeString) {
      out.SetText(EngineTimeToStr(true, StoredTimeToDateTime(ms)));
      return TConvertResult::kDone;
    }
    if (DestType == kDataTypeTimeStamp) {
      // A time carries no day, so it is put on the current one; the result depends on the day the
      // conversion runs.
      PutDoubleValue(p, DateTimeToTimeStamp(Now()).Date * kDay + ms);
      return TConvertResult::kDone;
    }
    return TConvertResult::kFailed;
  }
  // What is left is a timestamp, stored as a double. 176,400,000 splits into day 2 and 3,600,000
  // ms, one hour past midnight.
  const double ts = GetDoubleValue(raw);
  switch (DestType) {
    case kDataTypeString: out.SetText(EngineDateTimeToStr(true, StoredTimestampToDateTime(ts))); return TConvertResult::kDone;
    case kDataTypeDate: PutInt32Value(p, StoredTimestampDay(ts)); return TConvertResult::kDone;
    case kDataTypeTime: PutInt32Value(p, StoredTimestampTime(ts)); return TConvertResult::kDone;
    default: return TConvertResult::kFailed;
  }
}

TConvertResult FromBoolean(bool b, const std::uint8_t* raw, std::uint16_t SourceSize, std::uint8_t DestType,
                           std::uint16_t DestSize, std::uint8_t DestDecimals, TConverted& out) {
  std::uint8_t* p = out.bytes.data();
  switch (DestType) {
    case kDataTypeString: out.SetText(EngineBoolToStr(b)); return TConvertResult::kDone;
    case kDataTypeSmallInt:
    case kDataTypeWord:
    case kDataTypeInteger:
    case kDataTypeLargeInt: PutIntegerAs(DestType, b ? 1 : 0, p); return TConvertResult::kDone;
    case kDataTypeFloat: PutDoubleValue(p, b ? 1.0 : 0.0); return TConvertResult::kDone;
    // True has to be kCurrencyOne, because PutCurrencyAsBCD expects scaled units; a plain 1 would
    // mean 0.0001.
    case kDataTypeBCD: PutCurrencyAsBCD(DestDecimals, b ? kCurrencyOne : 0, p); return TConvertResult::kDone;
    case kDataTypeBytes:
    case kDataTypeVarBytes: CopyStoredBytes(raw, SourceSize, DestSize, out); return TConvertResult::kDone;
    default: return TConvertResult::kFailed;
  }
}

// raw points into Buffer, so the From functions write to out and leave the source whole while it
// is read. The byte types are the exception: they are cut directly in Buffer and reported as
// kUnchanged.
TConvertResult Convert(std::uint8_t SourceType, std::uint16_t SourceSize, std::uint8_t DestType,
                       std::uint16_t DestSize, std::uint8_t DestDecimals, std::span<std::uint8_t> Buffer,
                       TConverted& out) {
  const std::uint8_t* raw = Buffer.data();
  switch (SourceType) {
    case 0:
    case kDataTypeBlob: return TConvertResult::kUnchanged;
    case kDataTypeString: {
      // Without a zero byte the text runs to the end of Buffer.
      const auto end = std::find(Buffer.begin(), Buffer.end(), std::uint8_t{0});
      const std::string_view text(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(end - Buffer.begin()));
      return FromString(text, raw, SourceSize, DestType, DestSize, DestDecimals, out);
    }
    case kDataTypeSmallInt:
    case kDataTypeWord:
    case kDataTypeInteger:
    case kDataTypeLargeInt:
      return FromInteger(SourceType, GetInt64OfIntegerType(SourceType, raw), raw, SourceSize, DestType, DestSize,
                         DestDecimals, out);
    case kDataTypeFloat: return FromFloat(GetDoubleValue(raw), raw, SourceSize, DestType, DestSize, DestDecimals, out);
    case kDataTypeBCD: return FromBCD(raw, SourceSize, DestType, DestSize, out);
    case kDataTypeDate:
    case kDataTypeTime:
    case kDataTypeTimeStamp: return FromDateTime(SourceType, raw, SourceSize, DestType, DestSize, out);
    case kDataTypeBoolean:
      return FromBoolean(GetWordValue(raw) != 0, raw, SourceSize, DestType, DestSize, DestDecimals, out);
    case kDataTypeBytes:
    case kDataTypeVarBytes:
      if (DestType == kDataTypeBlob) return TConvertResult::kFailed;
      // A source longer than the destination is ended by a zero in the last destination byte: with
      // sizes 10 and 4, byte 3 is cleared and bytes 0 to 2 stay.
      if (SourceSize > DestSize && DestSize > 0) Buffer[DestSize - 1] = 0;
      return TConvertResult::kUnchanged;
    default: return TConvertResult::kFailed;
  }
}

}  // namespace

// Buffer holds the source on entry and the result on return. It must have room for the larger of
// both sizes and for kMaxStoredValueSize, whatever the types are; otherwise the call returns
// false.
bool ConvertFieldValue(std::uint8_t SourceType, std::uint16_t SourceSize, std::uint8_t SourceDecimals,
                       std::uint8_t DestType, std::uint16_t DestSize, std::uint8_t DestDecimals,
                       std::span<std::uint8_t> Buffer) noexcept {
  (void)SourceDecimals;  // a BCD carries its own scale
  const std::size_t needed = std::max<std::size_t>({kMaxStoredValueSize, SourceSize, DestSize});
  if (Buffer.size() < needed) {
    // Clears only as much of the destination as Buffer really has.
    std::fill_n(Buffer.begin(), std::min<std::size_t>(Buffer.size(), DestSize), std::uint8_t{0});
    return false;
  }
  // Equal types keep their bytes, so DestDecimals has no effect on a BCD that stays a BCD. Only a
  // text that is too long is cut, by a zero in its last destination byte.
  if (SourceType == DestType) {
    if (SourceType == kDataTypeString && SourceSize > DestSize && DestSize > 0) Buffer[DestSize - 1] = 0;
    return true;
  }
  TConverted out;
  TConvertResult result = TConvertResult::kFailed;
  try {
    // At least the size of a BCD, the widest fixed form, so that the Put functions stay inside the
    // vector even when DestSize is smaller. It is inside the try because the allocation can throw
    // and this function is noexcept.
    out.bytes.assign(std::max<std::size_t>(DestSize, kBCDValueSize), 0);
    result = Convert(SourceType, SourceSize, DestType, DestSize, DestDecimals, Buffer, out);
  } catch (const std::exception&) {
    result = TConvertResult::kFailed;
  }
  switch (result) {
    case TConvertResult::kUnchanged: return true;
    case TConvertResult::kFailed: std::fill_n(Buffer.begin(), DestSize, std::uint8_t{0}); return false;
    case TConvertResult::kDone: break;
  }
  if (out.is_text) {
    // Buffer has passed the size check above, so its size is not zero and the subtraction cannot
    // wrap; one byte is kept for the closing zero.
    const std::size_t n = std::min(out.text.size(), Buffer.size() - 1);
    std::memcpy(Buffer.data(), out.text.data(), n);
    Buffer[n] = 0;
  } else {
    // Only DestSize bytes go back, so DestSize has to cover the stored width of DestType or the
    // upper bytes are lost.
    std::memcpy(Buffer.data(), out.bytes.data(), DestSize);
  }
  return true;
}

namespace {

// Bytes a value of fixed width takes. Zero stands for a type without one, such as a text, and
// makes ConvertNumericValue refuse it.
std::size_t StoredWidth(std::uint8_t DataType) noexcept {
  switch (DataType) {
    case kDataTypeBoolean:
    case kDataTypeSmallInt:
    case kDataTypeWord: return 2;
    case kDataTypeDate:
    case kDataTypeTime:
    case kDataTypeInteger: return 4;
    case kDataTypeFloat:
    case kDataTypeTimeStamp:
    case kDataTypeLargeInt: return 8;
    case kDataTypeBCD: return kBCDValueSize;
    default: return 0;
  }
}

// The source as a float for the clamping rules; BCD as its currency units.
bool SourceAsFloat(std::uint8_t SourceType, const std::uint8_t* s, TExtended& v) noexcept {
  try {
    switch (SourceType) {
      case kDataTypeFloat: v = GetDoubleValue(s); return true;
      // Dividing by kCurrencyOne gives the number itself: a BCD of 12.5 comes as 125,000 units and
      // leaves as 12.5.
      case kDataTypeBCD: v = static_cast<TExtended>(BCDToCurrency(GetBCDValue(s))) / kCurrencyOne; return true;
      default:
        if (!IsIntegerFamily(SourceType)) return false;
        v = static_cast<TExtended>(GetInt64OfIntegerType(SourceType, s));
        return true;
    }
  } catch (const std::exception&) {
    // A BCD that cannot be decoded still counts as a source. It becomes NaN, which the callers
    // turn into 0 with Invalid set.
    v = std::numeric_limits<TExtended>::quiet_NaN();
    return true;
  }
}

// v truncated and clamped to [low, high]; NaN gives 0. Sets Invalid when
// the value had to change beyond the truncation.
std::int64_t ClampTruncated(TExtended v, std::int64_t low, std::int64_t high, bool& Invalid) noexcept {
  // Must come first: NaN compares false with both ends and would slip through to the cast.
  if (std::isnan(v)) {
    Invalid = true;
    return 0;
  }
  const TExtended t = std::trunc(v);
  if (t > static_cast<TExtended>(high)) {
    Invalid = true;
    return high;
  }
  // The lowest 64-bit number is a power of two and exact as a float, so this end needs no second
  // test like the one below.
  if (t < static_cast<TExtended>(low)) {
    Invalid = true;
    return low;
  }
  // Near the ends of the 64-bit range the float can still round past them.
  if (high == std::numeric_limits<std::int64_t>::max() && t >= 9.2233720368547758e18L) {
    Invalid = true;
    return high;
  }
  return static_cast<std::int64_t>(t);
}

}  // namespace

// Returns false, with Dest and Invalid untouched, for a pair it does not convert; two equal types
// are such a pair. A value that had to be changed still returns true. Invalid is only ever set
// here, never cleared, so the caller has to start it at false.
bool ConvertNumericValue(std::uint8_t SourceType, std::span<const std::uint8_t> Source, std::uint8_t DestType,
                         bool& Invalid, std::span<std::uint8_t> Dest, std::uint8_t DestDecimals) noexcept {
  const std::size_t source_width = StoredWidth(SourceType);
  const std::size_t dest_width = StoredWidth(DestType);
  // The widths are checked once here; the reads and writes below rely on it.
  if (source_width == 0 || dest_width == 0 || Source.size() < source_width || Dest.size() < dest_width) return false;
  const std::uint8_t* s = Source.data();
  std::uint8_t* d = Dest.data();
  constexpr double kDay = static_cast<double>(kMSecsPerDay);
  const bool source_boolean = SourceType == kDataTypeBoolean;
  const bool source_integer = IsIntegerFamily(SourceType);
  const bool source_number = source_integer || SourceType == kDataTypeFloat || SourceType == kDataTypeBCD;
  TExtended v = 0;
  switch (DestType) {
    case kDataTypeDate:
      if (SourceType != kDataTypeTimeStamp) return false;
      PutInt32Value(d, StoredTimestampDay(GetDoubleValue(s)));
      return true;
    case kDataTypeTimeStamp:
      if (SourceType != kDataTypeDate) return false;
      PutDoubleValue(d, GetInt32Value(s) * kDay);
      return true;
    case kDataTypeBoolean:
      if (!source_integer) return false;
      PutWordValue(d, GetInt64OfIntegerType(SourceType, s) != 0 ? 1 : 0);
      return true;
    case kDataTypeSmallInt:
    case kDataTypeInteger:
    case kDataTypeWord:
    case kDataTypeLargeInt: {
      if (source_boolean) {
        PutIntegerAs(DestType, GetWordValue(s) != 0 ? 1 : 0, d);
        return true;
      }
      if (!source_number || SourceType == DestType) return false;
      // This pair alone is not clamped: -1 becomes 65,535 and Invalid stays as it was. An Integer
      // of -1 going to Word is clamped to 0 and sets Invalid.
      if (DestType == kDataTypeWord && SourceType == kDataTypeSmallInt) {
        PutWordValue(d, GetWordValue(s));  // the bit pattern
        return true;
      }
      // The full 64-bit range stays in force for LargeInt; the narrower types replace it below.
      std::int64_t low = std::numeric_limits<std::int64_t>::min();
      std::int64_t high = std::numeric_limits<std::int64_t>::max();
      if (DestType == kDataTypeSmallInt) low = -32768, high = 32767;
      if (DestType == kDataTypeInteger)
        low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
      if (DestType == kDataTypeWord) low = 0, high = 65535;
      std::int64_t value = 0;
      if (source_integer) {
        const std::int64_t source = GetInt64OfIntegerType(SourceType, s);
        // Integers are clamped as integers, since a detour through a float could lose the last
        // digits of a large one. 40,000 from Word to SmallInt gives 32,767 and sets Invalid.
        value = std::clamp(source, low, high);
        if (value != source) Invalid = true;
      } else {
        // The result needs no test: the source can only be FLOAT or BCD here, and SourceAsFloat
        // takes both. Dropping a fraction alone does not set Invalid.
        SourceAsFloat(SourceType, s, v);
        value = ClampTruncated(v, low, high, Invalid);
      }
      PutIntegerAs(DestType, value, d);
      return true;
    }
    case kDataTypeFloat:
      if (!source_number || SourceType == kDataTypeFloat) return false;
      SourceAsFloat(SourceType, s, v);
      if (std::isnan(v)) Invalid = true;
      // An integer beyond 53 bits is rounded to the nearest double without setting Invalid.
      PutDoubleValue(d, std::isnan(v) ? 0.0 : static_cast<double>(v));
      return true;
    case kDataTypeBCD: {
      if (!source_number || SourceType == kDataTypeBCD) return false;
      TCurrency c = 0;
      SourceAsFloat(SourceType, s, v);
      if (!FloatToCurrency(v, c)) {
        // Past the currency form: clamped like the integer targets.
        Invalid = true;
        // NaN becomes 0, anything else the end of the currency range on its own side, infinities
        // included.
        c = std::isnan(v) ? 0 : (v > 0 ? std::numeric_limits<TCurrency>::max() : std::numeric_limits<TCurrency>::min());
      }
      try {
        PutCurrencyAsBCD(DestDecimals, c, d);
      } catch (const std::exception&) {
        // If the clamped or rounded amount cannot be written as a BCD, the destination becomes all
        // zeros, so no half-written value is left, and the call still returns true.
        Invalid = true;
        std::fill_n(d, kBCDValueSize, std::uint8_t{0});
      }
      return true;
    }
    default: return false;
  }
}

// Brings the different stored forms of true together: 0xFFFF and 1 both give 1, so that two
// booleans can be compared as numbers.
std::uint16_t NormalizeBoolean(std::uint16_t Value) noexcept { return Value <= 1 ? Value : 1; }

std::int32_t NormalizeCompareResult(std::int32_t Value) noexcept { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); }

// A null pointer or a type that is not numeric gives 0, which the caller cannot tell from a stored
// zero.
TExtended GetFloatValue(std::uint8_t DataType, const std::uint8_t* Value) noexcept {
  if (Value == nullptr) return 0;
  if (IsIntegerFamily(DataType)) return static_cast<TExtended>(GetInt64OfIntegerType(DataType, Value));
  if (DataType == kDataTypeFloat) return GetDoubleValue(Value);
  if (DataType == kDataTypeBCD) {
    try {
      return static_cast<TExtended>(BCDToCurrency(GetBCDValue(Value))) / kCurrencyOne;
    } catch (const std::exception&) {
      // A BCD that cannot be decoded gives 0 here, not the NaN of SourceAsFloat, because there is
      // no Invalid to report it.
      return 0;
    }
  }
  return 0;
}

// FLOAT and BCD are not truncated but give 0, like null. A LargeInt keeps its low 32 bits:
// 4,294,967,297 gives 1.
std::int32_t GetIntegerValue(std::uint8_t DataType, const std::uint8_t* Value) noexcept {
  if (Value == nullptr || !IsIntegerFamily(DataType)) return 0;
  return static_cast<std::int32_t>(GetInt64OfIntegerType(DataType, Value));
}

}  // namespace rovida
