// A join seeking a target much larger than its cache misses on nearly
// every seek, and each miss costs a read call and a check for other
// processes' commits. The source's next rows name the values it seeks
// next: once the seeks miss, the records of this seek and of the next
// rows' seeks are found through the target's cached index pages and read
// in one batch under one check, and the seeks then find them cached. A
// batch that brought nothing in stops the reading ahead until seeks miss
// again, so a target that is cached costs one look at a counter per seek.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/core/tables/data_table.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// The source's rows one batch covers, and the records read at most for
// each seek (the rest of a longer run is read by the seek as before).
constexpr std::int32_t kSeeksAhead = 24;
constexpr std::int32_t kRecordsPerSeek = 8;
// A seek's value: its flag byte and up to eight bytes (CanSeekTarget).
constexpr std::size_t kValueBytes = 9;

}  // namespace

void TJoin::ReadSeeksAhead() {
  TDataCursor& target = *FTargetTable->FDataCursor;
  TDataTable* table = target.DataTable();
  if (table == nullptr || FSeekBlank) return;
  FAheadMisses = table->DataCacheMisses();
  FAheadRead = false;
  TSourceTable* source = SourceTableOf(*FJoinTokens->LeftExpToken());
  if (source == nullptr || source->FDataCursor == nullptr) return;
  std::array<std::uint8_t, kSeeksAhead * kValueBytes> values{};
  const std::int32_t upcoming = source->FDataCursor->UpcomingListedValues(
      FSourceFieldOffset, FSeekFieldSize, values.data(), kSeeksAhead);
  // A source that cannot tell its next rows is asked again only after as
  // many seeks as a batch would have covered.
  FAheadLeft = kSeeksAhead;
  if (upcoming <= 0) return;
  std::array<std::int32_t, (kSeeksAhead + 1) * kRecordsPerSeek> numbers{};
  // The batch covers the seeks whose records all fit what one read along
  // takes: the seeks after them read ahead again.
  const std::int32_t most =
      std::min<std::int32_t>(numbers.size(), table->DataFile().MostBlocksAlong());
  // Each seek's run is noted where it is found: the seek then reads it
  // without searching the index again.
  const std::size_t value_bytes = 1u + FSeekFieldSize;
  FAheadNotes.clear();
  FAheadNoteAt = 0;
  const auto note = [&](const std::uint8_t* Value) -> TKeyRunNote* {
    TAheadNote& added = FAheadNotes.emplace_back();
    std::memcpy(added.Value.data(), Value, value_bytes);
    return &added.Note;
  };
  std::int32_t count = target.CachedKeyRecords(FSeekBegin.data(), 1, numbers.data(),
                                               std::min(most, kRecordsPerSeek),
                                               note(FSeekBegin.data() + FSeekFieldOffset));
  FAheadRecord = FSeekBegin;
  std::int32_t covered = 0;
  for (; covered < upcoming; ++covered) {
    const std::uint8_t* value = values.data() + static_cast<std::size_t>(covered) * value_bytes;
    if (value[0] == 0) continue;
    std::memcpy(FAheadRecord.data() + FSeekFieldOffset, value, value_bytes);
    const std::int32_t room = std::min(most - count, kRecordsPerSeek);
    const std::int32_t found =
        target.CachedKeyRecords(FAheadRecord.data(), 1, numbers.data() + count, room, note(value));
    if (found == room && room < kRecordsPerSeek) {
      // Its records are not all read: its seek searches.
      FAheadNotes.pop_back();
      break;
    }
    count += found;
  }
  FAheadLeft = covered;
  FAheadRead = target.ReadRecordsAlong(std::span<const std::int32_t>(
                   numbers.data(), static_cast<std::size_t>(count))) > 0;
}

const TKeyRunNote* TJoin::AheadNote() {
  if (FSeekBlank) return nullptr;
  const std::uint8_t* sought = FSeekBegin.data() + FSeekFieldOffset;
  const std::size_t value_bytes = 1u + FSeekFieldSize;
  // The seeks come in the order the batch found them.
  for (; FAheadNoteAt < FAheadNotes.size(); ++FAheadNoteAt) {
    const TAheadNote& next = FAheadNotes[FAheadNoteAt];
    if (std::memcmp(next.Value.data(), sought, value_bytes) == 0) return &FAheadNotes[FAheadNoteAt++].Note;
  }
  return nullptr;
}

}  // namespace rovida
