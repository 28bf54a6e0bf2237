// TDataCursor: the steps of a filtered walk over the keys its bitmap
// rejects. A filter that accepts few records leaves long runs of keys to
// pass: they are passed a leaf at a time, reading the record numbers from
// the leaf's entries in place, where a step per key costs two calls and
// their checks for every key of the index.
#include <cstdint>

#include "engine/core/base/little_endian.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"
#include "engine/core/storage/records_bitmap.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

// The first entry from From towards Last (inclusive, stepping by Step)
// whose record the bitmap holds; 0 when none does.
std::int32_t AcceptedEntry(TPage& Page, const TRecordsBitmap& Bitmap, std::int32_t From,
                           std::int32_t Last, std::int32_t Step) {
  if (Step > 0 ? From > Last : From < Last) return 0;
  const std::int32_t stride = EntryStride(Page.KeySize());
  const std::int32_t number_at = EntryNumberAt(Page.KeySize());
  const std::uint8_t* entry = Page.GetKey(From) + number_at;
  for (std::int32_t counter = From;; counter += Step, entry += Step * stride) {
    if (Bitmap.IsBitSet(GetLittleEndian<std::int32_t>(entry))) return counter;
    if (counter == Last) return 0;
  }
}

}  // namespace

bool TDataCursor::NextAcceptedKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                  std::int32_t& KeyCounter) {
  if (!FFilterBitmap) return NextKeyFiltered(Page, Sequence, Moved, Retry, KeyCounter);
  bool moved_once = false;
  Retry = false;
  for (;;) {
    const std::int32_t keys = Page->NumberOfKeys();
    if (KeyCounter < keys) {
      const std::int32_t found = AcceptedEntry(*Page, *FFilterBitmap, KeyCounter + 1, keys, 1);
      const std::int32_t to = found != 0 ? found : keys;
      Sequence += to - KeyCounter;
      KeyCounter = to;
      moved_once = true;
      if (found != 0) {
        Moved = true;
        return true;
      }
    }
    // On to the next leaf: a step of its own, as NextKey takes it.
    if (!GetNextLeafPage(Page, KeyCounter, Retry)) break;
    ++Sequence;
    moved_once = true;
    if (KeyRecordAccepted(Page, KeyCounter)) {
      Moved = true;
      return true;
    }
  }
  Moved = moved_once;
  return false;
}

bool TDataCursor::PriorAcceptedKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                   std::int32_t& KeyCounter) {
  if (!FFilterBitmap) return PriorKeyFiltered(Page, Sequence, Moved, Retry, KeyCounter);
  bool moved_once = false;
  Retry = false;
  for (;;) {
    if (KeyCounter > 1) {
      const std::int32_t found = AcceptedEntry(*Page, *FFilterBitmap, KeyCounter - 1, 1, -1);
      const std::int32_t to = found != 0 ? found : 1;
      Sequence -= KeyCounter - to;
      KeyCounter = to;
      moved_once = true;
      if (found != 0) {
        Moved = true;
        return true;
      }
    }
    if (!GetPriorLeafPage(Page, KeyCounter, Retry)) break;
    --Sequence;
    moved_once = true;
    if (KeyRecordAccepted(Page, KeyCounter)) {
      Moved = true;
      return true;
    }
  }
  Moved = moved_once;
  return false;
}

}  // namespace rovida
