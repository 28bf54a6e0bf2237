// TDataCursor: the filter key list with its records' images. Where no other
// process can change the table, the list's records are read past the cache
// (no block is given up for them) and each entry keeps its record: a walk
// over the list then shows it without reading it again, for as long as the
// table stays as it was (its stamp moves with every write of this process,
// and a rollback or a close drops the data cache).
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/base/little_endian.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/tables/data_table.h"
#include "engine/cursor/filters/block_prefetch.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

constexpr std::size_t kRecordNumberSize = 4;
// The images of a list take at most this much memory; a longer list is
// read through the cache.
constexpr std::size_t kMaxImageBytes = 16 << 20;
// Records hinted this many candidates ahead of their reads.
constexpr std::size_t kHintDistance = 16;

}  // namespace

bool TDataCursor::BuildFilterKeyImages() {
  if (FCachedUpdates || IsRemote() || FDataTable == nullptr) return false;
  TDataFile& file = FDataTable->DataFile();
  const std::int32_t length = FDataTable->RecordLength();
  const auto image_bytes = static_cast<std::size_t>(FRecordSize);
  if (!file.HeldAlone() || length <= 0 || image_bytes == 0 ||
      static_cast<std::size_t>(FFilterRecordCount) * image_bytes > kMaxImageBytes)
    return false;
  std::vector<std::int32_t> numbers;
  numbers.reserve(static_cast<std::size_t>(FFilterRecordCount));
  for (std::int32_t number = 0; FFilterBitmap->GetNextBitsSet(number, 1);) numbers.push_back(number);
  const std::size_t image_at = static_cast<std::size_t>(FKeySize) + kRecordNumberSize;
  // A record longer than the cursor's is read aside, then cut.
  const bool whole = length <= FRecordSize;
  std::vector<std::uint8_t> stored(whole ? 0 : static_cast<std::size_t>(length));
  TKeyBuffer key;  // GetKeyValues fills what is compared
  // While the reads go to the file, the records a few candidates ahead are
  // asked for: each lies far from the last, and their waits on memory
  // overlap. Records the cache holds need no hint.
  std::int32_t reads = file.Reads();
  std::size_t next_hint = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::int32_t number = numbers[i];
    std::vector<std::uint8_t> entry(image_at + image_bytes, 0);
    std::uint8_t* image = entry.data() + image_at;
    if (!FDataTable->ReadRecordsPast(this, number, 1, whole ? image : stored.data())) {
      ClearFilterKeys();
      return false;
    }
    if (!whole) std::memcpy(image, stored.data(), image_bytes);
    if (file.Reads() != reads) {
      reads = file.Reads();
      next_hint = std::max(next_hint, i + 1);
      for (const std::size_t last = std::min(i + kHintDistance, numbers.size() - 1); next_hint <= last; ++next_hint)
        HintBlock(file, numbers[next_hint], length);
    }
    if (GetRecordStatus(image) == kRecordFree) continue;
    // As ReadFilterRecord leaves a record: its number, its calculated fields.
    PutRecordNo(image, number);
    CalculateExpressionFields(image);
    GetKeyValues(image, key.data());
    std::memcpy(entry.data(), key.data(), FKeySize);
    PutLittleEndian<std::int32_t>(entry.data() + FKeySize, number);
    FFilterKeys.push_back(std::move(entry));
  }
  FFilterKeyImages.Kept = true;
  FFilterKeyImages.Stamp = FDataTable->LastDataUpdateStamp();
  FFilterKeyImages.Drops = file.CacheDrops();
  FFilterKeyImages.Used = PhysicalRecordsUsed();
  return true;
}

const std::uint8_t* TDataCursor::FilterKeyImage(std::size_t Entry) noexcept {
  if (!FFilterKeyImages.Kept || FDataTable == nullptr || Entry >= FFilterKeys.size()) return nullptr;
  if (FFilterKeyImages.Stamp != FDataTable->LastDataUpdateStamp() ||
      FFilterKeyImages.Drops != FDataTable->DataFile().CacheDrops() ||
      FFilterKeyImages.Used != PhysicalRecordsUsed()) {
    // Stale for good: the entries are read through the cache from now on.
    FFilterKeyImages.Kept = false;
    return nullptr;
  }
  const std::vector<std::uint8_t>& entry = FFilterKeys[Entry];
  const std::size_t image_at = static_cast<std::size_t>(FKeySize) + kRecordNumberSize;
  // An entry added since (a write of this cursor) has none.
  if (entry.size() != image_at + static_cast<std::size_t>(FRecordSize)) return nullptr;
  return entry.data() + image_at;
}

}  // namespace rovida
