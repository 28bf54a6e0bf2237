// TDataCursor: keeping the range and filter bitmaps and the filter key list
// current one record at a time, for the record navigation reached and for
// the records this cursor wrote or deleted.
#include <vector>

#include "engine/core/storage/record_header.h"
#include "engine/cursor/filters/data_filter.h"

namespace rovida {

namespace {

// Record numbers count from 1, and a number outside the bitmap is ignored, so callers size the
// bitmap first when the record may be newly added.
void MarkBit(TRecordsBitmap& Bitmap, std::int32_t RecordNumber, bool Value) {
  if (RecordNumber < 1 || RecordNumber > Bitmap.NumOfBits()) return;
  if (Value)
    Bitmap.SetBit(RecordNumber);
  else
    Bitmap.ClearBit(RecordNumber);
}

}  // namespace

// Both ends count as inside: with a range of 10 to 20, a key of 20 passes and 21 does not.
bool TDataCursor::RecordKeyInRange(const std::uint8_t* RecordBuffer) {
  TKeyBuffer key;  // GetKeyValues fills what is compared
  GetKeyValues(RecordBuffer, key.data());
  return OrderKeys(key.data(), FBeginBuffer.data()) >= 0 && OrderKeys(key.data(), FEndBuffer.data()) <= 0;
}

// Answers for one record and, on the way, writes that answer into the range bitmap and the bitmap
// of each active filter, so the call changes state as well as testing it.
bool TDataCursor::RecordPassesRangeAndFilters(std::int32_t RecordNumber,
                                              std::uint8_t* RecordBuffer) {
  if (PhysicalRecordsUsed() == 0) return false;
  if (FIndexPos == kIndexPosPhysical) return true;
  // A freed slot holds no record to test; its bits are cleared here so that a bitmap walk does not
  // stop on it again.
  if (GetRecordStatus(RecordBuffer) == kRecordFree) {
    if (FFiltersInEffect) DeleteRangeAndFilterRecord(RecordNumber);
    return false;
  }
  // With no filter bitmaps in effect nothing has to be kept current, and comparing the key is
  // enough.
  if (!FFiltersInEffect) return !FRangeInEffect || RecordKeyInRange(RecordBuffer);
  bool result = true;
  if (FRangeInEffect) {
    result = RecordKeyInRange(RecordBuffer);
    if (FRangeBitmap) {
      // Sizing comes before marking because MarkBit drops a number past the end. With 100 bits and
      // record 101 just added, its bit would otherwise be lost.
      FRangeBitmap->SetNumOfBits(PhysicalRecordsUsed());
      MarkBit(*FRangeBitmap, RecordNumber, result);
    }
  }
  // Every active filter answers, so that each bitmap holds the record's
  // current answer.
  for (const TFilterPtr& filter : FFilters)
    if (filter->FIsActive) result = filter->VerifyRecord(RecordNumber, RecordBuffer) && result;
  return result;
}

// Unlike the check during navigation, this creates bitmaps that do not exist yet and returns no
// answer. A freed record gets a cleared range bit without its key being read.
void TDataCursor::UpdateRangeAndFilterRecord(std::int32_t RecordNumber,
                                             std::uint8_t* RecordBuffer) {
  const std::int32_t used = PhysicalRecordsUsed();
  if (!FFiltersInEffect || used == 0) return;
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  FFilterBitmap->SetNumOfBits(used);
  if (FRangeInEffect) {
    if (!FRangeBitmap) FRangeBitmap = std::make_unique<TRecordsBitmap>();
    FRangeBitmap->SetNumOfBits(used);
    MarkBit(*FRangeBitmap, RecordNumber,
            GetRecordStatus(RecordBuffer) != kRecordFree && RecordKeyInRange(RecordBuffer));
  }
  for (const TFilterPtr& filter : FFilters)
    if (filter->FIsActive) filter->UpdateRecord(RecordNumber, RecordBuffer);
}

// Takes the record's old key out of the sorted list, then lists the new key only if the record's
// bit is set in FFilterBitmap. That bit must therefore be current before the call.
void TDataCursor::UpdateFilterKey(std::int32_t RecordNumber, const std::uint8_t* NewRecordBuffer,
                                  const std::uint8_t* OldRecordBuffer) {
  if (FFilterKeys.empty()) return;
  // The entries are keys of the index the list was built on, so under another index they cannot be
  // searched and the whole list is dropped.
  if (FFilterKeyIndexPos != FIndexPos) {
    ClearFilterKeys();
    return;
  }
  std::vector<std::uint8_t> entry;
  std::int32_t at = 0;
  if (OldRecordBuffer != nullptr) {
    std::vector<std::uint8_t> old_key(FKeySize, 0);
    GetKeyValues(OldRecordBuffer, old_key.data());
    if (FindFilterKey(old_key.data(), at)) {
      entry = std::move(FFilterKeys[static_cast<std::size_t>(at)]);
      FFilterKeys.erase(FFilterKeys.begin() + at);
    }
  }
  if (PhysicalRecordsUsed() == 0 || FFilterRecordCount <= 0 || !FFilterBitmap ||
      RecordNumber < 1 || RecordNumber > FFilterBitmap->NumOfBits() ||
      !FFilterBitmap->IsBitSet(RecordNumber))
    return;
  TKeyBuffer key{};
  GetKeyValues(NewRecordBuffer, key.data());
  entry = FilterKeyEntry(key.data(), RecordNumber);
  if (FindFilterKey(entry.data(), at)) return;  // already listed
  // The failed search left in at the place where the entry belongs, which keeps the list sorted
  // without sorting again.
  FFilterKeys.insert(FFilterKeys.begin() + at, std::move(entry));
}

// Clears bits only and never creates or resizes a bitmap: a slot without a bit already counts as
// not selected.
void TDataCursor::DeleteRangeAndFilterRecord(std::int32_t RecordNumber) {
  if (!FFiltersInEffect || PhysicalRecordsUsed() == 0) return;
  if (FRangeInEffect && FRangeBitmap) MarkBit(*FRangeBitmap, RecordNumber, false);
  for (const TFilterPtr& filter : FFilters)
    if (filter->FIsActive) filter->DeleteRecord(RecordNumber);
}

// RecordBuffer must still hold the record's listed key values, since the entry is found by key and
// not by record number.
void TDataCursor::DeleteFilterKey(const std::uint8_t* RecordBuffer) {
  if (FFilterKeys.empty()) return;
  if (FFilterKeyIndexPos != FIndexPos) {
    ClearFilterKeys();
    return;
  }
  std::vector<std::uint8_t> key(FKeySize, 0);
  GetKeyValues(RecordBuffer, key.data());
  std::int32_t at = 0;
  if (FindFilterKey(key.data(), at)) FFilterKeys.erase(FFilterKeys.begin() + at);
}

}  // namespace rovida
