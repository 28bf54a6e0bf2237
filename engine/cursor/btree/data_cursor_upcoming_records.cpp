// TDataCursor: the records an unfiltered walk through an index reaches
// next, for the data file to read along with a miss (one check of the
// table for all of them instead of one a record).
#include <algorithm>

#include "engine/core/storage/index_page.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

std::int32_t TDataCursor::UpcomingRecords(std::int32_t* Numbers, std::int32_t Max, int Direction) {
  // Only where the cursor stands on a key of its own leaf and visits every
  // key after it (a key range walked as a filter visits every key up to
  // its end): scans, physical order, key lists and filters read ahead
  // their own way, and a filter's rejected records are never read.
  if (Max <= 0 || FScanRecord > 0 || FIndexPos == kIndexPosPhysical || FFilterKeyPending ||
      FFiltersInEffect || !FCurrentPage || FCurKeyCounter <= 0 ||
      (Direction != kReadDirectionForward && Direction != kReadDirectionBackward))
    return 0;
  const auto* page = static_cast<const TPage*>(FCurrentPage.get());
  if (IsBranchPageType(page->PageType())) return 0;
  const std::int32_t keys = page->NumberOfKeys();
  if (FCurKeyCounter > keys) return 0;
  const std::int32_t step = Direction == kReadDirectionForward ? 1 : -1;
  std::int32_t count = 0;
  for (std::int32_t k = FCurKeyCounter + step; k >= 1 && k <= keys && count < Max; k += step)
    Numbers[count++] = page->GetRecordNumber(k);
  return count;
}

}  // namespace rovida
