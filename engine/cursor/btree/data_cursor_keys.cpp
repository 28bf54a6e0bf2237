// TDataCursor: keys of the active index built from a record, and their
// comparison (byte order, the table locale for text, descending fields).
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/key_byte_order.h"
#include "engine/cursor/btree/key_field_value.h"

namespace rovida {

namespace {

// Text-index keys: flag and field number, the word, the RecordID.
constexpr std::int32_t kTextKeyWordAt = 3;
constexpr std::int32_t kTextKeyWordLength = 61;
constexpr std::int32_t kTextKeyRecordIDAt = 64;

std::string_view KeyText(const void* Key, std::int32_t Offset, std::int32_t Length) {
  return {static_cast<const char*>(Key) + Offset, static_cast<std::size_t>(Length)};
}

const std::uint8_t* At(const void* Key, std::int32_t Offset) {
  return static_cast<const std::uint8_t*>(Key) + Offset;
}

// Clears a key's bytes, no byte past them: every write builds a key per
// index, most of them a few bytes long, where a library call costs more
// than the stores. Eight bytes at a time, the last eight overlapping.
void ClearKey(std::uint8_t* Key, std::size_t Size) {
  if (Size > 64) {
    std::memset(Key, 0, Size);
    return;
  }
  if (Size < 8) {
    for (std::size_t at = 0; at < Size; ++at) Key[at] = 0;
    return;
  }
  for (std::size_t at = 0; at + 8 < Size; at += 8) std::memset(Key + at, 0, 8);
  std::memset(Key + Size - 8, 0, 8);
}

// The stored value of a key's only field when it is an ordinary integer
// field that lies within the record, else nullptr.
inline const std::uint8_t* IntegerKeyField(std::uint16_t Number, const TFieldDefinition* Definition,
                                           std::int32_t RecordSize, const std::uint8_t* RecordBuffer) {
  if (Number == kFieldNumRecordID || Number == kFieldNumRecordHash || Definition == nullptr ||
      Definition->DataType != kDataTypeInteger || Definition->DataSize != 4 ||
      static_cast<std::int32_t>(Definition->Offset) + 1 + 4 > RecordSize)
    return nullptr;
  return RecordBuffer + Definition->Offset;
}

// One five-byte part of a key, an ordinary integer field or the RecordID,
// put as the general loop puts it; false for any other field.
inline bool PutIntegerKeyPart(std::uint16_t Number, const TFieldDefinition* Definition,
                              std::int32_t RecordSize, const std::uint8_t* RecordBuffer,
                              std::uint8_t* Part) {
  if (Number == kFieldNumRecordID) {
    Part[0] = 1;
    IntegerToKeyBytes(GetLittleEndian<std::int32_t>(RecordBuffer + kRecordIDAt), Part + 1);
    return true;
  }
  const std::uint8_t* stored = IntegerKeyField(Number, Definition, RecordSize, RecordBuffer);
  if (stored == nullptr) return false;
  Part[0] = stored[0] != 0 ? 1 : 0;
  IntegerToKeyBytes(GetLittleEndian<std::int32_t>(stored + 1), Part + 1);
  return true;
}

}  // namespace

void TDataCursor::GetKeyValues(const std::uint8_t* RecordBuffer, std::uint8_t* KeyBuffer) {
  // A unique key of one integer field, the commonest primary key, fills
  // the key whole: put at once, as the loop below puts it; with the record
  // id after it, the commonest secondary key, as well.
  if (FKeyFieldCount == 1 && FKeyUnique && FKeySize == 1 + 4) {
    if (const std::uint8_t* stored = IntegerKeyField(FKeyFields[0], FKeyFieldDefinitions[0], FRecordSize, RecordBuffer)) {
      KeyBuffer[0] = stored[0] != 0 ? 1 : 0;
      IntegerToKeyBytes(GetLittleEndian<std::int32_t>(stored + 1), KeyBuffer + 1);
      return;
    }
  } else if (FKeyFieldCount == 1 && !FKeyUnique && FKeySize == 1 + 4 + kRecordIDSuffixSize) {
    if (const std::uint8_t* stored = IntegerKeyField(FKeyFields[0], FKeyFieldDefinitions[0], FRecordSize, RecordBuffer)) {
      KeyBuffer[0] = stored[0] != 0 ? 1 : 0;
      IntegerToKeyBytes(GetLittleEndian<std::int32_t>(stored + 1), KeyBuffer + 1);
      IntegerToKeyBytes(GetLittleEndian<std::int32_t>(RecordBuffer + kRecordIDAt), KeyBuffer + 1 + 4);
      return;
    }
  } else if (FKeyFieldCount == 2 && FKeyUnique && FKeySize == 2 * kRecordIDKeyLength) {
    // Two integer parts, or one and the RecordID: a query result's key
    // after its driver's integer key, written for every row it holds.
    if (PutIntegerKeyPart(FKeyFields[0], FKeyFieldDefinitions[0], FRecordSize, RecordBuffer,
                          KeyBuffer) &&
        PutIntegerKeyPart(FKeyFields[1], FKeyFieldDefinitions[1], FRecordSize, RecordBuffer,
                          KeyBuffer + kRecordIDKeyLength))
      return;
  }
  ClearKey(KeyBuffer, FKeySize);
  const std::int32_t suffix = FKeyUnique ? 0 : kRecordIDSuffixSize;
  const std::int32_t limit = FKeySize - suffix;
  if (limit < 0) RaiseIndexCorrupt();
  std::int32_t pos = 0;
  for (std::int32_t i = 0; i < FKeyFieldCount; ++i) {
    const std::uint16_t number = FKeyFields[static_cast<std::size_t>(i)];
    if (number == kFieldNumRecordID) {
      if (pos + kRecordIDKeyLength > limit) RaiseIndexCorrupt();
      KeyBuffer[pos] = 1;
      IntegerToKeyBytes(GetLittleEndian<std::int32_t>(RecordBuffer + kRecordIDAt), KeyBuffer + pos + 1);
      pos += kRecordIDKeyLength;
      continue;
    }
    if (number == kFieldNumRecordHash) {
      if (pos + kRecordHashKeyLength > limit) RaiseIndexCorrupt();
      KeyBuffer[pos] = 1;
      std::memcpy(KeyBuffer + pos + 1, RecordBuffer + kRecordHashAt, kRecordHashSize);
      pos += kRecordHashKeyLength;
      continue;
    }
    const TFieldDefinition* definition = FKeyFieldDefinitions[static_cast<std::size_t>(i)];
    if (!definition) RaiseIndexCorrupt();
    const std::int32_t size = GetFieldKeySize(*definition);
    // A definition that does not fit the key or the record is damaged.
    if (pos + 1 + size > limit ||
        static_cast<std::int32_t>(definition->Offset) + 1 + definition->DataSize > FRecordSize)
      RaiseIndexCorrupt();
    const std::uint8_t* stored = RecordBuffer + definition->Offset;
    KeyBuffer[pos] = stored[0] != 0 ? 1 : 0;
    // An integer, the commonest key field, is put as PutKeyFieldValue puts
    // it, without the call and its choice of type.
    if (definition->DataType == kDataTypeInteger) {
      IntegerToKeyBytes(GetLittleEndian<std::int32_t>(stored + 1), KeyBuffer + pos + 1);
    } else {
      try {
        PutKeyFieldValue(*definition, stored + 1, KeyBuffer + pos + 1, FLocaleID, FKeyCaseInsensitive);
      } catch (const std::invalid_argument&) {
        RaiseCursorError(ROVIDA_OUTOFRANGE, definition->FieldName);
      }
    }
    pos += 1 + size;
  }
  if (suffix > 0)
    IntegerToKeyBytes(GetLittleEndian<std::int32_t>(RecordBuffer + kRecordIDAt),
                      KeyBuffer + FKeySize - suffix);
}

int TDataCursor::CompareKeys(const void* Key1, const void* Key2, std::uint16_t Length) {
  if (FIndexPos == kTextIndexPos) {
    int result = CompareBytes(Key1, Key2, kTextKeyWordAt, false);
    if (result == 0)
      result = LocaleCompareStr(FLocaleID, KeyText(Key1, kTextKeyWordAt, kTextKeyWordLength),
                                KeyText(Key2, kTextKeyWordAt, kTextKeyWordLength), false,
                                kTextKeyWordLength);
    if (result == 0)
      result = CompareBytes(At(Key1, kTextKeyRecordIDAt), At(Key2, kTextKeyRecordIDAt),
                            kRecordIDSuffixSize, false);
    return result;
  }
  // Never past the keys themselves.
  const std::int32_t length = std::min<std::int32_t>(Length, FKeySize);
  if (FKeyBytewise) {
    if (Key1 == nullptr || Key2 == nullptr) return CompareBytes(Key1, Key2, length, false);
    return CompareKeyBytes(Key1, Key2, length);
  }
  std::int32_t compared = 0;
  for (std::int32_t i = 0; i < FKeyFieldCount && compared < length; ++i) {
    const std::uint16_t number = FKeyFields[static_cast<std::size_t>(i)];
    const TFieldDefinition* definition = FKeyFieldDefinitions[static_cast<std::size_t>(i)];
    std::int32_t size = 0;
    bool text = false;
    if (number == kFieldNumRecordID) {
      size = kRecordIDKeyLength - 1;
    } else if (number == kFieldNumRecordHash) {
      size = kRecordHashKeyLength - 1;
    } else {
      if (!definition) RaiseIndexCorrupt();
      size = GetFieldKeySize(*definition);
      text = FLocaleID != 0 && definition->DataType == kDataTypeString;
    }
    const std::int32_t span = std::min(size + 1, length - compared);
    const bool descending = FKeyDescendingFields[static_cast<std::size_t>(i)];
    int result = 0;
    if (text) {
      result = CompareBytes(At(Key1, compared), At(Key2, compared), 1, false);
      if (result == 0 && span > 1) {
        const std::int32_t chars = std::min(size, span - 1);
        result = LocaleCompareStr(FLocaleID, KeyText(Key1, compared + 1, chars),
                                  KeyText(Key2, compared + 1, chars), false, chars);
      }
      if (descending) result = -result;
    } else {
      result = CompareBytes(At(Key1, compared), At(Key2, compared), span, descending);
    }
    if (result != 0) return result;
    compared += span;
  }
  if (compared < length)
    return CompareBytes(At(Key1, compared), At(Key2, compared), length - compared, false);
  return 0;
}

bool TDataCursor::CompareCurrentRecordToKey(const void* KeyBuffer, std::uint16_t CompareLength) {
  if (!FCurrentRecord) return false;
  std::vector<std::uint8_t> key(std::max<std::size_t>(FKeySize, 1));
  GetKeyValues(FCurrentRecord->Buffer(), key.data());
  return CompareKeys(key.data(), KeyBuffer, CompareLength) == 0;
}

}  // namespace rovida
