// The rows of a walk in physical order (a SQL UPDATE's over reserved
// records, a scan's): the step onto the next record, and the write of a
// taken record that changes no key, made in place. Each is the general
// one's with nothing left for it to do but the step or the copy: no list
// entry, landing or calculated field to look at; no trigger or error hook,
// BLOB, text word or check to run, no lock to take and no index to change.
// Both read and write exactly the bytes the general ones do, in the same
// order.
#include <algorithm>
#include <cstring>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/btree/data_cursor_record_hold.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/read_directions.h"
#include "engine/cursor/records/key_source_check.h"

namespace rovida {

bool TDataCursor::StepOntoReservedRecord() {
  if (!FChangeGroup || TakesNoLocks() || DataSession().LockProtocol() != kLockPessimistic) return false;
  return StepOntoNextPhysicalRecord(true);
}

bool TDataCursor::StepOntoNextPhysicalRecord(bool Reserved) {
  if (FIndexPos != kIndexPosPhysical || !FFilterBitmap || FFilterKeyPending || FBOF || FEOF ||
      FHasExpressionFields)
    return false;
  // MoveBy's step in physical order (onto a record the group holds, when
  // Reserved).
  std::int32_t number = FCurRecordNumber;
  if (TotalRecordCount() == 0 || RecordCount() == 0) return false;
  // The walk's records mostly lie one after another: the next slot's bit
  // is asked in line before the search for the next set one.
  if (number >= 0 && number < FFilterBitmap->NumOfBits() && FFilterBitmap->IsBitSet(number + 1))
    ++number;
  else if (!FFilterBitmap->GetNextBitsSet(number, 1))
    return false;
  if (Reserved && !FDataTable->HoldsReservedRecord(number)) return false;
  FLandingRead = false;
  FLandingChecked = false;
  FCurRecordNumber = number;
  // RefreshCurrentRecord's read of it.
  FCurrentRecord->SetSize(FRecordSize);
  TRecordHold record(*this);
  if (!GetRecordCaughtUp(number, true, kForward, record.Ref(), true))
    RaiseCursorError(ROVIDA_FILECORRUPT);
  FFetchedRecord.Note(record.get());
  std::memcpy(FCurrentRecord->Buffer(), record->Buffer(),
              static_cast<std::size_t>(std::min<std::int32_t>(record->Size(), FRecordSize)));
  return true;
}

bool TDataCursor::TakenWritesInPlace() const {
  return TakesGivenDigests() && !FHasValidityChecks && FKeySourcesGathered && !FKeySources.TextIndex &&
         FKeySources.IndexCount == FDataTable->IndexCount() && FDataTable->InTransaction() &&
         (FExclusive || DataSession().LockProtocol() == kLockPessimistic);
}

bool TDataCursor::ModifyTakenInPlace(std::int32_t Number, std::uint8_t* RecordBuffer, const TMD5Digest& Digest) {
  if (Number <= 0) return false;
  // The general write looks for other sessions' changes first, as its
  // table's lock would.
  CheckForChanges();
  TRecord* slot = nullptr;
  if (!TakeFetchedRecord(Number, slot)) return false;
  const std::size_t size = PhysicalRecordSize();
  const std::uint8_t* stored = slot->Buffer();
  if (size < static_cast<std::size_t>(kRecordHeaderSize) ||
      GetRecordStatus(stored) == kRecordFree) {
    PutRecordForCursor(slot);
    return false;
  }
  // The new image as the general write makes it: the caller's bytes, the
  // stored header's number, status and ID, the digest given. It is made in
  // the caller's buffer when that holds every byte written: the general
  // write puts the same header into its copy, should it be the one to
  // write.
  std::uint8_t* scratch = RecordBuffer;
  if (static_cast<std::size_t>(FRecordSize) < size) {
    scratch = ScratchRecord().Buffer();
    std::memcpy(scratch, RecordBuffer, FRecordSize);
  }
  PutRecordNo(scratch, Number);
  PutRecordStatus(scratch, GetRecordStatus(stored));
  if (!FSuppressRecordIDs) PutRecordID(scratch, GetRecordID(stored));
  PutRecordHash(scratch, Digest);
  if (!KeySourcesUnchanged(FKeySources, stored, scratch)) {
    PutRecordForCursor(slot);
    return false;
  }
  std::memcpy(slot->Buffer(), scratch, size);
  slot->SetIsDirty(true);
  SetRecordID(scratch, true);
  if (!FBOF && !FEOF && Number == PhysicalRecordNumber()) {
    FCurrentRecord->SetSize(FRecordSize);
    std::memcpy(FCurrentRecord->Buffer(), slot->Buffer(), size);
    PutRecordNo(FCurrentRecord->Buffer(), Number);
  }
  PutRecordForCursor(slot);
  if (!OweGroupStamps(false, true, false, false)) FlushBuffers(false, true, true, false, false);
  return true;
}

}  // namespace rovida
