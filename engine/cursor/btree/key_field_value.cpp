/*
 * Turns the stored value of one field into the bytes it takes in an index key, choosing the
 * conversion by data type. Numbers are read as little-endian and passed to the converter for their
 * type, BCD values going through currency first. Strings are copied up to their end, in upper case
 * for a case-insensitive index, and types not listed are copied unchanged. The count of bytes
 * written is not returned.
 */
#include "engine/cursor/btree/key_field_value.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/text/currency.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/text/os_collation.h"

namespace rovida {

namespace {

// A value outside the currency range becomes the largest or smallest currency by its sign bit, so
// all values beyond one end share one key.
TCurrency StoredBCDValue(const std::uint8_t* Value) {
  TStoredBCD bcd;
  std::memcpy(&bcd, Value, sizeof bcd);
  try {
    return BCDToCurrency(bcd);
  } catch (const std::overflow_error&) {
    // Order is kept as far as the key form reaches.
    return (bcd.SignSpecialPlaces & 0x80) != 0 ? std::numeric_limits<TCurrency>::min()
                                               : std::numeric_limits<TCurrency>::max();
  }
}

}  // namespace

void PutKeyFieldValue(const TFieldDefinition& Definition, const std::uint8_t* Value,
                      std::uint8_t* Dest, std::int32_t LocaleID, bool CaseInsensitive) {
  switch (Definition.DataType) {
    case kDataTypeString: {
      // Up to the terminating zero, never past the field.
      const auto* end = static_cast<const std::uint8_t*>(std::memchr(Value, 0, Definition.DataSize));
      // In a field of 10 bytes, "AB" and a zero give length 2: Dest gets two bytes and the rest
      // keeps what the caller put there.
      const std::size_t length = end ? static_cast<std::size_t>(end - Value) : Definition.DataSize;
      if (!CaseInsensitive) {
        std::memcpy(Dest, Value, length);
        break;
      }
      std::string text(reinterpret_cast<const char*>(Value), length);
      LocaleUpperCase(LocaleID, text);
      std::memcpy(Dest, text.data(), text.size());
      break;
    }
    case kDataTypeDate:
    case kDataTypeInteger:
    case kDataTypeTime:
      IntegerToKeyBytes(GetLittleEndian<std::int32_t>(Value), Dest);
      break;
    case kDataTypeBoolean:
    case kDataTypeWord:
      WordToKeyBytes(GetLittleEndian<std::uint16_t>(Value), Dest);
      break;
    case kDataTypeSmallInt:
      SmallIntToKeyBytes(GetLittleEndian<std::int16_t>(Value), Dest);
      break;
    case kDataTypeFloat:
    case kDataTypeTimeStamp: {
      FloatToKeyBytes(GetLittleEndianDouble(Value), Dest);
      break;
    }
    case kDataTypeBCD:
      CurrencyToKeyBytes(StoredBCDValue(Value), Dest);
      break;
    case kDataTypeLargeInt:
      LargeIntToKeyBytes(GetLittleEndian<std::int64_t>(Value), Dest);
      break;
    default:
      // The whole field width is copied, zero bytes included, unlike a string.
      std::memcpy(Dest, Value, Definition.DataSize);
      break;
  }
}

}  // namespace rovida
