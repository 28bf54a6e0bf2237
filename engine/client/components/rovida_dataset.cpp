// TROVIDADataSet: opening and closing over the engine cursor, record
// buffers, navigation, editing, bookmarks, field data and index
// information.
#include "engine/client/components/rovida_dataset.h"

#include <algorithm>
#include <cstring>

#include "engine/client/components/rovida_blob_stream.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_update_object.h"
#include "engine/client/params/client_registry.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/core/crypto/md5.h"
#include "engine/cursor/records/blob_buffer.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::DatabaseError;
using platform::DatabaseErrorFmt;
using platform::TBookmarkFlag;
using platform::TDataSetState;
using platform::TGetMode;
using platform::TGetResult;
using platform::TRecordBuffer;

// --- the callbacks' client numbers ---------------------------------------------------------------

namespace {

// Gives each dataset a number to hand to the engine's callbacks in place of a pointer, so a late
// call finds null instead of a destroyed object.
TClientRegistry<TROVIDADataSet>& Clients() {
  static TClientRegistry<TROVIDADataSet> registry;
  return registry;
}

}  // namespace

TROVIDADataSet* DataSetOfClient(std::int32_t ClientData) { return Clients().Find(ClientData); }

// --- TROVIDABaseDataSet ------------------------------------------------------------------------------

void TROVIDABaseDataSet::AddEngineFieldDef(const TDecodedField& Field) {
  // A field type with no counterpart on the dataset's side gets no definition, so the dataset does
  // not show it.
  if (Field.DataType == platform::TFieldType::ftUnknown) return;
  platform::TCollectionUpdate update(FieldDefs());
  platform::TFieldDef& def = FieldDefs().AddFieldDef();
  def.SetName(Field.Name);
  def.SetDataType(Field.DataType);
  def.SetSize(Field.Size);
  // An auto-increment field is not marked required even if the engine's definition says so, which
  // lets a record be posted with it left blank.
  def.SetRequired(Field.DataType == platform::TFieldType::ftAutoInc ? false : Field.Required);
  def.SetFieldNo(Field.FieldNo);
}

void TROVIDABaseDataSet::AddEngineFieldDefs(bool PhysicalFields) {
  const int count = PhysicalFields ? FHandle->PhysicalFieldCount() : FHandle->FieldCount();
  // Engine positions start at 1. Hidden fields are passed over, so three fields with the second
  // hidden give two definitions; a definition's index is therefore not its field number.
  for (int i = 1; i <= count; ++i) {
    const TFieldDefinition* definition = PhysicalFields ? FHandle->GetPhysicalFieldDefinitionByPos(i)
                                                        : FHandle->GetFieldDefinitionByPos(i);
    if (definition == nullptr || definition->Hidden) continue;
    AddEngineFieldDef(DecodeEngineField(*definition));
  }
}

// --- construction -------------------------------------------------------------------------------------

TROVIDADataSet::TROVIDADataSet(platform::TComponent* AOwner) : TROVIDABaseDataSet(AOwner) {
  FClientID = Clients().Add(this);
}

TROVIDADataSet::~TROVIDADataSet() {
  // Detaches the update object while this dataset is still whole; afterwards the client number is
  // withdrawn.
  SetUpdateObject(nullptr);
  Clients().Remove(FClientID);
}

// --- opening and closing -----------------------------------------------------------------------------------

void TROVIDADataSet::OpenCursor(bool InfoQuery) {
  // The handle is set before the inherited open because the opening steps, such as InternalOpen
  // and InternalInitFieldDefs, read it without a null test.
  FHandle = OpenEngineCursor();
  if (FHandle == nullptr) DatabaseError(std::string(component_text::kNoTableHandle));
  TROVIDABaseDataSet::OpenCursor(InfoQuery);
}

// Works from the outside in: cached updates end while the cursor is open, the inherited close lets
// go of fields and buffers, and only then is the cursor closed. The last assignment covers result
// sets, for which CloseEngineCursor returns early.
void TROVIDADataSet::CloseCursor() {
  if (FCachingUpdates) EndCaching();
  TROVIDABaseDataSet::CloseCursor();
  CloseEngineCursor();
  FHandle = nullptr;
}

void TROVIDADataSet::CloseEngineCursor() {
  // A result set's cursor is not closed or destroyed here.
  if (FHandle == nullptr || FHandle->ResultSet()) return;
  TDataCursor* cursor = FHandle;
  // Cleared before the close, so the dataset holds no pointer to a destroyed cursor if closing
  // throws. The cursor is destroyed on both paths.
  FHandle = nullptr;
  try {
    cursor->CloseCursor(true);
  } catch (...) {
    cursor->Destroy();
    throw;
  }
  cursor->Destroy();
}

void TROVIDADataSet::DoBeforeClose() {
  // A pending edit, insert or key entry is dropped, not posted. It has to go while the cursor can
  // still cancel the record and free its BLOBs.
  if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert || State() == TDataSetState::dsSetKey)
    Cancel();
  TROVIDABaseDataSet::DoBeforeClose();
}

// The order matters: sizes come from the cursor, then definitions, index data and fields, then the
// buffer layout that depends on them, and last the buffers and the starting position.
void TROVIDADataSet::InternalOpen() {
  FRecordSize = FHandle->RecordSize();
  SetBookmarkSize(FHandle->BookmarkSize());
  FCanModify = !FHandle->ReadOnly();
  // Marks the definitions as out of date so that Update reads them again from this cursor.
  FieldDefs().SetUpdated(false);
  FieldDefs().Update();
  GetIndexInfo();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  SetDisplayLabels();
  SetFieldOrigins();
  // Waits until the fields are bound, since the layout adds CalcFieldsSize to the engine's record
  // size.
  ComputeRecordLayout();
  // Holds a whole buffer, not just the engine's record, because InternalEdit and DoBeforeDelete
  // copy FRecBufSize bytes into it.
  FOldRecordBuffer.assign(static_cast<std::size_t>(FRecBufSize), 0);
  AllocateKeyBuffers();
  FHandle->SetRecordsToRead(FRemoteReadSize);
  SetUpNewCursor();
  // Filters are in place before the cursor goes to the beginning, so the first record fetched
  // already obeys them.
  if (Filtered()) ActivateFilters();
  FHandle->SetToBegin();
}

// Undoes InternalOpen but leaves the engine cursor open; CloseCursor closes that afterwards.
void TROVIDADataSet::InternalClose() {
  FExprFilter = nullptr;
  FFuncFilter = nullptr;
  FreeKeyBuffers();
  FOldRecordBuffer.clear();
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  FIndexFieldCount = 0;
  FKeySize = 0;
  FCanModify = false;
  FCaseInsIndex = false;
}

void TROVIDADataSet::ClearFieldDefs() { FieldDefs().Clear(); }

void TROVIDADataSet::InternalInitFieldDefs() {
  ClearFieldDefs();
  // False asks for the logical fields and not the physical ones.
  AddEngineFieldDefs(false);
}

void TROVIDADataSet::InternalHandleException() { platform::ApplicationHandleException(); }

// A buffer holds the engine's record, the calculated fields, 8 bytes of record information and the
// bookmark. With a record of 100 bytes, 20 of calculated fields and a bookmark of 12, the
// information starts at 120, the bookmark at 128, and the buffer takes 140 bytes. In the
// information area, bytes 0 to 3 hold the record number and byte 4 the bookmark flag.
void TROVIDADataSet::ComputeRecordLayout() {
  FRecInfoOfs = FRecordSize + CalcFieldsSize();
  FBookmarkOfs = FRecInfoOfs + 8;
  FRecBufSize = FBookmarkOfs + BookmarkSize();
}

// Prepares the working key buffers and their saved copies, both blank. If an allocation fails,
// those already made are released before the error goes on.
void TROVIDADataSet::AllocateKeyBuffers() {
  try {
    for (int i = 0; i < kKeyBufferCount; ++i) {
      InitKeyBuffer(FKeyBuffers[static_cast<std::size_t>(i)]);
      InitKeyBuffer(FSaveKeyBuffers[static_cast<std::size_t>(i)]);
    }
  } catch (...) {
    FreeKeyBuffers();
    throw;
  }
}

void TROVIDADataSet::FreeKeyBuffers() noexcept {
  for (int i = 0; i < kKeyBufferCount; ++i) {
    FKeyBuffers[static_cast<std::size_t>(i)] = TDataSetKeyBuffer{};
    FSaveKeyBuffers[static_cast<std::size_t>(i)] = TDataSetKeyBuffer{};
  }
  // GetActiveRecordBuffer and PostKeyBuffer test this pointer, so null tells them there is no key
  // being entered.
  FKeyBuffer = nullptr;
}

void TROVIDADataSet::InitKeyBuffer(TDataSetKeyBuffer& Buffer) {
  Buffer = TDataSetKeyBuffer{};
  Buffer.Record.assign(FRecordSize, 0);
  // Zero bytes alone are not taken for a blank record; the engine puts its own blank values in.
  if (FHandle != nullptr && FRecordSize > 0) FHandle->ClearRecord(Buffer.Record.data());
}

// --- record buffers ---------------------------------------------------------------------------------------

TRecordBuffer TROVIDADataSet::AllocRecordBuffer() {
  // Storage starts zeroed, and is at least one byte so that a dataset whose layout is not computed
  // yet still gets a distinct pointer. FRecordBuffers owns it; callers hold the raw pointer until
  // FreeRecordBuffer.
  auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(std::max(FRecBufSize, 1)));
  TRecordBuffer raw = buffer.get();
  FRecordBuffers.push_back(std::move(buffer));
  return raw;
}

// A pointer not found in the list frees nothing, but the caller's variable is set to null in
// either case.
void TROVIDADataSet::FreeRecordBuffer(TRecordBuffer& Buffer) {
  const auto it = std::find_if(FRecordBuffers.begin(), FRecordBuffers.end(),
                               [&](const auto& b) { return b.get() == Buffer; });
  if (it != FRecordBuffers.end()) FRecordBuffers.erase(it);
  Buffer = nullptr;
}

// Copies the bytes out because the offset follows record sizes that need not be aligned for a
// 32-bit integer. A null buffer gives 0.
std::int32_t TROVIDADataSet::RecordNumberOf(TRecordBuffer Buffer) const {
  std::int32_t number = 0;
  if (Buffer != nullptr) std::memcpy(&number, Buffer + FRecInfoOfs, sizeof number);
  return number;
}

namespace {

void PutRecordNumber(TRecordBuffer Buffer, std::int32_t Offset, std::int32_t Number) {
  std::memcpy(Buffer + Offset, &Number, sizeof Number);
}

}  // namespace

TBookmarkFlag TROVIDADataSet::GetBookmarkFlag(TRecordBuffer Buffer) {
  // Byte 4 comes right after the four bytes of the record number.
  return static_cast<TBookmarkFlag>(Buffer[FRecInfoOfs + 4]);
}

void TROVIDADataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) {
  Buffer[FRecInfoOfs + 4] = static_cast<std::uint8_t>(Value);
}

void TROVIDADataSet::GetBookmarkData(TRecordBuffer Buffer, std::uint8_t* Data) {
  std::memcpy(Data, Buffer + FBookmarkOfs, static_cast<std::size_t>(BookmarkSize()));
}

void TROVIDADataSet::SetBookmarkData(TRecordBuffer Buffer, const std::uint8_t* Data) {
  std::memcpy(Buffer + FBookmarkOfs, Data, static_cast<std::size_t>(BookmarkSize()));
}

void TROVIDADataSet::ClearCalcFields(TRecordBuffer Buffer) {
  // Zeroing clears the first byte of every slot, which GetFieldData reads as "no value".
  if (CalcFieldsSize() > 0) std::memset(Buffer + FRecordSize, 0, static_cast<std::size_t>(CalcFieldsSize()));
}

void TROVIDADataSet::InternalInitRecord(TRecordBuffer Buffer) { FHandle->InitRecord(Buffer); }

void TROVIDADataSet::InitRecord(TRecordBuffer Buffer) {
  TROVIDABaseDataSet::InitRecord(Buffer);
  // A record not yet in the table has number 0, which RecNo then reports, and the bfInserted flag
  // keeps GetCurrentRecord from looking for it through the cursor.
  PutRecordNumber(Buffer, FRecInfoOfs, 0);
  SetBookmarkFlag(Buffer, TBookmarkFlag::bfInserted);
}

// Brings two ways of failing, a returned code and a thrown engine error, to one code, then turns
// that into the result the dataset expects. Only a successful read fills in the flag, calculated
// fields and bookmark; the two ends of the table still store the cursor's record number.
TGetResult TROVIDADataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  if (FHandle == nullptr) return TGetResult::grError;
  std::uint16_t code = 0;
  std::string message;
  try {
    switch (GetMode) {
      case TGetMode::gmCurrent: code = FHandle->GetCurrentRecord(Buffer, false); break;
      case TGetMode::gmNext: code = FHandle->GetNextRecord(Buffer); break;
      case TGetMode::gmPrior: code = FHandle->GetPriorRecord(Buffer); break;
    }
  } catch (const EROVIDAEngineError& e) {
    code = e.ErrorCode();
    message = e.ErrorMessage();
    // An exception that carries code 0 would otherwise be taken for a successful read below.
    if (code == 0) code = ROVIDA_OSUNKNOWN;
  }
  switch (code) {
    case 0:
      SetBookmarkFlag(Buffer, TBookmarkFlag::bfCurrent);
      PutRecordNumber(Buffer, FRecInfoOfs, FHandle->RecordNumber());
      // Runs after the engine's data is in the buffer, since calculated fields are worked out from
      // it.
      GetCalcFields(Buffer);
      FHandle->GetBookmark(Buffer + FBookmarkOfs);
      return TGetResult::grOK;
    case ROVIDA_BOF:
      PutRecordNumber(Buffer, FRecInfoOfs, FHandle->RecordNumber());
      return TGetResult::grBOF;
    case ROVIDA_EOF:
      PutRecordNumber(Buffer, FRecInfoOfs, FHandle->RecordNumber());
      return TGetResult::grEOF;
    default:
      if (code == ROVIDA_NOCURRREC) PutRecordNumber(Buffer, FRecInfoOfs, FHandle->RecordNumber());
      // With DoCheck the error is raised here with the caught message; without it the caller just
      // sees grError.
      if (DoCheck) FHandle->CheckError(code, message);
      return TGetResult::grError;
  }
}

namespace {

// Raises the cursor's read-ahead to the window's size while it fills.
class TReadAhead {
 public:
  TReadAhead(TDataCursor* Cursor, int BufferCount) : FCursor(Cursor) {
    if (FCursor == nullptr) return;
    FSaved = FCursor->RecordsToRead();
    // Raises the value but does not lower it: a window of 20 records lifts a setting of 1 to 20
    // and leaves a setting of 50 alone.
    FCursor->SetRecordsToRead(std::max(BufferCount, FSaved));
  }
  ~TReadAhead() {
    // Restores the earlier setting even when filling the window throws.
    if (FCursor != nullptr) FCursor->SetRecordsToRead(FSaved);
  }
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

 private:
  TDataCursor* FCursor;
  std::int32_t FSaved = 0;
};

}  // namespace

int TROVIDADataSet::GetNextRecords() {
  TReadAhead read_ahead(FHandle, BufferCount());
  return TROVIDABaseDataSet::GetNextRecords();
}

int TROVIDADataSet::GetPriorRecords() {
  TReadAhead read_ahead(FHandle, BufferCount());
  return TROVIDABaseDataSet::GetPriorRecords();
}

void TROVIDADataSet::SetRemoteReadSize(std::int32_t Value) {
  // Zero and negative sizes are ignored, so the last valid size stays in force.
  if (Value <= 0 || Value == FRemoteReadSize) return;
  FRemoteReadSize = Value;
  // An open cursor takes the new size at once; a closed dataset passes it on in InternalOpen.
  if (FHandle != nullptr) FHandle->SetRecordsToRead(Value);
}

void TROVIDADataSet::SetBlockReadSize(int Value) {
  TROVIDABaseDataSet::SetBlockReadSize(Value);
  // A block size of 0 reaches the base class but is ignored by SetRemoteReadSize, so the read size
  // stays as the last block set it.
  SetRemoteReadSize(Value);
}

// --- counting and positions ---------------------------------------------------------------------------------

int TROVIDADataSet::RecordCount() {
  CheckActive();
  if (FHandle == nullptr) return 0;
  // With the engine's FilterRecordCounts on, the count follows the filters. Otherwise a filtered
  // cursor, or a result set working on its source table, reports the total; FilterRecordCount
  // gives the filtered figure under either setting.
  if (GetEngine().FilterRecordCounts()) return FHandle->RecordCount();
  if (FHandle->FiltersInEffect() || (FHandle->ResultSet() && FHandle->SourceTable()))
    return FHandle->TotalRecordCount();
  return FHandle->RecordCount();
}

int TROVIDADataSet::FilterRecordCount() {
  CheckActive();
  return FHandle == nullptr ? 0 : FHandle->RecordCount();
}

// Tests the same conditions as RecordCount: when counts follow filters, a filtered cursor is
// declared unsequenced. With the setting off, an open cursor is enough.
bool TROVIDADataSet::IsSequenced() {
  if (!GetEngine().FilterRecordCounts()) return FHandle != nullptr;
  return FHandle != nullptr && !FHandle->FiltersInEffect() && !(FHandle->ResultSet() && FHandle->SourceTable());
}

int TROVIDADataSet::RecNo() {
  CheckActive();
  // While calculated fields are being worked out, the record in question is the one in CalcBuffer
  // and not the active one.
  TRecordBuffer buffer = State() == TDataSetState::dsCalcFields ? CalcBuffer() : ActiveBuffer();
  return buffer == nullptr ? 0 : RecordNumberOf(buffer);
}

void TROVIDADataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  // Asking for the present record returns early, so no scroll events fire.
  if (Value == RecNo()) return;
  DoBeforeScroll();
  FHandle->SetToRecordNumber(Value);
  // The cursor has moved on its own, so the window of buffers is filled again around its new
  // position before the after-scroll event.
  Resync(false, true);
  DoAfterScroll();
}

std::int32_t TROVIDADataSet::RecordID() {
  CheckActive();
  return TDataCursor::GetRecordID(ActiveBuffer());
}

std::string TROVIDADataSet::RecordHash() {
  CheckActive();
  return MD5DigestToHex(TDataCursor::GetRecordHash(ActiveBuffer()));
}

bool TROVIDADataSet::GetCurrentRecord(std::uint8_t* Buffer) {
  // Refuses unless the active record was read from the table: an inserted record has no place for
  // the cursor to read from.
  if (FHandle == nullptr || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != TBookmarkFlag::bfCurrent) return false;
  // The cursor may stand on another record after the window was filled, so it is brought to the
  // active one first.
  UpdateCursorPos();
  return FHandle->GetCurrentRecord(Buffer, false) == 0;
}

void TROVIDADataSet::FlushBuffers() {
  CheckActive();
  // The engine's own buffers are flushed only for a table opened exclusively and outside a
  // transaction. The operating system's buffers are flushed in every case.
  if (FHandle->Exclusive() && !FHandle->InTransaction()) FHandle->FlushBuffers(true, false, false, false, false);
  FHandle->FlushOSBuffers();
}

void TROVIDADataSet::RereadPosition() {
  // Declaring the position changed first makes UpdateCursorPos move the cursor instead of taking
  // it to be in place.
  CursorPosChanged();
  UpdateCursorPos();
}

// --- navigation and editing ----------------------------------------------------------------------------------

void TROVIDADataSet::InternalFirst() { FHandle->SetToBegin(); }

void TROVIDADataSet::InternalLast() { FHandle->SetToEnd(); }

void TROVIDADataSet::InternalGotoBookmark(const std::uint8_t* Bookmark) {
  FHandle->SetToBookmark(Bookmark, false, false);
}

// Uses the bookmark that GetRecord stored in the buffer, so the buffer must have been filled by a
// successful read.
void TROVIDADataSet::InternalSetToRecord(TRecordBuffer Buffer) { InternalGotoBookmark(Buffer + FBookmarkOfs); }

namespace {

// Every BLOB the record buffer still holds open, written or not, let go:
// a record posted or cancelled keeps none (an edit left dirty by a cancel
// would stay open until the cursor closes, up to the cursor's limit).
void ReleaseBlobs(TDataCursor& Cursor, TRecordBuffer Buffer) {
  // The general cancel comes first, and the loop then frees what remains, field by field. One
  // field can be open several times, hence the repeated free; kMaxOpenBlobs bounds it so that a
  // handle that stays valid cannot loop forever.
  Cursor.CancelAllBlobs(Buffer);
  for (std::uint16_t pos = 1; pos <= Cursor.FieldCount(); ++pos) {
    const TFieldDefinition* definition = Cursor.GetFieldDefinitionByPos(pos);
    if (definition == nullptr || definition->DataType != kDataTypeBlob) continue;
    for (std::size_t uses = 0; uses < kMaxOpenBlobs && Cursor.ValidBlobHandle(pos, Buffer, false); ++uses)
      Cursor.FreeBlob(pos, Buffer, false, false);
  }
}

}  // namespace

void TROVIDADataSet::InternalEdit() {
  TRecordBuffer buffer = ActiveBuffer();
  // Reads the record again, so the edit starts from the table's present data and not from what the
  // window was filled with.
  const std::uint16_t code = FHandle->GetCurrentRecord(buffer, true);
  // Keeps the values before the edit, which the dsOldValue state reads. The copy is taken before
  // the code is checked, and a failure then raises.
  std::memcpy(FOldRecordBuffer.data(), buffer, static_cast<std::size_t>(FRecBufSize));
  FHandle->CheckError(code, {});
}

void TROVIDADataSet::InternalPost() {
  TROVIDABaseDataSet::InternalPost();
  // A state other than dsEdit means a new record, which is appended.
  if (State() == TDataSetState::dsEdit)
    FHandle->ModifyRecord(ActiveBuffer(), true, true, false);
  else
    FHandle->AppendRecord(ActiveBuffer(), true, true, false, false, false);
  // Reached only when the engine accepted the record. If it throws, the BLOBs stay open and the
  // user can correct the edit and post again.
  ReleaseBlobs(*FHandle, ActiveBuffer());
}

void TROVIDADataSet::InternalAddRecord(TRecordBuffer Buffer, bool /*Append*/) {
  FHandle->AppendRecord(Buffer, true, true, false, false, false);
}

void TROVIDADataSet::InternalCancel() {
  // Only an edit has a record in the cursor to cancel; an insert lives in the buffer alone. BLOBs
  // are released for both.
  if (State() == TDataSetState::dsEdit) FHandle->CancelRecord();
  ReleaseBlobs(*FHandle, ActiveBuffer());
}

void TROVIDADataSet::DoBeforeDelete() {
  // Saves the record before the inherited step, so the old values are available from then on, and
  // still are after the record has been deleted.
  std::memcpy(FOldRecordBuffer.data(), ActiveBuffer(), static_cast<std::size_t>(FRecBufSize));
  TROVIDABaseDataSet::DoBeforeDelete();
}

void TROVIDADataSet::InternalDelete() {
  // Lets go of any edit and open BLOBs before the record they belong to is removed.
  InternalCancel();
  FreeFieldBuffers();
  FHandle->DeleteRecord(ActiveBuffer(), true);
}

void TROVIDADataSet::InternalRefresh() {
  if (FCachingUpdates) {
    // With cached updates on, FCachedHandle is refreshed first and then filled again; the position
    // is re-read because the records under the cursor have been replaced.
    FCachedHandle->Refresh();
    FCachedHandle->PopulateCachedUpdates();
    RereadPosition();
  } else {
    FHandle->Refresh();
  }
}

// With FCopyOnAppend the new record starts as a clone of the current one, and the old values are
// set to that same clone. Otherwise the old values are made blank, so none are left over from an
// earlier edit.
void TROVIDADataSet::DoOnNewRecord() {
  TRecordBuffer buffer = ActiveBuffer();
  if (FCopyOnAppend && buffer != nullptr) {
    FHandle->CloneCurrentRecord(buffer);
    std::memcpy(FOldRecordBuffer.data(), buffer, static_cast<std::size_t>(FRecBufSize));
  } else {
    FHandle->ClearRecord(FOldRecordBuffer.data());
  }
  TROVIDABaseDataSet::DoOnNewRecord();
}

void TROVIDADataSet::Post() {
  TROVIDABaseDataSet::Post();
  // The state is still dsSetKey after the inherited Post when a key was being entered; it is then
  // finished here and no record is written.
  if (State() == TDataSetState::dsSetKey) PostKeyBuffer(true);
}

void TROVIDADataSet::Cancel() {
  TROVIDABaseDataSet::Cancel();
  if (State() == TDataSetState::dsSetKey) PostKeyBuffer(false);
}

void TROVIDADataSet::PostKeyBuffer(bool Commit) {
  // Sent while the state is still dsSetKey, so a listener that has input pending can still put it
  // in the key buffer.
  DataEvent(platform::TDataEvent::deCheckBrowseMode, 0);
  if (FKeyBuffer != nullptr) {
    // Committing records whether a key value was entered, which ApplyCursorRange later reads as
    // "this end is set". Cancelling puts back the copy kept in kiSave.
    if (Commit)
      FKeyBuffer->Modified = Modified();
    else
      *FKeyBuffer = FKeyBuffers[kiSave];
  }
  SetState(TDataSetState::dsBrowse);
}

// --- bookmarks -------------------------------------------------------------------------------------------------

int TROVIDADataSet::CompareBookmarks(const platform::TBookmark& Bookmark1, const platform::TBookmark& Bookmark2) {
  // An empty bookmark sorts after a filled one: empty against filled gives 1, the reverse gives
  // -1, and two empty ones are equal.
  if (Bookmark1.empty() && Bookmark2.empty()) return 0;
  if (Bookmark1.empty()) return 1;
  if (Bookmark2.empty()) return -1;
  if (FHandle == nullptr) return 0;
  const std::int32_t result = FHandle->CompareBookmarks(Bookmark1.data(), Bookmark2.data());
  // The engine's result of 2 is reported as equal, leaving callers with only its other values.
  return result == 2 ? 0 : result;
}

bool TROVIDADataSet::BookmarkValid(const platform::TBookmark& Bookmark) {
  if (FHandle == nullptr || Bookmark.empty()) return false;
  // The test moves the cursor to the bookmark, so the dataset is told beforehand that the cursor
  // no longer matches the active record.
  CursorPosChanged();
  return FHandle->SetToBookmark(Bookmark.data(), false, false);
}

// --- field data -------------------------------------------------------------------------------------------------

bool TROVIDADataSet::GetActiveRecordBuffer(TRecordBuffer& Buffer) {
  switch (State()) {
    case TDataSetState::dsSetKey: Buffer = FKeyBuffer != nullptr ? FKeyBuffer->Record.data() : nullptr; break;
    case TDataSetState::dsCalcFields: Buffer = CalcBuffer(); break;
    case TDataSetState::dsFilter: Buffer = FFilterBuffer; break;
    case TDataSetState::dsOldValue: Buffer = FOldRecordBuffer.empty() ? nullptr : FOldRecordBuffer.data(); break;
    case TDataSetState::dsEdit: case TDataSetState::dsInsert: case TDataSetState::dsNewValue:
      // No test for emptiness here, unlike browsing: an insert into an empty table still has a
      // record to fill.
      Buffer = ActiveBuffer();
      break;
    case TDataSetState::dsBrowse: case TDataSetState::dsBlockRead: case TDataSetState::dsInactive:
      Buffer = IsEmpty() ? nullptr : ActiveBuffer();
      break;
    default:
      Buffer = nullptr;
      break;
  }
  return Buffer != nullptr;
}

bool TROVIDADataSet::GetFieldData(platform::TField& Field, void* Buffer) {
  TRecordBuffer record = nullptr;
  // Positive numbers are the engine's fields. The rest are calculated or lookup fields, which live
  // in the buffer after the engine's record.
  if (Field.FieldNo() > 0) {
    if (FHandle == nullptr || !GetActiveRecordBuffer(record)) return false;
    bool blank = true;
    FHandle->GetField(static_cast<std::uint16_t>(Field.FieldNo()), record, Buffer, blank);
    return !blank;
  }
  switch (State()) {
    case TDataSetState::dsBrowse: case TDataSetState::dsEdit: case TDataSetState::dsInsert:
    case TDataSetState::dsCalcFields: case TDataSetState::dsBlockRead: {
      if (!GetActiveRecordBuffer(record)) return false;
      const std::uint8_t* slot = record + FRecordSize + Field.Offset();
      const bool present = slot[0] != 0;
      // Each slot is one presence byte followed by the data. A null Buffer only asks whether there
      // is a value, so nothing is copied.
      if (present && Buffer != nullptr) std::memcpy(Buffer, slot + 1, static_cast<std::size_t>(Field.DataSize()));
      return present;
    }
    default:
      return true;
  }
}

void TROVIDADataSet::SetFieldData(platform::TField& Field, const void* Buffer) {
  const TDataSetState state = State();
  switch (state) {
    case TDataSetState::dsEdit: case TDataSetState::dsInsert: case TDataSetState::dsSetKey:
    case TDataSetState::dsCalcFields: case TDataSetState::dsFilter: case TDataSetState::dsNewValue:
    case TDataSetState::dsInternalCalc:
      break;
    default:
      DatabaseError(std::string(component_text::kNotEditing));
  }
  // A key may be built only from the fields of the active index. When no index fields are known,
  // that part of the test is skipped.
  if (state == TDataSetState::dsSetKey &&
      (Field.FieldNo() < 0 || (FIndexFieldCount > 0 && !Field.IsIndexField())))
    DatabaseErrorFmt(component_text::kNotIndexField, {Field.DisplayName()});
  TRecordBuffer record = nullptr;
  if (!GetActiveRecordBuffer(record)) DatabaseError(std::string(component_text::kNotEditing));
  if (Field.FieldNo() < 1) {
    std::uint8_t* slot = record + FRecordSize + Field.Offset();
    // A null Buffer blanks the field: the presence byte becomes 0 and the old data bytes are left
    // but no longer read.
    slot[0] = Buffer != nullptr ? 1 : 0;
    if (Buffer != nullptr) std::memcpy(slot + 1, Buffer, static_cast<std::size_t>(Field.DataSize()));
  } else {
    // While calculated fields are being worked out, only those may be set; a change to an engine
    // field would alter the stored record.
    if (state == TDataSetState::dsCalcFields) DatabaseError(std::string(component_text::kNotEditing));
    // Key and filter values are not record data, so a read-only field can be given one in those
    // two states.
    if (Field.ReadOnly() && state != TDataSetState::dsSetKey && state != TDataSetState::dsFilter)
      DatabaseErrorFmt(component_text::kFieldReadOnly, {Field.DisplayName()});
    // Runs before PutField, so a value that validation rejects by throwing leaves the record as it
    // was.
    Field.Validate(Buffer);
    if (Field.FieldKind() != platform::TFieldKind::fkInternalCalc)
      FHandle->PutField(static_cast<std::uint16_t>(Field.FieldNo()), record, Buffer);
  }
  // These states fill a buffer behind the scenes, so no change event is sent to listeners.
  if (state == TDataSetState::dsCalcFields || state == TDataSetState::dsFilter || state == TDataSetState::dsNewValue)
    return;
  DataEvent(platform::TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(&Field));
  if (Field.FieldNo() > 0 && FHandle->HasExpressionFields()) {
    // Fields computed from expressions change with the fields they read.
    for (int i = 0; i < FieldCount(); ++i) {
      platform::TField& other = Fields(i);
      if (other.FieldNo() <= 0 || &other == &Field) continue;
      const TFieldDefinition* definition = FHandle->GetFieldDefinition(static_cast<std::uint16_t>(other.FieldNo()));
      if (definition != nullptr && definition->ExpressionField)
        DataEvent(platform::TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(&other));
    }
  }
}

void TROVIDADataSet::SetStateFieldValue(TDataSetState State, platform::TField& Field,
                                        const platform::TVariant& Value) {
  // Old values are a snapshot for comparison and cannot be written.
  if (State == TDataSetState::dsOldValue) DatabaseErrorFmt(component_text::kFieldReadOnly, {Field.DisplayName()});
  TROVIDABaseDataSet::SetStateFieldValue(State, Field, Value);
}

// --- BLOBs ----------------------------------------------------------------------------------------------------------

std::unique_ptr<platform::TStream> TROVIDADataSet::CreateBlobStream(platform::TField& Field,
                                                                    platform::TBlobStreamMode Mode) {
  return std::make_unique<TROVIDABlobStream>(Field, Mode);
}

// Opens, reads and frees the BLOB in one call, freeing it on an exception as well. Buffer grows
// but does not shrink: with 100 bytes in Buffer and a BLOB of 40, it keeps its 100 and the result
// is 40, so callers must go by the result and not by the buffer's size.
std::int32_t TROVIDADataSet::GetBlobFieldData(int FieldNo, std::vector<std::uint8_t>& Buffer) {
  TRecordBuffer record = nullptr;
  if (FHandle == nullptr || !GetActiveRecordBuffer(record)) return 0;
  const auto field = static_cast<std::uint16_t>(FieldNo);
  std::int32_t size = 0;
  FHandle->OpenBlob(field, record, kBlobOpenRead, false, false, size);
  std::int32_t read = 0;
  try {
    if (static_cast<std::int32_t>(Buffer.size()) < size) Buffer.resize(static_cast<std::size_t>(size));
    if (size > 0) FHandle->GetBlob(field, record, false, 0, Buffer.data(), size, read);
  } catch (...) {
    FHandle->FreeBlob(field, record, false, false);
    throw;
  }
  FHandle->FreeBlob(field, record, false, false);
  return size;
}

void TROVIDADataSet::CloseBlob(platform::TField& Field) {
  TRecordBuffer record = nullptr;
  // Without a cursor or a record there is nothing open, and the call does nothing.
  if (FHandle != nullptr && GetActiveRecordBuffer(record))
    FHandle->FreeBlob(static_cast<std::uint16_t>(Field.FieldNo()), record, false, false);
}

// --- index information -----------------------------------------------------------------------------------------------

void TROVIDADataSet::GetIndexInfo() {
  FCaseInsIndex = false;
  FIndexFieldCount = 0;
  FKeySize = 0;
  FIndexFieldMap.fill(0);
  // Result sets and physical navigation have no index to describe, so the cleared values stand: no
  // index fields and a key size of 0.
  if (FHandle == nullptr || FHandle->ResultSet() || FHandle->IsPhysicalNavigation()) return;
  const TIndexDefinition* definition = FHandle->GetIndexDefinition(FHandle->IndexPos());
  if (definition == nullptr) return;
  FCaseInsIndex = definition->KeyCaseInsensitive;
  FIndexFieldCount = definition->KeyFieldCount;
  // FIndexFieldMap keeps the field numbers in key order; GetKeyField and GetIsIndexField read only
  // its first FIndexFieldCount entries.
  std::copy(definition->KeyFields.begin(), definition->KeyFields.end(), FIndexFieldMap.begin());
  FKeySize = definition->KeySize;
}

bool TROVIDADataSet::GetIsIndexField(const platform::TField& Field) {
  if (Field.FieldNo() <= 0) return false;
  for (int i = 0; i < FIndexFieldCount; ++i)
    if (FIndexFieldMap[static_cast<std::size_t>(i)] == Field.FieldNo()) return true;
  return false;
}

// Changes the order of an open dataset. The range is dropped because its key values belong to the
// old index, and the cursor is brought to the active record before the switch. The caller has to
// fill the window again afterwards.
void TROVIDADataSet::SwitchToIndex(const std::string& IndexName) {
  ResetRange();
  UpdateCursorPos();
  FHandle->SetIndexName(ToEngineText(IndexName));
  FCaseInsIndex = false;
  FIndexFieldCount = 0;
  FKeySize = 0;
  const int count = BufferCount();
  // Buffers made for the old layout are given up before the sizes change, because the new index
  // may need a bookmark of another size.
  SetBufListSize(0);
  FRecordSize = FHandle->RecordSize();
  SetBookmarkSize(FHandle->BookmarkSize());
  ComputeRecordLayout();
  // Must match the new FRecBufSize, or a later InternalEdit would copy past its end.
  FOldRecordBuffer.assign(static_cast<std::size_t>(FRecBufSize), 0);
  // The list holds one buffer more than BufferCount reports.
  SetBufListSize(count + 1);
  GetIndexInfo();
}

platform::TField& TROVIDADataSet::GetKeyField(int Position) {
  // Positions count from 0: an index of two fields accepts 0 and 1.
  if (Position < 0 || Position >= FIndexFieldCount) DatabaseError(std::string(component_text::kFieldIndexError));
  const std::uint16_t number = FIndexFieldMap[static_cast<std::size_t>(Position)];
  // An index part may have no field object in the dataset. The rest of the method then only finds
  // a name for the error, with fixed names for the two built-in key parts.
  if (platform::TField* field = FieldByNumber(number)) return *field;
  std::string name;
  if (number == kKeyFieldRecordID) {
    name = "RecordID";
  } else if (number == kKeyFieldRecordHash) {
    name = "RecordHash";
  } else {
    for (int i = 0; i < FieldDefs().Count(); ++i)
      if (FieldDefs().Items(i).FieldNo() == number) name = FieldDefs().Items(i).Name();
  }
  DatabaseErrorFmt(component_text::kIndexFieldAccess, {name});
}

// Hands the entered range to the cursor if it differs from the one in force, and returns whether
// anything changed, so callers can skip a needless refresh.
bool TROVIDADataSet::ApplyCursorRange() {
  if (FHandle == nullptr) return false;
  TDataSetKeyBuffer& start = FKeyBuffers[kiRangeStart];
  TDataSetKeyBuffer& end = FKeyBuffers[kiRangeEnd];
  if (start == FKeyBuffers[kiCurRangeStart] && end == FKeyBuffers[kiCurRangeEnd]) return false;
  TDataSetKeyBuffer begin_key{}, end_key{};
  const bool has_begin = start.Modified;
  const bool has_end = end.Modified;
  std::vector<std::uint8_t> begin_bytes(kMaxKeyLength + kRecordIDSuffixSize, 0);
  std::vector<std::uint8_t> end_bytes(kMaxKeyLength + kRecordIDSuffixSize, 0);
  if (has_begin) FHandle->GetKeyValues(start.Record.data(), begin_bytes.data());
  if (has_end) FHandle->GetKeyValues(end.Record.data(), end_bytes.data());
  // An end that was not set goes in as null, which leaves the range open on that side. With only a
  // start key, the end pointer is null.
  FHandle->SetRange(true, has_begin ? begin_bytes.data() : nullptr, start.FieldCount,
                    has_end ? end_bytes.data() : nullptr, end.FieldCount);
  // Recorded after SetRange returns, so if it throws, the next call still sees a difference and
  // tries again.
  FKeyBuffers[kiCurRangeStart] = start;
  FKeyBuffers[kiCurRangeEnd] = end;
  return true;
}

// --- the cursor's maintenance callbacks --------------------------------------------------------------------------------

namespace {

bool ProgressRelay(std::int32_t ClientData, std::uint16_t PercentDone) {
  TROVIDADataSet* data_set = DataSetOfClient(ClientData);
  // The number may no longer resolve to a dataset; the report is then dropped and the result is
  // still true.
  if (data_set != nullptr) data_set->RelayProgress(PercentDone);
  return true;
}

void SteppedProgressRelay(std::int32_t ClientData, const std::string& Step, std::uint16_t PercentDone) {
  if (TROVIDADataSet* data_set = DataSetOfClient(ClientData)) data_set->RelaySteppedProgress(Step, PercentDone);
}

void LogRelay(std::int32_t ClientData, const std::string& Text) {
  if (TROVIDADataSet* data_set = DataSetOfClient(ClientData)) data_set->RelayLog(Text);
}

bool DataLostRelay(std::int32_t ClientData, std::uint8_t Cause, std::string& ContextInfo, bool& Continue,
                   bool& StopAsking) {
  // Continue and StopAsking are references into the engine's call, so the handler's answers go
  // straight back. With no dataset found they keep the values the engine gave them.
  if (TROVIDADataSet* data_set = DataSetOfClient(ClientData))
    data_set->RelayDataLost(Cause, ContextInfo, Continue, StopAsking);
  return true;
}

}  // namespace

// Sets all four callbacks at once, passing null for those not wanted, so none is left over from an
// earlier operation.
void TROVIDADataSet::SetCursorCallbacks(TDataCursor& Cursor, bool Progress, bool SteppedProgress, bool Log,
                                        bool DataLost) {
  Cursor.SetProgressCallback(FClientID, Progress ? &ProgressRelay : nullptr);
  Cursor.SetSteppedProgressCallback(FClientID, SteppedProgress ? &SteppedProgressRelay : nullptr);
  Cursor.SetLogCallback(FClientID, Log ? &LogRelay : nullptr);
  Cursor.SetDataLostCallback(FClientID, DataLost ? &DataLostRelay : nullptr);
}

// Connects the dataset's events to a cursor for one operation. An event counts only if it was
// passed and has a handler, so the engine is not made to report what nobody listens to.
TROVIDADataSet::TRelayScope::TRelayScope(TROVIDADataSet& DataSet, TDataCursor& Cursor, TProgressEvent* Progress,
                                         TSteppedProgressEvent* SteppedProgress, TLogEvent* Log, bool DataLost)
    : FDataSet(DataSet),
      FCursor(Cursor),
      FSendProgress(Progress != nullptr && *Progress),
      FSendSteppedProgress(SteppedProgress != nullptr && *SteppedProgress),
      FSendLog(Log != nullptr && *Log),
      FSendDataLost(DataLost && static_cast<bool>(DataSet.OnDataLost)) {
  // The targets are set before the callbacks are installed, so the first report already has
  // somewhere to go.
  DataSet.FActiveProgress = Progress;
  DataSet.FActiveSteppedProgress = SteppedProgress;
  DataSet.FActiveLog = Log;
  DataSet.SetCursorCallbacks(Cursor, FSendProgress, FSendSteppedProgress, FSendLog, FSendDataLost);
}

// Removes the callbacks first and the targets second. The targets become null and earlier ones are
// not restored, so one dataset must not have two of these scopes at once.
TROVIDADataSet::TRelayScope::~TRelayScope() {
  FCursor.SetProgressCallback(0, nullptr);
  FCursor.SetSteppedProgressCallback(0, nullptr);
  FCursor.SetLogCallback(0, nullptr);
  FCursor.SetDataLostCallback(0, nullptr);
  FDataSet.FActiveProgress = nullptr;
  FDataSet.FActiveSteppedProgress = nullptr;
  FDataSet.FActiveLog = nullptr;
}

void TROVIDADataSet::RelayProgress(std::uint16_t PercentDone) {
  // Tested again on every report, because a handler can be cleared while the operation runs.
  if (FActiveProgress != nullptr && *FActiveProgress) (*FActiveProgress)(*this, PercentDone);
}

void TROVIDADataSet::RelaySteppedProgress(const std::string& Step, std::uint16_t PercentDone) {
  // Step comes in the engine's text form and is converted before the handler sees it.
  if (FActiveSteppedProgress != nullptr && *FActiveSteppedProgress)
    (*FActiveSteppedProgress)(*this, FromEngineText(Step), PercentDone);
}

void TROVIDADataSet::RelayLog(const std::string& Text) {
  if (FActiveLog != nullptr && *FActiveLog) (*FActiveLog)(*this, FromEngineText(Text));
}

void TROVIDADataSet::RelayDataLost(std::uint8_t Cause, const std::string& ContextInfo, bool& Continue,
                                   bool& StopAsking) {
  if (OnDataLost) {
    // Codes 0 to 4 are cast to the enumeration, so 3 passes as it is; a larger one, such as 7,
    // becomes dlUnknown instead of an invalid value.
    const auto cause = Cause <= 4 ? static_cast<TDataLossCause>(Cause) : TDataLossCause::dlUnknown;
    OnDataLost(*this, cause, FromEngineText(ContextInfo), Continue, StopAsking);
  }
}

}  // namespace rovida
