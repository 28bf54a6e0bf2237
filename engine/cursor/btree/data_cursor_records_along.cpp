// TDataCursor: the records a join's next seeks will read, found ahead of
// them and read in one batch. A join whose target's records are mostly not
// cached pays a read call and a check for other processes' commits per
// seek; the source's next rows name the keys it seeks next, the cached
// index pages name their records, and one batch with one check brings them
// all in. Nothing here moves the cursor: a guess that misses costs only
// the reads it made.
#include <algorithm>
#include <cstring>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/btree/cached_key_run.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

std::int32_t TDataCursor::UpcomingListedValues(std::uint16_t Offset, std::uint16_t Size,
                                               std::uint8_t* Values, std::int32_t Max) {
  if (Max <= 0 || IsRemote() || FDataTable == nullptr || FCachedUpdates || !FFiltersInEffect ||
      !FFilterKeyPending || FFilterKeys.empty() || FFilterKeyIndexPos != FIndexPos ||
      static_cast<std::int32_t>(Offset) + 1 + Size > FRecordSize)
    return 0;
  const TBufferedFile& file = FDataTable->DataFile();
  const std::int32_t used = PhysicalRecordsUsed();
  const std::size_t value_bytes = 1u + Size;
  std::int32_t put = 0;
  for (std::size_t entry = static_cast<std::size_t>(std::max(FFilterKeyPos, 0)) + 1;
       entry < FFilterKeys.size() && put < Max; ++entry) {
    // The entry's own copy of its record where it keeps one, else the
    // cached record.
    const std::uint8_t* image = FilterKeyImage(entry);
    if (image == nullptr) {
      const std::int32_t number = FilterKeyRecord(entry);
      const TBuffer* record =
          number >= 1 && number <= used ? file.PeekCachedBuffer(number) : nullptr;
      if (record == nullptr || record->Size() < FRecordSize) continue;
      image = record->Buffer();
    }
    std::memcpy(Values + static_cast<std::size_t>(put) * value_bytes, image + Offset, value_bytes);
    ++put;
  }
  return put;
}

std::int32_t TDataCursor::CachedKeyRecords(const std::uint8_t* Buffer,
                                           std::int32_t SearchFieldCount, std::int32_t* Numbers,
                                           std::int32_t Max, TKeyRunNote* Note) {
  if (Note != nullptr) *Note = TKeyRunNote{};
  if (Max <= 0 || Buffer == nullptr || IsRemote() || FDataTable == nullptr ||
      FIndexPos == kIndexPosPhysical)
    return 0;
  TKeyBuffer key;  // GetKeyValues fills what is searched
  GetKeyValues(Buffer, key.data());
  const std::uint16_t length = PrepareSearchKey(key.data(), SearchFieldCount, 0);
  // Only pages the cache holds: a miss here would cost what the batch is
  // meant to save.
  TCachedKeyRun run(*this);
  const bool found = FindCachedKeyRun(key.data(), length > 0 ? length : static_cast<std::uint16_t>(FKeySize), run);
  if (run.First == 0) return 0;
  if (found && length > 0 && Note != nullptr) NoteKeyRun(run, *Note);
  // Without a match the search still reads the record of the key it
  // lands on, the next one above.
  if (run.End == run.First) {
    if (!found || CompareKeys(run.Leaf->GetKey(run.First), key.data(), length > 0 ? length : FKeySize) <= 0) return 0;
    Numbers[0] = run.Leaf->GetRecordNumber(run.First);
    return 1;
  }
  // A run past the next leaf: the records of the pages held.
  const std::int32_t count = std::min(found ? run.Count() : run.End - run.First, Max);
  for (std::int32_t i = 0; i < count; ++i) Numbers[i] = run.RecordNumber(i);
  return count;
}

std::int32_t TDataCursor::ReadRecordsAlong(std::span<const std::int32_t> Numbers) {
  if (Numbers.empty() || IsRemote() || FDataTable == nullptr) return 0;
  return FDataTable->ReadRecordsAlong(this, Numbers);
}

}  // namespace rovida
