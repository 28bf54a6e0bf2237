// TDataCursor: the steps of a filtered walk over the keys its bitmap
// rejects. A filter that accepts few records leaves long runs of keys to
// pass: they are passed a leaf at a time, reading the record numbers from
// the leaf's entries in place, where a step per key costs two calls and
// their checks for every key of the index.
#include <cstdint>

#include "engine/core/base/little_endian.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/storage/index_page_format.h"
#include "engine/core/storage/records_bitmap.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/block_prefetch.h"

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

// From KeyCounter on, by Step (1 or -1), to the next key the bitmap holds,
// counting every key passed in Sequence; onto the neighbour leaf (a step
// of its own, as NextKey and PriorKey take it) through ToLeaf. Moved and
// Retry as the filtered key steps leave them.
template <class TToLeaf, class TAccepted>
bool StepToAcceptedKey(TPage*& Page, const TRecordsBitmap& Bitmap, std::int32_t& Sequence, bool& Moved,
                       bool& Retry, std::int32_t& KeyCounter, std::int32_t Step, TToLeaf ToLeaf,
                       TAccepted Accepted) {
  bool moved_once = false;
  Retry = false;
  for (;;) {
    const std::int32_t edge = Step > 0 ? Page->NumberOfKeys() : 1;
    if (Step > 0 ? KeyCounter < edge : KeyCounter > edge) {
      const std::int32_t found = AcceptedEntry(*Page, Bitmap, KeyCounter + Step, edge, Step);
      const std::int32_t to = found != 0 ? found : edge;
      Sequence += to - KeyCounter;
      KeyCounter = to;
      moved_once = true;
      if (found != 0) {
        Moved = true;
        return true;
      }
    }
    if (!ToLeaf()) break;
    Sequence += Step;
    moved_once = true;
    if (Accepted()) {
      Moved = true;
      return true;
    }
  }
  Moved = moved_once;
  return false;
}

}  // namespace

std::int32_t TDataCursor::AcceptedInHeldLeaf(std::int32_t Count) {
  TPage& copy = *CurrentPageObject();
  return AcceptedEntry(copy, *FFilterBitmap, FCurKeyCounter + Count, Count > 0 ? copy.NumberOfKeys() : 1, Count);
}

bool TDataCursor::NextAcceptedKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                  std::int32_t& KeyCounter) {
  if (!FFilterBitmap) return NextKeyFiltered(Page, Sequence, Moved, Retry, KeyCounter);
  // The leaf after the one reached is asked for while this one's keys are passed.
  TLeafPrefetch leaves(FDataTable != nullptr ? &FDataTable->IndexFile() : nullptr);
  return StepToAcceptedKey(Page, *FFilterBitmap, Sequence, Moved, Retry, KeyCounter, 1,
                           [&] {
                             if (!GetNextLeafPage(Page, KeyCounter, Retry)) return false;
                             leaves.Reached(Page->RightNumber());
                             return true;
                           },
                           [&] { return KeyRecordAccepted(Page, KeyCounter); });
}

bool TDataCursor::PriorAcceptedKey(TPage*& Page, std::int32_t& Sequence, bool& Moved, bool& Retry,
                                   std::int32_t& KeyCounter) {
  if (!FFilterBitmap) return PriorKeyFiltered(Page, Sequence, Moved, Retry, KeyCounter);
  TLeafPrefetch leaves(FDataTable != nullptr ? &FDataTable->IndexFile() : nullptr);
  return StepToAcceptedKey(Page, *FFilterBitmap, Sequence, Moved, Retry, KeyCounter, -1,
                           [&] {
                             if (!GetPriorLeafPage(Page, KeyCounter, Retry)) return false;
                             leaves.Reached(Page->LeftNumber());
                             return true;
                           },
                           [&] { return KeyRecordAccepted(Page, KeyCounter); });
}

}  // namespace rovida
