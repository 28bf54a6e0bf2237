/*
 * Presents a single engine record buffer as an open dataset, so that field objects read and write
 * that buffer directly. Attach stores the cursor and buffer pointers, then either opens the
 * dataset with field definitions taken from the cursor or rebuilds its window around the new
 * buffer. Field reads, writes and blob access then go to the cursor, and one flag set by Attach
 * picks between the physical and the ordinary record layout. Cursor and buffers are borrowed, so
 * they must stay valid for as long as fields are used.
 */
#include "engine/client/components/rovida_record.h"

#include "engine/client/components/rovida_blob_stream.h"
#include "engine/client/params/component_messages.h"
#include "engine/core/crypto/md5.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::TDataSetState;
using platform::TGetMode;
using platform::TGetResult;
using platform::TRecordBuffer;

// --- TROVIDARecordDataSet ---------------------------------------------------------------------------

TROVIDARecordDataSet::TROVIDARecordDataSet() : TROVIDABaseDataSet(nullptr) {}

// Closing here still reaches this class's InternalClose; in the base destructor the override would
// be gone. Exceptions are swallowed because one leaving a destructor ends the program.
TROVIDARecordDataSet::~TROVIDARecordDataSet() {
  try {
    Close();
  } catch (...) {
  }
}

// The open fields can be kept only when both the cursor and the layout flag are unchanged, since
// the field definitions depend on both.
void TROVIDARecordDataSet::Attach(TDataCursor& Cursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                                  std::uint8_t* OldRecordBuffer, bool PhysicalFields) {
  const bool same_fields = FHandle == &Cursor && FPhysicalFields == PhysicalFields;
  // This comes before the members change, so the old fields are unbound while FHandle still names
  // the cursor they were built for.
  if (Active() && !same_fields) Close();
  FHandle = &Cursor;
  FPhysicalFields = PhysicalFields;
  FRecordNumber = static_cast<std::uint32_t>(RecordNumber);
  FRecordBuffer = RecordBuffer;
  // Without a previous image, old values read the same as current ones.
  FOldRecordBuffer = OldRecordBuffer != nullptr ? OldRecordBuffer : RecordBuffer;
  if (!Active()) {
    Open();
    return;
  }
  // The window's buffers are the engine's buffer itself: take the new one.
  const int count = BufferCount();
  // The list is emptied and rebuilt because AllocRecordBuffer hands out FRecordBuffer, which has
  // just changed. FPosition goes back to 0 before GetNextRecords so that the first gmNext lands on
  // the record again.
  SetBufListSize(0);
  ClearBuffers();
  FPosition = 0;
  SetBufListSize(count + 1);
  GetNextRecords();
  DataEvent(platform::TDataEvent::deDataSetChange, 0);
}

// Definitions must exist before the fields created from them, and the fields before they are
// bound. Default fields are created only if the dataset has no persistent ones.
void TROVIDARecordDataSet::InternalOpen() {
  if (FHandle == nullptr) return;
  InternalInitFieldDefs();
  FieldDefs().SetUpdated(true);
  GetIndexInfo();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  FPosition = 0;
}

// Leaves FHandle and the buffer pointers alone, so a later Attach can open the dataset again.
void TROVIDARecordDataSet::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  FIndexFieldMap.fill(0);
  FIndexFieldCount = 0;
  FKeySize = 0;
  FCaseInsIndex = false;
}

void TROVIDARecordDataSet::ClearFieldDefs() { FieldDefs().Clear(); }

// Clearing first keeps a reopen from adding the same definitions twice.
void TROVIDARecordDataSet::InternalInitFieldDefs() {
  ClearFieldDefs();
  AddEngineFieldDefs(FPhysicalFields);
}

// Resets everything before the early returns, so without an open cursor or a definition the
// dataset has no index fields instead of stale ones.
void TROVIDARecordDataSet::GetIndexInfo() {
  FIndexFieldMap.fill(0);
  FIndexFieldCount = 0;
  FKeySize = 0;
  FCaseInsIndex = false;
  if (FHandle == nullptr || !FHandle->IsOpen()) return;
  // Under physical navigation the definition at position 0 is used, whatever index position the
  // cursor reports.
  const std::uint8_t position = FHandle->IsPhysicalNavigation() ? 0 : FHandle->IndexPos();
  const TIndexDefinition* definition = FHandle->GetIndexDefinition(position);
  if (definition == nullptr) return;
  FCaseInsIndex = definition->KeyCaseInsensitive;
  FIndexFieldCount = definition->KeyFieldCount;
  std::copy(definition->KeyFields.begin(), definition->KeyFields.end(), FIndexFieldMap.begin());
  FKeySize = definition->KeySize;
}

// Field numbers of 0 or below are rejected first, as unused map entries hold 0. With a map of 3, 1
// and a count of 2, field 1 is an index field and field 2 is not.
bool TROVIDARecordDataSet::GetIsIndexField(const platform::TField& Field) {
  if (Field.FieldNo() <= 0) return false;
  for (int i = 0; i < FIndexFieldCount; ++i)
    if (FIndexFieldMap[static_cast<std::size_t>(i)] == Field.FieldNo()) return true;
  return false;
}

// FPosition is 0 before the record, 1 on it and above 1 after it. From 0, gmNext gives 1 and grOK,
// and another gives 2 and grEOF; gmPrior then returns to 1 with grOK, and once more to 0 with
// grBOF. Buffer is ignored because no data has to be copied.
TGetResult TROVIDARecordDataSet::GetRecord(TRecordBuffer /*Buffer*/, TGetMode GetMode, bool /*DoCheck*/) {
  if (FHandle == nullptr) return TGetResult::grError;
  switch (GetMode) {
    case TGetMode::gmCurrent:
      if (FPosition == 1) return TGetResult::grOK;
      return FPosition > 1 ? TGetResult::grEOF : TGetResult::grBOF;
    case TGetMode::gmNext:
      ++FPosition;
      return FPosition <= 1 ? TGetResult::grOK : TGetResult::grEOF;
    case TGetMode::gmPrior:
      --FPosition;
      return FPosition < 1 ? TGetResult::grBOF : TGetResult::grOK;
  }
  return TGetResult::grError;
}

std::uint16_t TROVIDARecordDataSet::RecordSize() const {
  if (FHandle == nullptr) return 0;
  return FPhysicalFields ? FHandle->PhysicalRecordSize() : FHandle->RecordSize();
}

std::int32_t TROVIDARecordDataSet::RecordID() {
  return FRecordBuffer == nullptr ? 0 : TDataCursor::GetRecordID(FRecordBuffer);
}

std::string TROVIDARecordDataSet::RecordHash() {
  return FRecordBuffer == nullptr ? std::string() : MD5DigestToHex(TDataCursor::GetRecordHash(FRecordBuffer));
}

// Fails when no record is attached; in dsOldValue state reads are directed to the previous image.
bool TROVIDARecordDataSet::GetActiveRecordBuffer(TRecordBuffer& Buffer) {
  Buffer = State() == TDataSetState::dsOldValue ? FOldRecordBuffer : FRecordBuffer;
  return Buffer != nullptr;
}

// Returns false for a blank value as well as for a missing cursor, a missing buffer or a field
// without an engine number.
bool TROVIDARecordDataSet::GetFieldData(platform::TField& Field, void* Buffer) {
  TRecordBuffer record = nullptr;
  if (FHandle == nullptr || Field.FieldNo() <= 0 || !GetActiveRecordBuffer(record)) return false;
  bool blank = true;
  const auto number = static_cast<std::uint16_t>(Field.FieldNo());
  if (FPhysicalFields)
    FHandle->GetPhysicalField(number, record, Buffer, blank);
  else
    FHandle->GetField(number, record, Buffer, blank);
  return !blank;
}

// Outside the edit, insert and set-key states the write is dropped without an error.
void TROVIDARecordDataSet::SetFieldData(platform::TField& Field, const void* Buffer) {
  const TDataSetState state = State();
  if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert && state != TDataSetState::dsSetKey) return;
  if (Field.FieldKind() == platform::TFieldKind::fkData && Field.FieldNo() > 0 && FHandle != nullptr) {
    const auto number = static_cast<std::uint16_t>(Field.FieldNo());
    if (FPhysicalFields)
      FHandle->PutPhysicalField(number, FRecordBuffer, Buffer);
    else
      FHandle->PutField(number, FRecordBuffer, Buffer);
  }
  // Sent for fields without engine storage too, such as calculated ones, so their observers also
  // see the change.
  DataEvent(platform::TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(&Field));
}

// Writes to the old value are ignored, which keeps the previous image as the engine supplied it.
void TROVIDARecordDataSet::SetStateFieldValue(TDataSetState State, platform::TField& Field,
                                              const platform::TVariant& Value) {
  if (State == TDataSetState::dsOldValue) return;
  TROVIDABaseDataSet::SetStateFieldValue(State, Field, Value);
}

std::unique_ptr<platform::TStream> TROVIDARecordDataSet::CreateBlobStream(platform::TField& Field,
                                                                          platform::TBlobStreamMode Mode) {
  return std::make_unique<TROVIDABlobStream>(Field, Mode);
}

// Buffer grows when needed but never shrinks, so the returned size, not the vector's length, tells
// how much is blob data: a 10 byte blob read into a 64 byte vector returns 10 and leaves the
// length at 64.
std::int32_t TROVIDARecordDataSet::GetBlobFieldData(int FieldNo, std::vector<std::uint8_t>& Buffer) {
  if (FHandle == nullptr || FRecordBuffer == nullptr) return 0;
  const auto field = static_cast<std::uint16_t>(FieldNo);
  std::int32_t size = 0;
  FHandle->OpenBlob(field, FRecordBuffer, kBlobOpenRead, FPhysicalFields, false, size);
  std::int32_t read = 0;
  // Once opened, the blob must be freed on the failure path as well, before the exception travels
  // on.
  try {
    if (static_cast<std::int32_t>(Buffer.size()) < size) Buffer.resize(static_cast<std::size_t>(size));
    if (size > 0) FHandle->GetBlob(field, FRecordBuffer, FPhysicalFields, 0, Buffer.data(), size, read);
  } catch (...) {
    FHandle->FreeBlob(field, FRecordBuffer, FPhysicalFields, false);
    throw;
  }
  FHandle->FreeBlob(field, FRecordBuffer, FPhysicalFields, false);
  return size;
}

void TROVIDARecordDataSet::CloseBlob(platform::TField& Field) {
  if (FHandle != nullptr && FRecordBuffer != nullptr)
    FHandle->FreeBlob(static_cast<std::uint16_t>(Field.FieldNo()), FRecordBuffer, FPhysicalFields, false);
}

// --- TROVIDARecord ------------------------------------------------------------------------------------

TROVIDARecord::TROVIDARecord() : FRecordDataSet(std::make_unique<TROVIDARecordDataSet>()) {}

TROVIDARecord::~TROVIDARecord() = default;

void TROVIDARecord::GetFieldNames(std::vector<std::string>& List) const {
  List.clear();
  for (int i = 0; i < FRecordDataSet->FieldCount(); ++i) List.push_back(FRecordDataSet->Fields(i).FieldName());
}

void TROVIDARecord::Attach(TDataCursor& Cursor, std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                           std::uint8_t* OldRecordBuffer, bool PhysicalFields) {
  FRecordDataSet->Attach(Cursor, RecordNumber, RecordBuffer, OldRecordBuffer, PhysicalFields);
}

// The values are already in the engine's buffer, so Post and Cancel serve here to leave the edit
// state. Does nothing when no edit is active.
void TROVIDARecord::EndEdit() {
  if (!IsEditing()) return;
  if (FRecordDataSet->Modified())
    FRecordDataSet->Post();
  else
    FRecordDataSet->Cancel();
}

}  // namespace rovida
