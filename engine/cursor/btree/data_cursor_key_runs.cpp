// TDataCursor: a search that also reads the run of records sharing the
// sought key's first bytes in the leaf it lands in. A join reads every
// match of a key one after another; taking the leaf's following records
// within the search's own read saves a check for other processes' changes,
// a page copy and a record fetch through the navigation for each of them.
// A join that stops at the leaf's next key of other bytes knows the run is
// all there is without reading the record past it, which it would only
// see differ.
#include <cstring>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/data_cursor_record_hold.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"

namespace rovida {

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

// A join's seeks mostly find all of a key's records in the leaf they land
// on, with the records cached: the search that would move the cursor there
// copies the leaf, counts the keys before it and reads its records through
// the cursor's own copies, for a position no later read starts from (the
// next seek searches anew, and a whole run is all the join reads). The
// same leaf and records are found through the cache here instead, and the
// cursor is left where it stood. Anything else (a page or record not
// cached, a run that reaches the leaf's end, a key without records, a
// freed record) is the search's.
bool TDataCursor::ReadCachedRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                                std::uint8_t* NewRecordBuffer, std::vector<std::uint8_t>& Run) {
  Run.clear();
  if (Buffer == nullptr || NewRecordBuffer == nullptr || FIndexPos == kIndexPosPhysical || IsRemote() ||
      FDataTable == nullptr || FRangeInEffect || FFiltersInEffect || FFilterKeyPending || FCachedUpdates ||
      FHasExpressionFields)
    return false;
  TCursorReadBracket bracket(*this);
  const bool read = [&] {
    if (RecordCount() == 0) return false;
    TKeyBuffer key;  // GetKeyValues fills what is searched
    GetKeyValues(Buffer, key.data());
    const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, 0);
    if (length == 0) return false;
    TPageHold page(*this);
    TPageHold parent(*this);
    std::int32_t parent_k = 0;
    std::int32_t number = GetRootPageNumber();
    std::int32_t k = 1;
    const auto take = [&](std::int32_t Number, std::int32_t Depth) {
      TBuffer* cached = Number > 0 && Depth <= kMaxIndexLevels ? FDataTable->GetCachedPage(Number) : nullptr;
      page.Reset(static_cast<TPage*>(cached));
      return cached != nullptr && page->NumberOfKeys() > 0;
    };
    for (std::int32_t depth = 1;; ++depth) {
      if (!take(number, depth)) return false;
      if (!IsBranchPageType(page->PageType())) break;
      std::int32_t unused = 0;
      if (depth > 1 || !RootFloorHolds(FRunRootFloor, page.get(), key.data(), k, unused)) {
        FloorPageKey(page.get(), key.data(), k);
        if (depth == 1 && page->PageType() == kPageTypeRootBranch)
          FRunRootFloor.Keep(page.get(), number, page->Changes(), TBuffer::BuffersFreed(), FIndexPos, k, 0);
      }
      number = page->GetRecordNumber(k);
      parent.Reset(page.Detach());
      parent_k = k;
    }
    // The first key not below the sought one starts the run, which ends
    // before a key of other sought bytes in this leaf. Every key of the
    // leaf below it: that key is the next leaf's first, as the search
    // steps there (through the parent's next entry alone).
    CeilingPageKey(page.get(), key.data(), k);
    if (OrderKeys(page->GetKey(k), key.data()) < 0) {
      if (!parent || parent_k >= parent->NumberOfKeys() || !take(parent->GetRecordNumber(parent_k + 1), 1) ||
          IsBranchPageType(page->PageType()))
        return false;
      k = 1;
    }
    const std::int32_t keys = page->NumberOfKeys();
    std::int32_t end = k;
    while (end <= keys && SameKeyBytes(page->GetKey(end), key.data(), length)) ++end;
    if (end == k || end > keys) return false;
    const auto size = static_cast<std::size_t>(FRecordSize);
    Run.resize(static_cast<std::size_t>(end - k - 1) * size);
    for (std::int32_t at = k; at < end; ++at) {
      const std::int32_t record_number = page->GetRecordNumber(at);
      TRecordHold record(*this);
      record.Ref() = static_cast<TRecord*>(FDataTable->GetCachedRecord(record_number));
      if (record.get() == nullptr || record->Status() == kRecordFree) return false;
      // As a fetch leaves the record it reads.
      record->SetOriginalNumber(record_number);
      record->SetSize(FRecordSize);
      std::uint8_t* target = at == k ? NewRecordBuffer : Run.data() + static_cast<std::size_t>(at - k - 1) * size;
      std::memcpy(target, record->Buffer(), size);
    }
    return true;
  }();
  if (read) ++FRunSearches;
  bracket.Close();
  return read;
}

}  // namespace rovida
