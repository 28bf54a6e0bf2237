// TDataCursor: the record bitmaps of the filters: building one filter or
// all of them, combining them with the range into the bitmap navigation
// consults, the sorted key list of few accepted records, and evaluating
// filters record by record.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/expr/text_build_budget.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/read_directions.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/records/record_copy.h"
#include "engine/cursor/filters/block_prefetch.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/cursor/filters/filter_expression_services.h"
#include "engine/cursor/filters/filter_record_check.h"
#include "engine/cursor/filters/stored_comparison.h"
#include "engine/cursor/filters/viewed_run.h"

namespace rovida {

namespace {


// Gives the table read lock back however a scan ends.
class TScanUnlock {
 public:
  explicit TScanUnlock(TDataCursor& Cursor) noexcept : FCursor(Cursor) {}
  ~TScanUnlock() {
    try {
      FCursor.ReadUnlockTable();
    } catch (...) {
    }
  }
  TScanUnlock(const TScanUnlock&) = delete;
  TScanUnlock& operator=(const TScanUnlock&) = delete;

 private:
  TDataCursor& FCursor;
};

// Writers of other processes get a turn after every batch of records.
std::int32_t ReadLockBatch(std::int32_t Count) {
  const std::int32_t per_lock = std::max<std::int32_t>(1, GetDataEngine().MaxReadLockCount());
  return std::max<std::int32_t>(1, Count / per_lock);
}

}  // namespace

// --- building ---------------------------------------------------------------------

void TDataCursor::BuildRangeBitmap() {
  if (!FRangeBitmap) FRangeBitmap = std::make_unique<TRecordsBitmap>();
  FRangeBitmap->SetNumOfBits(PhysicalRecordsUsed());
  ScanKeyRange(FBeginBuffer.data(), FEndBuffer.data(), *FRangeBitmap);
}

void TDataCursor::UpdateFilter(TFilter& Filter) {
  if (!Filter.FIsActive || PhysicalRecordsUsed() == 0) return;
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  FFilterBitmap->SetNumOfBits(PhysicalRecordsUsed());
  if (FRangeInEffect) BuildRangeBitmap();
  BuildActiveFilter(Filter);
}

void TDataCursor::UpdateAllFilters() {
  if (!FFiltersInEffect) return;
  FFilterBitmapsStale = false;
  if (PhysicalRecordsUsed() == 0) {
    for (const TFilterPtr& filter : FFilters)
      if (filter->FFilterBitmap) filter->FFilterBitmap->SetNumOfBits(0);
    return;
  }
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  FFilterBitmap->SetNumOfBits(PhysicalRecordsUsed());
  if (FRangeInEffect) BuildRangeBitmap();
  for (const TFilterPtr& filter : FFilters)
    if (filter->FIsActive) BuildActiveFilter(*filter);
}

void TDataCursor::BuildActiveFilter(TFilter& Filter) {
  const std::int32_t used = PhysicalRecordsUsed();
  if (!Filter.FFilterBitmap) Filter.FFilterBitmap = std::make_unique<TRecordsBitmap>();
  TRecordsBitmap& bitmap = *Filter.FFilterBitmap;
  TExpOperator upper = eoNOTDEFINED;
  if (FRangeInEffect && FRangeBitmap) {
    bitmap.Assign(*FRangeBitmap);
    bitmap.SetNumOfBits(used);
    upper = eoAND;
  } else {
    bitmap.SetNumOfBits(used);
    // A build that marks every bit itself never reads these: at a million
    // records, filling them first writes 125 KB for nothing. The few
    // records an index finds are kept as a list, not 125 KB of words to
    // clear, copy and scan again for each statement.
    bitmap.AllowList();
    if (!Filter.FIsCallbackFilter && !FilterTreeMarksEveryRecord(Filter.FFilterTokens)) bitmap.SetBits();
  }
  if (Filter.FOptimizeLevel != olFull && Filter.FUseExistingBitmaps) {
    bool folded = false;
    for (const TFilterPtr& before : FFilters) {
      if (before.get() == &Filter) break;
      if (!before->FIsActive || !before->FFilterBitmap) continue;
      before->FFilterBitmap->SetNumOfBits(used);
      if (!folded && upper != eoAND)
        bitmap.Assign(*before->FFilterBitmap);
      else
        bitmap.AndBits(*before->FFilterBitmap);
      folded = true;
    }
    // Only a bitmap that holds live records alone may restrict the
    // candidates; an all-set one still holds the deleted slots.
    if (folded) upper = eoAND;
  }
  Filter.Update(upper);
}

void TDataCursor::CombineFilterBitmaps() {
  ForgetFilterBitmapNote();
  if (!FFiltersInEffect) return;
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  const std::int32_t used = PhysicalRecordsUsed();
  if (used == 0) {
    FFilterBitmap->SetNumOfBits(0);
    FFilterRecordCount = 0;
    return;
  }
  if (FRangeInEffect) {
    if (!FRangeBitmap || FRangeBitmap->NumOfBits() != used) BuildRangeBitmap();
    FFilterBitmap->Assign(*FRangeBitmap);
    FFilterBitmap->SetNumOfBits(used);
    for (const TFilterPtr& filter : FFilters) {
      if (!filter->FIsActive || !filter->FFilterBitmap) continue;
      filter->FFilterBitmap->SetNumOfBits(used);
      FFilterBitmap->AndBits(*filter->FFilterBitmap);
    }
    FFilterRecordCount = std::min(FFilterBitmap->GetTotalBitsSet(), TotalRecordCount());
    return;
  }
  bool first = true;
  for (const TFilterPtr& filter : FFilters) {
    if (!filter->FIsActive || !filter->FFilterBitmap) continue;
    filter->FFilterBitmap->SetNumOfBits(used);
    if (first)
      FFilterBitmap->Assign(*filter->FFilterBitmap);
    else
      FFilterBitmap->AndBits(*filter->FFilterBitmap);
    first = false;
  }
  if (!first) {
    FFilterBitmap->SetNumOfBits(used);
    FFilterRecordCount = FFilterBitmap->GetTotalBitsSet();
    NoteFilterBitmap();
    return;
  }
  // Physical order alone: the live records, so that stepping through the
  // bitmap never lands on a free slot.
  RebuildPhysicalBitmap();
}

void TDataCursor::CombineFilterRecord(std::int32_t RecordNumber, std::int32_t PreviousBits) {
  ForgetFilterBitmapNote();
  const std::int32_t used = PhysicalRecordsUsed();
  // Combining every record costs a pass over all bitmaps: a change of one
  // record sets or clears one bit instead, unless the sizes moved on by
  // more than the record itself.
  const bool one_record = FFiltersInEffect && FFilterBitmap && used > 0 && RecordNumber >= 1 &&
                          RecordNumber <= used &&
                          (PreviousBits == used || (PreviousBits == used - 1 && RecordNumber == used)) &&
                          (!FRangeInEffect || (FRangeBitmap && FRangeBitmap->NumOfBits() == used));
  bool passes = true;
  bool any_filter = false;
  if (one_record) {
    if (FRangeInEffect) passes = FRangeBitmap->IsBitSet(RecordNumber);
    for (const TFilterPtr& filter : FFilters) {
      if (!filter->FIsActive || !filter->FFilterBitmap) continue;
      filter->FFilterBitmap->SetNumOfBits(used);
      passes = filter->FFilterBitmap->IsBitSet(RecordNumber) && passes;
      any_filter = true;
    }
  }
  // Physical order alone rebuilds from the records themselves.
  if (!one_record || !any_filter) {
    CombineFilterBitmaps();
    return;
  }
  FFilterBitmap->SetNumOfBits(used);
  if (passes)
    FFilterBitmap->SetBit(RecordNumber);
  else
    FFilterBitmap->ClearBit(RecordNumber);
  FFilterRecordCount = FRangeInEffect ? std::min(FFilterBitmap->GetTotalBitsSet(), TotalRecordCount())
                                      : FFilterBitmap->GetTotalBitsSet();
}

void TDataCursor::BuildFilterKeys() {
  // Without filters in effect navigation never consults the list.
  ClearFilterKeys();
  if (!FFiltersInEffect) return;
  const std::int32_t used = PhysicalRecordsUsed();
  if (used == 0 || FIndexPos == kIndexPosPhysical || FRangeInEffect || FFilterRecordCount <= 0 ||
      !FFilterBitmap)
    return;
  const double percent = static_cast<double>(FFilterRecordCount) / used * 100.0;
  if (percent > GetDataEngine().FilterIndexThreshhold()) return;
  FFilterKeys.reserve(static_cast<std::size_t>(FFilterRecordCount));
  FFilterKeyIndexPos = FIndexPos;
  if (!BuildFilterKeyImages()) {
    std::vector<std::uint8_t> record;
    // Records past the cache are asked for a few ahead of their reads.
    TRecordPrefetch prefetch(FDataTable->DataFile(), FDataTable->RecordLength(), *FFilterBitmap);
    // GetKeyValues clears the key's bytes itself: no 4 KB cleared a record.
    TKeyBuffer key;
    // Plain comparisons answer for each record while its bytes are at
    // hand: a walk then asks them again only for a record that failed.
    const std::vector<TFilterRecordCheck*> checks = PlainFilterChecks();
    const std::size_t mark = checks.empty() ? 0 : 1;
    // Each entry keeps the record read for it too, as a list read past the
    // cache does: the walk lands on it without reading it again. The image
    // is what a hit in the cache shows, for as long as the table stays as
    // noted: another process's change, once this session sees it (a miss,
    // a catch-up, a read lock), drops the cache and the images with it.
    const bool images = !FCachedUpdates && FilterKeyImagesFit();
    const std::size_t image_at = static_cast<std::size_t>(FKeySize) + sizeof(std::int32_t);
    const std::size_t extra = images ? static_cast<std::size_t>(FRecordSize) + 1 : mark;
    // Bitmaps that answer for the table as it is: a record's set bit is the
    // checks' answer. Only the last image is asked, which leaves the nodes
    // as asking each would; a change caught up with meanwhile drops the
    // marks below.
    const bool bits_answer = mark != 0 && images && FilterBitmapAnswers();
    // A change of another process caught up with while the list was read
    // leaves the marks of the records read before it unsure.
    const std::int32_t stamp = FDataTable->LastDataUpdateStamp();
    const std::uint32_t drops = FDataTable->DataFile().CacheDrops();
    // The candidates named at once: a few records of a large table lie far
    // apart in the bitmap, and one pass over it finds them all.
    std::vector<std::int32_t> numbers;
    numbers.reserve(static_cast<std::size_t>(FFilterRecordCount));
    FFilterBitmap->AppendBitsSet(numbers);
    for (const std::int32_t number : numbers) {
      prefetch.Before(number);
      if (!ReadFilterRecord(number, record, FFilterBitmap.get()) ||
          GetRecordStatus(record.data()) == kRecordFree)
        continue;
      GetKeyValues(record.data(), key.data());
      FFilterKeys.push_back(FilterKeyEntry(key.data(), number, extra));
      std::vector<std::uint8_t>& entry = FFilterKeys.back();
      if (images) std::memcpy(entry.data() + image_at, record.data(), static_cast<std::size_t>(FRecordSize));
      if (mark != 0)
        entry.back() = bits_answer || AllChecksAnswer(checks, record.data());
    }
    if (bits_answer && !FFilterKeys.empty()) {
      std::vector<std::uint8_t>& last = FFilterKeys.back();
      last.back() = AllChecksAnswer(checks, last.data() + image_at);
    }
    if (mark != 0 || images) {
      NoteFilterKeyChecks(checks);
      const bool unchanged = FFilterKeyImages.Table.Stamp == stamp && FFilterKeyImages.Table.Drops == drops;
      FFilterKeyImages.Marked = mark != 0 && !images && unchanged;
      FFilterKeyImages.Kept = images && unchanged;
    }
  }
  // Plain-byte keys are ordered in line: each entry is compared at least once.
  const auto before = [this](const std::vector<std::uint8_t>& A, const std::vector<std::uint8_t>& B) {
    return OrderKeys(A.data(), B.data()) < 0;
  };
  // Records appended in key order come out of the bitmap sorted already:
  // one pass tells, where sorting would compare each key many times.
  if (!std::is_sorted(FFilterKeys.begin(), FFilterKeys.end(), before))
    std::sort(FFilterKeys.begin(), FFilterKeys.end(), before);
}

// --- record by record -------------------------------------------------------------

bool TDataCursor::ReadFilterRecord(std::int32_t RecordNumber, std::vector<std::uint8_t>& Buffer,
                                   const TRecordsBitmap* Visits) {
  Buffer.resize(static_cast<std::size_t>(FRecordSize));
  // On a cache miss the data file asks how far to read ahead: as far as the
  // scan will visit consecutive slots (ReadAheadRecords).
  TScanEnd scan_end{*this};
  SetScanPosition(RecordNumber, Visits);
  TRecord* record = nullptr;
  if (!GetRecordCaughtUp(RecordNumber, true, kForward, record, false)) {
    std::fill(Buffer.begin(), Buffer.end(), std::uint8_t{0});
    return false;
  }
  CopyRecordPadded(Buffer.data(), Buffer.size(), record->Buffer(), record->Size());
  PutRecordForCursor(record);
  PutRecordNo(Buffer.data(), RecordNumber);
  if (GetRecordStatus(Buffer.data()) != kRecordFree) CalculateExpressionFields(Buffer.data());
  return true;
}

bool TDataCursor::ReadFilterRun(std::int32_t First, std::int32_t Count, std::vector<std::uint8_t>& Run) {
  const std::int32_t length = FDataTable->RecordLength();
  Run.resize(static_cast<std::size_t>(Count) * static_cast<std::size_t>(length));
  if (FDataTable->ReadRecordsPast(this, First, Count, Run.data())) return true;
  // Read again from the fresh headers, unless the table shrank meanwhile
  // (the records are then read one by one).
  return First + Count - 1 <= PhysicalRecordsUsed() &&
         FDataTable->ReadRecordsPast(this, First, Count, Run.data());
}

std::int32_t TDataCursor::FilterRunEnd(std::int32_t First, std::int32_t Last,
                                       const TRecordsBitmap* Visits) const {
  const std::int32_t length = FDataTable != nullptr ? FDataTable->RecordLength() : 0;
  if (length <= 0 || IsRemote()) return First;
  // A run of about 256 KB: one read of it costs about as much as a few
  // single reads of cached-out records, and needs no buffer per record.
  constexpr std::int32_t kRunBytes = 256 * 1024;
  const std::int32_t span = std::max<std::int32_t>(1, kRunBytes / length);
  const std::int32_t last = std::min(Last, First + span - 1);
  if (last <= First) return First;
  if (Visits == nullptr) return last;
  // Worth it only when the candidates lie close: at least one in 16 slots
  // (then the run stops at the last of them).
  std::int32_t number = First;
  std::int32_t found = 1;
  std::int32_t end = First;
  while (Visits->GetNextBitsSet(number, 1) && number <= last) {
    ++found;
    end = number;
  }
  return found * 16 >= end - First + 1 ? end : First;
}

void TDataCursor::EvaluateRecordsIntoBitmap(TRecordsBitmap& Bitmap, TExpToken* Tree,
                                            pFilterFunction Callback, std::int32_t ClientData,
                                            TExpOperator UpperOperator) {
  TScanUnlock unlock(*this);
  // One budget of built text for the filter over all the rows it visits.
  const TTextBuildScope text_budget;
  const bool candidates_only = UpperOperator == eoAND;
  if (!candidates_only) Bitmap.SetBits();
  const std::int32_t batch =
      ReadLockBatch(candidates_only ? Bitmap.GetTotalBitsSet() : Bitmap.NumOfBits());
  const TRecordsBitmap* visits = candidates_only ? &Bitmap : nullptr;
  // A plain comparison of a number field is answered on the bytes read,
  // without a copy of each record.
  TStoredComparison comparison;
  const bool compared = Callback == nullptr && Tree != nullptr && comparison.Prepare(*this, *Tree);
  const bool by_bytes_fits =
      compared && comparison.ReadsUpTo() <= std::min<std::int32_t>(FDataTable->RecordLength(), FRecordSize);
  // Whether the last record answered went by the bytes.
  bool by_bytes = false;
  // The tree's check, prepared at the first record that needs it.
  TFilterRecordCheck check;
  std::vector<std::uint8_t> record;
  std::vector<std::uint8_t> run;
  // Visits left before the next turn for writers.
  std::int32_t until_unlock = batch;
  const auto count_visit = [&] {
    if (--until_unlock > 0) return;
    until_unlock = batch;
    ReadUnlockTable();
  };
  std::int32_t number = 0;
  // Records of a run read past the cache: slots run_first .. run_last.
  std::int32_t run_first = 0;
  std::int32_t run_last = -1;
  const auto evaluate = [&](std::int32_t Number, bool Read) {
    if (!Read || GetRecordStatus(record.data()) == kRecordFree) {
      Bitmap.ClearBit(Number);
      return;
    }
    by_bytes = false;
    try {
      EvaluateFilterRecord(record.data(), Number, Callback, ClientData, Tree, Bitmap, &check);
    } catch (const EROVIDAEngineError& e) {
      // A record another process took away meanwhile is left out.
      if (e.ErrorCode() != ROVIDA_KEYORRECDELETED) throw;
      Bitmap.ClearBit(Number);
    }
  };
  for (;;) {
    if (candidates_only) {
      if (!Bitmap.GetNextBitsSet(number, 1)) break;
    } else if (++number > Bitmap.NumOfBits()) {
      break;
    }
    if (number > run_last) {
      const std::int32_t end =
          FilterRunEnd(number, std::min(Bitmap.NumOfBits(), PhysicalRecordsUsed()), visits);
      // Every slot of a run compared by its bytes: in place in the view
      // where it can be, without copying the run out first.
      if (end > number && !candidates_only && by_bytes_fits &&
          CompareViewedRun(FDataTable->DataFile(), comparison, number, end, Bitmap, by_bytes)) {
        for (; number < end; ++number) count_visit();
        count_visit();
        continue;
      }
      if (end > number) {
        if (ReadFilterRun(number, end - number + 1, run)) {
          run_first = number;
          run_last = end;
        }
      }
    }
    if (number >= run_first && number <= run_last) {
      const std::int32_t length = FDataTable->RecordLength();
      const std::uint8_t* image =
          run.data() + static_cast<std::size_t>(number - run_first) * static_cast<std::size_t>(length);
      if (compared && comparison.ReadsUpTo() <= std::min<std::int32_t>(length, FRecordSize)) {
        // Every slot is visited: the rest of the run in one pass.
        const std::int32_t last = candidates_only ? number : run_last;
        for (;; image += length) {
          if (GetRecordStatus(image) == kRecordFree) {
            Bitmap.ClearBit(number);
          } else {
            by_bytes = true;
            if (!comparison.Holds(image)) Bitmap.ClearBit(number);
          }
          count_visit();
          if (number == last) break;
          ++number;
        }
        continue;
      }
      record.assign(FRecordSize, 0);
      std::memcpy(record.data(), image, static_cast<std::size_t>(std::min<std::int32_t>(length, FRecordSize)));
      PutRecordNo(record.data(), number);
      if (GetRecordStatus(record.data()) != kRecordFree) CalculateExpressionFields(record.data());
      evaluate(number, true);
    } else {
      evaluate(number, ReadFilterRecord(number, record, visits));
    }
    count_visit();
  }
  if (by_bytes) comparison.SettleNodes();
}

void TDataCursor::ClearDeletedRecordBits(TRecordsBitmap& Bitmap) {
  TScanUnlock unlock(*this);
  const std::int32_t batch = ReadLockBatch(Bitmap.GetTotalBitsSet());
  std::vector<std::uint8_t> record;
  std::int32_t visited = 0;
  std::int32_t number = 0;
  while (Bitmap.GetNextBitsSet(number, 1)) {
    if (!ReadFilterRecord(number, record, &Bitmap) || GetRecordStatus(record.data()) == kRecordFree)
      Bitmap.ClearBit(number);
    if (++visited % batch == 0) ReadUnlockTable();
  }
}

bool TDataCursor::EvaluateFilterRecord(std::uint8_t* RecordBuffer, std::int32_t RecordNumber,
                                       pFilterFunction Callback, std::int32_t ClientData,
                                       TExpToken* Tree, TRecordsBitmap& Bitmap, TFilterRecordCheck* Check) {
  bool result = true;
  // A check of one record alone is made only when the caller keeps none:
  // a walk checks every record it shows with the filter's own.
  std::optional<TFilterRecordCheck> own;
  TFilterRecordCheck& check = Check != nullptr ? *Check : own.emplace();
  if (Callback != nullptr) {
    result = Callback(ClientData, FRecordSize, RecordBuffer, RecordNumber);
  } else if (Tree != nullptr && check.Compares(*this, *Tree, FLocaleID)) {
    result = check.Holds(RecordBuffer);
  } else if (Tree != nullptr) {
    TFilterExpressionServices* services = FilterExpressionServices();
    if (services == nullptr) {
      ErrorContext context;
      context.database = ProperDataDirectoryName();
      context.table = ProperTableName();
      context.message = "invalid filter specified";
      RaiseError(ROVIDA_INVALIDFILTER, context);
    }
    services->EvaluateExpression(*Tree, RecordBuffer, this, &TDataCursor::GetFilterFieldValue,
                                 FLocaleID);
    result = !Tree->FIsNull && NodeTruth(*Tree);
  }
  if (!result && RecordNumber >= 1 && RecordNumber <= Bitmap.NumOfBits())
    Bitmap.ClearBit(RecordNumber);
  return result;
}

bool TDataCursor::GetFilterFieldValue(void* ClientData, std::uint8_t* RecordData,
                                      TExpToken* FieldToken) {
  TDataCursor& cursor = *static_cast<TDataCursor*>(ClientData);
  TExpToken& token = *FieldToken;
  if (token.FDataSource == nullptr) token.FDataSource = static_cast<TExpDataSource*>(&cursor);
  const TFieldDefinition& definition = *cursor.GetPhysicalFieldDefinition(token.FFieldNumber);
  bool blank = false;
  if (definition.DataType == kDataTypeString) {
    // Filters evaluate a field of every record they visit: a text that
    // fits is read into the stack instead of memory taken each time.
    constexpr std::size_t kTextOnStack = 512;
    const auto size = static_cast<std::size_t>(definition.DataSize);
    std::array<char, kTextOnStack + 1> small;
    std::vector<char> large;
    char* text = small.data();
    if (size > kTextOnStack) {
      large.resize(size + 1);
      text = large.data();
    }
    text[size] = '\0';
    cursor.ReadFieldValue(definition, RecordData, blank, text);
    SetNodeText(token, std::string_view(text, strnlen(text, size)));
  } else if (definition.DataType == kDataTypeBlob) {
    cursor.ReadFieldValue(definition, RecordData, blank, nullptr);
    const bool memo = definition.SubType == kSubTypeMemo;
    if (blank) {
      if (memo)
        SetNodeText(token, {});
      else
        token.SetDataSize(0);
    } else {
      const auto field = static_cast<std::uint16_t>(definition.FieldNum);
      std::int32_t size = 0;
      cursor.OpenBlob(field, RecordData, kBlobOpenRead, true, false, size);
      std::vector<std::uint8_t> value(static_cast<std::size_t>(std::max(size, 0)));
      std::int32_t read = 0;
      try {
        if (size > 0) cursor.GetBlob(field, RecordData, true, 0, value.data(), size, read);
      } catch (...) {
        cursor.FreeBlob(field, RecordData, true, false);
        throw;
      }
      cursor.FreeBlob(field, RecordData, true, false);
      value.resize(static_cast<std::size_t>(read));
      if (memo) {
        SetNodeText(token, std::string_view(reinterpret_cast<const char*>(value.data()),
                                            value.size()));
      } else {
        token.SetDataSize(read);
        if (read > 0) std::memcpy(NodeValueForWrite(token, read), value.data(), value.size());
      }
    }
  } else {
    const std::int32_t size = definition.DataSize;
    if (token.DataSize() < size) token.SetDataSize(size);
    cursor.ReadFieldValue(definition, RecordData, blank, NodeValueForWrite(token, size));
  }
  token.FIsNull = blank;
  return true;
}

}  // namespace rovida
