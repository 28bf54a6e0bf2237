// Records read in place from the view of a data file (see viewed_run.h).
#include "engine/cursor/filters/viewed_run.h"

#include <algorithm>
#include <vector>

#include "engine/core/storage/data_file.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/records_bitmap.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/stored_comparison.h"

namespace rovida {

TViewedRun::TViewedRun(TDataFile& File, std::int32_t First, std::int32_t Count) noexcept {
  const std::int32_t length = File.RecordLength();
  if (First < 1 || Count < 1 || length <= 0 || File.Encrypted() || First > File.IOBlocksUsed() - Count + 1)
    return;
  try {
    const TBlockNumbers& dirty = File.DirtyBlockNumbers();
    const auto next = std::lower_bound(dirty.begin(), dirty.end(), First);
    if (next != dirty.end() && *next < First + Count) return;
    FSection.emplace(File);
    FBytes = File.ViewOnDisk(File.BlockPosition(First), Count * length);
  } catch (...) {
    FBytes = nullptr;
  }
  if (FBytes == nullptr) FSection.reset();
}

bool CompareViewedRun(TDataFile& File, TStoredComparison& Comparison, std::int32_t First, std::int32_t Last,
                      TRecordsBitmap& Bitmap, bool& ByBytes) {
  // A table its cache holds whole is read from the cache, where the
  // records lie close together, rather than page by page from the file.
  if (File.BufferCount() >= File.IOBlocksUsed()) return false;
  const TViewedRun run(File, First, Last - First + 1);
  const std::uint8_t* image = run.Bytes();
  if (image == nullptr) return false;
  const std::int32_t length = File.RecordLength();
  for (std::int32_t number = First; number <= Last; ++number, image += length) {
    if (TDataCursor::GetRecordStatus(image) == kRecordFree) {
      Bitmap.ClearBit(number);
    } else {
      ByBytes = true;
      if (!Comparison.Holds(image)) Bitmap.ClearBit(number);
    }
  }
  return true;
}

}  // namespace rovida
