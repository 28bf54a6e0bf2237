// The cursor calls of a remote engine session: each engine cursor of the
// session stands for one remote cursor kept here by its server handle.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_session_calls.h"
#include "engine/client/remotedata/remote_table_maintenance.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/hidden_fields.h"

namespace rovida {

namespace {

// A record image of the cursor's size from Record, and back.
std::vector<std::uint8_t> ImageOf(const TRemoteCursor& Cursor, const std::uint8_t* Record) {
  // Reads RecordSize() bytes, so Record must point to at least that many.
  return std::vector<std::uint8_t>(Record, Record + Cursor.RecordSize());
}

// The image's own size decides how much is written: an empty image leaves Record untouched, and a
// full one needs RecordSize() bytes of room.
void CopyBack(const std::vector<std::uint8_t>& Image, std::uint8_t* Record) {
  std::copy(Image.begin(), Image.end(), Record);
}

}  // namespace

// Nearly every call below begins here, so an unknown handle fails before any request is made.
// RaiseError has to leave by exception, as the next line dereferences the entry found.
TRemoteCursor& TRemoteSessionCalls::Cursor(std::int32_t Handle) const {
  const auto found = FCursors.find(Handle);
  if (found == FCursors.end()) GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
  return *found->second.Cursor;
}

// Builds a filter channel and a cursor on it, opens the table, and only then files both under the
// server's handle. A failed open therefore leaves no entry in FCursors.
std::int32_t TRemoteSessionCalls::OpenCursor(std::int32_t DatabaseHandle, const std::string& Table, bool Exclusive,
                                             bool ReadOnly, TRemoteTableDescription& Description) {
  // Created before the cursor so that, if Open throws, the cursor is destroyed first, while its
  // channel still exists.
  auto channel = std::make_unique<TCallbackFilterChannel>(FChannel);
  auto cursor = std::make_unique<TRemoteCursor>(Database(DatabaseHandle), *channel);
  cursor->Open(Table, Exclusive, ReadOnly);
  // Taken before the move, which leaves the local pointer empty.
  const std::int32_t handle = cursor->Handle();
  // The caller receives a copy of the kept description. Later index changes do not reach that
  // copy; Description() gives the current one.
  Description = AddCursor(std::move(cursor), std::move(channel));
  return handle;
}

TRemoteTableDescription& TRemoteSessionCalls::AddCursor(std::unique_ptr<TRemoteCursor> Cursor,
                                                       std::unique_ptr<TCallbackFilterChannel> Channel) {
  // Indexing the map creates the entry for a new handle.
  TOpenCursor& entry = FCursors[Cursor->Handle()];
  // Assigns only the table definition part of the description, which is why the index position and
  // hidden fields are filled in separately.
  static_cast<TRemoteTableDefinition&>(entry.Description) = Cursor->Info();
  entry.Description.IndexPos = Cursor->IndexPos();
  // The server's description lists the stored fields only.
  entry.Description.HiddenFields = {HiddenFieldDefinition(-1), HiddenFieldDefinition(-2)};
  entry.Channel = std::move(Channel);
  // Moved in last, because the handle, table information and index position above are all read
  // through this pointer.
  entry.Cursor = std::move(Cursor);
  return entry.Description;
}

// Reopens the cursor so that its table information is fresh, then overwrites the definition and
// index position in place. The hidden fields set by AddCursor lie outside the assigned part and
// survive.
void TRemoteSessionCalls::Redescribe(std::int32_t Handle) {
  TRemoteCursor& cursor = Cursor(Handle);
  cursor.Reopen();
  // Cannot create an entry by accident: the lookup above has already raised an error for an
  // unknown handle.
  TRemoteTableDescription& description = FCursors[Handle].Description;
  static_cast<TRemoteTableDefinition&>(description) = cursor.Info();
  description.IndexPos = cursor.IndexPos();
}

void TRemoteSessionCalls::FreeCursor(std::int32_t Handle) {
  // Serves only to raise the error for an unknown handle, which erase would pass over.
  Cursor(Handle);
  FCursors.erase(Handle);
}

TRemoteTableDescription& TRemoteSessionCalls::Description(std::int32_t Handle) {
  // Must come before the indexing below, which would otherwise add an entry with a null cursor for
  // an unknown handle and return its blank description.
  Cursor(Handle);
  return FCursors[Handle].Description;
}

// Copies the values out of the cursor's state, so the result stays as it is when the cursor moves
// on.
TRemotePosition TRemoteSessionCalls::Position(std::int32_t Handle) {
  const TRemoteCursorState& state = Cursor(Handle).State();
  TRemotePosition position;
  position.RecordNumber = state.RecordNumber;
  position.PhysicalRecordNumber = state.PhysicalRecordNumber;
  position.RecordCount = state.RecordCount;
  position.TotalRecordCount = state.TotalRecordCount;
  position.LastAutoIncID = state.LastAutoIncID;
  position.Bookmark = state.Bookmark;
  position.AtBOF = state.AtBOF;
  position.AtEOF = state.AtEOF;
  return position;
}

void TRemoteSessionCalls::SetToBegin(std::int32_t Handle) { Cursor(Handle).SetToBegin(); }

void TRemoteSessionCalls::SetToEnd(std::int32_t Handle) { Cursor(Handle).SetToEnd(); }

void TRemoteSessionCalls::SetIndexName(std::int32_t Handle, const std::string& IndexName) {
  Cursor(Handle).SetIndexName(IndexName);
}

bool TRemoteSessionCalls::SetToBookmark(std::int32_t Handle, const std::vector<std::uint8_t>& Bookmark) {
  return Cursor(Handle).SetToBookmark(Bookmark);
}

std::uint16_t TRemoteSessionCalls::GetNextRecord(std::int32_t Handle, std::uint8_t* Record) {
  TRemoteCursor& cursor = Cursor(Handle);
  // Starts empty, unlike in GetCurrentRecord, because a move does not depend on what the caller's
  // record holds.
  std::vector<std::uint8_t> image;
  const std::uint16_t status = cursor.GetNextRecord(image);
  // Runs whatever the status is. If the cursor left the image empty, Record keeps its old content,
  // so the status alone tells whether a record was read.
  CopyBack(image, Record);
  return status;
}

std::uint16_t TRemoteSessionCalls::GetPriorRecord(std::int32_t Handle, std::uint8_t* Record) {
  TRemoteCursor& cursor = Cursor(Handle);
  std::vector<std::uint8_t> image;
  const std::uint16_t status = cursor.GetPriorRecord(image);
  CopyBack(image, Record);
  return status;
}

std::uint16_t TRemoteSessionCalls::GetCurrentRecord(std::int32_t Handle, std::uint8_t* Record, bool Lock) {
  TRemoteCursor& cursor = Cursor(Handle);
  // Filled from Record first, so the cursor starts from the caller's present image instead of an
  // empty one.
  std::vector<std::uint8_t> image = ImageOf(cursor, Record);
  const std::uint16_t status = cursor.GetCurrentRecord(image, Lock);
  CopyBack(image, Record);
  return status;
}

void TRemoteSessionCalls::AppendRecord(std::int32_t Handle, std::uint8_t* Record, bool RefreshFilters,
                                       const TRemoteBlobValues& Blobs) {
  TRemoteCursor& cursor = Cursor(Handle);
  std::vector<std::uint8_t> image = ImageOf(cursor, Record);
  // Works on the copy: if the append throws, the caller's Record is unchanged, and otherwise the
  // changes made to the image are written back below.
  cursor.AppendRecord(image, Blobs, RefreshFilters);
  CopyBack(image, Record);
}

void TRemoteSessionCalls::ModifyRecord(std::int32_t Handle, std::uint8_t* Record, bool Unlock, bool RefreshFilters,
                                       const TRemoteBlobValues& Blobs) {
  TRemoteCursor& cursor = Cursor(Handle);
  std::vector<std::uint8_t> image = ImageOf(cursor, Record);
  // As with an append, Record is overwritten only after the call succeeds.
  cursor.ModifyRecord(image, Blobs, Unlock, RefreshFilters);
  CopyBack(image, Record);
}

void TRemoteSessionCalls::DeleteRecord(std::int32_t Handle, const std::uint8_t* Record, bool RefreshFilters) {
  TRemoteCursor& cursor = Cursor(Handle);
  // A temporary copy is passed and nothing comes back, which lets Record stay const.
  cursor.DeleteRecord(ImageOf(cursor, Record), RefreshFilters);
}

void TRemoteSessionCalls::UnlockRecord(std::int32_t Handle, std::int32_t RecordNumber) {
  Cursor(Handle).UnlockRecord(RecordNumber);
}

std::vector<std::uint8_t> TRemoteSessionCalls::OpenBlob(std::int32_t Handle, std::uint16_t FieldNum,
                                                        std::uint8_t* Record, std::uint8_t OpenMode,
                                                        bool UsePhysicalFields, bool EngineAllocated) {
  TRemoteCursor& cursor = Cursor(Handle);
  std::vector<std::uint8_t> image = ImageOf(cursor, Record);
  // The string serves as a byte container, and the image is passed along because opening may alter
  // the record's BLOB field.
  const std::string value = cursor.OpenBlob(FieldNum, image, OpenMode, UsePhysicalFields, EngineAllocated);
  CopyBack(image, Record);
  // Copied by range, so zero bytes inside the value are kept.
  return std::vector<std::uint8_t>(value.begin(), value.end());
}

void TRemoteSessionCalls::FreeBlob(std::int32_t Handle, std::uint16_t FieldNum, const std::uint8_t* Record,
                                   bool UsePhysicalFields, bool EngineAllocated) {
  TRemoteCursor& cursor = Cursor(Handle);
  cursor.FreeBlob(FieldNum, ImageOf(cursor, Record), UsePhysicalFields, EngineAllocated);
}

void TRemoteSessionCalls::FreeAllBlobs(std::int32_t Handle, bool Force) { Cursor(Handle).FreeAllBlobs(Force); }

// The cursor's numeric answer becomes an exception: 0 returns normally, and any other value raises
// ROVIDA_RECLOCKFAILED.
void TRemoteSessionCalls::LockRecord(std::int32_t Handle) {
  // Nothing to lock is the engine's failed record lock.
  if (Cursor(Handle).LockRecord() != 0) GetDataEngine().RaiseError(ROVIDA_RECLOCKFAILED);
}

bool TRemoteSessionCalls::RecordIsLocked(std::int32_t Handle, std::int32_t RecordNumber) {
  return Cursor(Handle).RecordIsLocked(RecordNumber);
}

void TRemoteSessionCalls::LockTable(std::int32_t Handle) { Cursor(Handle).LockTable(); }

void TRemoteSessionCalls::UnlockTable(std::int32_t Handle) { Cursor(Handle).UnlockTable(); }

bool TRemoteSessionCalls::TableIsLocked(std::int32_t Handle) { return Cursor(Handle).TableIsLocked(); }

bool TRemoteSessionCalls::LockSemaphore(std::int32_t Handle, std::int32_t Semaphore) {
  return Cursor(Handle).LockSemaphore(Semaphore);
}

bool TRemoteSessionCalls::UnlockSemaphore(std::int32_t Handle, std::int32_t Semaphore) {
  return Cursor(Handle).UnlockSemaphore(Semaphore);
}

void TRemoteSessionCalls::SetToRecordNumber(std::int32_t Handle, std::int32_t RecordNumber) {
  Cursor(Handle).SetToRecordNumber(RecordNumber);
}

std::int64_t TRemoteSessionCalls::TableSize(std::int32_t Handle) { return Cursor(Handle).TableSize(); }

void TRemoteSessionCalls::FlushBuffers(std::int32_t Handle, bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader,
                                       bool ForceIndexHeader, bool ForceBlobHeader) {
  Cursor(Handle).FlushBuffers(ForceFlush, AdjustBuffers, ForceDataHeader, ForceIndexHeader, ForceBlobHeader);
}

void TRemoteSessionCalls::FlushOSBuffers(std::int32_t Handle) { Cursor(Handle).FlushOSBuffers(); }

void TRemoteSessionCalls::TextIndexParams(std::int32_t Handle, std::vector<std::string>& StopWords,
                                          std::string& SpaceChars, std::string& IncludeChars) {
  // The parameters land in a local first, so if the request throws, the caller's three outputs are
  // untouched; afterwards they are moved out without copying.
  TRemoteTextIndexParams params = RemoteTextIndexParams(Cursor(Handle));
  StopWords = std::move(params.StopWords);
  SpaceChars = std::move(params.SpaceChars);
  IncludeChars = std::move(params.IncludeChars);
}

// This cursor is never entered in FCursors and uses the session's channel directly, without a
// callback filter channel. As a local object it is destroyed on return and also when the request
// throws.
TDataHeader TRemoteSessionCalls::DataHeader(std::int32_t DatabaseHandle, const std::string& Table) {
  // A cursor of its own, freed again: the header needs no open table.
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  return cursor.DataHeader(Table);
}

}  // namespace rovida
