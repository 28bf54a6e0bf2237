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
#include "engine/core/storage/index_page.h"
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

}  // namespace rovida
