// Record navigation: begin, end, logical record numbers and single steps,
// in index order or physical order, inside the range and past records that
// the filters reject; reading the current record.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/records/physical_read_ahead.h"
#include "engine/core/base/error_codes.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/page_floor_search.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/read_directions.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/records/record_hash_check.h"
#include "engine/cursor/records/spare_bitmap.h"

namespace rovida {

namespace {

// The names an error message of this cursor carries.
[[maybe_unused]] ErrorContext Names(std::string Database, std::string Table, std::string Field = {},
                                    std::string Message = {}) {
  ErrorContext Context;
  Context.database = std::move(Database);
  Context.table = std::move(Table);
  Context.field = std::move(Field);
  Context.message = std::move(Message);
  return Context;
}
}  // namespace

static TPage* CurrentPageOf(const std::unique_ptr<TBuffer>& Page) {
  return static_cast<TPage*>(Page.get());
}

// Whether Key, past the end of Leaf (Side 1) or before its start (Side -1),
// may lie on the neighbouring leaf: only short keys that order as bytes
// tell, by lying no further from the leaf than its own keys span.
// Fetching a neighbour that does not hold it would cost a page on top of
// the descent.
static bool KeyNearLeaf(TPage& Leaf, const std::uint8_t* Key, std::int32_t KeySize, bool Bytewise,
                        int Side) {
  if (!Bytewise || KeySize < 1 || KeySize > 8 || Leaf.NumberOfKeys() < 2 ||
      (Side > 0 ? Leaf.RightNumber() : Leaf.LeftNumber()) == 0)
    return false;
  const auto lead = [KeySize](const std::uint8_t* Bytes) {
    std::uint8_t padded[8] = {};
    std::memcpy(padded, Bytes, static_cast<std::size_t>(KeySize));
    return LeadingKeyBytes(padded);
  };
  const std::uint64_t first = lead(Leaf.GetKey(1));
  const std::uint64_t last = lead(Leaf.GetKey(Leaf.NumberOfKeys()));
  const std::uint64_t sought = lead(Key);
  const std::uint64_t span = last - first;
  return Side > 0 ? sought > last && sought - last <= span : sought < first && first - sought <= span;
}

void TDataCursor::ResetPosition() {
  FSequenceNumber = 0;
  FBeginSequenceNumber = 0;
  FEndSequenceNumber = 0;
  FFilterRecordCount = 0;
  FCurRecordNumber = 0;
  FFilterKeyPos = 0;
  FFilterKeyPending = false;
  FLandedPastKey = false;
  FBOF = true;
  FEOF = true;
  if (FCurrentPage) FCurrentPage->Initialize(FIndexPos);
}

std::uint16_t TDataCursor::BookmarkSize() const noexcept {
  return FIndexPos == kIndexPosPhysical ? 4 : FKeySize;
}

void TDataCursor::RaiseCheckedError(std::uint16_t ErrorCode, const std::string& Message) {
  RaiseError(ErrorCode, Names(ProperDataDirectoryName(), ProperTableName(), {}, Message));
}

std::int32_t TDataCursor::LimitReadAhead(std::int32_t Requested) const noexcept {
  return std::min(FReadAheadBlocks, Requested);
}

// --- physical order --------------------------------------------------------

namespace {

// Sets larger than this (a table of over 32 million slots) are not kept.
constexpr std::int32_t kMaxSpareBitmapBytes = 4 * 1024 * 1024;

// The kept set lives in plain thread-local storage, readable until the
// thread ends: cursors freed by objects that outlive this thread's own
// thread-local objects (at the program's exit) find the slot closed and
// free their set themselves.
thread_local TRecordsBitmap* tSpareBitmap = nullptr;
thread_local bool tSpareClosed = false;

struct TSpareRelease {
  TSpareRelease() noexcept { tSpareClosed = false; }
  ~TSpareRelease() {
    std::unique_ptr<TRecordsBitmap> last(tSpareBitmap);
    tSpareBitmap = nullptr;
    tSpareClosed = true;
  }
  TSpareRelease(const TSpareRelease&) = delete;
  TSpareRelease& operator=(const TSpareRelease&) = delete;
};
thread_local TSpareRelease tSpareRelease;

}  // namespace

void KeepSpareBitmap(std::unique_ptr<TRecordsBitmap> Bitmap) noexcept {
  if (tSpareClosed || !Bitmap || Bitmap->BitmapSize() == 0 || Bitmap->BitmapSize() > kMaxSpareBitmapBytes) return;
  // The larger set stays: a statement frees its small result's cursor
  // after its source table's.
  if (tSpareBitmap != nullptr && tSpareBitmap->BitmapSize() > Bitmap->BitmapSize()) return;
  (void)&tSpareRelease;  // frees the kept set when the thread ends
  std::unique_ptr<TRecordsBitmap> previous(tSpareBitmap);
  tSpareBitmap = Bitmap.release();
}

std::unique_ptr<TRecordsBitmap> TakeSpareBitmap() noexcept {
  std::unique_ptr<TRecordsBitmap> spare(tSpareBitmap);
  tSpareBitmap = nullptr;
  return spare;
}

void TDataCursor::RebuildPhysicalBitmap() {
  ForgetFilterBitmapNote();
  // The set is made anew below: an empty one (a cursor just opened) gives
  // way to the one a freed cursor left, with its storage.
  if (!FFilterBitmap || FFilterBitmap->GetTotalBitsSet() == 0)
    if (std::unique_ptr<TRecordsBitmap> spare = TakeSpareBitmap()) FFilterBitmap = std::move(spare);
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  // The counts below must be what other sessions committed, not what this
  // session's caches last saw. A table nobody is writing whose stamp has not
  // moved is current as it is: that look costs no lock taken and given back.
  // An opener that catches up before its first read spares the look here.
  if (FDataTable != nullptr && !FOpeningWithoutCatchUp && !FDataTable->StrictChangeDetection() &&
      !FDataTable->MissReadIsCurrent(this, FDataTable->MissReadMark()))
    CatchUpWithTable();
  const std::int32_t Used = PhysicalRecordsUsed();
  FFilterBitmap->SetNumOfBits(Used);
  // As many live records as slots: no slot is free, and none needs reading.
  if (!FCachedUpdates && TotalRecordCount() == Used) {
    // A set that already holds every slot (the same table's, unchanged) is
    // as filling it would leave it.
    if (FFilterBitmap->GetTotalBitsSet() != Used) FFilterBitmap->SetBits();
    FFilterRecordCount = FFilterBitmap->GetTotalBitsSet();
    return;
  }
  FFilterBitmap->ClearBits();
  // Every slot is read in turn: a miss reads ahead the slots that follow,
  // not from the cursor's own place over the set being made (which, just
  // cleared, gave one slot a read: a call to the system for every record).
  TScanEnd scan_end{*this};
  for (std::int32_t Number = 1; Number <= Used; ++Number) {
    TRecord* Record = nullptr;
    SetScanPosition(Number, nullptr);
    if (!GetRecordCaughtUp(Number, true, 1, Record, false)) continue;
    const bool Active = Record->Status() != kRecordFree;
    PutRecordForCursor(Record);
    if (Active) FFilterBitmap->SetBit(Number);
  }
  FFilterRecordCount = FFilterBitmap->GetTotalBitsSet();
}

void TDataCursor::RepositionPhysical() {
  if (!FFilterBitmap) {
    ResetPosition();
    return;
  }
  std::int32_t Value = std::max(FCurRecordNumber - 1, 0);
  if (FFilterBitmap->GetNextBitsSet(Value, 1)) {
    FCurRecordNumber = Value;
    FBOF = FEOF = false;
    return;
  }
  Value = FCurRecordNumber + 1;
  if (FFilterBitmap->GetPreviousBitsSet(Value, 1)) {
    FCurRecordNumber = Value;
    FBOF = FEOF = false;
    return;
  }
  ResetPosition();
}

// --- the filter key list ---------------------------------------------------

// The entry Count steps away from the current key (the pending one while
// the cursor stands on a list entry). FFilterKeyPos names the current
// key's entry when the list put the cursor there; a position taken another
// way, or a list changed since, is looked up by the key.
std::int32_t TDataCursor::FilterKeyEntryOfCurrent(std::int32_t Count) {
  const auto count = static_cast<std::int32_t>(FFilterKeys.size());
  const std::uint8_t* key = FFilterKeyPending ? FPendingKey.data() : CurrentKey();
  if (key == nullptr) return std::clamp(FFilterKeyPos, 0, count - 1) + Count;
  // Each step of a walk over the list asks: plain-byte keys are compared
  // in line.
  if (FFilterKeyPos >= 0 && FFilterKeyPos < count &&
      SameKeys(FFilterKeys[static_cast<std::size_t>(FFilterKeyPos)].data(), key))
    return FFilterKeyPos + Count;
  std::int32_t at = 0;
  if (FindFilterKey(key, at)) return at + Count;
  // Between two entries (a rejected key): at is the entry above it.
  return Count > 0 ? at + Count - 1 : at + Count;
}

// The next accepted key mostly lies on the leaf the cursor stands on or on
// its neighbour: found there, the logical number follows from the slot
// distance, without a descent from the root.
bool TDataCursor::StepWithinLeaf(const std::uint8_t* Key) {
  TPage* Held = CurrentPageOf(FCurrentPage);
  const std::int32_t PageNumber = Held != nullptr ? Held->Number() : 0;
  if (PageNumber == 0 || FSequenceNumber <= 0 || FCurKeyCounter < 1 ||
      FCurKeyCounter > Held->NumberOfKeys())
    return false;
  // Judged on the cursor's copy first, so that a far step costs no fetch:
  // -1 the leaf on the left, 0 this one, 1 the leaf on the right.
  int Side = 0;
  if (CompareKeys(Held->GetKey(1), Key, FKeySize) > 0)
    Side = -1;
  else if (CompareKeys(Held->GetKey(Held->NumberOfKeys()), Key, FKeySize) < 0)
    Side = 1;
  if (Side != 0 && !KeyNearLeaf(*Held, Key, FKeySize, FKeyBytewise, Side)) return false;
  const auto LeafOfThisIndex = [this](const TPage& Page) {
    return (Page.PageType() == kPageTypeLeaf || Page.PageType() == kPageTypeRootLeaf) &&
           Page.KeySize() == FKeySize && Page.NumberOfKeys() >= 1;
  };
  TPageHold Page(*this);
  if (!GetIndexPage(PageNumber, Page.Ref())) return false;
  const std::int32_t Keys = Page->NumberOfKeys();
  // Only a leaf of this index whose slot still holds the cursor's key
  // keeps the logical number valid.
  if (!LeafOfThisIndex(*Page.get()) || Keys < FCurKeyCounter ||
      !SameKeys(Page->GetKey(FCurKeyCounter), CurrentKey()))
    return false;
  // The logical number of the slot before the first of the page searched.
  std::int32_t Before = FSequenceNumber - FCurKeyCounter;
  if (Side != 0) {
    // Still past this leaf's end, and the neighbour still linked back to it.
    if (Side > 0 ? CompareKeys(Page->GetKey(Keys), Key, FKeySize) >= 0
                 : CompareKeys(Page->GetKey(1), Key, FKeySize) <= 0)
      return false;
    const std::int32_t Next = Side > 0 ? Page->RightNumber() : Page->LeftNumber();
    TPageHold Neighbour(*this);
    if (Next == 0 || !GetIndexPage(Next, Neighbour.Ref()) ||
        !LeafOfThisIndex(*Neighbour.get()) ||
        (Side > 0 ? Neighbour->LeftNumber() : Neighbour->RightNumber()) != PageNumber)
      return false;
    Before += Side > 0 ? Keys : -static_cast<std::int32_t>(Neighbour->NumberOfKeys());
    Page.Reset(Neighbour.Detach());
  }
  const std::int32_t Count = Page->NumberOfKeys();
  if (CompareKeys(Page->GetKey(1), Key, FKeySize) > 0 || CompareKeys(Page->GetKey(Count), Key, FKeySize) < 0)
    return false;
  std::int32_t KeyCounter = 1;
  if (!FloorEntryByLeadingBytes(*Page.get(), Key, FKeySize, FKeyBytewise, KeyCounter))
    FloorPageKey(Page.get(), Key, KeyCounter);
  if (!SameKeys(Page->GetKey(KeyCounter), Key)) return false;
  TakePosition(Page.get(), KeyCounter, Before + KeyCounter, false);
  return true;
}

bool TDataCursor::SetToFilterKey(std::int32_t Count, bool Relative) {
  // An entry the index no longer holds means the list went stale: it is
  // built again from the bitmaps, then from the table, before the caller
  // falls back to walking the index.
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    if (!FilterKeysUsable()) return false;
    const auto count = static_cast<std::int32_t>(FFilterKeys.size());
    std::int32_t Entry = Relative ? FilterKeyEntryOfCurrent(Count) : (Count < 0 ? count + Count : Count);
    bool AtBOF = false;
    bool AtEOF = false;
    if (Entry < 0) {
      Entry = 0;
      AtBOF = Relative;
    } else if (Entry >= count) {
      Entry = count - 1;
      AtEOF = Relative;
    }
    // The entry's record is read by its number: no descent, unless the
    // record turns out to hold another key by now (CheckPendingRecord) or
    // the place in the index is asked for.
    if (LandOnFilterKey(Entry, Count < 0 ? kBackward : kForward)) {
      FBOF = AtBOF;
      FEOF = AtEOF;
      return true;
    }
    SettleFilterKey();
    const std::uint8_t* Key = FFilterKeys[static_cast<std::size_t>(Entry)].data();
    if (Relative && StepWithinLeaf(Key)) {
      FFilterKeyPos = Entry;
      FBOF = AtBOF;
      FEOF = AtEOF;
      return true;
    }
    bool Retry = false;
    if (FindKeyCounted(Key, Retry)) {
      FFilterKeyPos = Entry;
      FBOF = AtBOF;
      FEOF = AtEOF;
      return true;
    }
    if (TotalRecordCount() == 0) {
      ResetPosition();
      return true;
    }
    if (Attempt == 0)
      BuildFilterKeys();
    else
      RefreshRangeAndFilters();
  }
  return false;
}

// --- positions -------------------------------------------------------------

void TDataCursor::SetToFirstRecord() {
  if (FIndexPos == kIndexPosPhysical) {
    if (TotalRecordCount() == 0 || !FFilterBitmap) {
      ResetPosition();
      return;
    }
    FBOF = FEOF = false;
    FSequenceNumber = 0;
    std::int32_t Value = 0;
    if (FFilterBitmap->GetNextBitsSet(Value, 1)) {
      FCurRecordNumber = Value;
    } else {
      ResetPosition();
    }
    return;
  }
  if (TotalRecordCount() != 0 && SetToFilterKey(0, false)) return;
  while (true) {
    if (TotalRecordCount() == 0) {
      ResetPosition();
      return;
    }
    TPage* Page = nullptr;
    bool Retry = false;
    std::int32_t KeyCounter = 1;
    std::int32_t Sequence = 1;
    // Under a range, the landing of the last descent to its begin, or
    // straight down to the first key not below the begin (or the last key
    // of the leaf before it); else down the left edge.
    if (!FRangeInEffect || !TakeBeginLanding(Page, KeyCounter, Sequence)) {
      if (!GetRootPage(Page, Retry)) {
        if (Retry) continue;
        ResetPosition();
        return;
      }
      TBeginLanding::TPages Landing;
      Landing.NoteRoot(*Page);
      bool Failed = false;
      for (std::int32_t Depth = 1;; ++Depth) {
        if (FRangeInEffect) {
          CeilingPageKeyCounting(Page, FBeginBuffer.data(), KeyCounter, Sequence);
        } else {
          KeyCounter = 1;
        }
        if (Page->PageType() >= kPageTypeLeaf) break;
        if (Depth >= kMaxIndexLevels) {
          PutIndexPage(Page);
          RaiseIndexCorrupt();
        }
        const std::int32_t Child = Page->GetRecordNumber(KeyCounter);
        PutIndexPage(Page);
        Page = nullptr;
        if (!GetIndexPage(Child, Page)) {
          Failed = true;
          break;
        }
      }
      if (Failed) continue;
      if (FRangeInEffect) {
        Landing.NoteLeaf(*Page);
        NoteBeginLanding(Landing, KeyCounter, Sequence);
      }
    }
    bool Eof = false;
    if (FRangeInEffect || FFiltersInEffect) {
      bool Accepted = !FRangeInEffect ||
                      CompareKeys(Page->GetKey(KeyCounter), FBeginBuffer.data(), FKeySize) >= 0;
      if (Accepted && FFiltersInEffect && FFilterBitmap)
        Accepted = FFilterBitmap->IsBitSet(Page->GetRecordNumber(KeyCounter));
      if (Accepted && FRangeInEffect)
        Accepted = CompareKeys(Page->GetKey(KeyCounter), FEndBuffer.data(), FKeySize) <= 0;
      if (!Accepted) {
        bool Moved = false;
        bool Found = false;
        if (FRangeInEffect && CompareKeys(Page->GetKey(KeyCounter), FEndBuffer.data(), FKeySize) > 0) {
          Found = false;
        } else if (FRangeInEffect) {
          // The steps check only the end: keys before the begin are passed too.
          do {
            Found = FFiltersInEffect ? NextKeyInRangeFiltered(Page, Sequence, Moved, Retry, KeyCounter)
                                     : NextKeyInRange(Page, Sequence, Moved, Retry, KeyCounter);
          } while (Found && CompareKeys(Page->GetKey(KeyCounter), FBeginBuffer.data(), FKeySize) < 0);
        } else {
          Found = NextAcceptedKey(Page, Sequence, Moved, Retry, KeyCounter);
        }
        if (!Found) {
          if (Page != nullptr) PutIndexPage(Page);
          if (Retry) continue;
          ResetPosition();
          return;
        }
      }
    }
    CopyCurrentPage(*Page);
    PutIndexPage(Page);
    FCurKeyCounter = KeyCounter;
    FSequenceNumber = Sequence;
    FFilterKeyPending = false;
    FLandedPastKey = false;
    FBOF = false;
    FEOF = Eof;
    return;
  }
}

void TDataCursor::SetToLastRecord() {
  if (FIndexPos == kIndexPosPhysical) {
    if (TotalRecordCount() == 0 || !FFilterBitmap) {
      ResetPosition();
      return;
    }
    FBOF = FEOF = false;
    FSequenceNumber = 0;
    std::int32_t Value = PhysicalRecordsUsed() + 1;
    if (FFilterBitmap->GetPreviousBitsSet(Value, 1))
      FCurRecordNumber = Value;
    else
      ResetPosition();
    return;
  }
  if (TotalRecordCount() != 0 && SetToFilterKey(-1, false)) return;
  while (true) {
    if (TotalRecordCount() == 0) {
      ResetPosition();
      return;
    }
    TPage* Page = nullptr;
    bool Retry = false;
    if (!GetRootPage(Page, Retry)) {
      if (Retry) continue;
      ResetPosition();
      return;
    }
    std::int32_t KeyCounter = 1;
    std::int32_t Sequence = 1;
    bool Failed = false;
    // Under a range, straight down to the last key not past its end (or
    // the first key of the leaf after it); else down the right edge.
    for (std::int32_t Depth = 1;; ++Depth) {
      if (FRangeInEffect) {
        FloorPageKey(Page, FEndBuffer.data(), KeyCounter);
      } else {
        KeyCounter = Page->NumberOfKeys();
      }
      Sequence += Page->GetPageKeyCount(KeyCounter);
      if (Page->PageType() >= kPageTypeLeaf) break;
      if (Depth >= kMaxIndexLevels) {
        PutIndexPage(Page);
        RaiseIndexCorrupt();
      }
      const std::int32_t Child = Page->GetRecordNumber(KeyCounter);
      PutIndexPage(Page);
      Page = nullptr;
      if (!GetIndexPage(Child, Page)) {
        Failed = true;
        break;
      }
    }
    if (Failed) continue;
    if (FRangeInEffect || FFiltersInEffect) {
      bool Accepted = !FRangeInEffect ||
                      CompareKeys(Page->GetKey(KeyCounter), FEndBuffer.data(), FKeySize) <= 0;
      if (Accepted && FFiltersInEffect && FFilterBitmap)
        Accepted = FFilterBitmap->IsBitSet(Page->GetRecordNumber(KeyCounter));
      if (Accepted && FRangeInEffect)
        Accepted = CompareKeys(Page->GetKey(KeyCounter), FBeginBuffer.data(), FKeySize) >= 0;
      if (!Accepted) {
        bool Moved = false;
        bool Found = false;
        if (FRangeInEffect && CompareKeys(Page->GetKey(KeyCounter), FBeginBuffer.data(), FKeySize) < 0)
          Found = false;
        else if (FRangeInEffect)
          // The steps check only the begin: keys past the end are passed too.
          do {
            Found = FFiltersInEffect ? PriorKeyInRangeFiltered(Page, Sequence, Moved, Retry, KeyCounter)
                                     : PriorKeyInRange(Page, Sequence, Moved, Retry, KeyCounter);
          } while (Found && CompareKeys(Page->GetKey(KeyCounter), FEndBuffer.data(), FKeySize) > 0);
        else
          Found = PriorAcceptedKey(Page, Sequence, Moved, Retry, KeyCounter);
        if (!Found) {
          if (Page != nullptr) PutIndexPage(Page);
          if (Retry) continue;
          ResetPosition();
          return;
        }
      }
    }
    CopyCurrentPage(*Page);
    PutIndexPage(Page);
    FCurKeyCounter = KeyCounter;
    FSequenceNumber = Sequence;
    FFilterKeyPending = false;
    FLandedPastKey = false;
    FBOF = false;
    FEOF = false;
    return;
  }
}

bool TDataCursor::GetNextLeafPage(TPage*& Page, std::int32_t& KeyCounter, bool& Retry) {
  Retry = false;
  const std::int32_t Right = Page->RightNumber();
  if (Right == 0) return false;
  TPage* Next = nullptr;
  if (!GetIndexPage(Right, Next)) {
    Retry = true;
    return false;
  }
  PutIndexPage(Page);
  Page = Next;
  if (Page->NumberOfKeys() == 0) {
    Retry = true;
    return false;
  }
  KeyCounter = 1;
  return true;
}

bool TDataCursor::GetPriorLeafPage(TPage*& Page, std::int32_t& KeyCounter, bool& Retry) {
  Retry = false;
  const std::int32_t Left = Page->LeftNumber();
  if (Left == 0) return false;
  TPage* Prior = nullptr;
  if (!GetIndexPage(Left, Prior)) {
    Retry = true;
    return false;
  }
  PutIndexPage(Page);
  Page = Prior;
  if (Page->NumberOfKeys() == 0) {
    Retry = true;
    return false;
  }
  KeyCounter = Page->NumberOfKeys();
  return true;
}

void TDataCursor::MoveBy(std::int32_t Count) {
  if (Count == 0) return;
  if (FIndexPos == kIndexPosPhysical) {
    if (TotalRecordCount() == 0 || !FFilterBitmap) {
      ResetPosition();
      return;
    }
    std::int32_t Value = FCurRecordNumber;
    const bool Found = Count > 0 ? FFilterBitmap->GetNextBitsSet(Value, Count)
                                 : FFilterBitmap->GetPreviousBitsSet(Value, -Count);
    if (Found) {
      FCurRecordNumber = Value;
      FBOF = FEOF = false;
    } else if (Count > 0) {
      FEOF = true;
      FBOF = false;
    } else {
      FBOF = true;
      FEOF = false;
    }
    return;
  }
  if (FLandedPastKey && TakeLandedStep(Count)) return;
  if ((Count == 1 || Count == -1) && StepWithinHeldLeaf(Count)) return;
  // With no position the walk below resets the cursor.
  if ((FFilterKeyPending || CurrentKey() != nullptr) && SetToFilterKey(Count, true)) return;
  SettleFilterKey();
  for (int Attempt = 0; Attempt < 1000; ++Attempt) {
    TPage* Page = nullptr;
    const std::int32_t PageNumber = FCurrentPage->Number();
    if (PageNumber == 0 || !GetIndexPage(PageNumber, Page)) {
      if (PageNumber == 0) {
        ResetPosition();
        return;
      }
      RepositionByKey();
      if (FLandedPastKey && TakeLandedStep(Count)) return;
      continue;
    }
    // The leaf read again since the cursor copied it (another session's
    // commit caught up with after the cursor took its place, the caches
    // dropped) may hold the cursor's key in another slot: a split moves
    // the upper half of its keys to a new leaf, and stepping on from the
    // old slot would walk those keys a second time. The step goes on from
    // the key, found again. The leaf as copied (every step of a walk that
    // met no commit) is told in line, before the call.
    const auto& copy = static_cast<const TPage&>(*FCurrentPage);
    if (Page->NumberOfKeys() == 0 || (!copy.IsUnchangedCopyOf(*Page) && !SlotHoldsCurrentKey(*Page))) {
      PutIndexPage(Page);
      RepositionByKey();
      if (FBOF && FEOF) return;
      if (FLandedPastKey && TakeLandedStep(Count)) return;
      continue;
    }
    std::int32_t KeyCounter = std::clamp(FCurKeyCounter, 1, static_cast<std::int32_t>(Page->NumberOfKeys()));
    std::int32_t Sequence = FSequenceNumber;
    bool Retry = false;
    bool Moved = false;
    bool AtEnd = false;
    const bool Forward = Count > 0;
    for (std::int32_t Step = 0; Step < (Forward ? Count : -Count); ++Step) {
      bool Found;
      if (Forward) {
        if (FRangeInEffect && FFiltersInEffect)
          Found = NextKeyInRangeFiltered(Page, Sequence, Moved, Retry, KeyCounter);
        else if (FRangeInEffect)
          Found = NextKeyInRange(Page, Sequence, Moved, Retry, KeyCounter);
        else if (FFiltersInEffect)
          Found = NextAcceptedKey(Page, Sequence, Moved, Retry, KeyCounter);
        else
          Found = NextKey(Page, Sequence, Moved, Retry, KeyCounter);
      } else {
        if (FRangeInEffect && FFiltersInEffect)
          Found = PriorKeyInRangeFiltered(Page, Sequence, Moved, Retry, KeyCounter);
        else if (FRangeInEffect)
          Found = PriorKeyInRange(Page, Sequence, Moved, Retry, KeyCounter);
        else if (FFiltersInEffect)
          Found = PriorAcceptedKey(Page, Sequence, Moved, Retry, KeyCounter);
        else
          Found = PriorKey(Page, Sequence, Moved, Retry, KeyCounter);
      }
      if (!Found) {
        AtEnd = true;
        break;
      }
    }
    if (Retry) {
      if (Page != nullptr) PutIndexPage(Page);
      RepositionByKey();
      if (FLandedPastKey && TakeLandedStep(Count)) return;
      continue;
    }
    if (AtEnd && Page != nullptr && KeyCounter >= 1 && KeyCounter <= Page->NumberOfKeys() &&
        FFiltersInEffect && FFilterBitmap &&
        !FFilterBitmap->IsBitSet(Page->GetRecordNumber(KeyCounter))) {
      // Filtered stepping may stop on a rejected key: go back to the
      // position the cursor had.
      PutIndexPage(Page);
      if (Forward) {
        FEOF = true;
        FBOF = false;
      } else {
        FBOF = true;
        FEOF = false;
      }
      return;
    }
    if (Page == nullptr) {
      ResetPosition();
      return;
    }
    CopyCurrentPage(*Page);
    PutIndexPage(Page);
    FCurKeyCounter = KeyCounter;
    FSequenceNumber = Sequence;
    FFilterKeyPending = false;
    FBOF = AtEnd && !Forward;
    FEOF = AtEnd && Forward;
    return;
  }
  ResetPosition();
}

bool TDataCursor::SlotHoldsCurrentKey(TPage& Page) {
  const std::uint8_t* key = CurrentKey();
  if (key == nullptr) return true;
  const std::uint8_t type = Page.PageType();
  return (type == kPageTypeLeaf || type == kPageTypeRootLeaf) && Page.KeySize() == FKeySize &&
         FCurKeyCounter <= Page.NumberOfKeys() && SameKeys(Page.GetKey(FCurKeyCounter), key);
}

void TDataCursor::RepositionByKey() {
  if (TotalRecordCount() == 0 || !FCurrentRecord) {
    ResetPosition();
    return;
  }
  TKeyBuffer Key;  // GetKeyValues fills what is searched
  GetKeyValues(FCurrentRecord->Buffer(), Key.data());
  FFilterKeyPending = false;
  const bool WasBOF = FBOF;
  const bool WasEOF = FEOF;
  const bool found = FindIndexKey(Key.data(), true, false);
  if (WasBOF && !FEOF) FBOF = WasBOF && FBOF;
  (void)WasEOF;
  // The key gone, the search stands on the one after it, which the walk
  // has not read yet.
  if (!found && !FBOF && !FEOF) {
    const std::uint8_t* landed = CurrentKey();
    FLandedPastKey = landed != nullptr && CompareKeys(landed, Key.data(), FKeySize) > 0;
  }
}

bool TDataCursor::TakeLandedStep(std::int32_t& Count) noexcept {
  FLandedPastKey = false;
  if (Count <= 0) return false;
  --Count;
  return Count == 0;
}

TDataCursor::TTreePlace TDataCursor::SaveTreePlace() {
  SettleFilterKey();
  TTreePlace place;
  place.Page = std::move(FCurrentPage);
  FCurrentPage = FSparePage ? std::move(FSparePage) : CreatePageBuffer();
  place.KeyCounter = FCurKeyCounter;
  place.IndexLevel = FCurIndexLevel;
  place.RecordNumber = FCurRecordNumber;
  place.SequenceNumber = FSequenceNumber;
  place.AtBOF = FBOF;
  place.AtEOF = FEOF;
  place.LandedPastKey = FLandedPastKey;
  return place;
}

void TDataCursor::RestoreTreePlace(TTreePlace& Place) noexcept {
  // The page the searches used meanwhile is dropped; the cursor's own
  // copy of its leaf comes back.
  FSparePage = std::move(FCurrentPage);
  FCurrentPage = std::move(Place.Page);
  FFilterKeyPending = false;
  FCurKeyCounter = Place.KeyCounter;
  FCurIndexLevel = Place.IndexLevel;
  FCurRecordNumber = Place.RecordNumber;
  FSequenceNumber = Place.SequenceNumber;
  FBOF = Place.AtBOF;
  FEOF = Place.AtEOF;
  FLandedPastKey = Place.LandedPastKey;
}

void TDataCursor::RepositionCurrentRecord() {
  if (FIndexPos == kIndexPosPhysical) {
    FFilterKeyPending = false;
    FSequenceNumber = 0;
    RepositionPhysical();
  } else {
    RepositionByKey();
  }
  // The record stood on alone, as SetToBegin reads it: after a catch-up
  // in physical order a run read here would reach thousands of records.
  if (FBOF && FEOF)
    ClearRecord(FCurrentRecord->Buffer());
  else
    RefreshCurrentRecord(kReadDirectionNone);
  VerifyCurrentRecord(0);
}

// --- range and filters -----------------------------------------------------

void TDataCursor::RefreshRangeAndFilters() {
  SettleKeyRangeFilter();
  RefreshRange();
  if (!FFiltersInEffect) return;
  UpdateAllFilters();
  CombineFilterBitmaps();
  BuildFilterKeys();
}

void TDataCursor::RefreshRangeAndFilterUpdate(std::int32_t RecordNumber,
                                              const std::uint8_t* NewBuffer,
                                              const std::uint8_t* OldBuffer) {
  RefreshRange();
  if (!FFiltersInEffect) return;
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  if (HasActiveFilter()) {
    if (NewBuffer == nullptr) return;
    // Evaluation may open the record's BLOBs, which writes their handles.
    std::vector<std::uint8_t> Record(NewBuffer, NewBuffer + FRecordSize);
    const std::int32_t previous_bits = FFilterBitmap->NumOfBits();
    UpdateRangeAndFilterRecord(RecordNumber, Record.data());
    CombineFilterRecord(RecordNumber, previous_bits);
    UpdateFilterKey(RecordNumber, NewBuffer, OldBuffer);
    return;
  }
  // Physical order alone: the bitmap of the live records.
  if (FFilterBitmap->NumOfBits() < PhysicalRecordsUsed())
    FFilterBitmap->SetNumOfBits(PhysicalRecordsUsed());
  if (RecordNumber < 1 || RecordNumber > FFilterBitmap->NumOfBits()) return;
  if (NewBuffer != nullptr && GetRecordStatus(NewBuffer) != kRecordFree)
    FFilterBitmap->SetBit(RecordNumber);
  else
    FFilterBitmap->ClearBit(RecordNumber);
  FFilterRecordCount = FFilterBitmap->GetTotalBitsSet();
}

void TDataCursor::RefreshRangeAndFilterDelete(std::int32_t RecordNumber,
                                              const std::uint8_t* Buffer) {
  RefreshRange();
  if (!FFiltersInEffect || !FFilterBitmap) return;
  if (HasActiveFilter()) {
    const std::int32_t previous_bits = FFilterBitmap->NumOfBits();
    DeleteRangeAndFilterRecord(RecordNumber);
    CombineFilterRecord(RecordNumber, previous_bits);
    if (Buffer != nullptr) DeleteFilterKey(Buffer);
    return;
  }
  if (RecordNumber >= 1 && RecordNumber <= FFilterBitmap->NumOfBits())
    FFilterBitmap->ClearBit(RecordNumber);
  FFilterRecordCount = FFilterBitmap->GetTotalBitsSet();
}

void TDataCursor::ForgetDeletedFilterRecord(std::int32_t RecordNumber) noexcept {
  // A delete that leaves the filters as they are still takes its record
  // out of a physical walk's bitmap, as a walk rejecting the freed record
  // would: a walk turning at its far end then steps back over the records
  // still in the bitmap, not over every one the statement deleted (each
  // read and rejected), and a record later written into the freed slot,
  // never judged by the filters, is not taken for one that passed them.
  if (FIndexPos != kIndexPosPhysical || !FFiltersInEffect || !FFilterBitmap) return;
  FFilterBitmap->ClearBit(RecordNumber);
}

bool TDataCursor::RecordAccepted(std::int32_t RecordNumber, const std::uint8_t* RecordBuffer) {
  if (RecordNumber <= 0) return false;
  if (FIndexPos == kIndexPosPhysical)
    return GetRecordStatus(RecordBuffer) != kRecordFree &&
           (!FFilterBitmap || FFilterBitmap->IsBitSet(RecordNumber));
  if (GetRecordStatus(RecordBuffer) != kRecordFree && !FFiltersInEffect)
    return !FRangeInEffect || RecordKeyInRange(RecordBuffer);
  // The filters answer again for the record as it is now; evaluation may
  // open its BLOBs, which writes their handles, so it works on a copy,
  // on the stack when the record is short (every step of a walk makes one).
  constexpr std::size_t kRecordOnStack = 1024;
  const auto Size = static_cast<std::size_t>(FRecordSize);
  std::array<std::uint8_t, kRecordOnStack> Small;
  std::vector<std::uint8_t> Large;
  std::uint8_t* Record = Small.data();
  if (Size > kRecordOnStack) {
    Large.resize(Size);
    Record = Large.data();
  }
  std::memcpy(Record, RecordBuffer, Size);
  return RecordPassesRangeAndFilters(RecordNumber, Record);
}

bool TDataCursor::CurrentRecordAccepted() {
  // In physical order, with no landing checked and no list entry pending,
  // the record's status and the walk's bitmap answer (every step of an
  // UPDATE or DELETE asks), without the calls below. Asked first: the
  // case below is never one in physical order.
  if (FIndexPos == kIndexPosPhysical) {
    if (!FLandingChecked && !FFilterKeyPending) {
      const std::int32_t Number = PhysicalRecordNumber();
      return Number > 0 && GetRecordStatus(FCurrentRecord->Buffer()) != kRecordFree &&
             (!FFilterBitmap || FFilterBitmap->IsBitSet(Number));
    }
  } else if (!FFiltersInEffect && !FRangeInEffect && !FFilterKeyPending && !FLandingChecked && !IsRemote()) {
    // Without filters, a range or a list entry landed on, the record the
    // cursor's key names is accepted while it is in use: the answer of the
    // calls below, without them (each step of a plain walk asks).
    if (RecordCount() == 0) return false;
    const TPage* page = CurrentPageObject();
    return page != nullptr && FCurKeyCounter >= 1 && FCurKeyCounter <= page->NumberOfKeys() &&
           page->GetRecordNumber(FCurKeyCounter) > 0 && GetRecordStatus(FCurrentRecord->Buffer()) != kRecordFree;
  }
  // Bitmaps that answer for the records as they are, a live record read
  // through a key: its bit is what the filters would answer again.
  if (FFilterBitmapNote.Held && !FLandingChecked && !FFilterKeyPending && FilterBitmapAnswers()) {
    const std::int32_t number = PhysicalRecordNumber();
    if (number >= 1 && number <= FFilterBitmap->NumOfBits() &&
        GetRecordStatus(FCurrentRecord->Buffer()) != kRecordFree)
      return FFilterBitmap->IsBitSet(number);
  }
  // A landing on an image that passed the filters with the list: they
  // would answer as they did, on the same bytes.
  const bool passed = FLandingChecked && FLandingPassed;
  CheckPendingRecord();
  return passed || RecordAccepted(PhysicalRecordNumber(), FCurrentRecord->Buffer());
}

void TDataCursor::ReadCurrentRecord(std::uint8_t Direction) {
  const bool landed = FLandingRead && FFilterKeyPending;
  FLandingRead = false;
  FLandingChecked = false;
  if (FBOF && FEOF) {
    ClearRecord(FCurrentRecord->Buffer());
    return;
  }
  // A list entry landed on in this call read its record already.
  if (landed) {
    FCurrentRecord->SetSize(FRecordSize);
    std::memcpy(FCurrentRecord->Buffer(), FLandingRecord.data(), FRecordSize);
    FLandingChecked = true;
    return;
  }
  RefreshCurrentRecord(Direction == 0 ? kForward : Direction);
}

bool TDataCursor::PassKeyOutsideRange(bool Forward) {
  if (!FRangeInEffect || FIndexPos == kIndexPosPhysical || FFilterKeyPending) return false;
  bool& FarEnd = Forward ? FEOF : FBOF;
  bool& NearEnd = Forward ? FBOF : FEOF;
  if (!FarEnd || NearEnd) return false;
  // Judged on the index's key: a record another writer changed since
  // leaves the index stale only until the change is caught up with.
  const std::uint8_t* Key = CurrentKey();
  if (Key == nullptr) return false;
  const int Order = CompareKeys(Key, Forward ? FEndBuffer.data() : FBeginBuffer.data(), FKeySize);
  if (Forward ? Order <= 0 : Order >= 0) return false;
  if (FFiltersInEffect && FFilterBitmap) {
    const std::int32_t Number = PhysicalRecordNumber();
    if (Number >= 1 && Number <= FFilterBitmap->NumOfBits()) FFilterBitmap->ClearBit(Number);
  }
  // From here on as the check goes on after rejecting a record at the far
  // end: back into the range, to the first record accepted there.
  MoveBy(Forward ? -1 : 1);
  if (FBOF && FEOF) return true;
  if (NearEnd) {
    ResetPosition();
    return true;
  }
  ReadCurrentRecord(Forward ? kBackward : kForward);
  FarEnd = true;
  VerifyCurrentRecord(Forward ? kForward : kBackward);
  return true;
}

void TDataCursor::VerifyCurrentRecord(std::uint8_t Direction) {
  const bool Backward = Direction == kBackward;
  const auto Reject = [&] {
    if (FFiltersInEffect && FFilterBitmap) {
      const std::int32_t Number = PhysicalRecordNumber();
      if (Number >= 1 && Number <= FFilterBitmap->NumOfBits()) FFilterBitmap->ClearBit(Number);
    }
  };
  if (FBOF && FEOF) return;
  bool& FarEnd = Backward ? FBOF : FEOF;
  bool& NearEnd = Backward ? FEOF : FBOF;
  while (!FarEnd) {
    if (CurrentRecordAccepted()) return;
    Reject();
    MoveBy(Backward ? -1 : 1);
    if (FBOF && FEOF) return;
    ReadCurrentRecord(Backward ? kBackward : kForward);
  }
  // Turned at the far end: the record the position still stands on comes
  // first (SetToBegin's step back leaves it on the first record).
  while (!NearEnd) {
    if (CurrentRecordAccepted()) {
      FarEnd = true;
      return;
    }
    Reject();
    MoveBy(Backward ? 1 : -1);
    if (FBOF && FEOF) return;
    if (NearEnd) break;
    ReadCurrentRecord(Backward ? kForward : kBackward);
  }
  ResetPosition();
}

void TDataCursor::SetToBegin() {
  if (IsRemote()) {
    RemoteCursor().SetToBegin(FRemoteID);
    TakeRemoteState();
    return;
  }
  CheckForChangesOrReadLock();
  FLandingRead = false;
  FLandingChecked = false;
  try {
    SetToFirstRecord();
    // The first record alone: the cursor ends before it, and a walk that
    // follows reads ahead from its own first miss. A run read here would
    // be wasted on every statement that opens a table only to search it.
    if (FBOF && FEOF)
      ClearRecord(FCurrentRecord->Buffer());
    else
      RefreshCurrentRecord(kReadDirectionNone);
    VerifyCurrentRecord(kForward);
    if (!(FBOF && FEOF)) {
      // A range walked without filters stands on its first record: the
      // step back would only pass the key before the begin and come back
      // (a kept filter's look-up starts here at every execution).
      if (FIndexPos != kIndexPosPhysical && FRangeInEffect && !FFiltersInEffect && !FFilterKeyPending &&
          !FLandedPastKey && !FBOF && !FEOF) {
        FBOF = true;
      } else {
        MoveBy(-1);
        if (!PassKeyOutsideRange(false)) {
          ReadCurrentRecord(kBackward);
          VerifyCurrentRecord(kBackward);
        }
      }
    }
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
}

void TDataCursor::SetToEnd() {
  if (IsRemote()) {
    RemoteCursor().SetToEnd(FRemoteID);
    TakeRemoteState();
    return;
  }
  CheckForChangesOrReadLock();
  FLandingRead = false;
  FLandingChecked = false;
  try {
    SetToLastRecord();
    ReadCurrentRecord(kBackward);
    VerifyCurrentRecord(kBackward);
    if (!(FBOF && FEOF)) {
      MoveBy(1);
      if (!PassKeyOutsideRange(true)) {
        ReadCurrentRecord(kForward);
        VerifyCurrentRecord(kForward);
      }
    }
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
}

bool TDataCursor::SetToRecordNumber(std::int32_t Value) {
  if (IsRemote()) {
    RemoteCursor().SetToRecordNumber(FRemoteID, Value);
    TakeRemoteState();
    return RecordNumber() == Value;
  }
  CheckForChangesOrReadLock();
  FLandingRead = false;
  FLandingChecked = false;
  try {
    SetToSequenceNumber(Value);
    ReadCurrentRecord(kForward);
    VerifyCurrentRecord(kForward);
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
  return RecordNumber() == Value;
}

std::int32_t TDataCursor::CountPhysicalReadAhead(std::int32_t Count, int Direction) {
  if (!FFilterBitmap) return 0;
  return CountReadAheadInSet(*FFilterBitmap, FCurRecordNumber, Count, Direction);
}

template <class TNext>
std::int32_t TDataCursor::LastVisitedInReach(std::int32_t First, std::int32_t MaxCount, TNext Next) const {
  // A read call costs about as much as copying a few KB: records skipped
  // on the way are worth reading past while the gap stays under about
  // 2 KB, and the run under 64 KB.
  const std::int32_t length = std::max<std::int32_t>(1, FRecordSize);
  const std::int32_t gap = std::max<std::int32_t>(1, 2048 / length);
  const std::int32_t span = std::min(MaxCount, std::max<std::int32_t>(1, 65536 / length));
  std::int32_t last = First;
  for (std::int32_t number = Next(); number > 0; number = Next()) {
    if (number <= last || number - last > gap || number - First >= span) break;
    last = number;
  }
  return last;
}

std::int32_t TDataCursor::ReadAheadRecords(std::int32_t MaxCount, int Direction) {
  std::int32_t Result = 0;
  FReadAheadSelection = nullptr;
  if (FScanRecord > 0 && FScanVisits != nullptr && Direction == 1) {
    // The visited slots ahead, read in one go with the gaps between them.
    const std::int32_t used = PhysicalRecordsUsed();
    std::int32_t number = FScanRecord;
    const std::int32_t last = LastVisitedInReach(FScanRecord, MaxCount, [&] {
      return FScanVisits->GetNextBitsSet(number, 1) && number <= used ? number : 0;
    });
    Result = last - FScanRecord + 1;
    FReadAheadSelection = FScanVisits;
  } else if (FScanRecord > 0) {
    // The run of slots the scan visits next, read in one go.
    constexpr std::int32_t kScanReadAheadLimit = 64;
    const std::int32_t last =
        std::min(FScanRecord + std::min(kScanReadAheadLimit, MaxCount) - 1, PhysicalRecordsUsed());
    Result = 1;
    while (FScanRecord + Result <= last &&
           (FScanVisits == nullptr || FScanVisits->IsBitSet(FScanRecord + Result)))
      ++Result;
  } else if (FIndexPos == kIndexPosPhysical) {
    Result = CountPhysicalReadAhead(MaxCount, Direction);
    FReadAheadSelection = FFilterBitmap.get();
  } else if (FFilterKeyPending) {
    // On a list entry the cursor's leaf is not this record's: the records
    // of the next entries, when they lie close together in the file.
    Result = 1;
    if (Direction == 1 && FFilterBitmap) {
      std::size_t entry = static_cast<std::size_t>(std::max(FFilterKeyPos, 0));
      const std::int32_t last = LastVisitedInReach(FPendingRecord, MaxCount, [&]() -> std::int32_t {
        return ++entry < FFilterKeys.size() ? FilterKeyRecord(entry) : 0;
      });
      if (last > FPendingRecord && last <= PhysicalRecordsUsed()) {
        Result = last - FPendingRecord + 1;
        FReadAheadSelection = FFilterBitmap.get();
      }
    }
  } else if (FCurrentPage && FCurKeyCounter > 0) {
    TPage* page = CurrentPageOf(FCurrentPage);
    // Under a filter only the records the next keys of the leaf visit, when
    // they lie close together in the file (an index in the order of the
    // file): the rejected records between them are never read.
    const bool filtered = Direction == 1 && FFiltersInEffect && FFilterBitmap &&
                          FCurKeyCounter <= page->NumberOfKeys();
    if (Direction != 1) {
      Result = CountConsecutiveRecords(page, MaxCount, FCurKeyCounter, false);
    } else if (filtered) {
      // The run's bound only ends a run the cursor has left; the filter's
      // reach below sets the count.
      RunReadAheadLimit(page, MaxCount, FCurKeyCounter);
      Result = 1;
    } else {
      Result = CountRunReadAhead(page, MaxCount, FCurKeyCounter);
    }
    if (filtered) {
      const TRecordsBitmap& visits = *FFilterBitmap;
      const std::int32_t first = page->GetRecordNumber(FCurKeyCounter);
      const std::int32_t keys = page->NumberOfKeys();
      std::int32_t counter = FCurKeyCounter;
      const std::int32_t last = LastVisitedInReach(first, MaxCount, [&]() -> std::int32_t {
        while (++counter <= keys) {
          const std::int32_t number = page->GetRecordNumber(counter);
          if (number >= 1 && number <= visits.NumOfBits() && visits.IsBitSet(number)) return number;
        }
        return 0;
      });
      if (last > first && last <= PhysicalRecordsUsed()) {
        Result = last - first + 1;
        FReadAheadSelection = FFilterBitmap.get();
      }
    }
  }
  ++FTotalReadAheads;
  FTotalSizeReadAheads += Result;
  return Result;
}

// --- reading records -------------------------------------------------------

std::uint16_t TDataCursor::GetCurrentRecord(std::uint8_t* RecordBuffer, bool Lock) {
  bool Held = false;
  return ReadCurrentForWrite(RecordBuffer, Lock, false, Held);
}

std::uint16_t TDataCursor::GetCurrentRecordForChange(std::uint8_t* RecordBuffer, bool& HeldByTransaction) {
  HeldByTransaction = false;
  return ReadCurrentForWrite(RecordBuffer, true, true, HeldByTransaction);
}

std::uint16_t TDataCursor::ReadCurrentForWrite(std::uint8_t* RecordBuffer, bool Lock, bool TakeReserved,
                                               bool& HeldByTransaction) {
  if (IsRemote()) {
    const std::uint16_t status = RemoteCursor().GetCurrentRecord(FRemoteID, RecordBuffer, Lock);
    TakeRemoteState();
    return status;
  }
  CheckForChangesOrReadLock();
  // The record a catch-up landed on is the one read here: a step forward
  // passes it.
  FLandedPastKey = false;
  std::uint16_t Result = 0;
  try {
    if (Lock && !(FBOF || FEOF)) {
      std::memcpy(FLastRecord->Buffer(), FCurrentRecord->Buffer(), FRecordSize);
      const bool Deleted = GetRecordStatus(FCurrentRecord->Buffer()) == kRecordFree;
      const bool Changed = !SameRecordHash(RecordBuffer, FCurrentRecord->Buffer());
      if (DataSession().LockProtocol() == kLockPessimistic) {
        const std::int32_t Number = PhysicalRecordNumber();
        // A reserved record taken for the transaction stays locked to its
        // end whatever happens here, as it would after an unlock.
        HeldByTransaction = TakeReserved && TakeReservedRecord(Number);
        if (!HeldByTransaction) LockRecord(Number);
        // The lock may have re-read a record another process changed.
        const bool NowChanged = !SameRecordHash(RecordBuffer, FCurrentRecord->Buffer());
        if (!FExclusive && (Deleted || Changed || NowChanged)) {
          if (!HeldByTransaction) UnlockRecord(Number);
          RaiseError(ROVIDA_KEYORRECDELETED,
                     Names(ProperDataDirectoryName(), ProperTableName()));
        }
      } else if (!FExclusive && (Deleted || Changed)) {
        RaiseError(ROVIDA_KEYORRECDELETED,
                   Names(ProperDataDirectoryName(), ProperTableName()));
      }
    }
    if (FBOF && FEOF)
      Result = ROVIDA_NOCURRREC;
    else if (FBOF)
      Result = ROVIDA_BOF;
    else if (FEOF)
      Result = ROVIDA_EOF;
    if (Result != 0)
      ClearRecord(RecordBuffer);
    else
      std::memcpy(RecordBuffer, FCurrentRecord->Buffer(), FRecordSize);
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
  return Result;
}

std::uint16_t TDataCursor::CloneCurrentRecord(std::uint8_t* RecordBuffer) {
  // A remote cursor reads the current record from the server; its BLOB
  // values travel through BLOBs opened there.
  std::vector<std::uint8_t> Remote;
  if (IsRemote()) {
    Remote.assign(FRecordSize, 0);
    TRemoteCursorCalls& Calls = RemoteCursor();
    std::uint16_t Status = Calls.GetCurrentRecord(FRemoteID, Remote.data(), false);
    // Past an end, a local cursor copies the record at that end.
    if (Status == ROVIDA_EOF) {
      Status = Calls.GetPriorRecord(FRemoteID, Remote.data());
      Calls.SetToEnd(FRemoteID);
    } else if (Status == ROVIDA_BOF) {
      Status = Calls.GetNextRecord(FRemoteID, Remote.data());
      Calls.SetToBegin(FRemoteID);
    }
    TakeRemoteState();
    if (Status != 0) {
      if (RecordBuffer != nullptr) ClearRecord(RecordBuffer);
      return Status;
    }
  } else {
    CheckForChangesOrReadLock();
    FLandingRead = false;
    FLandingChecked = false;
  }
  std::uint16_t Result = 0;
  try {
    if (!IsRemote()) {
      ReadCurrentRecord(0);
      VerifyCurrentRecord(0);
    }
    if (FBOF && FEOF) {
      Result = ROVIDA_NOCURRREC;
    } else if (RecordBuffer != nullptr) {
      ClearRecord(RecordBuffer);
      std::uint8_t* Source = IsRemote() ? Remote.data() : FCurrentRecord->Buffer();
      for (std::int32_t Pos = 1; Pos <= FFieldCount; ++Pos) {
        const TFieldDefinition* Definition = GetFieldDefinitionByPos(Pos);
        if (Definition == nullptr || Definition->ExpressionField ||
            Source[Definition->Offset] == 0)
          continue;
        if (Definition->DataType == kDataTypeInteger && Definition->SubType == kSubTypeAutoInc)
          continue;
        if (Definition->DataType == kDataTypeBlob) {
          std::int32_t Size = 0;
          OpenBlob(static_cast<std::uint16_t>(Pos), Source, kBlobOpenRead, false, false, Size);
          std::vector<std::uint8_t> Value(static_cast<std::size_t>(Size));
          std::int32_t Read = 0;
          GetBlob(static_cast<std::uint16_t>(Pos), Source, false, 0, Value.data(), Size, Read);
          FreeBlob(static_cast<std::uint16_t>(Pos), Source, false, false);
          std::int32_t NewSize = 0;
          OpenBlob(static_cast<std::uint16_t>(Pos), RecordBuffer, kBlobOpenWrite, false, false,
                   NewSize);
          PutBlob(static_cast<std::uint16_t>(Pos), RecordBuffer, false, 0, Value.data(), Read);
          continue;
        }
        std::memcpy(RecordBuffer + Definition->Offset, Source + Definition->Offset,
                    Definition->DataSize + 1u);
      }
    }
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
  return Result;
}

void TDataCursor::StepToNextRecord() {
  // A step in physical order, taken in line: a change group's walk onto a
  // record the group holds (each row of an UPDATE or DELETE; only such a
  // walk asks), else a scan's onto the next record of its set. A record it
  // reads and does not accept (deleted since its bit was set) is passed as
  // below.
  if ((FChangeGroup && StepOntoReservedRecord()) ||
      (FIndexPos == kIndexPosPhysical && StepOntoNextPhysicalRecord(false))) {
    if (GetRecordStatus(FCurrentRecord->Buffer()) == kRecordFree) VerifyCurrentRecord(kForward);
    return;
  }
  FLandingRead = false;
  FLandingChecked = false;
  // A walk over the list's images that passed takes each step at once.
  // Both calls answer no at once without a pending list entry, or in
  // physical order: asked only when they may answer yes.
  if (FFilterKeyPending && StepToNextPassedImage()) return;
  if (StepToNextKeyOfHeldLeaf()) return;
  if (FBOF)
    SetToFirstRecord();
  else
    MoveBy(1);
  if (FRangeInEffect && FIndexPos != kIndexPosPhysical && PassKeyOutsideRange(true)) return;
  ReadCurrentRecord(kForward);
  VerifyCurrentRecord(kForward);
}

std::uint16_t TDataCursor::GetNextReservedRecord(std::uint8_t* RecordBuffer, bool& Taken) {
  Taken = false;
  if (IsRemote()) return GetNextRecord(RecordBuffer);
  CheckForChangesOrReadLock();
  std::uint16_t Result = 0;
  try {
    StepToNextRecord();
    if (FEOF) {
      Result = ROVIDA_EOF;
      ClearRecord(RecordBuffer);
    } else {
      const std::uint8_t* Current = FCurrentRecord->Buffer();
      if (!FBOF && GetRecordStatus(Current) == 0 && DataSession().LockProtocol() == kLockPessimistic) {
        // As GetCurrentRecordForChange right after the step: the record
        // it would compare with is the one just read.
        std::memcpy(FLastRecord->Buffer(), Current, FRecordSize);
        Taken = TakeReservedRecord(PhysicalRecordNumber());
        // The take's catch-up may have read again a record another
        // process changed.
        if (Taken && !FExclusive && !SameRecordHash(FLastRecord->Buffer(), FCurrentRecord->Buffer()))
          RaiseError(ROVIDA_KEYORRECDELETED, Names(ProperDataDirectoryName(), ProperTableName()));
      }
      std::memcpy(RecordBuffer, FCurrentRecord->Buffer(), FRecordSize);
    }
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
  return Result;
}

std::uint16_t TDataCursor::GetNextRecord(std::uint8_t* RecordBuffer) {
  if (IsRemote()) {
    std::vector<std::uint8_t> scratch(RecordBuffer == nullptr ? FRecordSize : 0);
    const std::uint16_t status =
        RemoteCursor().GetNextRecord(FRemoteID, RecordBuffer != nullptr ? RecordBuffer : scratch.data());
    TakeRemoteState();
    return status;
  }
  CheckForChangesOrReadLock();
  std::uint16_t Result = 0;
  try {
    StepToNextRecord();
    if (FEOF) {
      Result = ROVIDA_EOF;
      if (RecordBuffer != nullptr) ClearRecord(RecordBuffer);
    } else if (RecordBuffer != nullptr) {
      std::memcpy(RecordBuffer, FCurrentRecord->Buffer(), FRecordSize);
    }
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
  return Result;
}

std::uint16_t TDataCursor::GetPriorRecord(std::uint8_t* RecordBuffer) {
  if (IsRemote()) {
    std::vector<std::uint8_t> scratch(RecordBuffer == nullptr ? FRecordSize : 0);
    const std::uint16_t status =
        RemoteCursor().GetPriorRecord(FRemoteID, RecordBuffer != nullptr ? RecordBuffer : scratch.data());
    TakeRemoteState();
    return status;
  }
  CheckForChangesOrReadLock();
  FLandingRead = false;
  FLandingChecked = false;
  std::uint16_t Result = 0;
  try {
    if (FEOF)
      SetToLastRecord();
    else
      MoveBy(-1);
    if (!PassKeyOutsideRange(false)) {
      ReadCurrentRecord(kBackward);
      VerifyCurrentRecord(kBackward);
    }
    if (FBOF) {
      Result = ROVIDA_BOF;
      if (RecordBuffer != nullptr) ClearRecord(RecordBuffer);
    } else if (RecordBuffer != nullptr) {
      std::memcpy(RecordBuffer, FCurrentRecord->Buffer(), FRecordSize);
    }
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
  return Result;
}

}  // namespace rovida
