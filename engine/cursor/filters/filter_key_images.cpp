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
  std::vector<std::uint8_t> stored(static_cast<std::size_t>(length));
  const auto copied = static_cast<std::size_t>(std::min<std::int32_t>(length, FRecordSize));
  TKeyBuffer key;  // GetKeyValues fills what is compared
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Each record lies far from the last: its wait on memory overlaps
    // those of the reads before it.
    if (i + kHintDistance < numbers.size()) HintBlock(file, numbers[i + kHintDistance], length);
    const std::int32_t number = numbers[i];
    if (!FDataTable->ReadRecordsPast(this, number, 1, stored.data())) {
      ClearFilterKeys();
      return false;
    }
    if (GetRecordStatus(stored.data()) == kRecordFree) continue;
    // As ReadFilterRecord leaves a record: its number, its calculated fields.
    std::vector<std::uint8_t> entry(image_at + image_bytes, 0);
    std::uint8_t* image = entry.data() + image_at;
    std::memcpy(image, stored.data(), copied);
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
