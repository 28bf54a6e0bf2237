// The cursor of a remote session: its table is open on the server, and
// every read, write and move is a call there. The cursor keeps the table's
// field definitions and mirrors the position each call leaves (record
// numbers, count, bookmark, ends), so that its own accessors answer as
// for a local table.
#include <algorithm>
#include <cstring>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

TRemoteCursorCalls& TDataCursor::RemoteCursor() const {
  TRemoteCursorCalls* calls = DataSession().RemoteCalls()->CursorCalls();
  if (calls == nullptr) RaiseCursorError(ROVIDA_REMOTEINVREQUEST);
  return *calls;
}

void TDataCursor::OpenRemoteCursor(bool NoRemoteCall) {
  TRemoteCursorCalls& calls = RemoteCursor();
  TRemoteTableDescription table;
  // Without a call the server already holds the cursor (a statement's
  // result): the handle was set, and the description is the one it sent.
  if (NoRemoteCall && FRemoteID != 0)
    table = calls.Description(FRemoteID);
  else
    FRemoteID = calls.OpenCursor(FDataDirectory.RemoteID(), FTableName, FExclusive, FReadOnly, table);
  FIsOpen = true;
  try {
    if (table.ReadOnly) FReadOnly = true;
    FMarkedReadOnly = table.MarkedReadOnly;
    if (FMarkedReadOnly) FReadOnly = true;
    FLocaleID = table.Header.LocaleID;
    FCharMap = GetDataEngine().GetLocaleCharMap(FLocaleID);
    FFieldCount = static_cast<std::uint16_t>(std::min<std::size_t>(table.Fields.size(), kMaxCursorFields));
    FRecordSize = table.Header.RecordLength;
    CopyFieldDefinitions();
    FRangeInEffect = false;
    FFiltersInEffect = false;
    FIndexPos = kIndexPosNotChosen;
    SelectIndex(table.IndexPos);
    TakeRemoteState();
  } catch (...) {
    CloseCursor(true);
    throw;
  }
}

void TDataCursor::CloseRemoteCursor() noexcept {
  if (FRemoteID == 0) return;
  const std::int32_t handle = FRemoteID;
  FRemoteID = 0;
  try {
    RemoteCursor().FreeCursor(handle);
  } catch (...) {
    // A lost connection frees the cursor on the server anyway.
  }
}

void TDataCursor::TakeRemoteState() {
  const TRemotePosition position = RemoteCursor().Position(FRemoteID);
  FSequenceNumber = position.RecordNumber;
  FCurRecordNumber = position.PhysicalRecordNumber;
  FRecordCount = position.RecordCount;
  FBOF = position.AtBOF;
  FEOF = position.AtEOF;
  std::uint8_t* bookmark = FBookmarkBuffer.Write();
  std::fill_n(bookmark, FBookmarkBuffer.size(), 0);
  std::copy_n(position.Bookmark.begin(), std::min(position.Bookmark.size(), FBookmarkBuffer.size()), bookmark);
}

}  // namespace rovida
