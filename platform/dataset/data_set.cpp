// TDataSet: opening and closing, the window of record buffers, navigation,
// the editing states and their events.
#include "platform/dataset/data_set.h"

#include <algorithm>

#include "platform/dataset/data_link.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/stream.h"

namespace platform {

namespace {

bool IsEditState(TDataSetState State) {
  return State == TDataSetState::dsEdit || State == TDataSetState::dsInsert;
}

}  // namespace

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFieldDefs(this) {}

TDataSet::~TDataSet() {
  Destroying();
  // The dataset class closed the cursor; the fields and sources go now.
  while (!FFields.empty()) FFields.back()->SetDataSet(nullptr);
  FOwnedFields.clear();
  const std::vector<TDataSource*> sources = FDataSources;
  // SetDataSet takes the source off FDataSources, hence the loop over a copy.
  for (TDataSource* source : sources) source->SetDataSet(nullptr);
}

// --- opening and closing ------------------------------------------------------------------

void TDataSet::SetActive(bool Value) {
  if (Active() == Value) return;
  if (Value) {
    DoBeforeOpen();
    FState = TDataSetState::dsOpening;
    try {
      OpenCursor(false);
    } catch (...) {
      FState = TDataSetState::dsInactive;
      try {
        // A second error from closing is swallowed so that the caller receives the one that made
        // the open fail.
        CloseCursor();
      } catch (...) {
      }
      // The state was assigned directly, so the sources are told here instead of by SetState.
      DataEvent(TDataEvent::deUpdateState, 0);
      throw;
    }
    FState = TDataSetState::dsInactive;
    SetState(TDataSetState::dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    DoBeforeClose();
    // The sources turn inactive before the buffers are freed, so links stop reading records that
    // are about to vanish.
    SetState(TDataSetState::dsInactive);
    CloseCursor();
    DoAfterClose();
  }
}

void TDataSet::OpenCursor(bool InfoQuery) {
  if (InfoQuery)
    InternalInitFieldDefs();
  else
    DoInternalOpen();
}

void TDataSet::DoInternalOpen() {
  // Recorded before InternalOpen, so that fields created during the open do not make the dataset
  // look as if it had its own.
  FDefaultFields = FFields.empty();
  InternalOpen();
  FInternalOpenComplete = true;
  // Allocates the window and reads the first records, which is why the end flag can be derived
  // from FRecordCount just below.
  UpdateBufferCount();
  FBOF = true;
  FEOF = FRecordCount == 0;
}

// The record buffers go back through FreeRecordBuffer before InternalClose, while the derived
// class still has its cursor. The counters are reset first so that shrinking the list has no
// window to adjust.
void TDataSet::CloseCursor() {
  FInternalOpenComplete = false;
  FreeFieldBuffers();
  ClearBuffers();
  SetBufListSize(0);
  InternalClose();
  FBufferCount = 0;
}

void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    // With the cursor already open the definitions are read in place and the cursor stays open.
    InternalInitFieldDefs();
    return;
  }
  OpenCursor(true);
  // Reading the definitions may have opened the cursor: close it again.
  if (IsCursorOpen()) CloseCursor();
}

void TDataSet::CreateFields() {
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    FFieldDefs.Items(i).CreateField(*this);
  }
}

void TDataSet::DestroyFields() {
  std::vector<std::unique_ptr<TField>> fields;
  // Swapped out first, so that FOwnedFields is already empty while the field destructors run.
  // Fields attached but owned elsewhere are left alone.
  fields.swap(FOwnedFields);
  fields.clear();
}

void TDataSet::BindFields(bool Binding) {
  FCalcFieldsSize = 0;
  for (TField* field : FFields) {
    if (!Binding) {
      field->Bind(0, 0);
      continue;
    }
    if (field->FieldKind() == TFieldKind::fkCalculated || field->FieldKind() == TFieldKind::fkLookup) {
      // Calculated and lookup fields have no field number; they get an offset into a shared area,
      // using one byte more than their data size. Sizes 4 and 8 give offsets 0 and 5 and a total
      // of 14.
      field->Bind(-1, FCalcFieldsSize);
      FCalcFieldsSize += field->DataSize() + 1;
      continue;
    }
    const TFieldDef* def = FFieldDefs.FindDef(field->FieldName());
    if (def == nullptr) DatabaseErrorFmt(db_text::kFieldNotFound, {field->FieldName()});
    // Besides equal types, two BLOB types match each other, and a string field may sit on a
    // fixed-char definition. Other combinations raise.
    const bool same_family = def->DataType() == field->DataType() ||
                             (IsBlobType(def->DataType()) && IsBlobType(field->DataType())) ||
                             (def->DataType() == TFieldType::ftFixedChar && field->DataType() == TFieldType::ftString);
    if (!same_family)
      DatabaseErrorFmt("Type mismatch for field '%s', expecting: %s actual: %s",
                       {field->FieldName(), FieldTypeName(field->DataType()), FieldTypeName(def->DataType())});
    field->Bind(def->FieldNo(), 0);
  }
}

TField& TDataSet::AddOwnedField(std::unique_ptr<TField> Field) {
  Field->SetDataSet(this);
  FOwnedFields.push_back(std::move(Field));
  return *FOwnedFields.back();
}

void TDataSet::AttachField(TField& Field) {
  if (std::find(FFields.begin(), FFields.end(), &Field) == FFields.end()) FFields.push_back(&Field);
}

void TDataSet::DetachField(TField& Field) noexcept {
  FFields.erase(std::remove(FFields.begin(), FFields.end(), &Field), FFields.end());
}

// --- the window of record buffers --------------------------------------------------------------

void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen()) return;
  // The window must satisfy the most demanding link: requests of 1 and 10 give 10, and without
  // links one record is kept.
  int count = 1;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FDataLinks) count = std::max(count, link->BufferCount());
  if (count == FBufferCount) return;
  // The additional buffer is the spare. Valid records occupy positions 0 to FRecordCount - 1, and
  // the buffer at FRecordCount receives the next read, so a failed read does not damage the
  // window.
  SetBufListSize(count + 1);
  GetNextRecords();
}

void TDataSet::SetBufListSize(int Value) {
  Value = std::max(Value, 0);
  while (static_cast<int>(FBuffers.size()) < Value) FBuffers.push_back(AllocRecordBuffer());
  while (static_cast<int>(FBuffers.size()) > Value) {
    TRecordBuffer buffer = FBuffers.back();
    FBuffers.pop_back();
    FreeRecordBuffer(buffer);
  }
  FBufferCount = std::max(Value - 1, 0);
  if (FRecordCount > FBufferCount) {
    FRecordCount = FBufferCount;
    FActiveRecord = std::min(FActiveRecord, std::max(FRecordCount - 1, 0));
    // The index may point past the shortened window; -1 makes the next SetCurrentRecord position
    // the cursor again.
    FCurrentRecord = -1;
  }
}

// Forgets the records but keeps the buffers allocated for the next read.
void TDataSet::ClearBuffers() {
  FRecordCount = 0;
  FActiveRecord = 0;
  FCurrentRecord = -1;
  FBOF = false;
  FEOF = false;
}

// Declares buffer 0 the sole valid record. Callers must have placed a record there first.
void TDataSet::ActivateBuffers() noexcept {
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = 0;
  FBOF = false;
  FEOF = false;
}

// Rotates buffer pointers without copying record contents. With three records and the spare S,
// moving 3 to 0 turns [A, B, C, S] into [S, A, B, C].
void TDataSet::MoveBuffer(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  TRecordBuffer buffer = FBuffers[static_cast<std::size_t>(CurIndex)];
  FBuffers.erase(FBuffers.begin() + CurIndex);
  FBuffers.insert(FBuffers.begin() + NewIndex, buffer);
}

TRecordBuffer TDataSet::ActiveBuffer() const {
  if (FBuffers.empty()) return nullptr;
  return FBuffers[static_cast<std::size_t>(FActiveRecord)];
}

TRecordBuffer TDataSet::TempBuffer() const {
  if (FBuffers.empty()) return nullptr;
  // The spare buffer just past the valid records; its contents last until the next read.
  return FBuffers[static_cast<std::size_t>(std::min<int>(FRecordCount, static_cast<int>(FBuffers.size()) - 1))];
}

// FCurrentRecord is the window position on which the underlying cursor stands, which can differ
// from the active record. The cursor moves when the two positions differ, and the buffer's
// bookmark flag says how: to a stored record or to one of the ends.
void TDataSet::SetCurrentRecord(int Index) {
  if (FCurrentRecord == Index) return;
  TRecordBuffer buffer = FBuffers[static_cast<std::size_t>(Index)];
  switch (GetBookmarkFlag(buffer)) {
    case TBookmarkFlag::bfCurrent:
    case TBookmarkFlag::bfInserted:
      InternalSetToRecord(buffer);
      break;
    case TBookmarkFlag::bfBOF:
      InternalFirst();
      break;
    case TBookmarkFlag::bfEOF:
      InternalLast();
      break;
  }
  FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos() {
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

bool TDataSet::GetNextRecord() {
  TGetMode mode = TGetMode::gmNext;
  if (FRecordCount > 0) {
    // Reading forward has to start from the last record of the window, wherever the cursor was
    // left.
    SetCurrentRecord(FRecordCount - 1);
    // An appended record stands after the cursor's position.
    if (FState == TDataSetState::dsInsert && FCurrentRecord == FActiveRecord &&
        GetBookmarkFlag(ActiveBuffer()) == TBookmarkFlag::bfCurrent)
      mode = TGetMode::gmCurrent;
  }
  const bool result = GetRecord(FBuffers[static_cast<std::size_t>(FRecordCount)], mode, true) == TGetResult::grOK;
  if (result) {
    if (FRecordCount == 0) {
      ActivateBuffers();
    } else {
      // A window with room grows by the spare. A full one scrolls: after D is read, [A, B, C, D]
      // becomes [B, C, D, A] and A's buffer is the new spare. FActiveRecord keeps its index and so
      // names the following record.
      if (FRecordCount < FBufferCount)
        ++FRecordCount;
      else
        MoveBuffer(0, FRecordCount);
    }
    FCurrentRecord = FRecordCount - 1;
  } else {
    CursorPosChanged();
  }
  return result;
}

bool TDataSet::GetPriorRecord() {
  if (FRecordCount > 0) SetCurrentRecord(0);
  const bool result =
      GetRecord(FBuffers[static_cast<std::size_t>(FRecordCount)], TGetMode::gmPrior, true) == TGetResult::grOK;
  if (result) {
    if (FRecordCount == 0) {
      ActivateBuffers();
    } else {
      // The record just read moves to the front. In a full window the former last record thereby
      // lands in the spare position and drops out.
      MoveBuffer(FRecordCount, 0);
      if (FRecordCount < FBufferCount) {
        ++FRecordCount;
        // The older records moved down one place, so the index follows to keep the same record
        // active.
        ++FActiveRecord;
      }
    }
    FCurrentRecord = 0;
  } else {
    CursorPosChanged();
  }
  return result;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++count;
  return count;
}

// Rebuilds the window around the cursor's position after the data may have changed. Exact demands
// that the record still exists; otherwise a neighbour will do. Center puts it in the middle of the
// window instead of on its former row.
void TDataSet::Resync(bool Exact, bool Center) {
  if (FBuffers.empty()) return;
  if (Exact) {
    CursorPosChanged();
    if (GetRecord(FBuffers[static_cast<std::size_t>(FRecordCount)], TGetMode::gmCurrent, true) != TGetResult::grOK)
      DatabaseError(std::string(db_text::kRecordNotFound));
  } else {
    TRecordBuffer spare = FBuffers[static_cast<std::size_t>(FRecordCount)];
    // Tries the current record, then the next, then the prior one. After a deletion this makes the
    // following record active, or the preceding one at the end.
    if (GetRecord(spare, TGetMode::gmCurrent, false) != TGetResult::grOK &&
        GetRecord(spare, TGetMode::gmNext, false) != TGetResult::grOK &&
        GetRecord(spare, TGetMode::gmPrior, false) != TGetResult::grOK) {
      // No record was found in either direction, so the dataset is empty and stands at both ends.
      ClearBuffers();
      FBOF = true;
      FEOF = true;
      DataEvent(TDataEvent::deDataSetChange, 0);
      return;
    }
  }
  // The number of records wanted above the active one: a centred window of 10 asks for (10 - 1) /
  // 2 = 4.
  int count = Center ? (FBufferCount - 1) / 2 : FActiveRecord;
  // The record found becomes position 0 and the whole window; the others are read again around it.
  MoveBuffer(FRecordCount, 0);
  ActivateBuffers();
  try {
    while (count > 0 && GetPriorRecord()) --count;
    GetNextRecords();
    // Near the end of the data the forward read cannot fill the window, so the remaining rows are
    // taken from above.
    GetPriorRecords();
  } catch (...) {
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  DataEvent(TDataEvent::deDataSetChange, 0);
}

// --- navigation ------------------------------------------------------------------------------------

void TDataSet::First() {
  // Pending edits are posted or cancelled before the window is thrown away.
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecords();
  } catch (...) {
    FBOF = true;
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  FBOF = true;
  // An empty dataset is at both ends.
  if (FRecordCount == 0) FEOF = true;
  DataEvent(TDataEvent::deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    // FActiveRecord rises with each record added in front, so the last record stays active at the
    // bottom of the window.
    GetPriorRecords();
  } catch (...) {
    FEOF = true;
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  FEOF = true;
  if (FRecordCount == 0) FBOF = true;
  DataEvent(TDataEvent::deDataSetChange, 0);
  DoAfterScroll();
}

// Returns the signed number of records really moved, which is smaller than Distance when an end is
// reached. BeforeScroll runs even if no movement is possible.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  int result = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)) {
    FBOF = false;
    FEOF = false;
    const int old_record_count = FRecordCount;
    int scroll_count = 0;
    auto announce = [&] {
      if (FRecordCount != old_record_count || scroll_count != 0)
        DataEvent(TDataEvent::deDataSetChange, 0);
      else
        DataEvent(TDataEvent::deDataSetScroll, scroll_count);
    };
    try {
      while (Distance > 0) {
        // A step inside the window needs no read.
        if (FActiveRecord < FRecordCount - 1) {
          ++FActiveRecord;
        } else {
          // Taken before the read, which may change FRecordCount. It is 1 when the window is full
          // and will scroll instead of growing.
          const int shift = FRecordCount < FBufferCount ? 0 : 1;
          if (GetNextRecord()) {
            scroll_count -= shift;
            // Steps onto the added record if the window grew. After a scroll the active row
            // already holds the new record: with three full rows, row 2 active and Distance 2, the
            // row stays 2 and the result is 2.
            if (FActiveRecord < FRecordCount - 1) ++FActiveRecord;
          } else {
            // The end flag is raised by the attempt to go beyond the last record, not by arriving
            // on it.
            FEOF = true;
            break;
          }
        }
        --Distance;
        ++result;
      }
      while (Distance < 0) {
        if (FActiveRecord > 0) {
          --FActiveRecord;
        } else {
          const int shift = FRecordCount < FBufferCount ? 0 : 1;
          if (GetPriorRecord()) {
            scroll_count += shift;
            // A window that grew keeps the old record active: step onto the new one.
            if (shift == 0 && FActiveRecord > 0) --FActiveRecord;
          } else {
            FBOF = true;
            break;
          }
        }
        ++Distance;
        --result;
      }
    } catch (...) {
      // Records read before the failure have already changed the window, so the links are told
      // before the error goes on.
      announce();
      throw;
    }
    announce();
    if (result != 0) DoAfterScroll();
  }
  return result;
}

// The base class knows neither count nor position; -1 says so.
int TDataSet::RecordCount() { return -1; }
int TDataSet::RecNo() { return -1; }
void TDataSet::SetRecNo(int /*Value*/) {}
bool TDataSet::IsSequenced() { return false; }

// --- states and editing ----------------------------------------------------------------------------------

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  // A new state starts without modifications, so callers that need FModified have to read it
  // before this.
  FModified = false;
  DataEvent(TDataEvent::deUpdateState, 0);
}

// Swaps the state without an event and without touching FModified. Callers put the old state back
// with RestoreState, also on failure.
TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  const TDataSetState old = FState;
  FState = Value;
  return old;
}

void TDataSet::RestoreState(TDataSetState Value) { FState = Value; }

void TDataSet::CheckActive() const {
  if (!const_cast<TDataSet*>(this)->Active()) DatabaseError(std::string(db_text::kDataSetClosed));
}

void TDataSet::CheckInactive() const {
  if (const_cast<TDataSet*>(this)->Active()) DatabaseError(std::string(db_text::kDataSetOpen));
}

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) DatabaseError(std::string(db_text::kDataSetReadOnly));
}

// Checks writable data fields; read-only, calculated and lookup fields are passed over because the
// user cannot fill them.
void TDataSet::CheckRequiredFields() {
  for (TField* field : FFields)
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == TFieldKind::fkData && field->IsNull())
      DatabaseErrorFmt(db_text::kFieldRequired, {field->DisplayName()});
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Sent first so that detail datasets settle their own edits before this record is left.
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  switch (FState) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
      // Links hand over values still held on screen here; without this FModified could miss the
      // last input.
      UpdateRecord();
      // An edit or insert without changes is cancelled, so leaving an untouched new record stores
      // nothing.
      if (FModified)
        Post();
      else
        Cancel();
      break;
    case TDataSetState::dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(FState) && FState != TDataSetState::dsSetKey) DatabaseError(std::string(db_text::kNotEditing));
  DataEvent(TDataEvent::deUpdateRecord, 0);
}

void TDataSet::InitRecord(TRecordBuffer Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  // A starting value; Insert and Append replace it where the record belongs at an end.
  SetBookmarkFlag(Buffer, TBookmarkFlag::bfInserted);
}

// An override that does not call this loses the check for required fields.
void TDataSet::InternalPost() { CheckRequiredFields(); }

void TDataSet::InternalHandleException() { ApplicationHandleException(); }

void TDataSet::Edit() {
  if (IsEditState(FState)) return;
  // There is no record to edit, so a new one is started.
  if (FRecordCount == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  // The cursor may stand elsewhere in the window after reads; InternalEdit needs it on the active
  // record.
  UpdateCursorPos();
  InternalEdit();
  GetCalcFields(ActiveBuffer());
  // Reached after InternalEdit has succeeded, so a refusal leaves the dataset browsing.
  SetState(TDataSetState::dsEdit);
  DataEvent(TDataEvent::deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(TDataSetState::dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // A failing new-record handler undoes the insertion: back to browsing, with the window read
    // again without the new row.
    UpdateCursorPos();
    FreeFieldBuffers();
    SetState(TDataSetState::dsBrowse);
    Resync(false, false);
    throw;
  }
  // Defaults set by the new-record handler do not count as changes, which lets CheckBrowseMode
  // drop a record nobody touched.
  FModified = false;
  DataEvent(TDataEvent::deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // Taken before the buffers move, while the active buffer still holds the record in front of
  // which the new one goes.
  const TBookmark old = GetBookmark();
  // The spare slides in at the active row: with row 1 active, [A, B, C, S] becomes [A, S, B, C].
  MoveBuffer(FRecordCount, FActiveRecord);
  TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  // In an empty dataset the new record is marked as standing at the beginning. Otherwise it
  // borrows the old record's bookmark, which gives SetCurrentRecord a position to return to.
  if (FRecordCount == 0)
    SetBookmarkFlag(buffer, TBookmarkFlag::bfBOF);
  else if (!old.empty())
    SetBookmarkData(buffer, old.data());
  // A full window keeps its size; its last record has slipped into the spare position.
  if (FRecordCount < FBufferCount) ++FRecordCount;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer buffer = FBuffers[0];
  InitRecord(buffer);
  // Makes SetCurrentRecord go to the end of the data, so the reads below collect the records ahead
  // of the new one.
  SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
  FRecordCount = 1;
  FBOF = false;
  // The new row is pushed down as rows are added above it, and stays active.
  GetPriorRecords();
  // Those reads moved the cursor back, so it is returned to the end before the insert state
  // begins.
  InternalLast();
  EndInsertAppend();
}

void TDataSet::Post() {
  // Raises outside the editing states and lets the links deliver their pending values before
  // anything is stored.
  UpdateRecord();
  // The key-setting state needs no more than that collection; no record is written for it here.
  if (!IsEditState(FState)) return;
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  DoBeforePost();
  // If this raises, the state is still edit or insert, and the user can correct the record or
  // cancel.
  InternalPost();
  FreeFieldBuffers();
  SetState(TDataSetState::dsBrowse);
  // Inexact, because the stored record may no longer be found where it was.
  Resync(false, false);
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (!IsEditState(FState)) return;
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  DoBeforeCancel();
  // The cursor is brought to the active record first, so that InternalCancel and the new read work
  // from there.
  UpdateCursorPos();
  InternalCancel();
  FreeFieldBuffers();
  SetState(TDataSetState::dsBrowse);
  Resync(false, false);
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  // A record still being inserted has not been stored, so removing it amounts to cancelling.
  if (FState == TDataSetState::dsInsert || FState == TDataSetState::dsSetKey) {
    Cancel();
    return;
  }
  if (FRecordCount == 0) DatabaseError(std::string(db_text::kDataSetEmpty));
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  UpdateCursorPos();
  InternalDelete();
  FreeFieldBuffers();
  SetState(TDataSetState::dsBrowse);
  Resync(false, false);
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::Refresh() {
  DoBeforeRefresh();
  CheckBrowseMode();
  UpdateCursorPos();
  try {
    InternalRefresh();
  } catch (...) {
    // A failed refresh may have disturbed the cursor, so the window is rebuilt on this path as
    // well.
    Resync(false, false);
    throw;
  }
  Resync(false, false);
  DoAfterRefresh();
}

// Values go to fields by position. An empty variant leaves its field as it is, and surplus values
// are ignored.
void TDataSet::FillRecord(const std::vector<TVariant>& Values) {
  for (std::size_t i = 0; i < Values.size() && i < FFields.size(); ++i)
    if (!Values[i].IsEmpty()) FFields[i]->SetValue(Values[i]);
}

void TDataSet::AppendRecord(const std::vector<TVariant>& Values) {
  Append();
  try {
    FillRecord(Values);
    Post();
  } catch (...) {
    // Abandons the half-filled record. Cancel does nothing if the post had already succeeded and a
    // later handler raised.
    Cancel();
    throw;
  }
}

void TDataSet::InsertRecord(const std::vector<TVariant>& Values) {
  Insert();
  try {
    FillRecord(Values);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

void TDataSet::FreeFieldBuffers() {
  for (TField* field : FFields) field->FreeBuffers();
}

// --- calculated fields -----------------------------------------------------------------------------------------

void TDataSet::GetCalcFields(TRecordBuffer Buffer) {
  if (FCalcFieldsSize > 0 && Buffer != nullptr) CalculateFields(Buffer);
}

void TDataSet::CalculateFields(TRecordBuffer Buffer) {
  // Set before the handlers run, so that calculated values go to the record being computed, which
  // need not be the active one.
  FCalcBuffer = Buffer;
  const TDataSetState old = SetTempState(TDataSetState::dsCalcFields);
  try {
    // Buffers are reused for other records, so values of the previous one must be wiped.
    ClearCalcFields(Buffer);
    // Lookup fields are filled before the calculation event, whose handler can therefore use them.
    for (TField* field : FFields)
      if (field->FieldKind() == TFieldKind::fkLookup) CalculateLookupField(*field);
    DoOnCalcFields();
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
}

void TDataSet::CalculateLookupField(TField& Field) {
  TDataSet* lookup = Field.LookupDataSet();
  if (lookup == nullptr || Field.KeyFields().empty() || Field.LookupKeyFields().empty() ||
      Field.LookupResultField().empty())
    DatabaseErrorFmt(db_text::kLookupInfoError, {Field.DisplayName()});
  // With its lookup dataset closed the field simply stays cleared.
  if (!lookup->Active()) return;
  const TVariant keys = FieldValues(Field.KeyFields());
  bool any_null = false;
  for (std::size_t i = 0; i < keys.ArrayCount(); ++i) any_null = any_null || keys.Element(i).IsClear();
  // A key with a missing part can match nothing, so the field stays cleared and no search is made.
  if (any_null) return;
  Field.SetValue(lookup->Lookup(Field.LookupKeyFields(), keys, Field.LookupResultField()));
}

// --- fields ------------------------------------------------------------------------------------------------------

TField& TDataSet::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount()) DatabaseError(std::string(db_text::kFieldIndexError));
  return *FFields[static_cast<std::size_t>(Index)];
}

TField* TDataSet::FindField(const std::string& FieldName) const {
  for (TField* field : FFields)
    if (SameName(field->FieldName(), FieldName)) return field;
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& FieldName) const {
  TField* field = FindField(FieldName);
  if (field == nullptr) DatabaseErrorFmt(db_text::kFieldNotFound, {FieldName});
  return *field;
}

TField* TDataSet::FieldByNumber(int FieldNo) const {
  for (TField* field : FFields)
    if (field->FieldNo() == FieldNo) return field;
  return nullptr;
}

// Keeps the order of the names and raises at the first unknown one.
std::vector<TField*> TDataSet::GetFieldList(const std::string& FieldNames) const {
  std::vector<TField*> fields;
  for (const std::string& name : SplitFieldNames(FieldNames)) fields.push_back(&FieldByName(name));
  return fields;
}

TVariant TDataSet::FieldValues(const std::string& FieldNames) const {
  const std::vector<TField*> fields = GetFieldList(FieldNames);
  // One name gives the plain value; several give an array in the order of the names.
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<TVariant> values;
  for (TField* field : fields) values.push_back(field->Value());
  return TVariant::FromArray(std::move(values));
}

bool TDataSet::GetIsIndexField(const TField& /*Field*/) { return false; }

// Reads the field while the dataset pretends to be in State, so code that chooses its buffer by
// state picks the one for that state. No event is sent.
TVariant TDataSet::GetStateFieldValue(TDataSetState State, const TField& Field) {
  const TDataSetState old = SetTempState(State);
  TVariant value;
  try {
    value = Field.Value();
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
  return value;
}

void TDataSet::SetStateFieldValue(TDataSetState State, TField& Field, const TVariant& Value) {
  const TDataSetState old = SetTempState(State);
  try {
    Field.SetValue(Value);
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
}

// --- bookmarks ----------------------------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() {
  if (!Active() || IsEmpty() || ActiveBuffer() == nullptr) return {};
  // A new record that has not been stored has no position of its own, so the result is empty, as
  // for a closed or empty dataset.
  if (GetBookmarkFlag(ActiveBuffer()) != TBookmarkFlag::bfCurrent) return {};
  TBookmark bookmark(static_cast<std::size_t>(FBookmarkSize));
  GetBookmarkData(ActiveBuffer(), bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
  if (Bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(Bookmark.data());
  // Exact, so a bookmark whose record is gone raises instead of landing on a neighbour.
  Resync(true, true);
  DoAfterScroll();
}

// A neutral answer for datasets without comparable bookmarks; 0 here says nothing about equality.
int TDataSet::CompareBookmarks(const TBookmark& /*Bookmark1*/, const TBookmark& /*Bookmark2*/) { return 0; }

bool TDataSet::BookmarkValid(const TBookmark& /*Bookmark*/) { return false; }

// --- searching and filtering -----------------------------------------------------------------------------------------

bool TDataSet::Locate(const std::string& /*KeyFields*/, const TVariant& /*KeyValues*/, TLocateOptions /*Options*/) {
  return false;
}

TVariant TDataSet::Lookup(const std::string& /*KeyFields*/, const TVariant& /*KeyValues*/,
                          const std::string& /*ResultFields*/) {
  return TVariant::Null();
}

bool TDataSet::FindRecord(bool /*Restart*/, bool /*GoForward*/) { return false; }

// These setters store the value and do not read the data again; a class that filters has to react
// in its own override.
void TDataSet::SetFilterText(const std::string& Value) { FFilterText = Value; }
void TDataSet::SetFiltered(bool Value) { FFiltered = Value; }
void TDataSet::SetFilterOptions(TFilterOptions Value) { FFilterOptions = Value; }
void TDataSet::SetOnFilterRecord(TFilterRecordEvent Value) { FOnFilterRecord = std::move(Value); }

// --- BLOBs --------------------------------------------------------------------------------------------------------------

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField& Field, TBlobStreamMode /*Mode*/) {
  DatabaseErrorFmt(db_text::kFieldAccessError, {Field.DisplayName(), "Blob"});
}

std::int32_t TDataSet::GetBlobFieldData(int FieldNo, std::vector<std::uint8_t>& Buffer) {
  TField* field = FieldByNumber(FieldNo);
  // An unknown number gives 0 and leaves Buffer untouched; an empty BLOB gives 0 as well.
  if (field == nullptr) return 0;
  std::unique_ptr<TStream> stream = CreateBlobStream(*field, TBlobStreamMode::bmRead);
  Buffer = stream->ReadAll();
  return static_cast<std::int32_t>(Buffer.size());
}

// --- data sources and links -------------------------------------------------------------------------------------------

void TDataSet::AddDataSource(TDataSource* DataSource) {
  FDataSources.push_back(DataSource);
  // The links of the new source may need a larger window. Removing a source does not shrink it.
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* DataSource) noexcept {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), DataSource), FDataSources.end());
}

// Climbs from the source to its dataset, then to that dataset's master source, until it meets this
// dataset or the chain ends.
bool TDataSet::IsLinkedTo(TDataSource* DataSource) const {
  while (DataSource != nullptr) {
    TDataSet* data_set = DataSource->DataSet();
    if (data_set == nullptr) break;
    if (data_set == this) return true;
    DataSource = data_set->GetDataSource();
  }
  return false;
}

void TDataSet::SetBlockReadSize(int Value) { FBlockReadSize = std::max(Value, 0); }

void TDataSet::DisableControls() {
  // The outermost call alone records the state, so nested pairs compare against the true starting
  // point.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FPendingChange = false;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  // State changes that cancelled each out, such as browse to edit and back, send nothing.
  if (FDisableState != FState) DataEvent(TDataEvent::deUpdateState, 0);
  // One full change notice stands in for the events held back meanwhile.
  if (FPendingChange && FState != TDataSetState::dsInactive) DataEvent(TDataEvent::deDataSetChange, 0);
  FPendingChange = false;
}

void TDataSet::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == TDataEvent::deFieldChange) {
    auto* field = reinterpret_cast<TField*>(Info);
    // Calculated and lookup values are derived, so setting them does not make the record modified.
    if (field->FieldKind() == TFieldKind::fkData || field->FieldKind() == TFieldKind::fkInternalCalc)
      FModified = true;
    if (FState != TDataSetState::dsSetKey) {
      // Recalculation follows data fields alone; reacting to calculated ones as well would let a
      // calculation start itself again.
      if (field->FieldKind() == TFieldKind::fkData && IsEditState(FState)) GetCalcFields(ActiveBuffer());
      field->Change();
    }
  }
  if (FDisableCount != 0) {
    // Closing gets through even with controls disabled, because the links must let go before the
    // buffers are freed.
    const bool closing = Event == TDataEvent::deUpdateState && FState == TDataSetState::dsInactive;
    if (!closing) {
      FPendingChange = FPendingChange || Event != TDataEvent::deUpdateState;
      return;
    }
  }
  // Handlers may attach or detach sources during the loop, hence the copy.
  const std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* source : sources) source->DataEvent(Event, Info);
}

}  // namespace platform
