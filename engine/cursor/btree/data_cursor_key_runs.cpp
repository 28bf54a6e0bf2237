// TDataCursor: a search that also reads the run of records sharing the
// sought key's first bytes in the leaf it lands in. A join reads every
// match of a key one after another; taking the leaf's following records
// within the search's own read saves a check for other processes' changes,
// a page copy and a record fetch through the navigation for each of them.
#include <cstring>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/index_page.h"
#include "engine/cursor/btree/data_cursor_record_hold.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"

namespace rovida {

bool TDataCursor::FindWithRun(const std::uint8_t* Buffer, std::int32_t SearchFieldCount,
                              std::uint8_t* NewRecordBuffer, std::vector<std::uint8_t>& Run) {
  Run.clear();
  if (Buffer == nullptr || FIndexPos == kIndexPosPhysical || IsRemote())
    return Find(false, Buffer, SearchFieldCount, true, 0, NewRecordBuffer);
  TCursorReadBracket bracket(*this);
  TKeyBuffer key;  // GetKeyValues fills what is searched
  GetKeyValues(Buffer, key.data());
  const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, 0);
  const bool result = SearchPreparedKey(key.data(), length, true);
  CopyCurrentRecord(NewRecordBuffer);
  if (length > 0 && !FEOF && !FBOF) ReadLeafRun(key.data(), length, Run);
  bracket.Close();
  return result;
}

// Each record is read and checked as a step forward would read it; the
// run stops before a record a step would pass over or must read again
// (freed, or a fetch that met another process's change), and at the leaf's
// end: the steps after the run go on from its last record.
void TDataCursor::ReadLeafRun(const std::uint8_t* Key, std::uint16_t CompareLength, std::vector<std::uint8_t>& Run) {
  if (FRangeInEffect || FFiltersInEffect || FFilterKeyPending || FCachedUpdates || FHasExpressionFields) return;
  TPage* page = CurrentPageObject();
  if (page == nullptr) return;
  const std::int32_t keys = page->NumberOfKeys();
  const std::int32_t landed = FCurKeyCounter;
  if (landed < 1 || landed >= keys || CompareKeys(page->GetKey(landed), Key, CompareLength) != 0) return;
  const auto size = static_cast<std::size_t>(FRecordSize);
  std::int32_t k = landed;
  while (k < keys) {
    TRecordHold record(*this);
    if (!GetRecordForCursor(page->GetRecordNumber(k + 1), true, kReadDirectionForward, record.Ref(), true)) break;
    const std::uint8_t* image = record.get()->Buffer();
    if (GetRecordStatus(image) == kRecordFree) break;
    Run.insert(Run.end(), image, image + size);
    ++k;
    // The first key past the sought bytes is read too: its record ends
    // the reader's run as the step onto it would.
    if (CompareKeys(page->GetKey(k), Key, CompareLength) != 0) break;
  }
  if (k == landed) return;
  FSequenceNumber += k - landed;
  FCurKeyCounter = k;
  FCurrentRecord->SetSize(FRecordSize);
  std::memcpy(FCurrentRecord->Buffer(), Run.data() + Run.size() - size, size);
}

}  // namespace rovida
