// TDataCursor: a search that also reads the run of records sharing the
// sought key's first bytes in the leaf it lands in. A join reads every
// match of a key one after another; taking the leaf's following records
// within the search's own read saves a check for other processes' changes,
// a page copy and a record fetch through the navigation for each of them.
// A join that stops at the leaf's next key of other bytes knows the run is
// all there is without reading the record past it, which it would only
// see differ.
#include <algorithm>
#include <cstring>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/btree/cached_key_run.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/data_cursor_record_hold.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"

namespace rovida {

namespace {
// The records of a run whose buffers and bytes are asked for at once: a
// join's seek mostly finds a handful.
constexpr std::int32_t kRunRecordsAskedAhead = 8;
}  // namespace

bool TDataCursor::FindWithRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                              std::uint8_t* NewRecordBuffer, std::vector<std::uint8_t>& Run) {
  bool whole = false;
  return FindWithRun(Buffer, SearchFieldCount, NewRecordBuffer, Run, true, whole);
}

bool TDataCursor::FindWithRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                              std::uint8_t* NewRecordBuffer, std::vector<std::uint8_t>& Run, bool& Whole) {
  return FindWithRun(Buffer, SearchFieldCount, NewRecordBuffer, Run, false, Whole);
}

bool TDataCursor::FindWithRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                              std::uint8_t* NewRecordBuffer, std::vector<std::uint8_t>& Run, bool ReadPast,
                              bool& Whole) {
  Run.clear();
  Whole = false;
  FRunKeyLength = 0;
  if (Buffer == nullptr || FIndexPos == kIndexPosPhysical || IsRemote())
    return Find(false, Buffer, SearchFieldCount, true, 0, NewRecordBuffer);
  TCursorReadBracket bracket(*this);
  TKeyBuffer key;  // GetKeyValues fills what is searched
  GetKeyValues(Buffer, key.data());
  const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, 0);
  // The landing record's read brings in the run's records with it, and no
  // more: a look-up per key of another table (a join) needs no others,
  // and would push out records it comes back for.
  struct TRunBound {
    TDataCursor& Cursor;
    bool Kept = false;
    ~TRunBound() {
      if (!Kept) Cursor.FRunKeyLength = 0;
    }
  } bound{*this};
  if (length > 0) {
    std::memcpy(FRunKey.data(), key.data(), length);
    FRunKeyLength = length;
    FRunReadsPast = ReadPast;
    ++FRunSearches;
  }
  // A join seeks its keys in rising order: the last seek's root entry
  // mostly leads to the next key's leaf too.
  bool result = false;
  {
    const TRootFloor::TScope root_floor(FRootFloor);
    result = SearchPreparedKey(key.data(), length, true);
  }
  CopyCurrentRecord(NewRecordBuffer);
  if (length > 0 && !FEOF && !FBOF) Whole = ReadLeafRun(key.data(), length, Run, ReadPast);
  // A run that stops before the sought bytes end, at its leaf's end, goes
  // on in the next leaf by steps.
  bound.Kept = !Whole && !FEOF && !FBOF;
  bracket.Close();
  return result;
}

// Each record is read and checked as a step forward would read it; the
// run stops before a record a step would pass over or must read again
// (freed, or a fetch that met another process's change), after (or
// before) the first key of other search bytes, and at the leaf's end: the
// steps after the run go on from its last record.
bool TDataCursor::ReadLeafRun(const std::uint8_t* Key, std::uint16_t CompareLength, std::vector<std::uint8_t>& Run,
                              bool ReadPast) {
  if (FRangeInEffect || FFiltersInEffect || FFilterKeyPending || FCachedUpdates || FHasExpressionFields) return false;
  TPage* page = CurrentPageObject();
  if (page == nullptr) return false;
  const std::int32_t keys = page->NumberOfKeys();
  const std::int32_t landed = FCurKeyCounter;
  const auto same = [&](const std::uint8_t* Entry) { return SameKeyBytes(Entry, Key, CompareLength); };
  if (landed < 1 || landed >= keys || !same(page->GetKey(landed))) return false;
  const auto size = static_cast<std::size_t>(FRecordSize);
  std::int32_t k = landed;
  bool whole = false;
  while (k < keys) {
    const bool other = !same(page->GetKey(k + 1));
    whole = other;
    if (other && !ReadPast) break;
    TRecordHold record(*this);
    if (!GetRecordForCursor(page->GetRecordNumber(k + 1), true, kReadDirectionForward, record.Ref(), true)) break;
    const std::uint8_t* image = record.get()->Buffer();
    if (GetRecordStatus(image) == kRecordFree) break;
    Run.insert(Run.end(), image, image + size);
    ++k;
    // The first key past the sought bytes is read too when asked: its
    // record ends the reader's run as the step onto it would.
    if (other) break;
  }
  if (k == landed) return whole;
  FSequenceNumber += k - landed;
  FCurKeyCounter = k;
  FCurrentRecord->SetSize(FRecordSize);
  std::memcpy(FCurrentRecord->Buffer(), Run.data() + Run.size() - size, size);
  return whole;
}

bool TDataCursor::FindCachedKeyRun(const std::uint8_t* Key, std::uint16_t Length, TCachedKeyRun& Run) {
  TPageHold& page = Run.Leaf;
  TPageHold parent(*this);
  std::int32_t parent_k = 0;
  // Whether every level above the page taken (above its parent) stands on
  // its last entry: the page is then the last of its level.
  bool last = true;
  bool parent_last = true;
  std::int32_t number = GetRootPageNumber();
  std::int32_t k = 1;
  const auto take = [&](TPageHold& Hold, std::int32_t Number, std::int32_t Depth) {
    TBuffer* cached = Number > 0 && Depth <= kMaxIndexLevels ? FDataTable->GetCachedPage(Number) : nullptr;
    Hold.Reset(static_cast<TPage*>(cached));
    return cached != nullptr && Hold->NumberOfKeys() > 0;
  };
  // The next leaf, under the parent's next entry (one under another parent
  // is left to the search).
  const auto take_next = [&](TPageHold& Hold) {
    if (!parent || parent_k >= parent->NumberOfKeys() || !take(Hold, parent->GetRecordNumber(parent_k + 1), 2) ||
        IsBranchPageType(Hold->PageType()))
      return false;
    ++parent_k;
    last = parent_last && parent_k == parent->NumberOfKeys();
    return true;
  };
  for (std::int32_t depth = 1;; ++depth) {
    if (!take(page, number, depth)) return false;
    if (!IsBranchPageType(page->PageType())) break;
    std::int32_t unused = 0;
    if (depth > 1 || !RootFloorHolds(FRunRootFloor, page.get(), Key, k, unused)) {
      FloorPageKey(page.get(), Key, k);
      if (depth == 1 && page->PageType() == kPageTypeRootBranch)
        FRunRootFloor.Keep(page.get(), number, page->Changes(), TBuffer::BuffersFreed(), FIndexPos, k, 0);
    }
    parent_last = last;
    last = last && k == page->NumberOfKeys();
    number = page->GetRecordNumber(k);
    parent.Reset(page.Detach());
    parent_k = k;
  }
  // The first key not below the sought one starts the run. Every key of
  // the leaf below it: that key is the next leaf's first, as the search
  // steps there.
  CeilingPageKey(page.get(), Key, k);
  if (OrderKeys(page->GetKey(k), Key) < 0) {
    if (!take_next(page)) return false;
    k = 1;
  }
  // The entries lie a stride apart: walked along, not each looked up and
  // checked by its number.
  const auto run_end = [&](TPage& Page, std::int32_t From) {
    const std::int32_t count = Page.NumberOfKeys();
    std::int32_t end = From;
    if (end > count) return end;
    const std::uint8_t* entry = Page.GetKey(end);
    const auto stride = static_cast<std::size_t>(EntryStride(Page.KeySize()));
    for (; end <= count && SameKeyBytes(entry, Key, Length); ++end) entry += stride;
    return end;
  };
  Run.First = k;
  Run.End = run_end(*page.get(), k);
  Run.Whole = Run.End <= page->NumberOfKeys() || Run.End == k || last;
  if (Run.Whole) return true;
  if (!take_next(Run.Next)) return false;
  Run.NextEnd = run_end(*Run.Next.get(), 1);
  Run.Whole = Run.NextEnd <= Run.Next->NumberOfKeys() || last;
  return Run.Whole;
}

void TDataCursor::NoteKeyRun(const TCachedKeyRun& Run, TKeyRunNote& Note) {
  Note = TKeyRunNote{};
  if (Run.First == 0 || !Run.Whole || !Run.Leaf) return;
  Note.IndexPos = FIndexPos;
  Note.IndexStamp = FDataTable->LastIndexUpdateStamp();
  Note.Freed = TBuffer::BuffersFreed();
  Note.Leaf = Run.Leaf.get();
  Note.LeafNumber = Run.Leaf->Number();
  Note.LeafChanges = Run.Leaf->Changes();
  if (Run.Next) {
    Note.Next = Run.Next.get();
    Note.NextNumber = Run.Next->Number();
    Note.NextChanges = Run.Next->Changes();
  }
  Note.First = Run.First;
  Note.End = Run.End;
  Note.NextEnd = Run.NextEnd;
  Note.Valid = true;
}

bool TDataCursor::TakeNotedKeyRun(const TKeyRunNote& Note, TCachedKeyRun& Run) {
  // Any page of the index changed or freed since, and the run may lie
  // elsewhere now.
  if (!Note.Valid || Note.IndexPos != FIndexPos || Note.IndexStamp != FDataTable->LastIndexUpdateStamp() ||
      Note.Freed != TBuffer::BuffersFreed())
    return false;
  const auto take = [&](TPageHold& Hold, const void* Page, std::int32_t Number, std::uint32_t Changes) {
    Hold.Reset(static_cast<TPage*>(FDataTable->GetCachedPage(Number)));
    return Hold.get() == Page && Hold->Changes() == Changes;
  };
  if (!take(Run.Leaf, Note.Leaf, Note.LeafNumber, Note.LeafChanges) ||
      (Note.Next != nullptr && !take(Run.Next, Note.Next, Note.NextNumber, Note.NextChanges))) {
    Run.Leaf.Release();
    Run.Next.Release();
    return false;
  }
  Run.First = Note.First;
  Run.End = Note.End;
  Run.NextEnd = Note.NextEnd;
  Run.Whole = true;
  return true;
}

// A join's seeks mostly find all of a key's records in the leaf they land
// on (or that leaf and the next), with the records cached: the search that
// would move the cursor there copies the leaf, counts the keys before it
// and reads its records through the cursor's own copies, for a position no
// later read starts from (the next seek searches anew, and a whole run is
// all the join reads). The same leaves and records are found through the
// cache here instead, and the cursor is left where it stood. Anything else
// (a page or record not cached, a run that goes on past the next leaf, a
// key without records, a freed record) is the search's.
bool TDataCursor::ReadCachedRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                                std::uint8_t* NewRecordBuffer, std::vector<std::uint8_t>& Run, bool* Uncached,
                                const TKeyRunNote* Note) {
  Run.clear();
  if (Uncached != nullptr) *Uncached = false;
  if (Buffer == nullptr || NewRecordBuffer == nullptr || FIndexPos == kIndexPosPhysical || IsRemote() ||
      FDataTable == nullptr || FRangeInEffect || FFiltersInEffect || FFilterKeyPending || FCachedUpdates ||
      FHasExpressionFields)
    return false;
  TCursorReadBracket bracket(*this);
  const bool read = [&] {
    if (RecordCount() == 0) return false;
    TCachedKeyRun run(*this);
    if (Note == nullptr || !TakeNotedKeyRun(*Note, run)) {
      TKeyBuffer key;  // GetKeyValues fills what is searched
      GetKeyValues(Buffer, key.data());
      const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, 0);
      if (length == 0 || !FindCachedKeyRun(key.data(), length, run)) return false;
    }
    if (run.Count() == 0) return false;
    const std::int32_t count = run.Count();
    // Each record of the run is a wait for its buffer and then its bytes,
    // wherever in memory the cache put it: all the buffers are asked for
    // before the first is read, and all the bytes before the first is
    // copied, so that the records' waits overlap.
    const std::int32_t asked = std::min(count, kRunRecordsAskedAhead);
    for (std::int32_t i = 0; i < asked; ++i) FDataTable->PrefetchCachedRecord(run.RecordNumber(i));
    for (std::int32_t i = 0; i < asked; ++i) FDataTable->PrefetchCachedRecordBytes(run.RecordNumber(i));
    const auto size = static_cast<std::size_t>(FRecordSize);
    Run.resize(static_cast<std::size_t>(count - 1) * size);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t record_number = run.RecordNumber(i);
      TRecordHold record(*this);
      record.Ref() = static_cast<TRecord*>(FDataTable->GetCachedRecord(record_number));
      if (record.get() == nullptr && Uncached != nullptr) *Uncached = true;
      if (record.get() == nullptr || record->Status() == kRecordFree) return false;
      // As a fetch leaves the record it reads.
      record->SetOriginalNumber(record_number);
      record->SetSize(FRecordSize);
      std::uint8_t* target = i == 0 ? NewRecordBuffer : Run.data() + static_cast<std::size_t>(i - 1) * size;
      std::memcpy(target, record->Buffer(), size);
    }
    return true;
  }();
  if (read) ++FRunSearches;
  bracket.Close();
  return read;
}

}  // namespace rovida
