// Record writes: append, modify, delete and cancel. Every check runs before
// the first change, and a step that fails after it undoes the steps already
// done, so a failed write leaves the table as it was.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/runtime/engine_hooks.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/read_directions.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/records/key_source_check.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/btree/data_cursor_index_hold.h"
#include "engine/cursor/btree/data_cursor_record_hold.h"
#include "engine/cursor/btree/key_path_pages.h"
#include "engine/cursor/btree/text_index_defined.h"
#include "engine/cursor/records/record_hash_check.h"
#include "engine/cursor/records/record_image.h"
#include "engine/cursor/records/write_abort.h"

namespace rovida {

namespace {

constexpr std::uint8_t kErrorTypeInsert = 0;
constexpr std::uint8_t kErrorTypeUpdate = 1;
constexpr std::uint8_t kErrorTypeDelete = 3;

std::int32_t LoadInt(const std::uint8_t* At) {
  std::int32_t Value = 0;
  std::memcpy(&Value, At, sizeof(Value));
  return Value;
}

void StoreInt(std::uint8_t* At, std::int32_t Value) { std::memcpy(At, &Value, sizeof(Value)); }

// The order in which a delete takes a record's keys out of indexes 0 ..
// Count (below the number of definition slots): in turn, or, for a cursor
// in the order of one of them, another one first and its own last.
std::array<std::uint8_t, kIndexDefinitionSlots> RemovalOrder(std::uint8_t Own, std::int32_t Count) {
  std::array<std::uint8_t, kIndexDefinitionSlots> Order{};
  for (std::int32_t i = 0; i <= Count; ++i) Order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  if (Count < 1 || Own > Count) return Order;
  // Own moves to the end; the others keep their turn.
  std::rotate(Order.begin() + Own, Order.begin() + Own + 1, Order.begin() + Count + 1);
  return Order;
}

}  // namespace

void TDataCursor::RunTrigger(std::uint8_t TriggerType, std::int32_t RecordNumber,
                             std::uint8_t* RecordBuffer, const std::uint8_t* OldRecordBuffer) {
  if (FSuppressTriggers) return;
  GetDataEngine().Trigger(TriggerType, &DataSession(), &FDataDirectory, this, RecordNumber,
                          RecordBuffer, OldRecordBuffer);
}

bool TDataCursor::WriteFailed(std::uint8_t ErrorType, std::int32_t RecordNumber,
                              const std::uint8_t* RecordBuffer, const std::exception& E) {
  if (FSuppressTriggers) return false;
  std::uint8_t Response = kErrorResponseFail;
  GetDataEngine().Error(ErrorType, &DataSession(), &FDataDirectory, this, RecordNumber,
                        RecordBuffer, E, Response);
  if (Response == kErrorResponseAbort) throw EROVIDAAbort();
  return Response == kErrorResponseRetry;
}

bool TDataCursor::TableWriteLocked() {
  if (FDataTable->InTransaction()) {
    CheckForChanges();
    return false;
  }
  WriteLockTable();
  return true;
}

void TDataCursor::TableWriteUnlock(bool Locked) {
  if (Locked) WriteUnlockTable();
}

// --- append ------------------------------------------------------------------

bool TDataCursor::TakeKeyPlace(const TKeyPlace& Placed) {
  // Without a range or filters the search by key ends on that key.
  if (Placed.PageNumber == 0 || FRangeInEffect || FFiltersInEffect || FCachedUpdates ||
      FIndexPos == kIndexPosPhysical || FIndexPos == kTextIndexPos)
    return false;
  {
    TPage* Page = nullptr;
    if (!GetIndexPage(Placed.PageNumber, Page)) return false;
    TakePosition(Page, Placed.KeyCounter, Placed.Sequence, false);
    PutIndexPage(Page);
  }
  ReadCurrentRecord(0);
  VerifyCurrentRecord(0);
  return true;
}

void TDataCursor::AppendRecord(std::uint8_t* RecordBuffer, bool RefreshFilters, bool ComputeHash,
                               bool SkipKeyChecks, bool KeepAutoInc, bool KeepOriginalNumber) {
  CheckNotReadOnly();
  // The server's cursor runs the checks and triggers of the write.
  if (IsRemote()) {
    WriteRemoteRecord(false, RecordBuffer, false, RefreshFilters);
    return;
  }
  while (true) {
    try {
      InternalAppendRecord(RecordBuffer, RefreshFilters, ComputeHash, SkipKeyChecks, KeepAutoInc,
                           KeepOriginalNumber);
      return;
    } catch (const EROVIDAEngineError& E) {
      if (FLastRecord) ClearRecord(FLastRecord->Buffer());
      if (!WriteFailed(kErrorTypeInsert, kTriggerNoRecord, RecordBuffer, E)) throw;
    }
  }
}

bool TDataCursor::LeanAppends(bool SkipKeyChecks) {
  return SkipKeyChecks && TakesNoLocks() && BlobFieldCount() == 0 && !FHasAutoIncFields && !FHasValidityChecks &&
         !FCachedUpdates && FDataTable->IndexCount() == 0 && !TextIndexDefined(FDataTable) &&
         PhysicalRecordSize() == FRecordSize;
}

// In line in both callers: a call of its own cost every single append
// about fifty instructions.
template <bool Plain>
[[gnu::always_inline]] inline void TDataCursor::AppendUnderLock(
    std::uint8_t* RecordBuffer, bool RefreshFilters, bool ComputeHash, bool SkipKeyChecks,
    bool KeepAutoInc, bool KeepOriginalNumber, TWriteKeys& Keys, TAppendPath* Along) {
  // Where the new key of the cursor's own index landed: only a refresh
  // after the write goes there.
  const std::uint8_t OwnIndex = FIndexPos;
  const bool Place = !Plain && RefreshFilters;
  TKeyPlace Placed;
  const std::int32_t NewNumber = FDataTable->GetNextFreeRecordNumber();
  PutRecordNo(FLastRecord->Buffer(), NewNumber);
  // A table held alone (a query's result) takes no record locks: its
  // appends make neither call.
  const bool Locks = !Plain && !TakesNoLocks();
  if (Locks) LockRecord(NewNumber);
  try {
    TIndexPositionHold Keeper(*this);
    // Checks: nothing is changed until all of them passed.
    // Every byte of the scratch image is copied over: no clearing first.
    std::uint8_t* Scratch = ScratchRecord().Buffer();
    std::memcpy(Scratch, RecordBuffer, FRecordSize);
    // The stored image, copied into the slot and back into the cursor.
    const std::size_t PhysicalSize = PhysicalRecordSize();
    PutRecordNo(Scratch, KeepOriginalNumber ? GetRecordNo(RecordBuffer) : 0);
    PutRecordStatus(Scratch, kRecordActive);
    // A handle of no open buffer must not reach the file.
    const bool HasBlobs = !Plain && BlobFieldCount() > 0;
    for (std::int32_t Pos = 1; HasBlobs && Pos <= PhysicalFieldCount(); ++Pos) {
      const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
      if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
      std::uint8_t* Value = Scratch + Definition->Offset + 1;
      if (LoadInt(Value) < 0 && FindBlobBuffer(LoadInt(Value)) == nullptr) {
        StoreInt(Value, 0);
        Scratch[Definition->Offset] = 0;
      }
    }
    if (!Plain && FHasAutoIncFields && !KeepAutoInc) SetAutoIncFields(Scratch, false);
    if (!Plain && FHasValidityChecks) CheckRecordValidity(Scratch);
    SetRecordID(Scratch, false);
    if (ComputeHash) {
      TMD5Digest Digest{};
      CalcRecordHash(Scratch, Digest);
      PutRecordHash(Scratch, Digest);
    }
    const std::int32_t IndexCount = Plain ? 0 : FDataTable->IndexCount();
    // A unique key's check keeps its way down for the insert. The first
    // index's insert is the first change made: unless a later index has
    // a check of its own (which must not be judged before it), that
    // insert's own descent checks its key, refusing an equal one with
    // nothing changed.
    bool LaterChecks = false;
    for (std::int32_t Pos = 1; !Plain && !SkipKeyChecks && !LaterChecks && Pos <= IndexCount; ++Pos)
      LaterChecks = IsUniqueIndex(static_cast<std::uint8_t>(Pos));
    // Indexes are taken up from the copies the last append made, while
    // the table's definitions stand as they were then: every append
    // switches indexes a few times.
    for (std::int32_t Pos = 0; Pos <= IndexCount; ++Pos) {
      const auto At = static_cast<std::size_t>(Pos);
      SelectLoadedIndex(static_cast<std::uint8_t>(Pos));
      GetKeyValues(Scratch, Keys[At].data());
      if (!Plain && !SkipKeyChecks && FKeyUnique && (Pos > 0 || LaterChecks) &&
          FindKeyPath(Keys[At].data(), Keys.Path(At)))
        RaiseKeyViolation();
    }

    // Changes, undone in reverse when one of them fails. The new record
    // takes the number the free chain offers now.
    const std::int32_t SlotNumber = NewNumber;
    if (!Plain) SelectLoadedIndex(0);
    // A group's key that lands after the last goes along the path the
    // group holds; any other takes the insert's own way, as it would.
    const bool Appended = Along != nullptr && !(Place && OwnIndex == 0) && Keys.Path(0).Levels == 0 &&
                          !(FKeyNotAtEnd & 1u) && AppendKeyAtEnd(Keys[0].data(), SlotNumber, Along);
    if (!Appended)
      InsertIndexKey(Keys[0].data(), SlotNumber, &Keys.Path(0), Place && OwnIndex == 0 ? &Placed : nullptr);
    std::int32_t KeysInserted = 1;
    const std::int32_t SavedLastRecordID = FDataTable->GetLastRecordID();
    const std::int32_t SavedLastAutoIncID = FDataTable->GetLastAutoIncID();
    TRecord* Slot = nullptr;
    bool Counted = false;
    bool BlobsWritten = false;
    bool WordsAdded = false;
    try {
      // Without BLOBs the copy below sets every byte of the block (a record
      // added past the end always has the number the chain offered).
      AllocateRecord(Slot, !HasBlobs);
      if (Slot->Number() != SlotNumber) RaiseCursorError(ROVIDA_FILECORRUPT);
      if (HasBlobs) CopyBlobBlocks(Slot->Buffer(), Scratch, true);
      if (!Plain && FCachedUpdates) PutRecordStatus(Scratch, kRecordCachedUpdate);
      std::memcpy(Slot->Buffer(), Scratch, PhysicalSize);
      Slot->SetIsDirty(true);
      FDataTable->IncRecordCount();
      Counted = true;
      if (!Plain && FHasAutoIncFields) SetAutoIncFields(Scratch, true);
      SetRecordID(Scratch, true);
      for (std::int32_t Pos = 1; Pos <= IndexCount; ++Pos) {
        const auto At = static_cast<std::size_t>(Pos);
        SelectLoadedIndex(static_cast<std::uint8_t>(Pos));
        // The other indexes' inserts leave this one's tree, and so its
        // path, as the check found it.
        InsertIndexKey(Keys[At].data(), SlotNumber, &Keys.Path(At),
                       Place && Pos == OwnIndex ? &Placed : nullptr);
        ++KeysInserted;
      }
      // The words go in before the BLOB buffers are written and freed;
      // a table without a text index (a result, most tables) makes no
      // calls for them.
      if (!Plain && TextIndexDefined(FDataTable)) {
        WordsAdded = true;
        AddRecordTextWords(Scratch, SlotNumber);
      }
      if (HasBlobs) {
        std::uint8_t* Image = Slot->Buffer();
        UpdateBlobBlocks(Image, true, true);
        UpdateBlobSignatures(Image, true);
        BlobsWritten = WriteDirtyBlobs();
        UpdateBlobBlocks(Image, false, true);
        // Fields whose handles were given back still name their buffers.
        for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
          const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
          if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
          if (LoadInt(Image + Definition->Offset + 1) < 0)
            StoreInt(Image + Definition->Offset + 1, 0);
        }
        Slot->SetIsDirty(true);
        FreeAllBlobs(true, false);
      }
    } catch (...) {
      if (WordsAdded) UndoAddRecordTextWords(Scratch);
      for (std::int32_t Pos = KeysInserted - 1; Pos >= 0; --Pos) {
        try {
          SelectIndex(static_cast<std::uint8_t>(Pos));
          RemoveIndexKey(Keys[static_cast<std::size_t>(Pos)].data());
        } catch (...) {
        }
      }
      if (Counted) FDataTable->DecRecordCount();
      FDataTable->SetLastRecordID(SavedLastRecordID);
      FDataTable->SetLastAutoIncID(SavedLastAutoIncID);
      // The slot goes back on the free chain instead of being lost.
      if (Slot) {
        try {
          ReleaseRecord(Slot);
        } catch (...) {
        }
        PutRecordForCursor(Slot);
      }
      throw;
    }
    if (Plain || (!HasBlobs && PhysicalSize == static_cast<std::size_t>(FRecordSize))) {
      // The scratch image is the slot's, and the whole current record:
      // the two trade places instead of a copy.
      std::swap(FCurrentRecord, FScratchRecord);
      FCurrentRecord->SetSize(FRecordSize);
    } else {
      FCurrentRecord->SetSize(FRecordSize);
      std::memcpy(FCurrentRecord->Buffer(), Slot->Buffer(), PhysicalSize);
    }
    PutRecordNo(FCurrentRecord->Buffer(), SlotNumber);
    FCurRecordNumber = SlotNumber;
    PutRecordNo(RecordBuffer, SlotNumber);
    PutRecordForCursor(Slot);
    // The cursor's own index back the same way: the keeper then finds it
    // selected (a failed append has the keeper load it whole).
    if (FIndexPos != OwnIndex) SelectLoadedIndex(OwnIndex);
    // A group's write owes its stamps without the call.
    if (!OweStamps(false, true, true, BlobsWritten)) FlushBuffers(false, true, true, true, BlobsWritten);
  } catch (...) {
    try {
      if (Locks) UnlockRecord(NewNumber);
    } catch (...) {
    }
    throw;
  }
  if (RefreshFilters) {
    RefreshRangeAndFilterUpdate(FCurRecordNumber, FCurrentRecord->Buffer(), nullptr);
    if (!TakeKeyPlace(Placed)) RepositionCurrentRecord();
  }
  if (Locks) UnlockRecord(NewNumber);
}

void TDataCursor::InternalAppendRecord(std::uint8_t* RecordBuffer, bool RefreshFilters,
                                       bool ComputeHash, bool SkipKeyChecks, bool KeepAutoInc,
                                       bool KeepOriginalNumber) {
  std::uint8_t* Last = FLastRecord->Buffer();
  ClearRecord(Last);
  RunTrigger(kTriggerBeforeInsert, kTriggerNoRecord, RecordBuffer, Last);

  const bool Locked = TableWriteLocked();
  try {
    TWriteKeys Keys(FWriteKeys, static_cast<std::size_t>(FDataTable->IndexCount()) + 1);
    AppendUnderLock(RecordBuffer, RefreshFilters, ComputeHash, SkipKeyChecks, KeepAutoInc,
                    KeepOriginalNumber, Keys);
  } catch (...) {
    TableWriteUnlock(Locked);
    throw;
  }
  TableWriteUnlock(Locked);
  RunTrigger(kTriggerAfterInsert, FCurRecordNumber, FCurrentRecord->Buffer(), Last);
  ClearRecord(Last);
}

void TDataCursor::AppendRecordGroup(std::uint8_t* Records, std::size_t Stride, std::size_t Count,
                                    const bool* ComputeHash, bool SkipKeyChecks) {
  // With triggers or an error hook each row is a write of its own.
  if (IsRemote() || !FSuppressTriggers) {
    for (std::size_t i = 0; i < Count; ++i)
      AppendRecord(Records + i * Stride, false, ComputeHash[i], SkipKeyChecks);
    return;
  }
  if (Count == 0) return;
  CheckNotReadOnly();
  // Nothing reads the last-record image between the rows: no trigger runs.
  std::uint8_t* Last = FLastRecord->Buffer();
  ClearRecord(Last);
  const bool Locked = TableWriteLocked();
  try {
    const auto indexes = static_cast<std::size_t>(FDataTable->IndexCount()) + 1;
    TWriteKeys Keys(FWriteKeys, indexes);
    // The rows' keys of the first index mostly land after its last, one
    // after another: its rightmost pages are held for the group.
    TAppendPath along;
    struct TAlongBack {
      TDataCursor& Cursor;
      TAppendPath& Path;
      ~TAlongBack() { Cursor.ReleaseAppendPath(Path); }
    } along_back{*this, along};
    if (LeanAppends(SkipKeyChecks)) {
      // One index and no checks: only its path is fresh for each record.
      for (std::size_t i = 0; i < Count; ++i) {
        Keys.Path(0).Levels = 0;
        AppendUnderLock<true>(Records + i * Stride, false, ComputeHash[i], true, false, false, Keys, &along);
      }
    } else {
      for (std::size_t i = 0; i < Count; ++i) {
        // Each record's checks find paths of their own, as with fresh keys.
        for (std::size_t at = 0; i > 0 && at < indexes; ++at) Keys.Path(at).Levels = 0;
        AppendUnderLock(Records + i * Stride, false, ComputeHash[i], SkipKeyChecks, false, false,
                        Keys, &along);
      }
    }
  } catch (const EROVIDAEngineError&) {
    // The rows before it stay, as after that many appends; the refused
    // one leaves what AppendRecord's refusal leaves.
    TableWriteUnlock(Locked);
    ClearRecord(Last);
    throw;
  } catch (...) {
    TableWriteUnlock(Locked);
    throw;
  }
  TableWriteUnlock(Locked);
  ClearRecord(Last);
}

// --- modify ------------------------------------------------------------------

void TDataCursor::GatherKeySourcesForWrites() {
  FKeySourcesGathered = false;
  if (IsRemote() || FDataTable == nullptr) return;
  FKeySourcesGathered = GatherKeySources(*FDataTable, FRecordSize, FKeySources);
}

void TDataCursor::ModifyRecord(std::uint8_t* RecordBuffer, bool Unlock, bool RefreshFilters,
                               bool SkipKeyChecks) {
  CheckNotReadOnly();
  if (IsRemote()) {
    WriteRemoteRecord(true, RecordBuffer, Unlock, RefreshFilters);
    return;
  }
  while (true) {
    try {
      InternalModifyRecord(RecordBuffer, Unlock, RefreshFilters, SkipKeyChecks);
      if (!FSuppressTriggers && BlobFieldCount() > 0) ReleaseRecordBlobs(FLastRecord->Buffer(), false);
      ClearRecord(FLastRecord->Buffer());
      return;
    } catch (const EROVIDAEngineError& E) {
      if (!FSuppressTriggers && BlobFieldCount() > 0) ReleaseRecordBlobs(FLastRecord->Buffer(), false);
      // The error hook may read the table.
      if (FChangeGroup) SettleChangeGroup();
      if (!WriteFailed(kErrorTypeUpdate, GetRecordNo(FLastRecord->Buffer()), RecordBuffer, E))
        throw;
    }
  }
}

bool TDataCursor::TakesGivenDigests() const noexcept {
  if (IsRemote() || FDataTable == nullptr || FCachedUpdates || FResultSet || FDataTable->BlobFieldCount() > 0)
    return false;
  const TDataEngine& engine = GetDataEngine();
  return FSuppressTriggers || (!engine.HasTriggerHook() && !engine.HasErrorHook());
}

void TDataCursor::ModifyTakenRecord(std::int32_t Number, std::uint8_t* RecordBuffer, const TMD5Digest& Digest,
                                    const TFetchedRecordNote& Fetched, bool InPlace) {
  CheckNotReadOnly();
  // The write takes the record its step fetched, as the write of the record
  // just read does (a cache look-up a row otherwise); the cursor's own note
  // is back for the record it stands on.
  struct TNoteBack {
    TFetchedRecordNote& Note;
    TFetchedRecordNote Kept;
    ~TNoteBack() { Note = Kept; }
  } note_back{FFetchedRecord, std::exchange(FFetchedRecord, Fetched)};
  struct TTakenBack {
    TDataCursor& Cursor;
    ~TTakenBack() {
      Cursor.FTakenNumber = 0;
      Cursor.FTakenDigest = nullptr;
    }
  } taken_back{*this};
  FTakenNumber = Number;
  FTakenDigest = &Digest;
  try {
    if (!InPlace || !ModifyTakenInPlace(Number, RecordBuffer, Digest))
      InternalModifyRecord<true>(RecordBuffer, false, false, false);
  } catch (const EROVIDAEngineError&) {
    // As ModifyRecord's refusal and the cancel after it leave it; no hook
    // runs (see TakesGivenDigests).
    if (FChangeGroup) SettleChangeGroup();
    ClearRecord(FLastRecord->Buffer());
    throw;
  }
}

template <bool Taken>
void TDataCursor::InternalModifyRecord(std::uint8_t* RecordBuffer, bool Unlock,
                                       bool RefreshFilters, bool SkipKeyChecks) {
  std::uint8_t* Last = FLastRecord->Buffer();
  const std::int32_t Number = Taken ? FTakenNumber : PhysicalRecordNumber();
  RunTrigger(kTriggerBeforeUpdate, Number, RecordBuffer, Last);
  const bool Optimistic = DataSession().LockProtocol() != kLockPessimistic;

  const bool Locked = TableWriteLocked();
  bool RecordLocked = false;
  try {
    if (Number <= 0 || (!Taken && FBOF && FEOF)) RaiseCursorError(ROVIDA_NOCURRREC);
    // Asked once: a row of a SQL UPDATE copies the image five times.
    const std::size_t Size = PhysicalRecordSize();
    // The stored image, read fresh under the write lock. The record stays
    // held for the write itself, unless a lock is taken in between (its
    // catch-up may drop the cache's buffers): then it is fetched again.
    TRecordImage Stored(static_cast<std::size_t>(FRecordSize), Size);
    // The record the cursor's read just fetched is taken as it stands when
    // nothing has evicted or replaced it since (a walk's step onto it).
    TRecordHold Held(*this);
    if (!TakeFetchedRecord(Number, Held.Ref()) && !GetRecordCaughtUp(Number, false, 1, Held.Ref(), true))
      RaiseCursorError(ROVIDA_KEYORRECDELETED);
    std::memcpy(Stored.data(), Held->Buffer(), Size);
    const bool StoredDeleted = GetRecordStatus(Stored.data()) == kRecordFree;
    if (Optimistic && !FExclusive) {
      PutRecordForCursor(Held.Ref());
      Held.Ref() = nullptr;
      if (StoredDeleted || !SameRecordHash(Last, Stored.data()))
        RaiseCursorError(ROVIDA_KEYORRECDELETED);
      LockRecord(Number);
      RecordLocked = true;
    } else if (StoredDeleted) {
      RaiseCursorError(ROVIDA_KEYORRECDELETED);
    }
    bool KeysChanged = false;
    bool BlobsWritten = false;
    // Unless another writer moved the table since the cursor last looked,
    // a record whose key in the cursor's index stays stands where it
    // stood: the cursor's place is set aside while the other indexes are
    // searched, instead of being found again by key afterwards.
    const std::uint8_t OwnIndex = FIndexPos;
    const bool MayKeepPlace = RefreshFilters && !FRangeInEffect && !FFiltersInEffect &&
                              OwnIndex != kIndexPosPhysical && OwnIndex != kTextIndexPos &&
                              FCurrentPage != nullptr && !FCachedUpdates && !PerformChangeDetection();
    bool OwnKeyKept = false;
    // The place set aside, its room left uncleared until a place is kept
    // (a std::optional of it cleared all of its 550 bytes on every row of
    // a SQL UPDATE, which keeps none).
    class TSetAsidePlace {
     public:
      TSetAsidePlace() noexcept {}
      ~TSetAsidePlace() { reset(); }
      TSetAsidePlace(const TSetAsidePlace&) = delete;
      TSetAsidePlace& operator=(const TSetAsidePlace&) = delete;
      explicit operator bool() const noexcept { return FHeld; }
      TTreePlace& operator*() noexcept { return FPlace; }
      void emplace(TTreePlace&& Place) {
        std::construct_at(&FPlace, std::move(Place));
        FHeld = true;
      }
      void reset() noexcept {
        if (!FHeld) return;
        std::destroy_at(&FPlace);
        FHeld = false;
      }

     private:
      union {
        TTreePlace FPlace;
      };
      bool FHeld = false;
    } Place;
    // A failed write leaves the cursor where it stood (a cancel unlocks
    // the record it stands on).
    struct TPlaceBack {
      TDataCursor& Cursor;
      TSetAsidePlace& Kept;
      ~TPlaceBack() {
        if (Kept) Cursor.RestoreTreePlace(*Kept);
      }
    } place_back{*this, Place};
    {
      TIndexPositionHold Keeper(*this);
      // Every byte of the scratch image is copied over: no clearing first.
      std::uint8_t* Scratch = ScratchRecord().Buffer();
      std::memcpy(Scratch, RecordBuffer, FRecordSize);
      // A cached-updates record keeps the number of the record it copies
      // (0 for a new one): the apply finds its original by it.
      PutRecordNo(Scratch, FCachedUpdates ? GetRecordNo(Stored.data()) : Number);
      PutRecordStatus(Scratch, GetRecordStatus(Stored.data()));
      // A handle of no open buffer keeps the stored value.
      const bool HasBlobs = BlobFieldCount() > 0;
      for (std::int32_t Pos = 1; HasBlobs && Pos <= PhysicalFieldCount(); ++Pos) {
        const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
        if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
        const std::uint16_t At = Definition->Offset;
        if (LoadInt(Scratch + At + 1) < 0 && FindBlobBuffer(LoadInt(Scratch + At + 1)) == nullptr)
          std::memcpy(Scratch + At, Stored.data() + At, 1u + 2 * sizeof(std::int32_t));
      }
      if (FHasValidityChecks) CheckRecordValidity(Scratch);
      if (!FSuppressRecordIDs) PutRecordID(Scratch, GetRecordID(Stored.data()));
      if constexpr (Taken) {
        PutRecordHash(Scratch, *FTakenDigest);
      } else if (!FCachedUpdates) {
        TMD5Digest Digest{};
        CalcRecordHash(Scratch, Digest);
        PutRecordHash(Scratch, Digest);
      }
      // The old and new key of each changed index, in the order of the
      // indexes.
      struct TKeyChange {
        std::uint8_t IndexPos;
        TKeyBuffer* OldKey;
        TKeyBuffer* NewKey;
        TKeyPath* OldPath;
      };
      std::array<TKeyChange, kIndexDefinitionSlots + 1> ChangeList;
      std::size_t ChangeCount = 0;
      const std::int32_t IndexCount = FDataTable->IndexCount();
      if (IndexCount < 0 || static_cast<std::size_t>(IndexCount) >= ChangeList.size())
        RaiseCursorError(ROVIDA_INDEXCORRUPT);
      // The key buffers are lent at the first index whose key's bytes
      // changed: most rows of an UPDATE change no key at all.
      std::optional<TWriteKeys> Keys;
      if (MayKeepPlace) Place.emplace(SaveTreePlace());
      // No byte any key reads changed: every index is left as it is.
      const TKeySources* Sources =
          FKeySourcesGathered ? &FKeySources : CurrentKeySources(FModifyKeySources, *FDataTable, FRecordSize);
      const bool Told = Sources != nullptr && Sources->IndexCount == IndexCount;
      const bool AllKeysKept = Told && KeySourcesUnchanged(*Sources, Stored.data(), Scratch);
      // The cursor's own index among them, when it is one of the indexes.
      if (AllKeysKept) OwnKeyKept = static_cast<std::int32_t>(OwnIndex) <= IndexCount;
      for (std::int32_t Pos = 0; !AllKeysKept && Pos <= IndexCount; ++Pos) {
        // An index none of whose key's bytes changed is left alone, without
        // switching to it.
        const auto Index = static_cast<std::uint8_t>(Pos);
        if (Told ? IndexKeySourceUnchanged(*Sources, Index, Stored.data(), Scratch)
                 : KeySourceUnchanged(*FDataTable, Index, Stored.data(), Scratch, FRecordSize)) {
          if (Pos == OwnIndex) OwnKeyKept = true;
          continue;
        }
        // Taken up from the copy a delete or an earlier update made, while
        // the table's definitions stand as they were then.
        SelectLoadedIndex(Index);
        const std::size_t At = 2 * static_cast<std::size_t>(Pos);
        if (!Keys) Keys.emplace(FWriteKeys, 2 * (static_cast<std::size_t>(IndexCount) + 1));
        TKeyChange Change{static_cast<std::uint8_t>(Pos), &(*Keys)[At], &(*Keys)[At + 1], &Keys->Path(At)};
        GetKeyValues(Stored.data(), Change.OldKey->data());
        GetKeyValues(Scratch, Change.NewKey->data());
        const bool Same = std::memcmp(Change.OldKey->data(), Change.NewKey->data(), FKeySize) == 0;
        if (Pos == OwnIndex) OwnKeyKept = Same;
        if (Same) continue;
        if (!SkipKeyChecks && FKeyUnique && IndexKeyExists(Change.NewKey->data()))
          RaiseKeyViolation();
        // The first change's removal is the first change made: its own
        // descent is its check (below). The others' are found now.
        if (ChangeCount == 0) {
          Change.OldPath = nullptr;
        } else if (!FindKeyPath(Change.OldKey->data(), *Change.OldPath)) {
          RaiseCursorError(ROVIDA_INDEXCORRUPT);
        }
        ChangeList[ChangeCount++] = Change;
      }
      const std::span<const TKeyChange> Changes(ChangeList.data(), ChangeCount);
      if (!OwnKeyKept && Place) {
        RestoreTreePlace(*Place);
        Place.reset();
      }

      TRecord* Slot = Held.get();
      Held.Ref() = nullptr;
      if (Slot == nullptr && !GetRecordCaughtUp(Number, false, 1, Slot, true))
        RaiseCursorError(ROVIDA_KEYORRECDELETED);
      const std::int32_t SavedLastRecordID = FDataTable->GetLastRecordID();
      std::size_t Replaced = 0;
      bool WordsUpdated = false;
      bool SlotWritten = false;
      try {
        // Refused when the old key is not in the index, with nothing changed.
        if (!Changes.empty()) {
          SelectIndex(Changes[0].IndexPos);
          RemoveIndexKey(Changes[0].OldKey->data());
        }
        SlotWritten = true;
        std::memcpy(Slot->Buffer(), Scratch, Size);
        if (FCachedUpdates) PutRecordStatus(Slot->Buffer(), kRecordCachedUpdate);
        Slot->SetIsDirty(true);
        SetRecordID(Scratch, true);
        for (const TKeyChange& Change : Changes) {
          SelectIndex(Change.IndexPos);
          // Found above: the removal follows the path of that search.
          if (&Change != Changes.data()) RemoveIndexKey(Change.OldKey->data(), Change.OldPath);
          InsertIndexKey(Change.NewKey->data(), Number);
          ++Replaced;
          KeysChanged = true;
        }
        WordsUpdated = true;
        // A table with no text index when the statement started has none.
        if ((!FKeySourcesGathered || FKeySources.TextIndex) && UpdateRecordTextWords(Stored.data(), Scratch, Number))
          KeysChanged = true;
        if (HasBlobs) {
          std::uint8_t* Image = Slot->Buffer();
          UpdateBlobSignatures(Image, true);
          BlobsWritten = WriteDirtyBlobs();
          UpdateBlobBlocks(Image, false, true);
          for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
            const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
            if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
            if (LoadInt(Image + Definition->Offset + 1) < 0)
              std::memcpy(Image + Definition->Offset + 1, Stored.data() + Definition->Offset + 1,
                          sizeof(std::int32_t));
          }
          Slot->SetIsDirty(true);
          FreeAllBlobs(true, false);
        }
      } catch (...) {
        if (!SlotWritten) {
          PutRecordForCursor(Slot);
          throw;
        }
        if (WordsUpdated) UndoRecordTextWords(Stored.data(), Scratch, Number);
        for (std::size_t i = Replaced; i-- > 0;) {
          try {
            SelectIndex(Changes[i].IndexPos);
            RemoveIndexKey(Changes[i].NewKey->data());
            InsertIndexKey(Changes[i].OldKey->data(), Number);
          } catch (...) {
          }
        }
        std::memcpy(Slot->Buffer(), Stored.data(), Size);
        Slot->SetIsDirty(true);
        FDataTable->SetLastRecordID(SavedLastRecordID);
        PutRecordForCursor(Slot);
        throw;
      }
      // A taken record written after the walk stepped past it leaves the
      // cursor's current record as it is.
      if (!Taken || (!FBOF && !FEOF && Number == PhysicalRecordNumber())) {
        FCurrentRecord->SetSize(FRecordSize);
        std::memcpy(FCurrentRecord->Buffer(), Slot->Buffer(), Size);
        PutRecordNo(FCurrentRecord->Buffer(), Number);
      }
      PutRecordForCursor(Slot);
      // The cursor's own index back the same way: the keeper then finds it
      // selected (a failed write has the keeper load it whole).
      if (FIndexPos != OwnIndex) SelectLoadedIndex(OwnIndex);
    }
    if (!OweGroupStamps(false, true, KeysChanged, BlobsWritten))
      FlushBuffers(false, true, true, KeysChanged, BlobsWritten);
    if (Unlock && !Optimistic) UnlockRecord(Number);
    if (RefreshFilters) {
      RefreshRangeAndFilterUpdate(Number, FCurrentRecord->Buffer(), Last);
      if (Place) {
        RestoreTreePlace(*Place);
        Place.reset();
        // The cursor stands on the record just written, whose whole image
        // was copied into the current record above: read again only for
        // what a read adds to it (calculated fields, a list entry's record).
        if (FHasExpressionFields || Size != static_cast<std::size_t>(FRecordSize) || (FBOF && FEOF) ||
            FFilterKeyPending || PhysicalRecordNumber() != Number) {
          ReadCurrentRecord(0);
        } else {
          FLandingRead = false;
          FLandingChecked = false;
        }
        VerifyCurrentRecord(0);
      } else {
        RepositionCurrentRecord();
      }
    }
  } catch (...) {
    if (RecordLocked) {
      try {
        UnlockRecord(Number);
      } catch (...) {
      }
    }
    TableWriteUnlock(Locked);
    throw;
  }
  if (RecordLocked) UnlockRecord(Number);
  TableWriteUnlock(Locked);
  RunTrigger(kTriggerAfterUpdate, Number, FCurrentRecord->Buffer(), Last);
}

// --- delete ------------------------------------------------------------------

void TDataCursor::DeleteRecord(std::uint8_t* RecordBuffer, bool RefreshFilters) {
  CheckNotReadOnly();
  if (IsRemote()) {
    RemoteCursor().DeleteRecord(FRemoteID, RecordBuffer, RefreshFilters);
    TakeRemoteState();
    return;
  }
  while (true) {
    try {
      InternalDeleteRecord(RecordBuffer, RefreshFilters);
      return;
    } catch (const EROVIDAEngineError& E) {
      if (!FSuppressTriggers && BlobFieldCount() > 0) ReleaseRecordBlobs(FLastRecord->Buffer(), false);
      const std::int32_t Number = GetRecordNo(FLastRecord->Buffer());
      ClearRecord(FLastRecord->Buffer());
      if (FChangeGroup) SettleChangeGroup();
      if (!WriteFailed(kErrorTypeDelete, Number, RecordBuffer, E)) throw;
    }
  }
}

void TDataCursor::InternalDeleteRecord(std::uint8_t* RecordBuffer, bool RefreshFilters) {
  std::uint8_t* Last = FLastRecord->Buffer();
  const bool NoCurrent = FBOF && FEOF;
  const std::int32_t Number = NoCurrent ? 0 : PhysicalRecordNumber();
  std::memcpy(Last, FCurrentRecord->Buffer(), FRecordSize);
  RunTrigger(kTriggerBeforeDelete, Number, FCurrentRecord->Buffer(), Last);
  if (NoCurrent || Number <= 0) {
    ClearRecord(RecordBuffer);
    RaiseCursorError(ROVIDA_NOCURRREC);
  }

  const bool Locked = TableWriteLocked();
  try {
    // A record a statement reserved up front passes straight to the
    // transaction's locks, where the unlock below would leave it.
    const bool HeldByTransaction = TakeReservedRecord(Number);
    if (!HeldByTransaction) LockRecord(Number);
    try {
      const std::size_t Size = PhysicalRecordSize();
      // The record stays held from this read to its removal; its stored
      // bytes are copied in whole, only the rest is cleared.
      TRecordImage Stored(static_cast<std::size_t>(FRecordSize), Size);
      // The record the cursor's read fetched, as the modify takes it.
      TRecordHold Held(*this);
      if (!TakeFetchedRecord(Number, Held.Ref()) && !GetRecordCaughtUp(Number, false, 1, Held.Ref(), true))
        RaiseCursorError(ROVIDA_KEYORRECDELETED);
      std::memcpy(Stored.data(), Held->Buffer(), Size);
      if (GetRecordStatus(Stored.data()) == kRecordFree ||
          (!FExclusive && !SameRecordHash(RecordBuffer, Stored.data())))
        RaiseCursorError(ROVIDA_KEYORRECDELETED);

      bool BlobsWritten = false;
      // Where the key after the record's own stands in the cursor's index.
      const std::uint8_t OwnIndex = FIndexPos;
      TKeyPlace Placed;
      {
        TIndexPositionHold Keeper(*this);
        const std::int32_t IndexCount = FDataTable->IndexCount();
        TWriteKeys Keys(FWriteKeys, static_cast<std::size_t>(IndexCount) + 1);
        // The indexes in the order of their removals. The first removal
        // comes before any other change, so its own descent is its check;
        // the others are found now, before it, in their removals' order.
        // The first one's key is built when its removal selects it. The last
        // one found keeps its path's pages for its removal, which comes
        // right after the others. A cursor in index order finds its own
        // index first and removes from it last: with two indexes, two
        // switches of index a record instead of four.
        if (IndexCount >= kIndexDefinitionSlots) RaiseCursorError(ROVIDA_INDEXCORRUPT);
        const std::array<std::uint8_t, kIndexDefinitionSlots> Order = RemovalOrder(OwnIndex, IndexCount);
        const auto Last = static_cast<std::size_t>(IndexCount);
        TKeyPathPages LastPages(*this);
        // Set for 1 .. Last as each is found.
        std::array<TKeptIndex, kIndexDefinitionSlots> Kept;
        for (std::size_t i = 1; i <= Last; ++i) {
          const std::uint8_t Pos = Order[i];
          SelectLoadedIndex(Pos);
          Kept[i] = KeepIndex();
          GetKeyValues(Stored.data(), Keys[Pos].data());
          if (!FindKeyPath(Keys[Pos].data(), Keys.Path(Pos), i == Last ? &LastPages : nullptr,
                           true))
            RaiseCursorError(ROVIDA_INDEXCORRUPT);
        }
        // The cursor's own leaf was read to stand on the record; another
        // index's leaf, a different one nearly every row, is asked for
        // while the first removal runs.
        if (Last > 0 && Order[Last] != OwnIndex) LastPages.PrefetchRemoval(Keys.Path(Order[Last]));
        TRecord* Slot = Held.get();
        Held.Ref() = nullptr;
        std::size_t Removed = 0;
        bool Uncounted = false;
        bool WordsRemoved = false;
        // The active index was taken up by its kept settings alone: a removal
        // along a path of plain-byte keys compares no key field, so only the
        // first removal, which builds its key and searches, loads its
        // definition.
        bool Partial = false;
        try {
          for (std::size_t i = 0; i <= Last; ++i) {
            const std::uint8_t Pos = Order[i];
            if (i > 0 && Kept[i].KeyBytewise) {
              SelectKeptIndex(Kept[i]);
              Partial = true;
            } else {
              SelectLoadedIndex(Pos);
              Partial = false;
            }
            if (i == 0) GetKeyValues(Stored.data(), Keys[Pos].data());
            // Every other key was found above: its removal follows the path
            // of that search, the other indexes' removals leaving it as it was.
            RemoveIndexKey(Keys[Pos].data(), i > 0 ? &Keys.Path(Pos) : nullptr,
                           Pos == OwnIndex ? &Placed : nullptr,
                           i > 0 && i == Last ? &LastPages : nullptr, true);
            ++Removed;
          }
          // Loaded whole before anything else reads the index, or when the
          // keeper, putting the cursor's own index back, would find it
          // selected already.
          if (Partial &&
              (FIndexPos == OwnIndex || BlobFieldCount() > 0 || TextIndexDefined(FDataTable))) {
            LoadIndexDefinition();
            Partial = false;
          }
          FDataTable->DecRecordCount();
          Uncounted = true;
          // Emptying the BLOBs keeps the memo values as loaded, whose words
          // go with the string fields' words.
          if (BlobFieldCount() > 0) DeleteAllBlobs(Slot->Buffer());
          // As for an append: no calls for words without a text index.
          if (TextIndexDefined(FDataTable)) {
            WordsRemoved = true;
            RemoveRecordTextWords(Slot->Buffer());
          }
          if (BlobFieldCount() > 0) {
            std::uint8_t* Image = Slot->Buffer();
            UpdateBlobSignatures(Image, true);
            BlobsWritten = WriteDirtyBlobs();
            UpdateBlobBlocks(Image, false, true);
            Slot->SetIsDirty(true);
            FreeAllBlobs(true, false);
          }
        } catch (...) {
          if (Partial) LoadIndexDefinition();
          // The first removal refused: nothing was changed.
          if (Removed == 0) {
            PutRecordForCursor(Slot);
            throw;
          }
          if (WordsRemoved) UndoRemoveRecordTextWords(Slot->Buffer(), Number);
          for (std::size_t i = Removed; i-- > 0;) {
            try {
              SelectIndex(Order[i]);
              InsertIndexKey(Keys[Order[i]].data(), Number);
            } catch (...) {
            }
          }
          if (Uncounted) FDataTable->IncRecordCount();
          FreeAllBlobs(true, false);
          std::memcpy(Slot->Buffer(), Stored.data(), Size);
          Slot->SetIsDirty(true);
          PutRecordForCursor(Slot);
          throw;
        }
        ReleaseRecord(Slot);
        std::memcpy(FCurrentRecord->Buffer(), Slot->Buffer(), Size);
        PutRecordForCursor(Slot);
      }
      FlushBuffers(false, true, true, true, BlobsWritten);
      if (RefreshFilters) {
        RefreshRangeAndFilterDelete(Number, Stored.data());
        if (!TakeKeyPlace(Placed)) RepositionCurrentRecord();
      } else {
        ForgetDeletedFilterRecord(Number);
      }
    } catch (...) {
      try {
        if (!HeldByTransaction) UnlockRecord(Number);
      } catch (...) {
      }
      throw;
    }
    if (!HeldByTransaction) UnlockRecord(Number);
  } catch (...) {
    TableWriteUnlock(Locked);
    throw;
  }
  TableWriteUnlock(Locked);
  std::uint8_t* Scratch = ScratchRecord().Buffer();
  ClearRecord(Scratch);
  PutRecordNo(Scratch, Number);
  RunTrigger(kTriggerAfterDelete, Number, Scratch, Last);
  if (!FSuppressTriggers && BlobFieldCount() > 0) ReleaseRecordBlobs(Last, false);
  ClearRecord(Last);
}

void TDataCursor::CancelRecord() {
  if (IsRemote()) {
    if (DataSession().LockProtocol() == kLockPessimistic && !(FBOF && FEOF) && FCurRecordNumber > 0)
      RemoteCursor().UnlockRecord(FRemoteID, FCurRecordNumber);
    return;
  }
  // In index order the record number comes from the current key, so ask
  // for it rather than test FCurRecordNumber (physical order only).
  if (DataSession().LockProtocol() == kLockPessimistic && !(FBOF && FEOF)) {
    const std::int32_t number = PhysicalRecordNumber();
    if (number > 0) UnlockRecord(number);
  }
  if (FLastRecord) ClearRecord(FLastRecord->Buffer());
}

}  // namespace rovida
