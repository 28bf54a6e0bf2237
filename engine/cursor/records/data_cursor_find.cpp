// TDataCursor: finding a key of the active index, whole or by its first
// fields and characters, exactly or to the nearest key.
#include <algorithm>
#include <cstring>

#include "engine/core/base/error_codes.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/read_directions.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

std::uint16_t TDataCursor::PrepareSearchKey(std::uint8_t* Key, std::int32_t SearchFieldCount,
                                            std::uint16_t PartialLength) {
  std::int32_t count = std::clamp<std::int32_t>(SearchFieldCount, 0, FKeyFieldCount);
  const bool partial =
      (count > 0 && count < FKeyFieldCount) || !FKeyUnique || (count == 0 && PartialLength > 0);
  if (!partial || FKeyFieldCount == 0) return 0;
  if (!FKeyUnique && count == 0 && PartialLength == 0) count = FKeyFieldCount;
  std::int32_t length = KeyFieldsLength(count);
  if (PartialLength > 0 && count < FKeyFieldCount) {
    // Never more characters than the field holds.
    const std::int32_t field = KeyFieldsLength(count + 1) - length - 1;
    length += 1 + std::min<std::int32_t>(PartialLength, field);
  }
  length = std::min<std::int32_t>(length, FKeySize);
  // Keys of plain bytes (no text, nothing descending) are lowest as zeros
  // in every byte: filled so without the walk over the fields, which each
  // seek of a join would pay.
  if (FKeyBytewise)
    std::memset(Key + length, 0, static_cast<std::size_t>(FKeySize - length));
  else
    FillKeyLow(Key, length);
  return static_cast<std::uint16_t>(length);
}

bool TDataCursor::SearchPreparedKey(const std::uint8_t* Key, std::uint16_t CompareLength,
                                    bool Nearest) {
  // The key is found through cached index pages; a landing fetch that
  // misses may find another writer's commit, drop the caches and read the
  // slot as that commit left it, which may now hold another key's record
  // (a freed slot taken again). The search is then made again.
  return SearchedOnOneState([&] {
    bool result = false;
    if (CompareLength > 0) {
      FindIndexKey(Key, true, false);
      const std::uint8_t* current = RecordCount() > 0 ? CurrentKey() : nullptr;
      result = current != nullptr && SameKeyBytes(current, Key, CompareLength);
    } else {
      result = FindIndexKey(Key, Nearest, false);
    }
    RefreshCurrentRecord(kForward);
    VerifyCurrentRecord(kForward);
    if (FEOF) {
      SetToLastRecord();
      RefreshCurrentRecord(kBackward);
      VerifyCurrentRecord(kBackward);
    }
    return result;
  });
}

void TDataCursor::CopyCurrentRecord(std::uint8_t* RecordBuffer) const {
  if (RecordBuffer != nullptr && FCurrentRecord)
    std::memcpy(RecordBuffer, FCurrentRecord->Buffer(), FRecordSize);
}

bool TDataCursor::Find(bool KeyProvided, const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                       bool IsSoftSeek, std::uint16_t PartialLength,
                       std::uint8_t* NewRecordBuffer) {
  if (Buffer == nullptr || FIndexPos == kIndexPosPhysical) return false;
  TKeyBuffer key;  // the key's own bytes are written before any is read
  if (IsRemote()) {
    if (KeyProvided)
      std::memcpy(key.data(), Buffer, FKeySize);
    else
      GetKeyValues(Buffer, key.data());
    const bool found = RemoteCursor().Find(FRemoteID, key.data(), FKeySize, SearchFieldCount, IsSoftSeek,
                                           PartialLength, NewRecordBuffer);
    TakeRemoteState();
    return found;
  }
  TCursorReadBracket bracket(*this);
  if (KeyProvided)
    std::memcpy(key.data(), Buffer, FKeySize);
  else
    GetKeyValues(Buffer, key.data());
  const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, PartialLength);
  bool result = SearchPreparedKey(key.data(), length, IsSoftSeek);
  if (result && !IsSoftSeek)
    result = CompareCurrentRecordToKey(key.data(), length > 0 ? length : FKeySize);
  CopyCurrentRecord(NewRecordBuffer);
  bracket.Close();
  return result;
}

bool TDataCursor::ExactFind(const std::uint8_t* Buffer, std::uint8_t* NewRecordBuffer) {
  if (Buffer == nullptr || FIndexPos == kIndexPosPhysical) return false;
  TKeyBuffer key;  // GetKeyValues fills what is searched
  GetKeyValues(Buffer, key.data());
  // Made again when a fetch met another writer's commit, as a search is.
  const bool found = SearchedOnOneState([&] {
    const bool landed = FindExactKey(key.data());
    if (landed) RefreshCurrentRecord(0);
    return landed;
  });
  if (found) CopyCurrentRecord(NewRecordBuffer);
  return found;
}

bool TDataCursor::CompareFind(const std::uint8_t* Buffer, std::int32_t SearchFieldCount) {
  if (Buffer == nullptr || FIndexPos == kIndexPosPhysical) return false;
  TCursorReadBracket bracket(*this);
  TKeyBuffer key;  // GetKeyValues fills what is searched
  GetKeyValues(Buffer, key.data());
  const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, 0);
  // Made again when a fetch met another writer's commit, as a search is.
  const bool result = SearchedOnOneState([&] {
    bool found = false;
    if (length > 0) {
      FindIndexKey(key.data(), true, false);
      const std::uint8_t* current = RecordCount() > 0 ? CurrentKey() : nullptr;
      found = current != nullptr && CompareKeys(current, key.data(), length) <= 0;
    } else {
      found = FindIndexKey(key.data(), true, false);
    }
    if (FEOF) SetToLastRecord();
    RefreshCurrentRecord(0);
    return found;
  });
  bracket.Close();
  return result;
}

}  // namespace rovida
