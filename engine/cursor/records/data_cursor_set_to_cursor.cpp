// TDataCursor: taking the position of another cursor on the same table.
#include <cstring>
#include <vector>

#include "engine/core/storage/record_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

void TDataCursor::SetToDataCursor(TDataCursor& SourceDataCursor) {
  if (IsRemote()) {
    // A source on the same session's server: the server's cursor takes the
    // source's record itself, by key or, in physical order, by number.
    if (SourceDataCursor.IsRemote() && SourceDataCursor.IsOpen() &&
        &SourceDataCursor.DataSession() == &DataSession()) {
      RemoteCursor().SetToCursor(FRemoteID, SourceDataCursor.RemoteID());
      TakeRemoteState();
      return;
    }
    // Another session's cursor: its record, as its server has it now, is
    // searched on this cursor's index; physical order has no key to search.
    bool found = false;
    if (SourceDataCursor.IsOpen() && !IsPhysicalNavigation()) {
      std::vector<std::uint8_t> record(SourceDataCursor.RecordSize());
      if (SourceDataCursor.GetCurrentRecord(record.data(), false) == 0)
        found = Find(false, record.data(), FKeyFieldCount, false, 0, nullptr);
    }
    if (!found) {
      ErrorContext context;
      context.database = ProperDataDirectoryName();
      context.table = ProperTableName();
      RaiseError(ROVIDA_RECNOTFOUND, context);
    }
    return;
  }
  TCursorReadBracket bracket(*this);
  bool found = false;
  if (SourceDataCursor.CurrentRecordBuffer() == nullptr) {
    // A closed source has no record to go to.
  } else if (IsPhysicalNavigation()) {
    // Physical order has no key: the record number is the position.
    const std::int32_t number = SourceDataCursor.PhysicalRecordNumber();
    if (number > 0 && number <= PhysicalRecordsUsed()) {
      SetToPhysicalRecordNumber(number);
      RefreshCurrentRecord(0);
      VerifyCurrentRecord(0);
      found = !(FBOF || FEOF) && PhysicalRecordNumber() == number &&
              GetRecordStatus(CurrentRecordBuffer()) != kRecordFree;
    }
  } else {
    // On an index that is not unique the key ends in the RecordID, so the
    // search finds the source's very record.
    TKeyBuffer key{};
    GetKeyValues(SourceDataCursor.CurrentRecordBuffer(), key.data());
    // Made again when a fetch met another writer's commit, as a search is.
    found = SearchedOnOneState([&] {
      const bool searched = FindIndexKey(key.data(), false, false);
      RefreshCurrentRecord(0);
      VerifyCurrentRecord(0);
      return searched && CompareCurrentRecordToKey(key.data(), FKeySize);
    });
  }
  if (!found) {
    ErrorContext context;
    context.database = ProperDataDirectoryName();
    context.table = ProperTableName();
    RaiseError(ROVIDA_RECNOTFOUND, context);
  }
  bracket.Close();
}

}  // namespace rovida
