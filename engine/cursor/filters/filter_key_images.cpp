// TDataCursor: the filter key list with its records' images. Where no other
// process can change the table, the list's records are read past the cache
// (no block is given up for them), straight out of the file's view where
// it holds them, and each entry keeps its record: a walk
// over the list then shows it without reading it again, for as long as the
// table stays as it was (its stamp moves with every write of this process,
// and a rollback or a close drops the data cache). Where every active
// filter is a plain comparison, each image is checked as it is made, while
// its bytes are at hand: the walk then asks no filter again for the images
// that passed, for as long as the filters stay as they were too. A shared
// table's list keeps the images of the records it read through the cache
// (BuildFilterKeys), good for as long too.
#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/base/little_endian.h"
#include "engine/core/runtime/file_section.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/filters/block_prefetch.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/cursor/filters/filter_key_spares.h"
#include "engine/cursor/filters/filter_record_check.h"

namespace rovida {

namespace {

constexpr std::size_t kRecordNumberSize = 4;
// After an image: 1 where it passed the filters' checks.
constexpr std::size_t kPassedMarkSize = 1;
// The images of a list take at most this much memory; a longer list is
// read through the cache.
constexpr std::size_t kMaxImageBytes = 16 << 20;
// Records hinted this many candidates ahead of their reads.
constexpr std::size_t kHintDistance = 16;

using TEntries = std::span<std::vector<std::uint8_t>>;

// The first Bytes of records Numbers (ascending) copied straight out of
// the view of File, a file no other process can change, to At in each of
// Entries. False (nothing kept) where they must come through the cache:
// the file is enciphered or not viewed that far, or one of the records
// waits in the cache to be written (every other cached record holds what
// the file holds). Each copy of a record far from the last waits on
// memory: the records a few ahead are asked for meanwhile.
bool CopyViewedRecords(TDataFile& File, const std::vector<std::int32_t>& Numbers, std::size_t At,
                       std::size_t Bytes, TEntries Entries) {
  if (Numbers.empty()) return true;
  const std::int32_t length = File.RecordLength();
  if (File.Encrypted() || length <= 0 || File.IOBlockSize() != length || Bytes > static_cast<std::size_t>(length) ||
      Numbers.front() < 1 || Numbers.back() > File.IOBlocksUsed())
    return false;
  const TBlockNumbers& dirty = File.DirtyBlockNumbers();
  for (auto waiting = dirty.begin(); const std::int32_t number : Numbers) {
    waiting = std::lower_bound(waiting, dirty.end(), number);
    if (waiting == dirty.end()) break;
    if (*waiting == number) return false;
  }
  const std::int64_t span = (static_cast<std::int64_t>(Numbers.back()) - Numbers.front() + 1) * length;
  if (span > std::numeric_limits<std::int32_t>::max()) return false;
  // The view is neither moved nor cut while the section is held; nothing
  // in here reads the table another way.
  TFileSectionLock section(File);
  const std::uint8_t* view = File.ViewOnDisk(File.BlockPosition(Numbers.front()), static_cast<std::int32_t>(span));
  if (view == nullptr) return false;
  const auto record = [&](std::size_t I) {
    return view + (static_cast<std::size_t>(Numbers[I] - Numbers.front()) * static_cast<std::size_t>(length));
  };
  const std::size_t count = Numbers.size();
  for (std::size_t i = 0; i < std::min(count, kHintDistance); ++i) HintBytes(record(i), length);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kHintDistance < count) HintBytes(record(i + kHintDistance), length);
    std::memcpy(Entries[i].data() + At, record(i), Bytes);
  }
  return true;
}

// The records of Numbers read one by one past the cache (a cached record
// from the cache), ImageBytes of each to At in each of Entries; false when
// a read found the table changed by another process.
bool ReadRecordsPastCache(TDataCursor& Cursor, TDataTable& Table, const std::vector<std::int32_t>& Numbers,
                          std::size_t At, std::size_t ImageBytes, TEntries Entries) {
  TDataFile& file = Table.DataFile();
  const std::int32_t length = Table.RecordLength();
  // A record longer than the cursor's is read aside, then cut.
  const bool whole = static_cast<std::size_t>(length) <= ImageBytes;
  std::vector<std::uint8_t> stored(whole ? 0 : static_cast<std::size_t>(length));
  // While the reads go to the file, the records a few candidates ahead are
  // asked for: each lies far from the last, and their waits on memory
  // overlap. Records the cache holds need no hint.
  std::int32_t reads = file.Reads();
  std::size_t next_hint = 0;
  for (std::size_t i = 0; i < Numbers.size(); ++i) {
    std::uint8_t* image = Entries[i].data() + At;
    if (!Table.ReadRecordsPast(&Cursor, Numbers[i], 1, whole ? image : stored.data())) return false;
    if (!whole) std::memcpy(image, stored.data(), ImageBytes);
    if (file.Reads() != reads) {
      reads = file.Reads();
      next_hint = std::max(next_hint, i + 1);
      for (const std::size_t last = std::min(i + kHintDistance, Numbers.size() - 1); next_hint <= last; ++next_hint)
        HintBlock(file, Numbers[next_hint], length);
    }
  }
  return true;
}

}  // namespace

bool TDataCursor::FilterKeyImagesFit() const noexcept {
  return FFilterRecordCount >= 0 && FRecordSize > 0 &&
         static_cast<std::size_t>(FFilterRecordCount) * static_cast<std::size_t>(FRecordSize) <= kMaxImageBytes;
}

bool TDataCursor::BuildFilterKeyImages() {
  if (FCachedUpdates || IsRemote() || FDataTable == nullptr) return false;
  TDataFile& file = FDataTable->DataFile();
  const std::int32_t length = FDataTable->RecordLength();
  const auto image_bytes = static_cast<std::size_t>(FRecordSize);
  if (!file.HeldAlone() || length <= 0 || image_bytes == 0 || !FilterKeyImagesFit()) return false;
  std::vector<std::int32_t> numbers;
  numbers.reserve(static_cast<std::size_t>(FFilterRecordCount));
  FFilterBitmap->AppendBitsSet(numbers);
  const std::size_t image_at = static_cast<std::size_t>(FKeySize) + kRecordNumberSize;
  // A record longer than the cursor's is cut to it.
  const std::size_t stored = std::min(static_cast<std::size_t>(length), image_bytes);
  // The entries are made in place at the list's end; those of free records
  // are dropped once the others moved up over them. No entry half made is
  // left in the list. Each kept entry has every byte written below: the
  // image, what of it the record does not fill, the key, the number and
  // the mark.
  const std::size_t first = FFilterKeys.size();
  std::size_t kept = 0;
  std::vector<TFilterRecordCheck*> checks;
  try {
    AppendFilterKeysUnfilled(FFilterKeys, numbers.size(), image_at + image_bytes + kPassedMarkSize);
    const TEntries entries(FFilterKeys.data() + first, numbers.size());
    if (!CopyViewedRecords(file, numbers, image_at, stored, entries) &&
        !ReadRecordsPastCache(*this, *FDataTable, numbers, image_at, image_bytes, entries)) {
      ClearFilterKeys();
      return false;
    }
    checks = PlainFilterChecks();
    // Bitmaps that answer for the table as it is: a record's set bit is the
    // checks' answer. Only the last image is asked, which leaves the nodes
    // as asking each would.
    const bool bits_answer = !checks.empty() && FilterBitmapAnswers();
    const bool ask = !checks.empty() && !bits_answer;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const std::int32_t number = numbers[i];
      std::vector<std::uint8_t>& entry = entries[i];
      std::uint8_t* image = entry.data() + image_at;
      if (GetRecordStatus(image) == kRecordFree) continue;
      // Either read wrote the stored bytes alone: past a record shorter than
      // the cursor's the image is blank, as a read through the cache shows it.
      if (stored < image_bytes) std::fill(image + stored, image + image_bytes, std::uint8_t{0});
      // As ReadFilterRecord leaves a record: its number, its calculated fields.
      PutRecordNo(image, number);
      CalculateExpressionFields(image);
      GetKeyValues(image, entry.data());  // its first FKeySize bytes
      PutLittleEndian<std::int32_t>(entry.data() + FKeySize, number);
      if (ask)
        entry.back() = AllChecksAnswer(checks, image);
      else
        entry.back() = bits_answer ? 1 : 0;
      if (kept != i) std::swap(entries[kept], entry);
      ++kept;
    }
    if (bits_answer && kept > 0) {
      std::vector<std::uint8_t>& last = entries[kept - 1];
      last.back() = AllChecksAnswer(checks, last.data() + image_at);
    }
  } catch (...) {
    ClearFilterKeys();
    throw;
  }
  FFilterKeys.resize(first + kept);
  NoteFilterKeyChecks(checks);
  FFilterKeyImages.Kept = true;
  return true;
}

void TDataCursor::NoteFilterKeyChecks(const std::vector<TFilterRecordCheck*>& Checks) {
  // The nodes end as the walk's check of the last record would leave them.
  for (TFilterRecordCheck* check : Checks) check->Settle();
  FFilterKeyImages.Checked.clear();
  if (!Checks.empty())
    for (const TFilterPtr& filter : FFilters)
      if (filter->FIsActive)
        FFilterKeyImages.Checked.emplace_back(filter.get(), filter->Generation());
  FFilterKeyImages.CheckedAt = FFilterChanges;
  FFilterKeyImages.Table = FilterTableState();
}

TFilterTableState TDataCursor::FilterTableState() const noexcept {
  if (FDataTable == nullptr) return {};
  return {FDataTable->LastDataUpdateStamp(), FDataTable->DataFile().CacheDrops(),
          FDataTable->PhysicalRecordsUsed()};
}

// In line, both: every step of a walk over the list's images asks them.
[[gnu::always_inline]] inline bool TDataCursor::FilterKeyTableAsNoted() const noexcept {
  // FilterTableState's parts asked one by one, each only while the ones
  // before agree: every step of a walk over the list's images asks.
  const TFilterTableState& noted = FFilterKeyImages.Table;
  return noted.Stamp == FDataTable->LastDataUpdateStamp() && noted.Drops == FDataTable->DataFile().CacheDrops() &&
         noted.Used == FDataTable->PhysicalRecordsUsed();
}

[[gnu::always_inline]] inline bool TDataCursor::FilterKeyChecksCurrent() const noexcept {
  const std::vector<std::pair<const TFilter*, std::uint32_t>>& checked = FFilterKeyImages.Checked;
  if (checked.empty() || !FFiltersInEffect || FRangeInEffect || FIndexPos != FFilterKeyIndexPos)
    return false;
  // No filter changed since they were noted: each is as it was then.
  return FFilterKeyImages.CheckedAt == FFilterChanges || ActiveFiltersAre(FFilters, checked);
}

bool TDataCursor::FilterKeyMarkPassed(std::size_t Entry) const noexcept {
  if (!FFilterKeyImages.Marked || FDataTable == nullptr || Entry >= FFilterKeys.size())
    return false;
  // Another write of this process, a change of another caught up with or a
  // dropped cache: the record may hold other bytes now.
  if (!FilterKeyTableAsNoted()) return false;
  // Only an entry made with the list carries the mark.
  const std::vector<std::uint8_t>& entry = FFilterKeys[Entry];
  if (entry.size() != static_cast<std::size_t>(FKeySize) + kRecordNumberSize + kPassedMarkSize ||
      entry.back() != 1)
    return false;
  return FilterKeyChecksCurrent();
}

const std::uint8_t* TDataCursor::FilterKeyImage(std::size_t Entry) noexcept {
  if (!FFilterKeyImages.Kept || FDataTable == nullptr || Entry >= FFilterKeys.size()) return nullptr;
  if (!FilterKeyTableAsNoted()) {
    // Stale for good: the entries are read through the cache from now on.
    FFilterKeyImages.Kept = false;
    return nullptr;
  }
  const std::vector<std::uint8_t>& entry = FFilterKeys[Entry];
  const std::size_t image_at = static_cast<std::size_t>(FKeySize) + kRecordNumberSize;
  // An entry added since (a write of this cursor) has none.
  if (entry.size() != image_at + static_cast<std::size_t>(FRecordSize) + kPassedMarkSize) return nullptr;
  return entry.data() + image_at;
}

bool TDataCursor::FilterKeyImagePassed(const std::uint8_t* Image) const noexcept {
  return Image[FRecordSize] == 1 && FilterKeyChecksCurrent();
}

bool TDataCursor::StepToNextPassedImage() {
  // Calculated fields are left to the landing, which fills them. A list
  // kept without images (too many to hold) has none to step to: every step
  // of a join's driver asks.
  if (!FFilterKeyImages.Kept || !FFilterKeyPending || FBOF || FEOF || FHasExpressionFields || !FilterKeysUsable())
    return false;
  // The entry after the pending key's, as FilterKeyEntryOfCurrent finds it.
  const std::int32_t current = FFilterKeyPos;
  if (current < 0 || static_cast<std::size_t>(current) + 1 >= FFilterKeys.size() ||
      !SameKeys(FFilterKeys[static_cast<std::size_t>(current)].data(), FPendingKey.data()))
    return false;
  // FilterKeyImage's and FilterKeyImagePassed's answers in one go: a table
  // as the list noted it still has the slots it counted then.
  if (FDataTable == nullptr) return false;
  if (!FilterKeyTableAsNoted()) {
    // Stale for good, as FilterKeyImage leaves it.
    FFilterKeyImages.Kept = false;
    return false;
  }
  const auto at = static_cast<std::size_t>(current) + 1;
  const std::vector<std::uint8_t>& entry = FFilterKeys[at];
  const std::size_t image_at = static_cast<std::size_t>(FKeySize) + kRecordNumberSize;
  // An entry added since (a write of this cursor) has no image.
  if (entry.size() != image_at + static_cast<std::size_t>(FRecordSize) + 1) return false;
  const auto number = GetLittleEndian<std::int32_t>(entry.data() + FKeySize);
  if (number < 1 || number > FFilterKeyImages.Table.Used) return false;
  const std::uint8_t* image = entry.data() + image_at;
  if (image[FRecordSize] != 1 || !FilterKeyChecksCurrent()) return false;
  // As the landing, the read of the landed record and its acceptance leave
  // the cursor; the landing's own copy is read by nothing after them.
  FPendingRecord = number;
  FFilterKeyPos = current + 1;
  std::memcpy(FPendingKey.Write(), entry.data(), FKeySize);
  FLandingRead = false;
  FLandingChecked = false;
  FLandingPassed = true;
  FCurrentRecord->SetSize(FRecordSize);
  std::memcpy(FCurrentRecord->Buffer(), image, FRecordSize);
  return true;
}

std::vector<TFilterRecordCheck*> TDataCursor::PlainFilterChecks() {
  std::vector<TFilterRecordCheck*> checks;
  if (FRangeInEffect) return checks;
  for (const TFilterPtr& filter : FFilters) {
    if (!filter->FIsActive) continue;
    TFilterRecordCheck* check = filter->PlainCheck();
    if (check == nullptr) return {};
    checks.push_back(check);
  }
  return checks;
}

}  // namespace rovida
