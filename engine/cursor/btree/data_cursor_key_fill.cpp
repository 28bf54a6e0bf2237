// TDataCursor: the lowest and highest keys of the active index that agree
// with a key on its first bytes, for prefix searches and range ends.
#include <algorithm>

#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/key_field_value.h"

namespace rovida {

namespace {

// Text-index keys: flag and field number, the word area, the RecordID.
constexpr std::int32_t kTextKeyWordAt = 3;
constexpr std::int32_t kTextKeyRecordIDAt = 64;

}  // namespace

// Key bytes taken by the first FieldCount fields, with the count held between 0 and
// FKeyFieldCount. An ordinary field adds one flag byte to its key size, so sizes 4 and 10 give 5 +
// 11 = 16; the sum never exceeds FKeySize.
std::int32_t TDataCursor::KeyFieldsLength(std::int32_t FieldCount) const {
  std::int32_t length = 0;
  const std::int32_t count = std::clamp<std::int32_t>(FieldCount, 0, FKeyFieldCount);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint16_t number = FKeyFields[static_cast<std::size_t>(i)];
    if (number == kFieldNumRecordID) {
      length += kRecordIDKeyLength;
    } else if (number == kFieldNumRecordHash) {
      length += kRecordHashKeyLength;
    } else {
      const TFieldDefinition* definition = FKeyFieldDefinitions[static_cast<std::size_t>(i)];
      if (definition == nullptr) RaiseIndexCorrupt();
      length += GetFieldKeySize(*definition) + 1;
    }
  }
  return std::min<std::int32_t>(length, FKeySize);
}

void TDataCursor::FillKeyLow(std::uint8_t* KeyBuffer, std::int32_t Position) {
  FillKey(KeyBuffer, Position, false);
}

void TDataCursor::FillKeyHigh(std::uint8_t* KeyBuffer, std::int32_t Position) {
  FillKey(KeyBuffer, Position, true);
}

// Keeps the key's bytes before Position and overwrites the rest up to FKeySize in place, so the
// buffer must hold FKeySize bytes. The text index is the exception: its first three bytes are
// never written and its RecordID area always is.
void TDataCursor::FillKey(std::uint8_t* KeyBuffer, std::int32_t Position, bool High) {
  const std::uint8_t lowest_char = FCharMap != nullptr ? (*FCharMap)[0] : 0;
  const std::uint8_t highest_char = FCharMap != nullptr ? (*FCharMap)[255] : 255;
  const std::uint8_t trailing = High ? 255 : 0;
  // A negative Position would put the text branch's start ahead of the word area, even ahead of
  // the buffer.
  Position = std::max<std::int32_t>(Position, 0);

  if (FIndexPos == kTextIndexPos) {
    if (Position + 2 <= kTextKeyRecordIDAt) {
      // Positions 0 and 1 both start at byte 3. Position 5 starts at 7, keeping four word bytes;
      // 62 starts at 64 and fills nothing, and the test above stops larger ones from reversing the
      // range.
      const std::int32_t from = Position == 0 ? kTextKeyWordAt : kTextKeyWordAt + Position - 1;
      std::fill(KeyBuffer + from, KeyBuffer + kTextKeyRecordIDAt, High ? highest_char : lowest_char);
    }
    if (FKeySize > kTextKeyRecordIDAt)
      std::fill(KeyBuffer + kTextKeyRecordIDAt, KeyBuffer + FKeySize, trailing);
    return;
  }

  std::int32_t start = 0;
  for (std::int32_t i = 0; i < FKeyFieldCount && start < FKeySize; ++i) {
    const std::uint16_t number = FKeyFields[static_cast<std::size_t>(i)];
    const TFieldDefinition* definition = FKeyFieldDefinitions[static_cast<std::size_t>(i)];
    std::int32_t size = 0;
    bool text = false;
    if (number == kFieldNumRecordID) {
      size = kRecordIDKeyLength - 1;
    } else if (number == kFieldNumRecordHash) {
      size = kRecordHashKeyLength - 1;
    } else {
      if (definition == nullptr) RaiseIndexCorrupt();
      size = GetFieldKeySize(*definition);
      text = definition->DataType == kDataTypeString;
    }
    const std::int32_t end = std::min<std::int32_t>(start + 1 + size, FKeySize);
    // Descending fields run the other way: their lowest bytes are the high ones.
    const bool up = High != FKeyDescendingFields[static_cast<std::size_t>(i)];
    // Fields that end before Position are passed over, and one that Position falls inside is
    // filled from there on, its flag left as it was.
    for (std::int32_t b = std::max(Position, start); b < end; ++b) {
      if (b == start || !text)
        KeyBuffer[b] = up ? 255 : 0;  // the has-value flag, or a byte form
      else
        KeyBuffer[b] = up ? highest_char : lowest_char;
    }
    start = end;
  }
  // Bytes past the last field belong to no field, so High alone decides them, whatever the fields'
  // directions.
  for (std::int32_t b = std::max(Position, start); b < FKeySize; ++b) KeyBuffer[b] = trailing;
}

}  // namespace rovida
