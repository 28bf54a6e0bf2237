// TDataCursor: index pages, records and BLOB blocks through the shared
// table's caches, the three free chains, the descent stacks and the
// sorted filter key list.
#include <algorithm>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/storage/blob_block.h"
#include "engine/core/storage/data_record.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/key_byte_order.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/filter_key_spares.h"
#include "engine/cursor/read_directions.h"

namespace rovida {

void TDataCursor::RaiseIndexCorrupt() const { RaiseCursorError(ROVIDA_INDEXCORRUPT); }

void TDataCursor::RaiseTableFull() const { RaiseCursorError(ROVIDA_TABLEFULL); }

TPage* TDataCursor::CurrentPageObject() const noexcept {
  return static_cast<TPage*>(FCurrentPage.get());
}

void TDataCursor::CopyCurrentPage(const TPage& Page) {
  if (!FCurrentPage) FCurrentPage = CreatePageBuffer();
  if (CurrentPageObject()->IsUnchangedCopyOf(Page)) return;
  FCurrentPage->Copy(Page);
}

// Always in line: every step within the held leaf asks.
[[gnu::always_inline]] inline const TPage* TDataCursor::HeldLeafSource() {
  const TPage* copy = CurrentPageObject();
  const TPage* source = copy->CopySource();
  const std::int32_t number = copy->Number();
  if (source == nullptr || number == 0 || !copy->IsUnchangedCopyOf(*source) || source->Number() != number ||
      !FDataTable->IsCachedPage(number, *source))
    return nullptr;
  return source;
}

bool TDataCursor::StepWithinHeldLeaf(std::int32_t Count) {
  if (FFilterKeyPending || !FCurrentPage) return false;
  // A filtered walk without a key list steps to the next key its bitmap
  // holds, as MoveBy's walk over the leaf would.
  if (FFiltersInEffect && (!FFilterBitmap || FilterKeysUsable())) return false;
  // The cached leaf is what a step would fetch; unchanged since the copy,
  // it leads to the same neighbour and leaves the copy as it is.
  const TPage* source = HeldLeafSource();
  if (source == nullptr) return false;
  if (FCurKeyCounter < 1 || FCurKeyCounter > source->NumberOfKeys()) return false;
  const std::int32_t to = FFiltersInEffect ? AcceptedInHeldLeaf(Count) : FCurKeyCounter + Count;
  if (to < 1 || to > source->NumberOfKeys()) return false;
  // The step out of a range is the walk's: it marks the end.
  if (FRangeInEffect) {
    const int order = OrderKeys(CurrentPageObject()->GetKey(to), Count > 0 ? FEndBuffer.data() : FBeginBuffer.data());
    if (Count > 0 ? order > 0 : order < 0) return false;
  }
  FSequenceNumber += to - FCurKeyCounter;
  FCurKeyCounter = to;
  FBOF = false;
  FEOF = false;
  return true;
}

bool TDataCursor::StepToNextKeyOfHeldLeaf() {
  if (FBOF || FEOF || FIndexPos == kIndexPosPhysical || FFiltersInEffect || FFilterKeyPending ||
      FLandedPastKey || FHasExpressionFields || !FCurrentPage || FDataTable == nullptr || IsRemote())
    return false;
  const TPage* source = HeldLeafSource();
  if (source == nullptr || FCurKeyCounter < 1 || FCurKeyCounter >= source->NumberOfKeys()) return false;
  // In a range, only a step onto a key inside it, in a range that holds
  // records (the record read is then the one its key names); the step out
  // of it is the walk's, which marks the end.
  if (FRangeInEffect && (RecordCount() == 0 || OrderKeys(CurrentPageObject()->GetKey(FCurKeyCounter + 1),
                                                         FEndBuffer.data()) > 0))
    return false;
  // StepWithinHeldLeaf's step.
  ++FSequenceNumber;
  ++FCurKeyCounter;
  const std::int32_t number = source->GetRecordNumber(FCurKeyCounter);
  TBuffer* cached = number > 0 ? FDataTable->GetCachedRecord(number) : nullptr;
  if (cached == nullptr) {
    ReadCurrentRecord(kForward);
    VerifyCurrentRecord(kForward);
    return true;
  }
  // A fetch's hit, and RefreshCurrentRecord's copy of it.
  auto* record = static_cast<TRecord*>(cached);
  if (!FCachedUpdates && record->Status() != kRecordFree) record->SetOriginalNumber(number);
  record->SetSize(FRecordSize);
  FCurrentRecord->SetSize(FRecordSize);
  FFetchedRecord.Note(record);
  std::memcpy(FCurrentRecord->Buffer(), record->Buffer(), static_cast<std::size_t>(FRecordSize));
  PutRecordForCursor(record);
  // In a range the record's own key is judged, as the general step judges
  // it; without one, what CurrentRecordAccepted answers there. A record
  // refused goes on as VerifyCurrentRecord goes on (its first look at it
  // answers the same).
  const bool accepted = FRangeInEffect ? CurrentRecordAccepted()
                                       : RecordCount() != 0 && GetRecordStatus(FCurrentRecord->Buffer()) != kRecordFree;
  if (!accepted) VerifyCurrentRecord(kForward);
  return true;
}

bool TDataCursor::FindInHeldLeaf(const std::uint8_t* Key, bool& Found) {
  if (FFiltersInEffect || FRangeInEffect || FFilterKeyPending || !FCurrentPage || FBOF || FEOF ||
      FDataTable == nullptr ||
      !FHeldLeafDescent.Matches(FIndexPos, FDataTable->LastIndexUpdateStamp()))
    return false;
  TPage* copy = CurrentPageObject();
  const std::int32_t keys = copy->NumberOfKeys();
  if (keys < 2 || FCurKeyCounter < 1 || FCurKeyCounter > keys || IsBranchPageType(copy->PageType()))
    return false;
  THeldLeafDescent& held = FHeldLeafDescent;
  // Above the first key and not above the last, the key's ceiling is in
  // this leaf, where a search from the root would land. Asked first: a
  // key of another leaf is the usual miss, and the cheapest told.
  const auto order = [&](std::int32_t K) { return OrderKeys(copy->GetKey(K), Key); };
  if (order(keys) < 0 || order(1) >= 0) {
    held.Backoff =
        static_cast<std::uint8_t>(std::min(held.Backoff == 0 ? 1 : 2 * held.Backoff, 32));
    held.Skip = held.Backoff;
    return false;
  }
  held.Backoff = 0;
  if (HeldLeafSource() == nullptr) return false;
  std::int32_t k = keys;
  CeilingPageKey(copy, Key, k);
  FSequenceNumber += k - FCurKeyCounter;
  FCurKeyCounter = k;
  FLandedPastKey = false;
  Found = SameKeys(copy->GetKey(k), Key);
  return true;
}

// --- index pages ------------------------------------------------------------------

std::int32_t TDataCursor::GetNextFreePageNumber() { return FDataTable->GetNextFreePageNumber(); }

void TDataCursor::SetNextFreePageNumber(std::int32_t Value) {
  FDataTable->SetNextFreePageNumber(Value);
}

void TDataCursor::AllocatePage(TPage*& Page) {
  Page = nullptr;
  TBuffer* buffer = nullptr;
  // Only under the write lock, where a fetch never asks for a retry.
  if (!FDataTable->GetPage(this, FIndexPos, GetNextFreePageNumber(), buffer) || !buffer)
    RaiseIndexCorrupt();
  Page = static_cast<TPage*>(buffer);
  SetNextFreePageNumber(Page->RightNumber());
  Page->Initialize(FIndexPos);
  Page->SetIsDirty(true);
}

void TDataCursor::AllocateTextParamsPage(TPage*& Page) {
  Page = nullptr;
  TBuffer* buffer = nullptr;
  if (!FDataTable->GetPage(this, kTextIndexPos, GetNextFreePageNumber(), buffer) || !buffer)
    RaiseIndexCorrupt();
  Page = static_cast<TPage*>(buffer);
  SetNextFreePageNumber(Page->RightNumber());
  Page->Initialize(kTextIndexPos);
  Page->SetIsDirty(true);
}

void TDataCursor::ReleasePage(TPage* Page) {
  const std::int32_t head = GetNextFreePageNumber();
  // An empty chain hands out the end of the file next: link 0 says so.
  Page->SetRightNumber(head == FDataTable->PhysicalPagesUsed() + 1 ? 0 : head);
  Page->SetNumberOfKeys(0);
  Page->SetIsDirty(true);
  SetNextFreePageNumber(Page->Number());
}

std::int32_t TDataCursor::GetRootPageNumber() { return FDataTable->GetRootPageNumber(FIndexPos); }

void TDataCursor::SetRootPageNumber(std::int32_t Value) {
  FDataTable->SetRootPageNumber(FIndexPos, Value);
}

std::int32_t TDataCursor::GetTextParamsRootPageNumber() {
  return FDataTable->GetDataRootPageNumber(kTextIndexPos);
}

void TDataCursor::SetTextParamsRootPageNumber(std::int32_t Value) {
  FDataTable->SetDataRootPageNumber(kTextIndexPos, Value);
}

bool TDataCursor::GetIndexPage(std::int32_t PageNum, TPage*& Page) {
  // A hit (a page of the file, cached) is taken without the calls a miss
  // makes: every descent passes here once a level.
  if (TBuffer* cached = FDataTable->GetCachedPage(PageNum)) {
    Page = static_cast<TPage*>(cached);
    return true;
  }
  return GetIndexPageMissed(PageNum, Page);
}

bool TDataCursor::GetIndexPageMissed(std::int32_t PageNum, TPage*& Page) {
  Page = nullptr;
  // A link past the end of the file belongs to a damaged index.
  if (PageNum <= 0 || PageNum > FDataTable->PhysicalPagesUsed()) RaiseIndexCorrupt();
  TBuffer* buffer = nullptr;
  if (!FDataTable->GetPage(this, FIndexPos, PageNum, buffer)) return false;
  Page = static_cast<TPage*>(buffer);
  return true;
}

bool TDataCursor::GetTextParamsPage(std::int32_t PageNum, TPage*& Page) {
  Page = nullptr;
  if (PageNum <= 0 || PageNum > FDataTable->PhysicalPagesUsed()) RaiseIndexCorrupt();
  TBuffer* buffer = nullptr;
  if (!FDataTable->GetPage(this, kTextIndexPos, PageNum, buffer)) return false;
  Page = static_cast<TPage*>(buffer);
  return true;
}

void TDataCursor::PutIndexPage(TPage* Page) noexcept {
  if (Page && FDataTable) FDataTable->PutPage(Page);
}

bool TDataCursor::GetRootPage(TPage*& Page, bool& Retry) {
  Page = nullptr;
  const std::int32_t root = GetRootPageNumber();
  if (root == 0) {
    Retry = false;
    return false;
  }
  TPageHold hold(*this);
  Retry = !GetIndexPage(root, hold.Ref());
  if (Retry) return false;
  const std::uint8_t type = hold->PageType();
  if ((type != kPageTypeRootBranch && type != kPageTypeRootLeaf) || hold->NumberOfKeys() == 0)
    RaiseIndexCorrupt();
  Page = hold.Detach();
  return true;
}

bool TDataCursor::GetTextParamsRootPage(TPage*& Page) {
  Page = nullptr;
  for (;;) {
    const std::int32_t root = GetTextParamsRootPageNumber();
    if (root == 0) return false;
    TPageHold hold(*this);
    if (!GetTextParamsPage(root, hold.Ref())) continue;
    if (hold->PageType() != kPageTypeData) RaiseIndexCorrupt();
    Page = hold.Detach();
    return true;
  }
}

std::unique_ptr<TBuffer> TDataCursor::CreatePageBuffer() { return FDataTable->CreatePage(FIndexPos); }

// --- descent state ----------------------------------------------------------------

void TDataCursor::DescendLevel() {
  if (FCurIndexLevel >= kMaxIndexLevels) RaiseIndexCorrupt();
  ++FCurIndexLevel;
}

void TDataCursor::AscendLevel() noexcept {
  if (FCurIndexLevel > 1) --FCurIndexLevel;
}

// --- records ----------------------------------------------------------------------

std::unique_ptr<TBuffer> TDataCursor::CreateRecordBuffer() { return FDataTable->CreateRecord(); }

bool TDataCursor::GetRecordForCursor(std::int32_t RecordNum, bool ReadAhead, int Direction,
                                     TRecord*& Record, bool SetOriginalNumber) {
  Record = nullptr;
  // A hit needs no read-ahead nor check: it is taken without the calls.
  TBuffer* buffer = FDataTable->GetCachedRecord(RecordNum);
  if (buffer == nullptr && !FDataTable->GetRecord(this, RecordNum, ReadAhead, Direction, buffer)) return false;
  Record = static_cast<TRecord*>(buffer);
  if (SetOriginalNumber && !FCachedUpdates && Record->Status() != kRecordFree)
    Record->SetOriginalNumber(RecordNum);
  Record->SetSize(FRecordSize);
  return true;
}

bool TDataCursor::GetRecordUnderReadLock(std::int32_t RecordNum, bool ReadAhead, int Direction,
                                         TRecord*& Record, bool SetOriginalNumber) {
  FDataTable->ReadLockTable();
  bool got = false;
  try {
    got = GetRecordForCursor(RecordNum, ReadAhead, Direction, Record, SetOriginalNumber);
  } catch (...) {
    FDataTable->ReadUnlockTable();
    throw;
  }
  FDataTable->ReadUnlockTable();
  return got;
}

bool TDataCursor::FetchedRecordCached(std::int32_t Number, const TBuffer* Noted) const noexcept {
  return FDataTable->DataFile().IsCachedAt(Number, Noted);
}

void TDataCursor::CatchUpWithTable() {
  if (FDataTable == nullptr || FDataTable->StrictChangeDetection()) return;
  FDataTable->ChangedOnCacheMiss(this);
}

void TDataCursor::AllocateRecord(TRecord*& Record, bool Overwritten) {
  const std::int32_t head = FDataTable->GetNextFreeRecordNumber();
  if (head == FDataTable->PhysicalRecordsUsed() + 1) {
    // An empty chain hands out the record past the end (every append to a
    // query's result): it is added as a fetch of it would add it. Being
    // new it is no free record: the chain stays empty.
    Record = static_cast<TRecord*>(FDataTable->AddEndRecord(Overwritten));
    Record->SetSize(FRecordSize);
    FDataTable->SetNextFreeRecordNumber(0);
  } else if (!GetRecordForCursor(head, false, kReadDirectionNone, Record, false) || !Record) {
    // Under the write lock a fetch never asks for a retry.
    RaiseCursorError(ROVIDA_FILECORRUPT);
  } else {
    FDataTable->SetNextFreeRecordNumber(Record->NextFreeNumber());
  }
  Record->SetOriginalNumber(head);
}

void TDataCursor::ReleaseRecord(TRecord* Record) {
  Record->SetStatus(kRecordFree);
  // Cached updates keep their own record numbers; the chain is not theirs.
  if (FCachedUpdates) return;
  const std::int32_t head = FDataTable->GetNextFreeRecordNumber();
  Record->SetNextFreeNumber(head == FDataTable->PhysicalRecordsUsed() + 1 ? 0 : head);
  FDataTable->SetNextFreeRecordNumber(Record->Number());
}

// --- BLOB blocks ------------------------------------------------------------------

std::int32_t TDataCursor::GetNextFreeBlockNumber() { return FDataTable->GetNextFreeBlockNumber(); }

void TDataCursor::SetNextFreeBlockNumber(std::int32_t Value) {
  FDataTable->SetNextFreeBlockNumber(Value);
}

bool TDataCursor::GetBlockForCursor(std::int32_t BlockNum, bool ReadAhead, TBlock*& Block,
                                    std::int32_t ReadAheadCount) {
  Block = nullptr;
  FReadAheadBlocks = ReadAheadCount;
  TBuffer* buffer = nullptr;
  if (!FDataTable->GetBlock(this, BlockNum, ReadAhead, kReadDirectionForward, buffer)) return false;
  Block = static_cast<TBlock*>(buffer);
  return true;
}

void TDataCursor::PutBlockForCursor(TBlock* Block) noexcept {
  if (Block && FDataTable) FDataTable->PutBlock(Block);
}

void TDataCursor::AllocateBlock(TBlock*& Block) {
  if (!GetBlockForCursor(GetNextFreeBlockNumber(), false, Block, 1) || !Block)
    RaiseCursorError(ROVIDA_MEMOCORRUPT);
  SetNextFreeBlockNumber(Block->NextNumber());
  Block->Initialize(0);
  Block->SetIsDirty(true);
}

// --- filter keys ------------------------------------------------------------------

void TDataCursor::ClearFilterKeys() noexcept {
  FFilterKeyImages.Kept = false;
  FFilterKeyImages.Marked = false;
  KeepSpareFilterKeys(FFilterKeys);
}

bool TDataCursor::FindFilterKey(const std::uint8_t* Key, std::int32_t& Index) {
  Index = 0;
  const auto count = static_cast<std::int32_t>(FFilterKeys.size());
  if (count == 0) return false;
  std::int32_t low = 0;
  std::int32_t high = count - 1;
  int last = 0;
  while (low <= high) {
    Index = (low + high) / 2;
    last = CompareKeys(FFilterKeys[static_cast<std::size_t>(Index)].data(), Key, FKeySize);
    if (last == 0) return true;
    if (last < 0) {
      low = Index + 1;
    } else {
      high = Index - 1;
    }
  }
  if (last < 0 && Index < count) ++Index;
  return false;
}

}  // namespace rovida
