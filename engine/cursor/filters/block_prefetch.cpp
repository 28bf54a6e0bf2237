// Hints for the blocks a pass reads next (see block_prefetch.h).
#include "engine/cursor/filters/block_prefetch.h"

#include "engine/core/runtime/file_section.h"
#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/records_bitmap.h"

namespace rovida {

bool HintBlock(TBufferedFile& File, std::int32_t Number, std::int32_t Bytes) noexcept {
  if (Number < 1 || Bytes <= 0) return false;
  const std::uint8_t* bytes = nullptr;
  try {
    // The view is the file's own: asked under its section, as a read asks it.
    TFileSectionLock section(File);
    bytes = File.ViewOnDisk(File.BlockPosition(Number), Bytes);
  } catch (...) {
    bytes = nullptr;
  }
  if (bytes == nullptr) return false;
  HintBytes(bytes, Bytes);
  return true;
}

TRecordPrefetch::TRecordPrefetch(TBufferedFile& File, std::int32_t RecordLength,
                                 const TRecordsBitmap& Visits) noexcept
    : FFile(File), FRecordLength(RecordLength), FVisits(Visits), FMisses(File.CacheMisses()) {}

void TRecordPrefetch::Before(std::int32_t Number) noexcept {
  const std::int32_t misses = FFile.CacheMisses();
  const bool missing = misses != FMisses;
  FMisses = misses;
  if (!missing || !FViewed || FEnded) return;
  // The first hint after hits covers the whole distance, each later one a
  // record more.
  std::int32_t hints = 1;
  if (FAhead < Number) {
    FAhead = Number;
    hints = kDistance;
  }
  while (hints-- > 0) {
    if (!FVisits.GetNextBitsSet(FAhead, 1)) {
      FEnded = true;
      return;
    }
    if (!HintBlock(FFile, FAhead, FRecordLength)) {
      FViewed = false;
      return;
    }
  }
}

TLeafPrefetch::TLeafPrefetch(TBufferedFile* IndexFile) noexcept
    : FFile(IndexFile), FMisses(IndexFile != nullptr ? IndexFile->CacheMisses() : 0) {}

void TLeafPrefetch::Reached(std::int32_t Neighbour) noexcept { Reached(&Neighbour, 1); }

void TLeafPrefetch::Reached(const std::int32_t* Following, std::int32_t Count) noexcept {
  if (FFile == nullptr) return;
  const std::int32_t misses = FFile->CacheMisses();
  const bool missing = misses != FMisses;
  FMisses = misses;
  if (!missing) return;
  for (std::int32_t i = 0; i < Count; ++i)
    if (Following[i] > 0 && !HintBlock(*FFile, Following[i], FFile->IOBlockSize())) {
      FFile = nullptr;
      return;
    }
}

}  // namespace rovida
