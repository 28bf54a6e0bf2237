// TDataCursor: key ranges of the active index. Both ends are inclusive;
// an end on fewer key fields (or of a non-unique index) covers every key
// with that prefix, a missing end leaves that side open.
#include <algorithm>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

void TDataCursor::BuildRangeKey(bool KeyProvided, const std::uint8_t* Buffer,
                                std::int32_t FieldCount, bool High, TKeyBuffer& Key) {
  Key.fill(0);
  if (Buffer == nullptr) {
    FillKey(Key.data(), 0, High);
    return;
  }
  if (KeyProvided)
    std::memcpy(Key.data(), Buffer, FKeySize);
  else
    GetKeyValues(Buffer, Key.data());
  std::int32_t count = std::clamp<std::int32_t>(FieldCount, 0, FKeyFieldCount);
  if ((count > 0 && count < FKeyFieldCount) || !FKeyUnique) {
    if (count == 0) count = FKeyFieldCount;
    FillKey(Key.data(), KeyFieldsLength(count), High);
  }
}

void TDataCursor::SetRange(bool KeysProvided, const std::uint8_t* BeginBuffer,
                           std::int32_t BeginFieldCount, const std::uint8_t* EndBuffer,
                           std::int32_t EndFieldCount) {
  // Physical order has no keys to limit.
  if (FIndexPos == kIndexPosPhysical) RaiseIndexError(ROVIDA_INVALIDINDEXNAME, FIndexName);
  TKeyBuffer begin{};
  TKeyBuffer end{};
  if (IsRemote()) {
    // The keys go filled as here, so that an absent end is open there too
    // (the server's filling of a partial key leaves a filled one as it is).
    BuildRangeKey(KeysProvided, BeginBuffer, BeginFieldCount, false, begin);
    BuildRangeKey(KeysProvided, EndBuffer, EndFieldCount, true, end);
    RemoteCursor().SetRange(FRemoteID, begin.data(), BeginFieldCount, end.data(), EndFieldCount, FKeySize);
    FRangeInEffect = true;
    TakeRemoteState();
    return;
  }
  TCursorReadBracket bracket(*this);
  BuildRangeKey(KeysProvided, BeginBuffer, BeginFieldCount, false, begin);
  BuildRangeKey(KeysProvided, EndBuffer, EndFieldCount, true, end);
  FBeginBuffer = begin;
  FEndBuffer = end;
  FRangeEndsZero = false;
  FRangeInEffect = true;
  // The caller's range replaces a filter's; the filters keep bitmaps again.
  FKeyRangeFilter = false;
  RefreshRangeAndFilters();
  RepositionCurrentRecord();
  bracket.Close();
}

void TDataCursor::ResetRange() {
  if (IsRemote()) {
    if (FIsOpen && FRemoteID != 0) {
      RemoteCursor().ResetRange(FRemoteID);
      TakeRemoteState();
    }
    FRangeInEffect = false;
    return;
  }
  TCursorReadBracket bracket(*this);
  ClearRange();
  RefreshRangeAndFilters();
  RepositionCurrentRecord();
  bracket.Close();
}

}  // namespace rovida
