// TROVIDADataSet: cached updates. While caching, the dataset works on the
// cursor's private copy of the records; applying writes the changes to the
// table in one pass, and a change that fails goes to OnCachedUpdateError.
#include "engine/client/components/rovida_dataset.h"
#include "engine/client/components/rovida_record.h"

namespace rovida {

using platform::TDataSetState;

namespace {

// The engine hands back only the integer from ClientID(), so the dataset is looked up again here.
// With no dataset or no handler it returns false and leaves Response untouched; otherwise
// HandleCacheError fills Response.
bool CacheErrorCallback(std::int32_t ClientData, std::int32_t /*RecordNumber*/, std::uint16_t /*RecordSize*/,
                        std::uint8_t* RecordBuffer, std::uint8_t* OldRecordBuffer, const std::exception& E,
                        std::uint8_t OperationType, bool /*Retrying*/, std::uint8_t& Response) {
  TROVIDADataSet* data_set = DataSetOfClient(ClientData);
  if (data_set == nullptr || !data_set->OnCachedUpdateError) return false;
  return data_set->HandleCacheError(RecordBuffer, OldRecordBuffer, E, OperationType, Response);
}

}  // namespace

void TROVIDADataSet::BeginCachedUpdates() {
  CheckActive();
  if (FCachingUpdates) return;
  // The table's cursor is parked in FCachedHandle for as long as caching lasts. If the cache
  // cursor can't be had, the swap is undone, so a failed call leaves the dataset as it was.
  FCachedHandle = FHandle;
  try {
    FHandle = &FCachedHandle->GetCachedUpdatesCursor();
  } catch (...) {
    FHandle = FCachedHandle;
    FCachedHandle = nullptr;
    throw;
  }
  FCachingUpdates = true;
  // Must follow the swap: the saved filter handles belong to the table's cursor, and emptied slots
  // stop InstallFilter from dropping them through the cache cursor.
  SuspendFilters();
  RereadPosition();
  Resync(false, false);
}

// Caching ends whether the apply succeeds or throws, because both paths run CancelCachedUpdates; a
// caller who wants to go on caching must call BeginCachedUpdates again. The callback is set on the
// table's cursor and removed before that cursor becomes FHandle again.
void TROVIDADataSet::ApplyCachedUpdates() {
  if (!FCachingUpdates) return;
  CheckBrowseMode();
  TDataCursor* cache = FHandle;
  TDataCursor* table = FCachedHandle;
  if (OnCachedUpdateError) table->SetCacheErrorCallback(ClientID(), &CacheErrorCallback);
  try {
    cache->ApplyCachedUpdatesToCursor(*table, false);
  } catch (...) {
    table->SetCacheErrorCallback(0, nullptr);
    CancelCachedUpdates();
    throw;
  }
  table->SetCacheErrorCallback(0, nullptr);
  CancelCachedUpdates();
}

void TROVIDADataSet::CancelCachedUpdates() {
  if (!FCachingUpdates) return;
  if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert || State() == TDataSetState::dsSetKey)
    Cancel();
  // Runs while FHandle is still the cache cursor, so the filters and range set during caching are
  // taken off that cursor and not off the table's.
  ClearFilters();
  FHandle = FCachedHandle;
  FCachedHandle = nullptr;
  FCachingUpdates = false;
  RestoreFilters();
  FHandle->Refresh();
  RereadPosition();
  Resync(false, false);
}

void TROVIDADataSet::EndCaching() {
  // Closing: the changes are dropped and the filter settings come back.
  FHandle = FCachedHandle;
  FCachedHandle = nullptr;
  FCachingUpdates = false;
  PutBackSavedFilters();
}

bool TROVIDADataSet::HandleCacheError(std::uint8_t* RecordBuffer, std::uint8_t* OldRecordBuffer,
                                      const std::exception& E, std::uint8_t OperationType, std::uint8_t& Response) {
  TDataCursor& cursor = FCachedHandle != nullptr ? *FCachedHandle : *FHandle;
  // The record object stays with the cursor and is reused for later errors, so an edit left open
  // by the previous call is ended before Attach points it at new buffers.
  auto* record = dynamic_cast<TROVIDARecord*>(cursor.CacheCallbackRecordObject());
  if (record == nullptr) {
    auto made = std::make_unique<TROVIDARecord>();
    record = made.get();
    cursor.SetCacheCallbackRecordObject(std::move(made));
  }
  if (record->IsEditing()) record->EndEdit();
  record->Attach(cursor, TDataCursor::GetRecordNo(RecordBuffer), RecordBuffer, OldRecordBuffer, false);
  record->BeginEdit();
  const TUpdateType type = OperationType == 0   ? TUpdateType::utInsert
                           : OperationType == 2 ? TUpdateType::utDelete
                                                : TUpdateType::utUpdate;
  // A handler that leaves the action alone gets uaFail, hence Response 0. For example,
  // OperationType 2 reaches the handler as utDelete, and if it sets uaRetry the engine receives 2.
  platform::TUpdateAction action = platform::TUpdateAction::uaFail;
  OnCachedUpdateError(*this, *record, E, type, action);
  switch (action) {
    case platform::TUpdateAction::uaFail: Response = 0; break;
    case platform::TUpdateAction::uaAbort: Response = 1; break;
    case platform::TUpdateAction::uaRetry: Response = 2; break;
    default: Response = 3; break;
  }
  return true;
}

}  // namespace rovida
