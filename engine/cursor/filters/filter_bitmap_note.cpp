// TDataCursor: whether the combined filter bitmap still answers for the
// records. A walk in index order asks the filters again for every record it
// shows, in case the record changed since its bit was set; where each
// filter's bitmap was its exact answer for the table as it is, and neither
// the table (its stamp, its data cache's drops, its slots) nor the filters
// (their generations) moved since the bitmaps were combined, the bit is
// that answer, and the walk takes it.
#include "engine/core/tables/data_table.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"

namespace rovida {

void TDataCursor::NoteFilterBitmap() {
  TFilterBitmapNote& note = FFilterBitmapNote;
  note.Held = false;
  note.Filters.clear();
  if (!FFiltersInEffect || FRangeInEffect || FFilterBitmapsStale || FCachedUpdates || IsRemote() ||
      FDataTable == nullptr || !FFilterBitmap)
    return;
  for (const TFilterPtr& filter : FFilters) {
    if (!filter->FIsActive) continue;
    if (!filter->BitmapAnswers()) {
      note.Filters.clear();
      return;
    }
    note.Filters.emplace_back(filter.get(), filter->Generation());
  }
  note.Table = FilterTableState();
  note.Held = !note.Filters.empty() && FFilterBitmap->NumOfBits() == note.Table.Used;
}

bool TDataCursor::FilterBitmapAnswers() const noexcept {
  const TFilterBitmapNote& note = FFilterBitmapNote;
  if (!note.Held || !FFiltersInEffect || FRangeInEffect || FFilterBitmapsStale || FCachedUpdates ||
      !FFilterBitmap || FFilterBitmap->NumOfBits() != note.Table.Used ||
      !(note.Table == FilterTableState()))
    return false;
  return ActiveFiltersAre(FFilters, note.Filters);
}

}  // namespace rovida
