// TDataCursor: the records an unfiltered walk through an index reaches
// next, for the data file to read along with a miss (one check of the
// table for all of them instead of one a record).
#include <algorithm>
#include <cstddef>

#include "engine/core/base/little_endian.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"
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
  auto* page = static_cast<TPage*>(FCurrentPage.get());
  if (IsBranchPageType(page->PageType())) return 0;
  const std::int32_t keys = page->NumberOfKeys();
  if (FCurKeyCounter > keys) return 0;
  const bool forward = Direction == kReadDirectionForward;
  const std::int32_t first = FCurKeyCounter + (forward ? 1 : -1);
  if (first < 1 || first > keys) return 0;
  // Every miss of a walk lists them, most of them never read along: the
  // numbers are taken entry by entry at the entries' stride, the page's
  // bounds checked once for the whole run.
  const std::int32_t count = std::min(Max, forward ? keys - first + 1 : first);
  const std::int32_t size = page->KeySize();
  const std::ptrdiff_t stride = forward ? EntryStride(size) : -EntryStride(size);
  const std::uint8_t* number = page->GetKey(first) + EntryNumberAt(size);
  for (std::int32_t i = 0; i < count; ++i, number += stride) Numbers[i] = GetLittleEndian<std::int32_t>(number);
  return count;
}

}  // namespace rovida
